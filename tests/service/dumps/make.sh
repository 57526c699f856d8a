#!/bin/bash
# Makes the dump test data with the real tools, once; the tests read the committed files and
# never run these tools. Needs binutils (as, ld, objdump), xxd, hexdump, gdb, nasm, python3 and
# a built vexmora-cli: make.sh BUILD_DIR
set -euo pipefail
cli="$(realpath "${1:?usage: make.sh BUILD_DIR}")/bin/vexmora-cli"
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The code every case holds: 23 bytes of shellcode, then an instruction longer than objdump's
# byte column, forty zero bytes and a ret (the zeros show how each tool shortens a run).
cat > "$work/code.s" <<'ASM'
.globl _start
_start:
xor %eax,%eax
push %eax
push $0x68732f2f
push $0x6e69622f
mov %esp,%ebx
push %eax
push %ebx
mov %esp,%ecx
mov $0xb,%al
int $0x80
movl $0x12345678, 0x11223344(%eax,%ebx,4)
.fill 40,1,0
ret
ASM
as --32 "$work/code.s" -o "$work/code.o"
ld -m elf_i386 -o "$work/code.elf" "$work/code.o"
objcopy -O binary -j .text "$work/code.elf" "$work/code.bin"
head -c 23 "$work/code.bin" > "$work/shell.bin"
cp "$work/code.bin" code.bin

(cd "$work" && objdump -d code.o) > objdump_att.txt
(cd "$work" && objdump -d -M intel code.elf) > objdump_intel.txt
(cd "$work" && objdump -dw code.o) > objdump_wide.txt

xxd "$work/code.bin" > xxd.txt
xxd -g1 -c8 -a "$work/code.bin" > xxd_autoskip.txt
xxd -g4 "$work/shell.bin" > xxd_g4.txt
xxd -e "$work/shell.bin" > xxd_little_endian.txt
xxd -p "$work/code.bin" > xxd_plain.txt
xxd -i "$work/shell.bin" | sed 's/[a-z_]*shell_bin/shell_bin/' > c_xxd_include.txt

hexdump -C "$work/code.bin" > hexdump.txt
hexdump -C "$work/shell.bin" > hexdump_short.txt
hexdump "$work/shell.bin" > hexdump_words.txt

gdb -batch -ex 'x/75xb _start' "$work/code.elf" > gdb_symbols.txt
strip -o "$work/stripped.elf" "$work/code.elf"
gdb -batch -ex 'x/23xb 0x8049000' "$work/stripped.elf" > gdb_plain.txt

python3 -c 'import sys; print(open(sys.argv[1], "rb").read())' "$work/code.bin" > python_print.txt
python3 -c 'print(bytes(range(256)))' > python_all_bytes.txt
# msfvenom's layout: buf = b"" and one += line per piece.
python3 - "$work/shell.bin" > python_buf.txt <<'PY'
import sys
data = open(sys.argv[1], "rb").read()
print('buf =  b""')
for i in range(0, len(data), 10):
    print('buf += b"' + "".join("\\x%02x" % b for b in data[i:i + 10]) + '"')
PY

# db lines in the spellings nasm takes; nasm's own bytes are the expected ones.
cat > nasm_spellings.txt <<'ASM'
; the shellcode, spelled as people write it
shellcode:
    db 0x31, 0xc0, 50h, 0x68      ; xor eax,eax / push eax / push ...
    db 47, 47, 73h, $68
code2 db "h/bin", 0x89,0xE3
    DB 0b1010000, 01010011b, 0x89, 0e1h, 0b0h, 11, 0xcd, 128
ASM
nasm -f bin nasm_spellings.txt -o nasm_spellings.bin

# A C string as shellcode is pasted; the compiler's bytes (without the closing NUL) are expected.
cat > c_strings.txt <<'C'
/* execve("/bin//sh") */
char code[] = "\x31\xc0"              // xor eax,eax
              "\x50\x68//sh\x68/bin"  /* push "//sh", "/bin" */
              "\x89\343PS\x89\xe1"
              "\xb0\x0b\xcd\x80";
C
printf '#include <stdio.h>\n#include "%s"\nint main(void){fwrite(code,1,sizeof code-1,stdout);return 0;}\n' \
    "$PWD/c_strings.txt" > "$work/c.c"
gcc -o "$work/c" "$work/c.c"
"$work/c" > c_strings.bin

"$cli" hex --format c -n 12 "$work/code.bin" > c_ours.txt
"$cli" hex --format python -n 12 "$work/code.bin" > python_ours.txt
"$cli" hex --format nasm -n 12 "$work/code.bin" > nasm_ours.txt
"$cli" hex --style 1 -n 12 "$work/code.bin" > hex_escaped.txt
"$cli" hex --style 2 -n 12 "$work/code.bin" > hex_packed.txt
"$cli" hex --style 3 -u -n 12 "$work/code.bin" > hex_spaced.txt
