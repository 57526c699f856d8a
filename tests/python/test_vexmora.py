"""The Python module against the same cases as vexmora-cli's tests."""

import os
import stat
import subprocess
import tempfile
import threading
import unittest
import warnings

import vexmora

# The execve("/bin//sh") shellcode, a line at a time.
EXECVE_SOURCE = """xor eax,eax
push eax
push 68732f2f
push 6e69622f
mov ebx,esp
push eax
push ebx
mov ecx,esp
cdq
mov al,0b
int 80
"""
EXECVE_CODE = bytes.fromhex("33c050682f2f7368682f62696e8bdc50538bcc99c6c00bcd80")

# The same as a program: jmp-call-pop with its string behind the code.
EXECVE_PROGRAM = """        jmp short call_shellcode
shellcode:
        pop esi
        xor eax, eax
        mov [esi+7], al
        mov [esi+8], esi
        mov [esi+0x0c], eax
        mov al, 0x0b
        mov ebx, esi
        lea ecx, [esi+8]
        lea edx, [esi+0x0c]
        int 0x80
call_shellcode:
        call shellcode
        db '/bin/sh'
"""
EXECVE_PROGRAM_CODE = bytes.fromhex(
    "eb185e33c088460789760889460cb00b8bde8d4e088d560ccd80e8e3ffffff2f62696e2f7368"
)


class Asm(unittest.TestCase):
    def test_lines_to_bytes(self):
        cases = [
            (EXECVE_SOURCE, {}, EXECVE_CODE),
            ("xor eax,eax\r\npush eax\r\nint 80", {}, bytes.fromhex("33c050cd80")),
            (b"nop\n\n; comment\nint3", {}, b"\x90\xcc"),
            ("", {}, b""),
            ("jmp 401000", {"address": 0x400000}, bytes.fromhex("e9fb0f0000")),
            ("jmp 401000", {"address": 0x401000}, bytes.fromhex("ebfe")),
            ("call 20", {"address": 0x10}, bytes.fromhex("e80b000000")),
            ("add eax,1", {}, bytes.fromhex("81c001000000")),
            ("add eax,1", {"shortest": True}, bytes.fromhex("83c001")),
            ("push 1", {"avoid": b"\0"}, bytes.fromhex("6a01")),
            ("mov eax,10", {"shortest": True}, bytes.fromhex("b810000000")),
            ("push 1\nadd eax,1", {"program": True, "shortest": True}, bytes.fromhex("6a0183c001")),
            (EXECVE_PROGRAM, {"program": True, "shortest": True}, EXECVE_PROGRAM_CODE),
            (EXECVE_PROGRAM, {"program": True, "avoid": "00,0a,0d,20"}, EXECVE_PROGRAM_CODE),
            ("jmp 10\nnop", {"program": True}, bytes.fromhex("eb0e90")),
            ("l: jmp l\nnop", {"program": True, "address": 0x8048000}, bytes.fromhex("ebfe90")),
            ("db 'ab', 0\ndw 1\ndd $", {"program": True, "address": 0x10},
             bytes.fromhex("616200010015000000")),
        ]
        for source, options, code in cases:
            with self.subTest(source=source, **options):
                self.assertEqual(vexmora.asm(source, **options), code)

    def test_each_gives_address_code_and_mask_per_line(self):
        got = vexmora.asm("nop\n\nmov eax,[ebx+10]\r\n; comment\nje 0", address=0x400000, each=True)
        self.assertEqual(
            got,
            [
                (0x400000, b"\x90", b"\xff"),
                (0x400000, b"", b""),
                (0x400000, bytes.fromhex("8b8310000000"), b"\xff" * 6),
                (0x400000, b"", b""),
                (0x400000, bytes.fromhex("0f84faffbfff"), b"\xff" * 6),
            ],
        )

    def test_programs_are_shortest_unless_asked_for_table_order(self):
        source = "push 1\nadd eax, 1"
        self.assertEqual(vexmora.asm(source, program=True), b"\x6a\x01\x83\xc0\x01")
        self.assertEqual(vexmora.asm(source, program=True, shortest=False),
                         b"\x68\x01\x00\x00\x00\x81\xc0\x01\x00\x00\x00")
        self.assertEqual(vexmora.asm(source), vexmora.asm(source, program=True, shortest=False))

    def test_each_line_of_a_program_at_its_own_address(self):
        got = vexmora.asm("start:\n  push 1\n\n  jmp start", address=0x1000, program=True,
                          each=True)
        self.assertEqual(
            got,
            [
                (0x1000, b"", b""),
                (0x1000, b"\x6a\x01", b"\xff\xff"),
                (0x1002, b"", b""),
                (0x1002, b"\xeb\xfc", b"\xff\xff"),
            ],
        )

    def test_every_error_of_a_program(self):
        with self.assertRaises(vexmora.AsmError) as caught:
            vexmora.asm("x: nop\nx: nop\njmp y\neax: nop", program=True)
        self.assertEqual(
            caught.exception.errors,
            [
                (2, 1, "Label x already defined on line 1"),
                (3, 5, "Undefined label y"),
                (4, 1, "Label eax is a register or keyword"),
            ],
        )

    def test_no_encoding_without_the_avoided_bytes(self):
        with self.assertRaises(vexmora.AsmError) as caught:
            vexmora.asm("nop\n  mov eax,0", avoid=b"\0")
        error = [(2, 3, "Every encoding holds byte 00; best: B8 00 00 00 00; "
                        "try: xor eax, eax (33 C0)")]
        self.assertEqual(caught.exception.errors, error)
        with self.assertRaises(vexmora.AsmError) as caught:
            vexmora.asm("nop\n  mov eax,0", program=True, avoid=b"\0")
        self.assertEqual(caught.exception.errors, error)

    def test_a_number_wider_than_32_bits_is_an_error(self):
        with self.assertRaises(vexmora.AsmError) as caught:
            vexmora.asm("push 68732f2f0")
        self.assertEqual(caught.exception.message, "Constant does not fit 32 bits")
        with self.assertRaises(vexmora.AsmError) as caught:
            vexmora.asm("nop\ndb 1, 100000000", program=True)
        self.assertEqual(caught.exception.errors, [(2, 7, "Constant does not fit 32 bits")])

    def test_plain_pusha_and_its_kin_warn_once_per_call(self):
        pusha = "PUSHA pushes 16-bit registers here; PUSHAD pushes 32-bit ones"
        popf = "POPF pops 16-bit flags here; POPFD pops 32-bit ones"
        for source, program, code, texts in [
            ("pusha\npusha\npopf", False, b"\x66\x60\x66\x60\x66\x9d", [pusha, popf]),
            ("x: pusha\npusha", True, b"\x66\x60\x66\x60", [pusha]),
            ("pushad\npopfd", False, b"\x60\x9d", []),
        ]:
            with warnings.catch_warnings(record=True) as caught:
                warnings.simplefilter("always")
                self.assertEqual(vexmora.asm(source, program=program), code)
            self.assertEqual([str(w.message) for w in caught], texts)
            self.assertTrue(all(w.category is UserWarning for w in caught))
        with warnings.catch_warnings():
            warnings.simplefilter("error")
            with self.assertRaises(UserWarning):
                vexmora.asm("pusha")

    REJECTED_SOURCE = "\nnop\r\n  mov eax,ebx,ecx\r\n; comment\n\tlock lock nop\nint3"

    def test_every_rejected_line_with_line_and_column(self):
        with self.assertRaises(vexmora.AsmError) as caught:
            vexmora.asm(self.REJECTED_SOURCE)
        error = caught.exception
        self.assertEqual(
            error.errors, [(3, 15, "Too many operands"), (5, 7, "Duplicated LOCK prefix")]
        )
        first = (error.line, error.column, error.message)
        self.assertEqual(first, (3, 15, "Too many operands"))
        self.assertEqual(
            str(error),
            "line 3, column 15: Too many operands\nline 5, column 7: Duplicated LOCK prefix",
        )
        self.assertIsInstance(error, ValueError)

    def test_each_returns_the_error_of_a_rejected_line_in_its_place(self):
        got = vexmora.asm(self.REJECTED_SOURCE, each=True)
        self.assertEqual(len(got), 6)
        self.assertEqual(got[1], (0, b"\x90", b"\xff"))
        self.assertEqual(got[5], (0, b"\xcc", b"\xff"))
        errors = {n: (e.line, e.column, e.message) for n, e in enumerate(got)
                  if isinstance(e, vexmora.AsmError)}
        self.assertEqual(errors, {2: (3, 15, "Too many operands"),
                                  4: (5, 7, "Duplicated LOCK prefix")})
        # A program is placed whole or not at all.
        with self.assertRaises(vexmora.AsmError):
            vexmora.asm("nop\nfoo", program=True, each=True)

    def test_64_bit_code(self):
        self.assertEqual(vexmora.asm("push r12\nmov rax, 0xffffffff", bits=64),
                         bytes.fromhex("4154" "48b8ffffffff00000000"))
        self.assertEqual(vexmora.asm("jmp 0x140001000", address=0x140001003, bits=64),
                         bytes.fromhex("ebfb"))
        self.assertEqual(
            vexmora.asm("lea rsi, [rel msg]\nmsg: db 0", program=True, bits=64),
            bytes.fromhex("488d3500000000" "00"))
        # A 64-bit program is still placed below 4 GiB.
        with self.assertRaisesRegex(ValueError, "origin must fit 32 bits"):
            vexmora.asm("nop", address=1 << 32, program=True, bits=64)
        with self.assertRaises(vexmora.AsmError) as caught:
            vexmora.asm("aaa", bits=64)
        self.assertEqual(caught.exception.message, "Not encodable in 64-bit mode")

    def test_bad_arguments(self):
        with self.assertRaises(ValueError):
            vexmora.asm("nop", avoid="00,zz")
        with self.assertRaises(TypeError):
            vexmora.asm(42)
        with self.assertRaises(TypeError):
            vexmora.asm("nop", address=-1)
        for options, text in (({"bits": 16}, "bits must be 32 or 64"),
                              ({"address": 1 << 32}, "address must fit 32 bits")):
            with self.subTest(**options), self.assertRaisesRegex(ValueError, text):
                vexmora.asm("nop", **options)


class Disasm(unittest.TestCase):
    CODE = bytes.fromhex("90c331c0")

    def test_three_methods_full_and_code_only(self):
        upper = ["NOP", "RET", "XOR EAX, EAX"]
        cases = [
            (1, 0x401000, False,
             "00401000 90                    \tNOP                 \n"
             "00401001 c3                    \tRET                 \n"
             "00401002 31c0                  \tXOR EAX, EAX        \n"),
            (1, 0, True, "".join("%-20s\n" % t for t in upper)),
            (2, 0, False,
             "00000000 90                    \tNOP\n"
             "00000001 c3                    \tRET\n"
             "00000002 31c0                  \tXOR EAX, EAX\n"),
            (2, 0, True, "NOP\nRET\nXOR EAX, EAX\n"),
            (3, 0, False,
             "00000000 90                     nop\n"
             "00000001 c3                     ret\n"
             "00000002 31c0                   xor eax, eax\n"),
            (3, 0, True, "nop\nret\nxor eax, eax\n"),
            (2, 0x1000, False,
             "00001000 90                    \tNOP\n"
             "00001001 c3                    \tRET\n"
             "00001002 31c0                  \tXOR EAX, EAX\n"),
            (3, 0x1000, False,
             "00001000 90                     nop\n"
             "00001001 c3                     ret\n"
             "00001002 31c0                   xor eax, eax\n"),
        ]
        for method, address, code_only, listing in cases:
            with self.subTest(method=method, code_only=code_only):
                got = vexmora.disasm(self.CODE, method=method, address=address, code_only=code_only)
                self.assertEqual(got, listing)

    def test_bytes_like_inputs_and_defaults(self):
        want = vexmora.disasm(self.CODE, 2)
        self.assertEqual(vexmora.disasm(self.CODE), want)
        self.assertEqual(vexmora.disasm(bytearray(self.CODE)), want)
        self.assertEqual(vexmora.disasm(memoryview(b"xx" + self.CODE)[2:]), want)
        self.assertEqual(vexmora.disasm(vexmora.asm(EXECVE_SOURCE), code_only=True).count("\n"), 11)

    def test_no_code_no_listing(self):
        for method in (1, 2, 3):
            self.assertEqual(vexmora.disasm(b"", method), "")

    def test_64_bit_code_with_every_method(self):
        code = bytes.fromhex("48b88877665544332211" "0f05")
        cases = [
            (1, "7FFFF7A00000 48b88877665544332211  \tMOVABS RAX, 0X1122334455667788\n"
                "7FFFF7A0000A 0f05                  \tSYSCALL             \n"),
            (2, "7ffff7a00000 48b88877665544332211  \tMOV RAX, 0x1122334455667788\n"
                "7ffff7a0000a 0f05                  \tSYSCALL\n"),
            (3, "7ffff7a00000 48b88877665544332211   mov rax, 0x1122334455667788\n"
                "7ffff7a0000a 0f05                   syscall\n"),
        ]
        for method, listing in cases:
            with self.subTest(method=method):
                self.assertEqual(
                    vexmora.disasm(code, method, address=0x7ffff7a00000, bits=64), listing)
        self.assertEqual(vexmora.disasm(code, 2, code_only=True, bits=32).split("\n")[0],
                         "DEC EAX")

    def test_bad_arguments(self):
        with self.assertRaises(ValueError):
            vexmora.disasm(self.CODE, method=4)
        for options, text in (({"bits": 16}, "bits must be 32 or 64"),
                              ({"address": 1 << 32}, "address must fit 32 bits")):
            with self.subTest(**options), self.assertRaisesRegex(ValueError, text):
                vexmora.disasm(self.CODE, **options)
        with self.assertRaises(TypeError):
            vexmora.disasm("90c3")
        for timeout in (0, -1, float("nan"), float("inf")):
            with self.subTest(timeout=timeout), self.assertRaises(ValueError):
                vexmora.disasm(self.CODE, 1, timeout=timeout)

    def test_method_1_is_ended_at_its_time_limit(self):
        self.assertEqual(vexmora.disasm(self.CODE, 1, code_only=True, timeout=30),
                         vexmora.disasm(self.CODE, 1, code_only=True))
        # No run of the helper is done within a nanosecond.
        with self.assertRaisesRegex(RuntimeError, "^disassembly method 1 failed: the engine "
                                    "component did not finish within the time limit of "
                                    "1e-09 seconds$"):
            vexmora.disasm(self.CODE, 1, timeout=1e-9)


class Instructions(unittest.TestCase):
    # A prefixed instruction, a lock, memory and immediate operands, a relative call and a last
    # byte that starts no whole instruction.
    CODE = bytes.fromhex("31c0f3a4f0ff00cd80e8fbffffff0f")

    def test_records_of_both_methods_at_an_address(self):
        cases = [
            (2, [(0x1000, "31c0", "XOR", "EAX, EAX"), (0x1002, "f3a4", "REP MOVSB", ""),
                 (0x1004, "f0ff00", "LOCK INC", "DWORD [EAX]"), (0x1007, "cd80", "INT", "0x80"),
                 (0x1009, "e8fbffffff", "CALL", "0x1009"), (0x100e, "0f", "DB", "0xf")]),
            (3, [(0x1000, "31c0", "xor", "eax, eax"), (0x1002, "f3a4", "rep movsb", ""),
                 (0x1004, "f0ff00", "lock inc", "dword ptr [eax]"),
                 (0x1007, "cd80", "int", "0x80"), (0x1009, "e8fbffffff", "call", "0x1009"),
                 (0x100e, "0f", "db", "0x0f")]),
        ]
        for method, want in cases:
            with self.subTest(method=method):
                got = list(vexmora.instructions(self.CODE, method, address=0x1000))
                self.assertEqual(
                    [(i.address, i.bytes.hex(), i.mnemonic, i.operands) for i in got], want)
                for i in got:
                    self.assertIsInstance(i, vexmora.Instruction)
                    self.assertEqual(i.size, len(i.bytes))
                    self.assertEqual(i.text, (i.mnemonic + " " + i.operands).rstrip())

    def test_same_texts_as_the_listing_over_many_batches(self):
        # Larger than a batch of either method, with an address that is not 0.
        code = vexmora.asm(EXECVE_SOURCE) * 500 + b"\x0f"
        for method in (2, 3):
            with self.subTest(method=method):
                listing = vexmora.disasm(code, method, code_only=False).splitlines()
                got = list(vexmora.instructions(bytearray(code), method))
                self.assertEqual(len(got), len(listing))
                self.assertEqual(b"".join(i.bytes for i in got), code)
                for i, line in zip(got, listing):
                    self.assertEqual(int(line.split()[0], 16), i.address)
                    self.assertTrue(line.endswith(i.text), (line, i.text))
                self.assertEqual([i.address for i in vexmora.instructions(code[:8], method, 16)],
                                 [i.address + 16 for i in got[:len(got[:8])] if i.address < 8])

    def test_64_bit_code(self):
        code = bytes.fromhex("4154" "48b88877665544332211")
        for method, texts in ((2, ["PUSH R12", "MOV RAX, 0x1122334455667788"]),
                              (3, ["push r12", "mov rax, 0x1122334455667788"])):
            with self.subTest(method=method):
                got = list(vexmora.instructions(code, method, 1 << 40, bits=64))
                self.assertEqual([i.text for i in got], texts)
                self.assertEqual([i.address for i in got], [1 << 40, (1 << 40) + 2])

    def test_no_bytes_no_instructions(self):
        self.assertEqual(list(vexmora.instructions(b"")), [])

    def test_bad_arguments_raise_at_the_call(self):
        cases = [
            ({"method": 1}, ValueError, "method 1 gives text only"),
            ({"method": 4}, ValueError, "method must be 2 or 3"),
            ({"bits": 16}, ValueError, "bits must be 32 or 64"),
            ({"address": 1 << 32}, ValueError, "address must fit 32 bits"),
        ]
        for options, error, text in cases:
            with self.subTest(**options), self.assertRaisesRegex(error, text):
                vexmora.instructions(b"\x90", **options)
        with self.assertRaises(TypeError):
            vexmora.instructions("90")

    def test_a_held_bytearray_cannot_be_resized(self):
        code = bytearray(b"\x90" * 10)
        walk = vexmora.instructions(code)
        with self.assertRaises(BufferError):
            code.extend(b"\x90")
        self.assertEqual(len(list(walk)), 10)


class Compare(unittest.TestCase):
    def test_lists_where_the_methods_part(self):
        # rdpkru, which methods 1 and 2 read as a byte and an add; nop and ret all read alike.
        found = vexmora.compare(bytes.fromhex("900f01eec3"), address=0x400)
        self.assertEqual(len(found), 1)
        d = found[0]
        self.assertEqual((d.address, d.bytes), (0x401, bytes.fromhex("0f01ee")))
        self.assertEqual(d.method1, "DB 0X0F ; ADD ESI, EBP")
        self.assertEqual(d.method2, "DB 0xf ; ADD ESI, EBP")
        self.assertEqual(d.method3, "rdpkru")
        self.assertEqual(vexmora.compare(bytearray(b"\x90\xc3")), [])
        self.assertEqual(vexmora.compare(b""), [])

    def test_bad_arguments_raise(self):
        with self.assertRaises(TypeError):
            vexmora.compare("90")
        with self.assertRaises(ValueError):
            vexmora.compare(b"\x90", timeout=0)


class Hex(unittest.TestCase):
    CODE = bytes.fromhex("80ffcde090")

    def test_every_format_with_a_partial_last_line(self):
        cases = [
            ({}, '"\\x80\\xff\\xcd\\xe0\\x90"'),
            ({"per_line": 4}, '"\\x80\\xff\\xcd\\xe0"\n"\\x90"'),
            ({"format": "packed", "per_line": 4}, "80ffcde0\n90"),
            ({"format": "spaced", "per_line": 4, "upper": True}, "80 FF CD E0 \n90 "),
            ({"format": "c", "per_line": 4},
             "unsigned char code[] = {\n    0x80, 0xff, 0xcd, 0xe0,\n    0x90\n};\n"),
            ({"format": "python", "per_line": 4, "upper": True},
             '(b"\\x80\\xFF\\xCD\\xE0"\n b"\\x90")\n'),
            ({"format": "nasm", "per_line": 4}, "db 0x80, 0xff, 0xcd, 0xe0\ndb 0x90\n"),
            ({"format": "pattern", "per_line": 4, "mask": b"\xff\xff\x00\xf0\xff"},
             "80 ff ?? e?\n90\n"),
        ]
        for options, text in cases:
            with self.subTest(**options):
                self.assertEqual(vexmora.hex(self.CODE, **options), text)

    def test_bad_arguments(self):
        with self.assertRaises(ValueError):
            vexmora.hex(self.CODE, "octal")
        with self.assertRaises(ValueError):
            vexmora.hex(self.CODE, per_line=0)
        with self.assertRaises(ValueError):
            vexmora.hex(self.CODE, "raw")
        with self.assertRaises(ValueError):
            vexmora.hex(self.CODE, "pattern", mask=b"\xff")


class Unhex(unittest.TestCase):
    def test_every_notation(self):
        cases = [
            ("90 C3\n", b"\x90\xc3"),
            (b"31c0", b"\x31\xc0"),
            ('"\\x31\\xC0"\n"\\x90"', b"\x31\xc0\x90"),
            ("<BH:31><BH:c0>", b"\x31\xc0"),
            ("", b""),
        ]
        for text, code in cases:
            with self.subTest(text=text):
                self.assertEqual(vexmora.unhex(text), code)

    def test_round_trip_of_every_byte_in_every_format(self):
        code = bytes(range(256)) * 3
        for fmt in ("escaped", "packed", "spaced"):
            with self.subTest(format=fmt):
                self.assertEqual(vexmora.unhex(vexmora.hex(code, fmt, per_line=7)), code)

    def test_a_character_the_notation_does_not_explain_is_an_error_at_its_place(self):
        cases = [
            ("90 9,", 1, 5, "',' is not a hex digit"),
            ("eb fe o9 90", 1, 7, "'o' is not a hex digit"),
            ("31c0 50 \\x68", 1, 1, "'3' is not a hex digit"),
            ("90\néb", 2, 1, "'é' is not a hex digit"),
        ]
        for text, line, column, message in cases:
            with self.subTest(text=text):
                with self.assertRaises(vexmora.HexDigitError) as caught:
                    vexmora.unhex(text)
                error = caught.exception
                self.assertEqual((error.line, error.column, error.message),
                                 (line, column, message))
                self.assertIsInstance(error, ValueError)

    def test_dumps_people_paste(self):
        code = b"\x31\xc0\x50"
        cases = [
            ("c", "unsigned char code[] = {\n    0x31, 0xc0, 0x50\n};\n"),
            ("python", "b'1\\xc0P'\n"),
            ("nasm", "db 0x31, 0xc0, 0x50\n"),
            ("objdump", "   0:\t31 c0                \txor    %eax,%eax\n"
                        "   2:\t50                   \tpush   %eax\n"),
            ("xxd", "00000000: 31c0 50                                  1.P\n"),
            ("hexdump", "00000000  31 c0 50                                          |1.P|\n"
                        "00000003\n"),
            ("gdb", "0x8049000 <_start>:\t0x31\t0xc0\t0x50\n"),
            ("hex", '"\\x31\\xc0\\x50"\n'),
        ]
        for name, text in cases:
            with self.subTest(format=name):
                self.assertEqual(vexmora.dump_format(text), name)
                self.assertEqual(vexmora.unhex(text), code)
                self.assertEqual(vexmora.unhex(text, from_=name), code)

    def test_dump_errors(self):
        with self.assertRaises(vexmora.DumpError) as caught:
            vexmora.unhex("db 0x31, 0xc0\nmov eax, 1\n", from_="nasm")
        self.assertEqual((caught.exception.line, caught.exception.column), (2, 1))
        self.assertEqual(caught.exception.format, "nasm")
        self.assertNotIsInstance(caught.exception, vexmora.HexDigitError)
        with self.assertRaises(ValueError):
            vexmora.unhex("90", from_="od")


class LargeInputs(unittest.TestCase):
    def test_threads_converting_at_once_get_their_own_results(self):
        # Large enough that every call runs without the interpreter lock.
        program = "".join("l%d: inc eax\n jnz l%d\n" % (i, i // 2) for i in range(6000))
        sources = [EXECVE_SOURCE * 4000, "nop\nret\nint3\n" * 30000, program]
        programs = [False, False, True]
        want = [vexmora.asm(s, program=p) for s, p in zip(sources, programs)]
        codes = [bytes(range(256)) * 400, EXECVE_CODE * 4000]
        want_hex = [vexmora.hex(c, "spaced") for c in codes]
        want_listing = [vexmora.disasm(c, method=3) for c in codes]
        # Listed in many pieces, each line once and ended by "\n" alone.
        for method in (1, 2, 3):
            listing = vexmora.disasm(codes[1], method=method, code_only=True)
            self.assertEqual(listing.count("\n"), 11 * 4000, method)
            self.assertNotIn("\r", listing)
        failures = []

        def work(i):
            for _ in range(3):
                if vexmora.asm(sources[i % 3], program=programs[i % 3]) != want[i % 3]:
                    failures.append(("asm", i))
                c = i % 2
                if vexmora.hex(codes[c], "spaced") != want_hex[c]:
                    failures.append(("hex", i))
                if vexmora.unhex(want_hex[c]) != codes[c]:
                    failures.append(("unhex", i))
                if vexmora.disasm(codes[c], method=3) != want_listing[c]:
                    failures.append(("disasm", i))

        threads = [threading.Thread(target=work, args=(i,)) for i in range(6)]
        for t in threads:
            t.start()
        for t in threads:
            t.join()
        self.assertEqual(failures, [])


class Documentation(unittest.TestCase):
    def test_the_stubs_name_what_the_module_has(self):
        import ast
        import os
        # Beside the module in the build tree and the .deb; the package's __init__.pyi in the wheel.
        module = os.path.basename(vexmora.__file__)
        name = "__init__.pyi" if module.startswith("__init__.") else "vexmora.pyi"
        stubs = os.path.join(os.path.dirname(vexmora.__file__), name)
        with open(stubs) as f:
            tree = ast.parse(f.read())
        named = {n.name for n in tree.body if isinstance(n, (ast.FunctionDef, ast.ClassDef))}
        named |= {n.target.id for n in tree.body if isinstance(n, ast.AnnAssign)}
        public = {n for n in dir(vexmora) if not n.startswith("_")} | {"__version__"}
        self.assertEqual(named - {"_BytesLike"}, public)

    def test_every_function_is_described(self):
        self.assertTrue(vexmora.Binary.__doc__.startswith("Binary("))
        for name in ("asm", "disasm", "instructions", "compare", "hex", "unhex", "dump_format"):
            with self.subTest(name=name):
                doc = getattr(vexmora, name).__doc__
                self.assertTrue(doc.startswith(name + "("), doc)
                self.assertIn(name + "(", vexmora.__doc__)
        for error in (vexmora.AsmError, vexmora.HexDigitError, vexmora.DumpError,
                      vexmora.ExecutableError, vexmora.Instruction, vexmora.Disagreement):
            self.assertTrue(error.__doc__)
            self.assertEqual(error.__module__, "vexmora")


PROGRAMS = os.environ.get("VEXMORA_TEST_PROGRAMS", "")


class Binary(unittest.TestCase):
    """The test programs of tests/programs: `answer` returns 42 with mov eax, 42; ret."""

    def load(self, name):
        path = os.path.join(PROGRAMS, name)
        if not os.path.exists(path):
            self.skipTest(name + " was not built (a compiler is missing)")
        return path, vexmora.Binary(path)

    def test_sections_symbols_and_reading(self):
        for name, fmt, bits in (("patchme32", "ELF32", 32), ("patchme64", "ELF64", 64),
                                ("patchme.exe", "PE32", 32)):
            with self.subTest(name=name):
                path, binary = self.load(name)
                self.assertEqual((binary.format, binary.bits), (fmt, bits))
                text = next(s for s in binary.sections if s.name == ".text")
                self.assertEqual(text.permissions, "r-x")
                answer = next(s for s in binary.symbols if s.name == "answer")
                self.assertEqual(answer.kind, "function")
                self.assertEqual(binary.read(answer.address, 6), bytes.fromhex("b82a000000c3"))
                offset = binary.va_to_offset(answer.address)
                self.assertEqual(offset, text.offset + answer.address - text.address)
                with open(path, "rb") as f:
                    self.assertEqual(f.read()[offset:offset + 6], bytes.fromhex("b82a000000c3"))
                scratch = next(s for s in binary.symbols if s.name == "scratch")
                with self.assertRaisesRegex(vexmora.ExecutableError, "not file content"):
                    binary.read(scratch.address, 1)
                with self.assertRaisesRegex(vexmora.ExecutableError, "no section"):
                    binary.va_to_offset(1)
                with self.assertRaisesRegex(vexmora.ExecutableError, "past the end"):
                    binary.read(text.address, text.file_size + 1)

    def test_patch_and_save(self):
        path, binary = self.load("patchme64")
        answer = next(s for s in binary.symbols if s.name == "answer").address
        self.assertEqual(binary.patch(answer, "xor eax, eax", fill="multi"),
                         bytes.fromhex("33c00f1f00"))
        self.assertEqual(binary.patch(answer, b"\x6a\x05\x58"), bytes.fromhex("6a05589090"))
        with self.assertRaises(vexmora.AsmError):
            binary.patch(answer, "mov eax, [")
        text = next(s for s in binary.sections if s.name == ".text")
        with self.assertRaisesRegex(vexmora.ExecutableError, "would leave"):
            binary.patch(text.address + text.file_size - 1, "mov eax, 1")
        with self.assertRaises(ValueError):
            binary.patch(answer, "nop", fill="cc")
        with tempfile.TemporaryDirectory() as folder:
            out = os.path.join(folder, "patched")
            binary.save(out)
            with open(path, "rb") as f:
                original = f.read()
            with open(out, "rb") as f:
                patched = f.read()
            offset = binary.va_to_offset(answer)
            self.assertEqual(patched[:offset], original[:offset])
            self.assertEqual(patched[offset:offset + 5], bytes.fromhex("6a05589090"))
            self.assertEqual(patched[offset + 5:], original[offset + 5:])
            self.assertEqual(stat.S_IMODE(os.stat(out).st_mode),
                             stat.S_IMODE(os.stat(path).st_mode) & ~current_umask())
            if subprocess.run([path]).returncode == 42:
                self.assertEqual(subprocess.run([out]).returncode, 5)

    def test_files_that_are_no_executables(self):
        with tempfile.NamedTemporaryFile() as f:
            f.write(b"\x90\xc3")
            f.flush()
            with self.assertRaisesRegex(vexmora.ExecutableError, "neither an ELF nor a PE"):
                vexmora.Binary(f.name)
        with self.assertRaises(FileNotFoundError):
            vexmora.Binary("/nonexistent/file")


def current_umask():
    mask = os.umask(0)
    os.umask(mask)
    return mask


if __name__ == "__main__":
    unittest.main()
