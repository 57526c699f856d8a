// AssembleLine from text to bytes: the choice of row, ModRM/SIB, immediates, relative jumps,
// prefixes, the mask of determined bits and the error report.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "../spaced_hex.h"
#include "line_assembler.h"

using namespace vexmora;

namespace {

// Default address of every listing; relative fields are taken from it. For "JE 400010" the
// two-byte short form ends at 0x400002, so the field is 0x400010 - 0x400002 = 0x0E.
constexpr uint32_t At = 0x400000;

// Builds the mask expected when a Listing gives none: one "FF" per byte, separated by spaces. A
// count of 3 gives "FF FF FF" and a count of 0 gives "".
std::string AllDetermined(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += i == 0 ? "FF" : " FF";
    }
    return text;
}

// Result of one call: the return value, and the code and mask bytes as spaced hex (empty unless
// the result is positive). Also the error text and a copy of the model for the jump-field checks.
struct Outcome {
    int32_t result;
    std::string code;
    std::string mask;
    std::string error;
    AsmModel model;
};

// The model is filled with 0xCC and the error buffer with 'x' before the call. A field or message
// the call did not write would show up as that filler, not as a zero or empty value that happens
// to match.
Outcome Assemble(const char* line, uint32_t address = At, int32_t skipMatches = 0,
                 uint32_t compactFlags = 0) {
    Outcome out{};
    std::memset(&out.model, 0xCC, sizeof out.model);
    char errorText[AsmErrorTextSize];
    std::memset(errorText, 'x', sizeof errorText);
    out.result = AssembleLine(line, address, &out.model, skipMatches, compactFlags, errorText);
    out.error = errorText;
    // The return value doubles as the byte count for Hex; on an error or a line without an
    // instruction, code and mask stay empty.
    if (out.result > 0) {
        out.code = Hex(out.model.codeBytes, out.result);
        out.mask = Hex(out.model.codeMask, out.result);
    }
    return out;
}

// A line, the code it gives and its mask; a null mask means every bit is determined.
struct Listing {
    const char* line;
    const char* code;
    const char* mask = nullptr;
};

// Runs one line and requires a success with no message, the listed bytes, a model length equal to
// the result, and the listed mask, or all FF when the Listing gives none.
void ExpectListing(const Listing& c, uint32_t address, int32_t skipMatches, uint32_t compactFlags) {
    SCOPED_TRACE(c.line);
    const Outcome out = Assemble(c.line, address, skipMatches, compactFlags);
    EXPECT_EQ(out.error, "");
    ASSERT_GT(out.result, 0);
    EXPECT_EQ(out.code, c.code);
    EXPECT_EQ(out.model.codeLength, out.result);
    // The byte count is read off the spaced hex: every byte takes two digits plus a separator
    // except the last, so "C2 08 00" (8 characters) gives (8 + 1) / 3 = 3.
    const int length = static_cast<int>((std::strlen(c.code) + 1) / 3);
    EXPECT_EQ(out.result, length);
    EXPECT_EQ(out.mask, c.mask ? std::string(c.mask) : AllDetermined(length));
}

// ---------------------------------------------------------------------------------------------
// Choice of the row: first fit in table order.

TEST(AssembleLine, FirstFittingRowInTableOrder) {
    // All rows here use address At, skipMatches 0 and no compaction, so displacements and
    // immediates keep their full width; "MOV EAX,[5]" keeps a four-byte displacement.
    const Listing cases[] = {
        {"NOP", "90"},
        {"RET", "C3"},
        {"RETN", "C3"},
        {"RETN 8", "C2 08 00"},
        {"RETF", "CB"},
        {"RETF 8", "CA 08 00"},
        {"MOV EAX,5", "C7 C0 05 00 00 00"}, // C6/C7 /0 stands before B8+r
        {"MOV EAX,[5]", "8B 05 05 00 00 00"},
        {"MOV [5],AL", "88 05 05 00 00 00"},
        {"ADD EAX,EBX", "03 C3"}, // 02/03 stands before 00/01
        {"ADD EAX,5", "81 C0 05 00 00 00"},
        {"ADD AL,5", "80 C0 05"},
        {"SHL EAX,1", "C1 E0 01"}, // C0 /4 stands before D0 /4
        {"ROL EAX,1", "D1 C0"},
        {"SAR EAX,CL", "D3 F8"},
        {"INC AL", "FE C0"}, // 40+r refuses a byte register
        {"INC EAX", "40"},
        {"DEC ESI", "4E"},
        {"IN AL,DX", "EC"},
        {"IN EAX,DX", "ED"},
        {"IN AX,DX", "66 ED"},
        {"IN AL,60", "E4 60"},
        {"OUT DX,AL", "EE"},
        {"OUT 80,EAX", "E7 80"},
        {"XCHG EAX,ECX", "91"},
        {"XCHG ECX,EAX", "87 C1"},
        {"MOV AX,DS", "66 8C D8"},          // 8C alone would write all of EAX
        {"MOV WORD PTR [EAX],DS", "8C 18"}, // memory takes 16 bits either way: no 66
        {"MOV DS,AX", "8E D8"},
        {"MOV EAX,EBX,", "8B C3"},
        {"INT 3", "CD 03"}, // the mnemonic decides the row, not the operand
        {"INT3", "CC"},
        {"LAHF", "9F"},
        {"FCHS", "D9 E0"},
        {"FCOMPP", "DE D9"},
        {"FSTP ST(1)", "DD D9"},
        {"FADD ST,ST(2)", "D8 C2"},
        {"FADD ST(2),ST", "DC C2"},
        {"FADD [EAX]", "D8 00"},
        {"FADD QWORD PTR [EAX]", "DC 00"},
        {"FILD QWORD PTR [EAX]", "DF 28"},
        {"FSTSW AX", "DF E0"},
        {"FLD TBYTE PTR [ESI]", "DB 2E"},
        {"LEA EAX,[EBX+ECX*2+10]", "8D 84 4B 10 00 00 00"},
        {"IMUL EAX,EBX,5", "6B C3 05"},
        {"IMUL EAX,EBX,100", "69 C3 00 01 00 00"},
        {"SHLD EAX,EBX,4", "0F A4 D8 04"},
        {"SHLD EAX,EBX,CL", "0F A5 D8"},
        {"MOVZX EAX,BYTE PTR [EBX]", "0F B6 03"},
        {"MOVZX AX,BL", "66 0F B6 C3"},
        {"MOVSX EAX,AX", "0F BF C0"},
        {"BT EAX,5", "0F BA E0 05"},
        {"BOUND EAX,QWORD PTR [EBX]", "62 03"},
        {"LDS EAX,[EBX]", "C5 03"},
        {"MOV CR0,EAX", "0F 22 C0"},
        {"MOV EAX,CR3", "0F 20 D8"},
        {"MOV DR7,ECX", "0F 23 F9"},
        {"MOVD MM0,EAX", "0F 6E C0"},
        {"MOVQ MM1,[EAX]", "0F 6F 08"},
        {"PSLLW MM1,4", "0F 71 F1 04"},
        {"PSHUFW MM0,MM1,5", "0F 70 C1 05"},
        {"PFADD MM0,MM1", "0F 0F C1 9E"},
        {"PFADD MM0,[EAX+4]", "0F 0F 80 04 00 00 00 9E"}, // the suffix follows the displacement
        {"CALL [EAX]", "FF 10"},
        {"JMP EAX", "FF E0"},
        {"PINSRW MM0,EAX,3", "0F C4 C0 03"},
        {"VXDCALL 10001", "CD 20 01 00 01 00"},
    };
    // skipMatches 0 takes the first row that fits; the later rows reached by skipping are tested
    // further down.
    for (const Listing& c : cases) {
        ExpectListing(c, At, 0, 0);
    }
}

TEST(AssembleLine, SizeVariantsOfTheMnemonic) {
    // Where the size is in the mnemonic, the 16-bit spelling takes the 66 prefix and the 32-bit
    // one none. JCXZ takes 67 instead, which lengthens it to three bytes: 0x400010 - 0x400003 =
    // 0x0D against JECXZ's 0x0E.
    const Listing cases[] = {
        {"PUSHA", "66 60"},
        {"PUSHAW", "66 60"},
        {"PUSHAD", "60"},
        {"POPAD", "61"},
        {"PUSHAL", "60"}, // method 1's spellings of PUSHAD and POPAD
        {"POPAL", "61"},
        {"PUSHFD", "9C"},
        {"POPF", "66 9D"},
        {"CBW", "66 98"},
        {"CWDE", "98"},
        {"CWD", "66 99"},
        {"CDQ", "99"},
        {"IRET", "66 CF"},
        {"IRETD", "CF"},
        {"JCXZ 400010", "67 E3 0D"},
        {"JECXZ 400010", "E3 0E"},
        {"LOOP 400010", "E2 0E"}, // plain LOOP counts with ECX
        {"LOOPW 400010", "67 E2 0D"},
        {"LOOPD 400010", "E2 0E"},
        {"LOOPE 400010", "E1 0E"},
        {"LOOPWE 400010", "67 E1 0D"},
        {"LOOPNZ 400010", "E0 0E"},
        {"LOOPDE 400010", "E1 0E"},
        {"LOOPDNE 400010", "E0 0E"},
        {"LOOPDZ 400010", "E1 0E"},
    };
    for (const Listing& c : cases) {
        ExpectListing(c, At, 0, 0);
    }
}

TEST(AssembleLine, PrefixesInAnyOrderAndInTheirPlace) {
    // The expected bytes put LOCK before REP however they are written ("REP LOCK MOVSB" gives F0
    // F3 A4). They put 66 before the segment prefix. A segment that is already the default for the
    // string register (ES on EDI, DS on ESI) adds no byte.
    const Listing cases[] = {
        {"REP MOVSB", "F3 A4"},
        {"REPZ CMPSB", "F3 A6"},
        {"REPNE SCASD", "F2 AF"},
        {"REP MOVSW", "66 F3 A5"},
        {"lock rep movsb", "F0 F3 A4"},
        {"REP LOCK MOVSB", "F0 F3 A4"},
        {"REP STOS WORD PTR [EDI]", "66 F3 AB"},
        {"REP MOVS BYTE PTR [EDI],BYTE PTR [ESI]", "F3 A4"},
        {"LOCK ADD DWORD PTR [EAX],1", "F0 81 00 01 00 00 00"},
        {"LOCK ADD WORD PTR FS:[EAX],1", "F0 66 64 81 00 01 00"},
        {"LOCK NOP", "F0 90"}, // LOCK goes in front of anything
        {"MOV AX,1", "66 C7 C0 01 00"},
        {"STOS BYTE PTR [EDI]", "AA"},
        {"STOS BYTE PTR ES:[EDI]", "AA"},
        {"LODS DWORD PTR FS:[ESI]", "64 AD"},
        {"LODS BYTE PTR DS:[ESI]", "AC"},
        {"CMPS BYTE PTR SS:[ESI],BYTE PTR [EDI]", "36 A6"},
        {"XLAT [EBX+AL]", "D7"},
        {"XLAT ES:[EBX+AL]", "26 D7"},
        {"MOV EAX,FS:[5]", "64 8B 05 05 00 00 00"},
        {"MOV EAX,DS:[5]", "8B 05 05 00 00 00"},
    };
    for (const Listing& c : cases) {
        ExpectListing(c, At, 0, 0);
    }
}

// ---------------------------------------------------------------------------------------------
// Memory operands: ModRM, SIB, rearranging, default segments.

TEST(AssembleLine, ModRmAndSib) {
    // The expectations also cover the default segment. EBP as base, and ESP as base, default to
    // SS, so SS: adds nothing there while DS:[EBP] needs 3E. Without a base the default is DS, so
    // SS:[ECX*4] needs 36. "[ECX*2]" becomes base and index ECX (SIB 09), which needs no four-byte
    // displacement, while "[ECX*2+100]" uses the no-base SIB form 4D with the displacement.
    const Listing cases[] = {
        {"MOV EAX,[EBX]", "8B 03"},
        {"MOV EAX,[EBX+4]", "8B 83 04 00 00 00"},
        {"MOV EAX,[EBP]", "8B 85 00 00 00 00"}, // EBP as base always takes a displacement
        {"MOV EAX,[ESP]", "8B 04 24"},
        {"MOV EAX,[ESP+8]", "8B 84 24 08 00 00 00"},
        {"MOV EAX,[EAX+ESP]", "8B 04 04"}, // ESP becomes the base
        {"MOV EAX,[EBP+ESI]", "8B 04 2E"}, // ESI becomes the base, EBP the index
        {"MOV EAX,[EBP+ESI+4]", "8B 84 35 04 00 00 00"},
        {"MOV EAX,[EBP+ECX]", "8B 04 29"},
        {"MOV EAX,[ECX*2]", "8B 04 09"}, // base and index ECX
        {"MOV EAX,[ECX*2+100]", "8B 04 4D 00 01 00 00"},
        {"MOV EAX,[EBP*2]", "8B 84 2D 00 00 00 00"},
        {"MOV EAX,[ECX*4]", "8B 04 8D 00 00 00 00"},
        {"MOV EAX,[EAX+ECX*4+10]", "8B 84 88 10 00 00 00"},
        {"MOV EAX,[ESI*8+EDI-4]", "8B 84 F7 FC FF FF FF"},
        {"MOV EAX,[5]", "8B 05 05 00 00 00"},
        {"MOV EAX,[]", "8B 05 00 00 00 00"},
        {"MOV EAX,DS:[EBX]", "8B 03"},
        {"MOV EAX,ES:[EBX]", "26 8B 03"},
        {"MOV EAX,SS:[EBP+0]", "8B 85 00 00 00 00"},
        {"MOV EAX,DS:[EBP]", "3E 8B 85 00 00 00 00"},
        {"MOV EAX,SS:[ESP]", "8B 04 24"},
        {"MOV EAX,DS:[ESP]", "3E 8B 04 24"},
        {"MOV EAX,SS:[ECX*4]", "36 8B 04 8D 00 00 00 00"},
        {"MOV EAX,DS:[ECX*4]", "8B 04 8D 00 00 00 00"},
    };
    for (const Listing& c : cases) {
        ExpectListing(c, At, 0, 0);
    }
}

TEST(AssembleLine, CompactDisplacementsAndImmediates) {
    // A compaction flag set paired with a line; each row is checked with those flags only.
    struct Case {
        uint32_t compactFlags;
        Listing listing;
    };
    // CompactDisplacement takes the one-byte displacement only for values from -80 to 7F (so 7F
    // gives 43 7F and 80 gives four bytes), and only where there is a base. CompactImmediate takes
    // the sign-extended 83 or 6A form under the same range rule. With CONST, the open value is put
    // in the byte form and the mask leaves that byte open (FF FF 00).
    const Case cases[] = {
        {CompactDisplacement, {"MOV EAX,[EBX+4]", "8B 43 04"}},
        {CompactDisplacement, {"MOV EAX,[EBP]", "8B 45 00"}},
        {CompactDisplacement, {"MOV EAX,[EBX-80]", "8B 43 80"}},
        {CompactDisplacement, {"MOV EAX,[EBX-81]", "8B 83 7F FF FF FF"}},
        {CompactDisplacement, {"MOV EAX,[EBX+7F]", "8B 43 7F"}},
        {CompactDisplacement, {"MOV EAX,[EBX+80]", "8B 83 80 00 00 00"}},
        {CompactDisplacement, {"MOV EAX,[ECX*2+10]", "8B 44 09 10"}},
        {CompactDisplacement, {"MOV EAX,SS:[EBP+ECX*4]", "8B 44 8D 00"}},
        {CompactDisplacement, {"MOV EAX,[5]", "8B 05 05 00 00 00"}}, // no base: always 4 bytes
        {CompactDisplacement, {"ADD EAX,5", "81 C0 05 00 00 00"}},
        {CompactImmediate, {"ADD EAX,5", "83 C0 05"}},
        {CompactImmediate, {"ADD EAX,-80", "83 C0 80"}},
        {CompactImmediate, {"ADD EAX,80", "81 C0 80 00 00 00"}},
        {CompactImmediate, {"ADD AX,5", "66 83 C0 05"}},
        // A 16-bit field holds 0FFFF as -1, which the byte form writes too.
        {CompactDisplacement | CompactImmediate, {"CMP WORD PTR [ESI+38],0FFFF", "66 83 7E 38 FF"}},
        {CompactImmediate, {"ADD BX,0FF80", "66 83 C3 80"}},
        {CompactImmediate, {"ADD BX,0FF7F", "66 81 C3 7F FF"}},
        {CompactImmediate, {"ADD EBX,0FFFF", "81 C3 FF FF 00 00"}},
        {CompactImmediate, {"ADD AL,5", "80 C0 05"}}, // no S form for bytes
        {CompactImmediate, {"MOV EAX,5", "C7 C0 05 00 00 00"}},
        {CompactImmediate, {"PUSH 5", "6A 05"}},
        {CompactImmediate, {"ADD EAX,CONST", "83 C0 00", "FF FF 00"}},
        {CompactImmediate, {"MOV EAX,[EBX+4]", "8B 83 04 00 00 00"}},
        {CompactDisplacement | CompactImmediate, {"ADD DWORD PTR [EBX+4],5", "83 43 04 05"}},
    };
    for (const Case& c : cases) {
        // The trace shows the flags as a number, which tells apart the rows that share a line.
        SCOPED_TRACE(c.compactFlags);
        ExpectListing(c.listing, At, 0, c.compactFlags);
    }
}

TEST(AssembleLine, ImmediatesOfEveryWidth) {
    // Without CompactImmediate every immediate takes the full width of its operand. A byte or word
    // immediate accepts both a negative number and its unsigned spelling: -1 and 0FF give the same
    // byte.
    const Listing cases[] = {
        {"ADD DWORD PTR [EAX],5", "81 00 05 00 00 00"},
        {"MOV AL,-1", "C6 C0 FF"},
        {"MOV AL,0FF", "C6 C0 FF"},
        {"MOV AX,-1", "66 C7 C0 FF FF"},
        {"MOV AX,0FFFF", "66 C7 C0 FF FF"},
        {"PUSH 5", "68 05 00 00 00"}, // a lone immediate is 32 bits
        {"ENTER 10,2", "C8 10 00 02"},
        {"TEST EAX,0FFh", "F7 C0 FF 00 00 00"},
    };
    for (const Listing& c : cases) {
        ExpectListing(c, At, 0, 0);
    }
}

TEST(AssembleLine, SegmentRegisterInTheOpcode) {
    // These rows carry the segment register in the opcode itself, not in a ModRM byte. FS and GS
    // take the two-byte 0F forms.
    const Listing cases[] = {
        {"PUSH ES", "06"},    {"PUSH CS", "0E"},    {"PUSH SS", "16"},   {"PUSH DS", "1E"},
        {"PUSH FS", "0F A0"}, {"PUSH GS", "0F A8"}, {"POP ES", "07"},    {"POP SS", "17"},
        {"POP DS", "1F"},     {"POP FS", "0F A1"},  {"POP GS", "0F A9"},
    };
    for (const Listing& c : cases) {
        ExpectListing(c, At, 0, 0);
    }
}

// ---------------------------------------------------------------------------------------------
// Relative jumps, the second walk and the model's jump fields.

TEST(AssembleLine, RelativeJumps) {
    // Short reach counts from the end of the two-byte form at 0x400002: 0x400081 is +7F and
    // 0x3FFF82 is -80. One step further needs the six-byte 0F 84 form, whose field is counted from
    // 0x400006 (0x400082 - 0x400006 = 0x7C). NEAR still allows the short form; LONG forces the
    // four-byte field.
    const Listing cases[] = {
        {"JE 400010", "74 0E"},
        {"JE 400081", "74 7F"},
        {"JE 400082", "0F 84 7C 00 00 00"}, // one past the short reach: the second walk
        {"JE 3FFF82", "74 80"},
        {"JE 3FFF81", "0F 84 7B FF FF FF"},
        {"JE 401000", "0F 84 FA 0F 00 00"},
        {"JMP 400002", "EB 00"},
        {"JMP 401000", "E9 FB 0F 00 00"},
        {"JMP NEAR 400010", "EB 0E"},
        {"JMP LONG 400010", "E9 0B 00 00 00"},
        {"JMP SHORT 400010", "EB 0E"},
        {"CALL 400010", "E8 0B 00 00 00"},
        {"JMP FAR 10:2000", "EA 00 20 00 00 10 00"},
        {"JMP 10:2000", "EA 00 20 00 00 10 00"},
        {"CALL FAR [EAX]", "FF 18"},
        {"JMP FAR FWORD PTR [EAX]", "FF 28"},
        {"JMP NEAR [EAX]", "FF 20"},
    };
    for (const Listing& c : cases) {
        ExpectListing(c, At, 0, 0);
    }
}

// The rows behind the first 585: SSE to SSE4.2 with their mandatory prefixes and opcode maps,
// and the spellings the disassembly engines print for encodings the first rows already have.
TEST(AssembleLine, ExtendedRowsAssembleWhatTheEnginesPrint) {
    // Each line is checked the same way as the first rows: address At, no skipping, no compaction.
    const Listing cases[] = {
        {"MOVAPS XMM1,XMMWORD PTR [ECX]", "0F 28 09"},
        {"MOVAPS XMMWORD PTR [ECX],XMM1", "0F 29 09"},
        {"MOVDQU XMM1,DQWORD PTR [EDI]", "F3 0F 6F 0F"},
        {"MOVDQA XMM0,XMM7", "66 0F 6F C7"},
        {"MOVLPD XMM1,QWORD PTR [ECX]", "66 0F 12 09"},
        {"MOVQ QWORD PTR [EDX],XMM0", "66 0F D6 02"},
        {"MOVQ XMM0,XMM1", "F3 0F 7E C1"},
        {"MOVQ MM0,MM1", "0F 6F C1"}, // the MMX row still comes first
        {"MOVD XMM1,DWORD PTR [ESP]", "66 0F 6E 0C 24"},
        {"MOVSD XMM0,QWORD PTR FS:[EAX]", "64 F2 0F 10 00"}, // the mandatory prefix stands last
        {"PCMPEQB XMM0,XMM1", "66 0F 74 C1"},
        {"PMOVMSKB EDX,XMM0", "66 0F D7 D0"},
        {"PXOR XMM0,XMM0", "66 0F EF C0"},
        {"PSRLDQ XMM0,1", "66 0F 73 D8 01"},
        {"PALIGNR XMM2,XMM1,1", "66 0F 3A 0F D1 01"},
        {"PSHUFB MM0,MM1", "0F 38 00 C1"},
        {"PTEST XMM0,XMM1", "66 0F 38 17 C1"},
        {"PCMPISTRI XMM1,XMM2,1A", "66 0F 3A 63 CA 1A"},
        {"PBLENDVB XMM1,XMM2,XMM0", "66 0F 38 10 CA"},
        {"PINSRW XMM0,EAX,1", "66 0F C4 C0 01"},
        {"CRC32 EAX,BYTE PTR [ECX]", "F2 0F 38 F0 01"},
        {"POPCNT AX,CX", "66 F3 0F B8 C1"},
        {"TZCNT EDX,EDX", "F3 0F BC D2"},
        {"MOVBE EAX,DWORD PTR [ECX]", "0F 38 F0 01"},
        {"STMXCSR DWORD PTR [ESP]", "0F AE 1C 24"},
        {"PAUSE", "F3 90"},
        {"LFENCE", "0F AE E8"},
        {"ENDBR32", "F3 0F 1E FB"},
        {"XBEGIN 400010", "C7 F8 0A 00 00 00"},
        {"XABORT 0FF", "C6 F8 FF"},
        {"NOP DWORD PTR [EAX]", "0F 1F 00"},
        {"PREFETCHT0 BYTE PTR [EDX]", "0F 18 0A"},
        {"PREFETCHT0 [EDX]", "0F 18 0A"},
        {"JAE 400010", "73 0E"},
        {"JNAE 401000", "0F 82 FA 0F 00 00"},
        {"SETAE AL", "0F 93 C0", "FF FF C7"}, // as SETNB: the reg field is free
        {"CMOVAE EBX,EBP", "0F 43 DD"},
        {"SAL EAX,1", "C1 E0 01"},
        {"RET 4", "C2 04 00"},
        {"FNSTSW AX", "DF E0"},
        {"FNSTENV [ECX]", "D9 31"},
        {"FLD XWORD PTR [ESP]", "DB 2C 24"},
        {"FSUBP ST(1)", "DE E9"},
        {"FSUBP", "DE E9"},
        {"FADD ST(2)", "D8 C2"},
        {"FXCH", "D9 C9"},
        {"FUCOMIP ST(1)", "DF E9"},
        {"FUCOMP ST0,ST1", "DD E9"},
        {"XGETBV", "0F 01 D0"},
        {"COMISS XMM0,XMMWORD PTR [EAX]", "0F 2F 00"},
        {"FNSTSW DWORD PTR [EAX]", "DD 38"},
        {"PUSH DWORD 1C1", "68 C1 01 00 00"},
        {"PUSH WORD 10", "66 68 10 00"},
        // BYTE before the immediate of a wider operation: its sign-extended 8-bit form.
        {"PUSH BYTE 1", "6A 01"},
        {"PUSH BYTE -1", "6A FF"},
        {"SUB ESP,BYTE 8", "83 EC 08"},
        {"AND AX,BYTE -10", "66 83 E0 F0"},
        {"CMP DWORD PTR [ESI],BYTE 7F", "83 3E 7F"},
        {"ADD AL,BYTE 1", "80 C0 01"},
        {"ADD [ESI],BYTE 1", "80 06 01"},
        {"MOV FS,ECX", "8E E1"},
        {"MOV EAX,GS", "8C E8"},
        {"REP STOSD DWORD PTR ES:[EDI],EAX", "F3 AB"},
        {"MOVSB BYTE PTR ES:[EDI],BYTE PTR [ESI]", "A4"},
        {"MOVSW WORD PTR ES:[EDI],WORD PTR [ESI]", "66 A5"},
        {"REPNE SCASB AL,BYTE PTR ES:[EDI]", "F2 AE"},
        {"RDRAND EAX", "0F C7 F0"},
        {"RDRAND SI", "66 0F C7 F6"},
        {"RDSEED ECX", "0F C7 F9"},
        {"RDSEED DX", "66 0F C7 FA"},
    };
    for (const Listing& c : cases) {
        ExpectListing(c, At, 0, 0);
    }
}

// The families behind the SSE rows, with the bytes the processor manuals give (checked against
// another assembler), in the spellings the engines print.
TEST(AssembleLine, SystemAndCryptographicFamilies) {
    // Only the spellings and bytes listed here are checked; a mnemonic with optional implied
    // operands, such as SHA256RNDS2 or VMRUN, is given in both forms with the same bytes.
    const Listing cases[] = {
        {"AESENC XMM1,XMMWORD PTR [EAX]", "66 0F 38 DC 08"},
        {"AESIMC XMM1,XMM2", "66 0F 38 DB CA"},
        {"AESDECLAST XMM7,XMM0", "66 0F 38 DF F8"},
        {"AESKEYGENASSIST XMM1,XMM2,5", "66 0F 3A DF CA 05"},
        {"PCLMULQDQ XMM1,XMM2,11", "66 0F 3A 44 CA 11"},
        {"PCLMULLQLQDQ XMM1,XMM2", "66 0F 3A 44 CA 00"},
        {"PCLMULHQLQDQ XMM1,[EAX]", "66 0F 3A 44 08 01"},
        {"PCLMULLQHQDQ XMM1,XMM2", "66 0F 3A 44 CA 10"},
        {"PCLMULHQHQDQ XMM1,XMM2", "66 0F 3A 44 CA 11"},
        {"SHA1RNDS4 XMM1,XMM2,3", "0F 3A CC CA 03"},
        {"SHA1NEXTE XMM1,XMM2", "0F 38 C8 CA"},
        {"SHA256RNDS2 XMM1,XMM2,XMM0", "0F 38 CB CA"},
        {"SHA256RNDS2 XMM1,XMM2", "0F 38 CB CA"},
        {"SHA256MSG2 XMM1,XMM2", "0F 38 CD CA"},
        {"ADCX EAX,ECX", "66 0F 38 F6 C1"},
        {"ADOX EAX,DWORD PTR [ECX]", "F3 0F 38 F6 01"},
        {"XSAVE [EAX]", "0F AE 20"},
        {"XSAVE PTR [EAX]", "0F AE 20"},
        {"XRSTOR [EAX]", "0F AE 28"},
        {"XSAVEOPT [EAX]", "0F AE 30"},
        {"XSAVEC [EAX]", "0F C7 20"},
        {"XSAVES [EAX]", "0F C7 28"},
        {"XRSTORS [EAX]", "0F C7 18"},
        {"INCSSPD ECX", "F3 0F AE E9"},
        {"RDSSPD ECX", "F3 0F 1E C9"},
        {"SAVEPREVSSP", "F3 0F 01 EA"},
        {"RSTORSSP QWORD PTR [EAX]", "F3 0F 01 28"},
        {"WRSSD DWORD PTR [EAX],ECX", "0F 38 F6 08"},
        {"WRUSSD DWORD PTR [EAX],ECX", "66 0F 38 F5 08"},
        {"SETSSBSY", "F3 0F 01 E8"},
        {"CLRSSBSY QWORD PTR [EAX]", "F3 0F AE 30"},
        {"MOVDIRI DWORD PTR [EAX],ECX", "0F 38 F9 08"},
        {"MOVDIR64B ECX,ZMMWORD PTR [EAX]", "66 0F 38 F8 08"},
        {"ENQCMD ECX,[EAX]", "F2 0F 38 F8 08"},
        {"ENQCMDS ECX,[EAX]", "F3 0F 38 F8 08"},
        {"MONITOR EAX,ECX,EDX", "0F 01 C8"},
        {"MWAIT EAX,ECX", "0F 01 C9"},
        {"MONITORX", "0F 01 FA"},
        {"MWAITX EAX,ECX,EBX", "0F 01 FB"},
        {"CLZERO EAX", "0F 01 FC"},
        {"PREFETCHWT1 BYTE PTR [EAX]", "0F 0D 10"},
        {"VMREAD DWORD PTR [EAX],ECX", "0F 78 08"},
        {"VMWRITE ECX,EAX", "0F 79 C8"},
        {"VMCALL", "0F 01 C1"},
        {"VMLAUNCH", "0F 01 C2"},
        {"VMRESUME", "0F 01 C3"},
        {"VMXOFF", "0F 01 C4"},
        {"VMFUNC", "0F 01 D4"},
        {"VMXON QWORD PTR [EAX]", "F3 0F C7 30"},
        {"VMPTRLD QWORD PTR [EAX]", "0F C7 30"},
        {"VMPTRST QWORD PTR [EAX]", "0F C7 38"},
        {"VMCLEAR QWORD PTR [EAX]", "66 0F C7 30"},
        {"INVEPT EAX,XMMWORD PTR [ECX]", "66 0F 38 80 01"},
        {"INVVPID EAX,[ECX]", "66 0F 38 81 01"},
        {"INVPCID EAX,XMMWORD PTR [ECX]", "66 0F 38 82 01"},
        {"VMRUN", "0F 01 D8"},
        {"VMRUN EAX", "0F 01 D8"},
        {"VMRUN DWORD [EAX]", "0F 01 D8"},
        {"VMMCALL", "0F 01 D9"},
        {"VMLOAD EAX", "0F 01 DA"},
        {"VMSAVE [EAX]", "0F 01 DB"},
        {"STGI", "0F 01 DC"},
        {"CLGI", "0F 01 DD"},
        {"SKINIT EAX", "0F 01 DE"},
        {"INVLPGA EAX,ECX", "0F 01 DF"},
        {"INVLPGA [EAX],ECX", "0F 01 DF"},
    };
    for (const Listing& c : cases) {
        ExpectListing(c, At, 0, 0);
    }
}

// Operand forms beside the 32-bit ones: a 16-bit source of a 32-bit instruction, far pointers
// into 16-bit registers, the 16-bit branch and stack forms, string operands whose size is in
// the name, the FPU arithmetic without operands.
TEST(AssembleLine, SixteenBitAndImpliedOperandForms) {
    // The 16-bit branch forms are four bytes long and keep 16 bits of the target: CALLW 0xA54E at
    // 0x400000 gives 0xA54E - 0x0004 = 0xA54A, written 4A A5.
    const Listing cases[] = {
        {"FADD", "DE C1"},
        {"FSUB", "DE E9"},
        {"FSUBR", "DE E1"},
        {"FMUL", "DE C9"},
        {"FDIV", "DE F9"},
        {"FDIVR", "DE F1"},
        {"LAR EAX,CX", "0F 02 C1"},
        {"LSL EAX,WORD PTR [ECX]", "0F 03 01"},
        {"CRC32 EAX,CX", "66 F2 0F 38 F1 C1"},
        {"CRC32 EAX,WORD PTR [ECX]", "66 F2 0F 38 F1 01"},
        {"PUNPCKLBW MM0,DWORD PTR [EAX]", "0F 60 00"},
        {"PUNPCKLWD MM0,DWORD PTR [EAX]", "0F 61 00"},
        {"PUNPCKLDQ MM0,DWORD PTR [EAX]", "0F 62 00"},
        {"LDS AX,[EAX]", "66 C5 00"},
        {"LES DI,DWORD PTR [EAX]", "66 C4 38"},
        {"LSS SP,DWORD PTR [EAX]", "66 0F B2 20"},
        {"LFS SI,[EAX]", "66 0F B4 30"},
        {"LGS BX,[EAX]", "66 0F B5 18"},
        {"RETW", "66 C3"},
        {"RETW 8", "66 C2 08 00"},
        {"RETFW", "66 CB"},
        {"RETFW 8", "66 CA 08 00"},
        {"ENTERW 10,1", "66 C8 10 00 01"},
        {"LEAVEW", "66 C9"},
        {"CALLW 0xA54E", "66 E8 4A A5"},
        {"JMPW 0xA54E", "66 E9 4A A5"},
        {"CALL WORD PTR [EAX]", "66 FF 10"},
        {"JMP WORD PTR [EAX]", "66 FF 20"},
        {"CALL AX", "66 FF D0"},
        {"CALLW [EAX]", "66 FF 10"},
        {"PUSHW DS", "66 1E"},
        {"PUSHW FS", "66 0F A0"},
        {"POPW GS", "66 0F A9"},
        {"POPW ES", "66 07"},
        {"MOVSB [EDI],[ESI]", "A4"},
        {"MOVSW ES:[EDI],FS:[ESI]", "66 64 A5"},
        {"MOVSD BYTE PTR [EDI],[ESI]", "A4"}, // a written size outranks the name's
        {"CMPSD [ESI],[EDI]", "A7"},
        {"OUTSB DX,[ESI]", "6E"},
        {"INSW [EDI],DX", "66 6D"},
        {"LODSB [ESI]", "AC"},
        {"LODSW FS:[ESI]", "66 64 AD"},
        {"LODS AL,[FS:ESI]", "64 AC"},
        {"STOSD [EDI]", "AB"},
        {"SCASB [EDI]", "AE"},
        {"REP MOVSD [EDI],[ESI]", "F3 A5"},
    };
    for (const Listing& c : cases) {
        ExpectListing(c, At, 0, 0);
    }
}

TEST(AssembleLine, JumpFieldsOfTheModel) {
    // jumpSize is the width in bytes of the relative field (0 for none) and jumpFieldOffset is its
    // offset from the first byte. jumpDisplacement is the target minus the code length, which does
    // not depend on the address.
    struct Case {
        const char* line;
        uint32_t address;
        int32_t jumpSize;
        int32_t jumpDisplacement;
        int32_t jumpFieldOffset;
    };
    // For "JE 401000" at At: 0x401000 - 6 = 0x400FFA, and subtracting the address 0x400000 gives
    // the bytes FA 0F 00 00 written into the code. LOOPW's field sits at offset 2 because the 67
    // prefix and E2 come first.
    const Case cases[] = {
        {"JE 401000", At, 4, 0x400FFA, 2},
        {"JE 400010", At, 1, 0x40000E, 1},
        {"LOOPW 400010", At, 1, 0x40000D, 2}, // behind the 67 prefix
        {"CALL 400010", At, 4, 0x40000B, 1},
        {"JE 401000", 0, 1, 0x400FFE, 1}, // not known: no range test, the short form stays
        {"NOP", At, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const Outcome out = Assemble(c.line, c.address);
        ASSERT_GT(out.result, 0) << out.error;
        EXPECT_EQ(out.model.jumpSize, c.jumpSize);
        // A line with no relative field is checked only for a zero jumpSize; its other jump fields
        // are not compared.
        if (c.jumpSize != 0) {
            EXPECT_EQ(out.model.jumpDisplacement, c.jumpDisplacement);
            EXPECT_EQ(out.model.jumpFieldOffset, c.jumpFieldOffset);
        }
    }
}

TEST(AssembleLine, AddressZeroLeavesRelativeFieldsAtZero) {
    // At address 0 every relative field is written as zeros. "JMP 12345678" still gets the
    // two-byte short form, because no range test takes place.
    const Listing cases[] = {
        {"JE 401000", "74 00"},
        {"JMP 12345678", "EB 00"},
        {"CALL 401000", "E8 00 00 00 00"},
        {"LOOP 401000", "E2 00"},
        {"MOV EAX,5", "C7 C0 05 00 00 00"},
    };
    for (const Listing& c : cases) {
        ExpectListing(c, 0, 0, 0);
    }
}

// ---------------------------------------------------------------------------------------------
// The mask: bits left open by "any register", CONST/OFFSET and the generic condition rows.

TEST(AssembleLine, MaskOfDeterminedBits) {
    // An open field has 0 bits in the mask. JCC leaves the condition nibble open (F0). "R32" as a
    // source leaves the rm bits open (F8) and as a destination the reg bits (C7). An open target
    // is taken as 0, so "JMP CONST" holds 0 - 0x400002, low byte FE, and "CALL OFFSET" holds 0 -
    // 0x400005 = FFBFFFFB, both left open in the mask.
    const Listing cases[] = {
        {"JCC 400010", "70 0E", "F0 FF"},
        {"JCC 401000", "0F 80 FA 0F 00 00", "FF F0 FF FF FF FF"},
        {"SETCC AL", "0F 90 C0", "FF F0 C7"}, // SETcc ignores the reg field,
        {"CMOVCC EAX,EBX", "0F 40 C3", "FF F0 FF"},
        {"MOV EAX,CONST", "C7 C0 00 00 00 00", "FF FF 00 00 00 00"},
        {"MOV EAX,OFFSET", "C7 C0 00 00 00 00", "FF FF 00 00 00 00"},
        {"MOV EAX,R32", "8B C0", "FF F8"},
        {"MOV R32,EAX", "8B C0", "FF C7"},
        {"MOV R8,CL", "8A C1", "FF C7"},
        {"PUSH R32", "50", "F8"},
        {"FLD FPU", "D9 C0", "FF F8"},
        {"PADDB MMX,MM1", "0F FC C1", "FF FF C7"},
        {"MOV EAX,[R32]", "8B 00", "FF F8"},
        {"MOV EAX,[R32+ECX*4]", "8B 04 88", "FF FF F8"},
        {"MOV EAX,[EAX+CONST]", "8B 80 00 00 00 00", "FF FF 00 00 00 00"},
        {"MOV EAX,[CONST]", "8B 05 00 00 00 00", "FF FF 00 00 00 00"},
        {"JMP CONST", "EB FE", "FF 00"}, // an open target is neither range-tested nor masked
        {"CALL OFFSET", "E8 FB FF BF FF", "FF 00 00 00 00"},
        {"JMP FAR CONST:CONST", "EA 00 00 00 00 00 00", "FF 00 00 00 00 00 00"},
        {"ENTER 10,CONST", "C8 10 00 00", "FF 00 00 00"}, // one field: open as a whole
        {"LOCK ADD DWORD PTR [EAX],CONST", "F0 81 00 00 00 00 00", "FF FF FF 00 00 00 00"},
    };
    for (const Listing& c : cases) {
        ExpectListing(c, At, 0, 0);
    }
}

// ---------------------------------------------------------------------------------------------
// skipMatches: later fitting rows.

TEST(AssembleLine, SkipMatchesTakesALaterFittingRow) {
    // How many fitting rows to pass over before taking one, paired with the bytes of the row then
    // chosen.
    struct Case {
        int32_t skipMatches;
        Listing listing;
    };
    // Skipping one row gives the second fitting row: B8+r for MOV, 01 for ADD, the near form for
    // JMP. A negative count gives the same bytes as zero.
    const Case cases[] = {
        {1, {"MOV EAX,5", "B8 05 00 00 00"}},    {1, {"MOV AL,5", "B0 05"}},
        {1, {"MOV EAX,[5]", "A1 05 00 00 00"}},  {1, {"ADD EAX,EBX", "01 D8"}},
        {1, {"ADD EAX,5", "05 05 00 00 00"}},    {1, {"SHL EAX,1", "D1 E0"}},
        {1, {"XCHG EAX,ECX", "87 C8"}},          {1, {"JMP 400010", "E9 0B 00 00 00"}},
        {1, {"JE 401000", "0F 84 FA 0F 00 00"}}, {-1, {"MOV EAX,5", "C7 C0 05 00 00 00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.skipMatches);
        ExpectListing(c.listing, At, c.skipMatches, 0);
    }
}

// ---------------------------------------------------------------------------------------------
// Lines without an instruction and the guards.

TEST(AssembleLine, LinesWithoutAnInstructionGiveZeroAndNoMessage) {
    // Whitespace, tabs and comment-only lines return 0 with an empty message, and the model's
    // length is set to 0 over the 0xCC filler.
    for (const char* line : {"", "   ", "\t \t", "; a comment", "  ;MOV EAX,1"}) {
        SCOPED_TRACE(line);
        const Outcome out = Assemble(line);
        EXPECT_EQ(out.result, 0);
        EXPECT_EQ(out.error, "");
        EXPECT_EQ(out.model.codeLength, 0);
    }
}

TEST(AssembleLine, Guards) {
    AsmModel model;
    char errorText[AsmErrorTextSize];

    // The length is set to 7 and the text to "stale" so the checks show the guards overwrite both.
    model.codeLength = 7;
    std::strcpy(errorText, "stale");
    // A null line returns 0, writes the internal-error text and still resets the length of the
    // model it was given.
    EXPECT_EQ(AssembleLine(nullptr, At, &model, 0, 0, errorText), 0);
    EXPECT_STREQ(errorText, "Internal MORVATH error");
    EXPECT_EQ(model.codeLength, 0);

    std::strcpy(errorText, "stale");
    EXPECT_EQ(AssembleLine("NOP", At, nullptr, 0, 0, errorText), 0);
    EXPECT_STREQ(errorText, "Internal MORVATH error");

    // With every pointer null the call still returns 0.
    EXPECT_EQ(AssembleLine(nullptr, At, nullptr, 0, 0, nullptr), 0);

    model.codeLength = 7;
    // Without an error buffer even a valid NOP is refused with 0, and the length is reset all the
    // same.
    EXPECT_EQ(AssembleLine("NOP", At, &model, 0, 0, nullptr), 0);
    EXPECT_EQ(model.codeLength, 0);
}

TEST(AssembleLine, AnErrorClearsAStaleMessageAndLength) {
    // One model and buffer are reused across three calls, so each check shows what the newest call
    // leaves behind.
    AsmModel model;
    char errorText[AsmErrorTextSize];
    ASSERT_LT(AssembleLine("FOO", At, &model, 0, 0, errorText), 0);
    // A success after a failure returns the byte count (1 for NOP) and empties the message.
    EXPECT_EQ(AssembleLine("NOP", At, &model, 0, 0, errorText), 1);
    EXPECT_STREQ(errorText, "");
    // A failure after a success sets the length from 1 back to 0.
    EXPECT_LT(AssembleLine("MOV AL,100", At, &model, 0, 0, errorText), 0);
    EXPECT_EQ(model.codeLength, 0);
}

// ---------------------------------------------------------------------------------------------
// Errors: each bad line with its exact message and minus the characters read.

struct BadLine {
    // A line that must fail, its exact message, and its expected result: minus the number of
    // characters read.
    const char* line;
    const char* message;
    int32_t result;
};

// Also requires a zero model length, which shows the length is written over the 0xCC filler on
// failure.
void ExpectError(const BadLine& c, int32_t skipMatches = 0) {
    SCOPED_TRACE(c.line);
    const Outcome out = Assemble(c.line, At, skipMatches);
    EXPECT_EQ(out.error, c.message);
    EXPECT_EQ(out.result, c.result);
    EXPECT_EQ(out.model.codeLength, 0);
}

TEST(AssembleLine, ErrorsBeforeTheWalk) {
    // The result counts the characters read up to the point of failure. "LOCK LOCK INC EAX" gives
    // -10: the second LOCK and the space after it. "ABCDEFGHIJKLMNOPQ", 17 letters, is not taken
    // as a mnemonic at all, while the 16-letter word among the walk errors is.
    const BadLine cases[] = {
        {"LOCK LOCK INC EAX", "Duplicated LOCK prefix", -10},
        {"REP REPNE MOVSB", "Duplicated REP prefix", -10},
        {"REPE LOCK REP CMPSB", "Duplicated REP prefix", -14},
        {"LOCK", "Command mnemonic expected", -4},
        {"REP ", "Command mnemonic expected", -4},
        {"PTR EAX", "Command mnemonic expected", -4},
        {"5", "Command mnemonic expected", -1},
        {"EAX,1", "Command mnemonic expected", -3},
        {"ABCDEFGHIJKLMNOPQ", "Command mnemonic expected", -17},
        {"MOV EAX EBX", "Extra input after operand", -11},
        {"MOV EAX,EBX]", "Extra input after operand", -12},
        {"MOV EAX]", "Extra input after operand", -8},
        {"SHLD EAX,EBX,1,", "Extra input after operand", -15},
        {"SHLD EAX,EBX,1 2", "Extra input after operand", -16},
        {"MOV EAX,EBX EXTRA", "Unknown identifier", -17},
        {"MOV EAX,[AX]", "Sorry, 16-bit addressing is not supported", -11},
        {"MOV EAX,1.5", "Floating-point numbers are not allowed in command", -11},
    };
    for (const BadLine& c : cases) {
        ExpectError(c);
    }
}

// A prefix word where the processor gives it no meaning, beside a prefix of its own kind, or
// with an operand it would read otherwise, is refused; the bytes of those it takes are checked
// with two decoders in the round trip.
TEST(AssembleLine, PrefixWordsAreRefusedWhereTheyCannotApply) {
    // Most results span the whole line, since the prefix is judged against the instruction.
    // Conflicts between prefix words stop earlier: "fs gs nop" gives -6, the end of "gs" and its
    // space. "es: nop" fails at -2 because a segment written with a colon is not a prefix word.
    const BadLine cases[] = {
        {"xacquire add dword ptr [eax], ecx", "XACQUIRE needs LOCK or XCHG with memory", -33},
        {"xacquire mov dword ptr [eax], ecx", "XACQUIRE needs LOCK or XCHG with memory", -33},
        {"xrelease mov eax, [eax]", "XRELEASE needs LOCK, XCHG or MOV to memory", -23},
        {"xrelease xchg eax, ecx", "XRELEASE needs LOCK, XCHG or MOV to memory", -22},
        {"bnd loop 400010", "BND goes before a near CALL, JMP, RET or Jcc", -15},
        {"bnd jmp short 400010", "BND goes before a near CALL, JMP, RET or Jcc", -20},
        {"bnd jmp far 10:400010", "BND goes before a near CALL, JMP, RET or Jcc", -21},
        {"notrack call 400010", "NOTRACK goes before an indirect CALL or JMP", -19},
        {"notrack call far [eax]", "NOTRACK goes before an indirect CALL or JMP", -22},
        {"ht jmp 400010", "Branch hints go before a conditional jump", -13},
        {"hnt jecxz 400010", "Branch hints go before a conditional jump", -16},
        {"fs mov eax, ebx", "Segment prefix without a memory operand", -15},
        {"cs nop", "Segment prefix without a memory operand", -6},
        {"es stosb", "Segment prefix without a memory operand", -8},
        {"fs je 400010", "Segment prefix without a memory operand", -12},
        {"fs mov eax, gs:[eax]", "Duplicated segment register", -20},
        {"ds mov eax, ds:[eax]", "Duplicated segment register", -20},
        {"fs gs nop", "Only one of a segment, NOTRACK and a hint", -6},
        {"notrack ht call eax", "Only one of a segment, NOTRACK and a hint", -11},
        {"ds notrack call [eax]", "Only one of a segment, NOTRACK and a hint", -11},
        {"xacquire xrelease lock add dword ptr [eax], ecx",
         "Only one of REP, XACQUIRE, XRELEASE and BND", -18},
        {"rep bnd ret", "Only one of REP, XACQUIRE, XRELEASE and BND", -8},
        {"bnd repne scasb", "Only one of REP, XACQUIRE, XRELEASE and BND", -10},
        {"data16 lodsw", "The code has this prefix already", -12},
        {"data16 mov ax, bx", "The code has this prefix already", -17},
        {"addr16 jcxz 400010", "The code has this prefix already", -18},
        {"o16 data16 nop", "The code has this prefix already", -11},
        {"data16 add eax, 12345", "DATA16 would change this code's length or target", -21},
        {"data16 push 1", "DATA16 would change this code's length or target", -13},
        {"data16 jmp 400010", "DATA16 would change this code's length or target", -17},
        {"data16 je 400010", "DATA16 would change this code's length or target", -16},
        {"addr16 mov eax, [esi]", "Sorry, 16-bit addressing is not supported", -21},
        {"addr16 lodsb al, byte ptr [esi]", "Sorry, 16-bit addressing is not supported", -31},
        {"addr16 nop", "ADDR16 goes before a string, XLAT, LOOP or JECXZ", -10},
        {"addr16 lodsb al, byte ptr [si]", "The code has this prefix already", -30},
        // [SI] and [DI] alone, and only as the operands of a string instruction, of one width
        {"movsb [di], [esi]", "Sorry, 16-bit addressing is not supported", -17},
        {"lodsb al, [si+1]", "Sorry, 16-bit addressing is not supported", -13},
        {"mov eax, [si]", "Sorry, 16-bit addressing is not supported", -12},
        {"movsd xmm0, [si]", "Command does not support given operands", -16},
        {"xlat byte ptr [bx+al]", "Sorry, 16-bit addressing is not supported", -17},
        {"bnd", "Command mnemonic expected", -3},
        {"hint-taken", "Command mnemonic expected", -10},
        {"es: nop", "Command mnemonic expected", -2},
    };
    for (const BadLine& c : cases) {
        ExpectError(c);
    }
}

// INVLPG takes memory only and the MMX shifts by an immediate a register only: the other
// forms are other instructions or none at all.
TEST(AssembleLine, FormsTheProcessorLacksAreRefused) {
    for (const Listing& c :
         {Listing{"INVLPG [EAX]", "0F 01 38"}, Listing{"PSLLW MM1,3", "0F 71 F1 03"},
          Listing{"PSRLQ MM7,20", "0F 73 D7 20"}}) {
        ExpectListing(c, At, 0, 0);
    }
    // Each error line must fail with the whole line read, -9 and -23 characters.
    ExpectError({"INVLPG BH", "Command does not support given operands", -9});
    ExpectError({"PSLLW QWORD PTR [EAX],3", "Command does not support given operands", -23});
}

TEST(AssembleLine, ExtendedRowsRefuseWhatTheyDoNotTake) {
    // "VADDPS" stops at -7, after the mnemonic and its space, like other unknown words. The
    // operand-shape errors read the whole line.
    const BadLine cases[] = {
        {"VADDPS XMM0,XMM1,XMM2", "Unrecognized command", -7}, // VEX encodings stay out
        {"MOVBE EAX,ECX", "Command does not support given operands", -13},
        {"MOVAPS XMM0,QWORD PTR [EAX]", "Command does not support given operands", -27},
        {"PTEST XMM0,MM1", "Command does not support given operands", -14},
        {"RDRAND AL", "Bad operand size", -9},
        {"RDRAND DWORD PTR [EAX]", "Command does not support given operands", -22},
        {"PUSH BYTE 80", "Command does not support given operands", -12}, // no 8-bit form holds it
        {"MOV AL,DWORD 5", "Command does not support given operands", -14},
    };
    for (const BadLine& c : cases) {
        ExpectError(c);
    }
}

// What the new families do not take: registers where they read memory, the implied registers
// in other places, a size the memory cannot have.
TEST(AssembleLine, SystemFamiliesRefuseWhatTheyDoNotTake) {
    // A wrong width of an operand the row does take gives "Bad operand size". A register in place
    // of memory, or an implied register in the wrong place, gives "does not support".
    const BadLine cases[] = {
        {"XSAVE EAX", "Command does not support given operands", -9},
        {"VMPTRLD EAX", "Command does not support given operands", -11},
        {"RSTORSSP DWORD PTR [EAX]", "Bad operand size", -24},
        {"MONITOR EAX,EDX,ECX", "Command does not support given operands", -19},
        {"VMRUN EBX", "Command does not support given operands", -9},
        {"VMRUN AX", "Command does not support given operands", -8},
        {"VMRUN FS:[EAX]", "Command does not support given operands", -14},
        {"PCLMULLQLQDQ XMM0,XMM1,1", "Too many operands", -24},
        {"MOVDIR64B EAX,QWORD PTR [EAX]", "Bad operand size", -29},
        {"ADCX AX,CX", "Bad operand size", -10},
    };
    for (const BadLine& c : cases) {
        ExpectError(c);
    }
}

TEST(AssembleLine, SixteenBitFormsRefuseOtherSizes) {
    // These rows take only the 16-bit forms: LDS with a 32-bit destination, CRC32 into AX, CALLW
    // through EAX and STOSB on ESI are all refused.
    const BadLine cases[] = {
        {"LDS EAX,DWORD PTR [EAX]", "Command does not support given operands", -23},
        {"CRC32 AX,CX", "Command does not support given operands", -11},
        {"CALLW EAX", "Command does not support given operands", -9},
        {"POPW CS", "Unable to POP CS", -7},
        {"STOSB [ESI]", "Command does not support given operands", -11},
    };
    for (const BadLine& c : cases) {
        ExpectError(c);
    }
}

TEST(AssembleLine, ErrorsOfTheWalk) {
    // An unknown mnemonic reads the mnemonic and the blanks after it: "FOO   EAX,[EBX]" gives -6.
    // "LOOP 401000" is refused because its target is 0xFFE past the short form's end and LOOP has
    // only the short form. "INT SHORT 3" is refused for the modifier itself.
    const BadLine cases[] = {
        {"REP NOP", "Unrecognized command", -7}, // points behind the mnemonic
        {"FOO EAX", "Unrecognized command", -4},
        {"FOO   EAX,[EBX]", "Unrecognized command", -6},
        {"ABCDEFGHIJKLMNOP", "Unrecognized command", -16},
        {"JN 400010", "Unrecognized command", -3},
        {"PUSHAX", "Unrecognized command", -6},
        {"MOV EAX", "Too few operands", -7},
        {"SHLD EAX,EBX", "Too few operands", -12},
        {"MOV EAX,1,2", "Too many operands", -11},
        {"NOP EAX,EBX", "Too many operands", -11},
        {"RETF 8,1", "Too many operands", -8},
        {"MOV AL,DS", "Command does not support given operands", -9},
        {"JMP SHORT [EAX]", "Command does not support given operands", -15},
        {"JMP FAR 401000", "Command does not support given operands", -14},
        {"PUSH SHORT 5", "Command does not support given operands", -12},
        {"LOOP 401000", "Command does not support given operands", -11},
        {"INT SHORT 3", "Invalid jump size modifier", -11},
        {"LOOP LONG 400010", "Invalid jump size modifier", -16},
        {"BSWAP AL", "Bad operand size", -8},
        {"XADD EAX,BX", "Different size of operands", -11},
        {"STOS BYTE PTR DS:[EDI]", "Invalid segment register", -22},
        {"INT 100", "Constant out of expected range", -7},
        {"ENTER 10000,0", "Constant out of expected range", -13},
        // Two rows answer to RETN: the count of names outranks the reason of the last one.
        {"RETN 10000", "Command does not support given operands", -10},
    };
    for (const BadLine& c : cases) {
        ExpectError(c);
    }
}

TEST(AssembleLine, ErrorsOfTheEncoding) {
    // "JMP 10000:0" fails because the selector is wider than 16 bits. The jump-range message names
    // the mnemonic written in the line, JMP or JE.
    const BadLine cases[] = {
        {"ADD [EAX],5", "Please specify operand size", -11},
        {"NOT [EAX]", "Please specify operand size", -9},
        {"MOV AL,100", "Constant does not fit into operand", -10},
        {"MOV AX,10000", "Constant does not fit into operand", -12},
        {"JMP 10000:0", "Constant does not fit into operand", -11},
        {"MOV EAX,[ESP*2]", "Invalid indexing mode", -15},
        {"MOV EAX,[ESP+ESP]", "Invalid indexing mode", -17},
        {"POP CS", "Unable to POP CS", -6},
        {"JMP SHORT 401000", "Relative jump out of range, use JMP LONG form", -16},
        {"JE SHORT 3FFF81", "Relative jump out of range, use JE LONG form", -15},
        {"MOV QWORD PTR [EAX],5", "Immediate operand cannot exceed 4 bytes", -21},
        {"MOV FWORD PTR [EAX],5", "Immediate operand cannot exceed 4 bytes", -21},
        {"ADD TBYTE PTR [EAX],5", "Immediate operand cannot exceed 4 bytes", -21},
    };
    for (const BadLine& c : cases) {
        ExpectError(c);
    }
}

// WORD before a branch target: the 16-bit operand size, whose call pushes a 2-byte return
// address and whose target the processor cuts to 16 bits; never the 32-bit form.
TEST(AssembleLine, WordBeforeABranchTargetGivesThe16BitForm) {
    // "CALL WORD 0FFFF" gives 0xFFFF - 0x0004 = 0xFFFB, written FB FF. DWORD before the target
    // keeps the plain 32-bit form.
    for (const Listing& c :
         {Listing{"CALL WORD 0xA54E", "66 E8 4A A5"}, Listing{"JMP WORD 0A54Eh", "66 E9 4A A5"},
          Listing{"CALL WORD 0FFFF", "66 E8 FB FF"},
          Listing{"CALL DWORD 401000", "E8 FB 0F 00 00"}}) {
        ExpectListing(c, At, 0, 0);
    }
    // A target above 0xFFFF does not fit the 16-bit form, and SHORT or a conditional jump does not
    // combine with WORD.
    ExpectError({"CALL WORD 401000", "Constant does not fit into operand", -16});
    ExpectError({"JMP SHORT WORD 400010", "Command does not support given operands", -21});
    ExpectError({"JE WORD 400010", "Command does not support given operands", -14});
    // The 16-bit call's relative field is two bytes wide and starts at offset 2, after 66 and E8.
    const Outcome out = Assemble("CALL WORD 1000");
    EXPECT_EQ(out.model.jumpSize, 2);
    EXPECT_EQ(out.model.jumpFieldOffset, 2);
}

TEST(AssembleLine, ErrorsWhenSkippingFittingRows) {
    // Passing over the only fitting row leaves no row whose mnemonic matched.
    ExpectError({"CLC", "Unrecognized command", -3}, 1);
    // ADD EAX,EBX has two fitting rows (03 at skip 0, 01 at skip 1), so skipping two leaves a
    // matching mnemonic but no fitting row.
    ExpectError({"ADD EAX,EBX", "Command does not support given operands", -11}, 2);
}

TEST(AssembleLine, WideImmediateIsRefusedWhateverTheCompaction) {
    // The sign-extended form would otherwise turn a QWORD operation into a DWORD one.
    const Outcome out = Assemble("ADD QWORD PTR [EAX],5", At, 0, CompactImmediate);
    EXPECT_EQ(out.error, "Immediate operand cannot exceed 4 bytes");
    EXPECT_EQ(out.result, -21);
}

TEST(AssembleLine, LongestMessagesFitTheErrorBuffer) {
    // The guard follows the buffer directly, so a message or terminator written past
    // AsmErrorTextSize lands in the guard.
    struct Guarded {
        char errorText[AsmErrorTextSize];
        char guard[16];
    };
    // Both lines give 49-character messages. The guard must keep its 'x' filler, and strlen must
    // stop at 49, which shows the terminator lies inside the buffer.
    for (const char* line : {"MOV EAX,1.5", "LOOPDNE SHORT 401000"}) {
        SCOPED_TRACE(line);
        Guarded g;
        std::memset(&g, 'x', sizeof g);
        AsmModel model;
        EXPECT_LT(AssembleLine(line, At, &model, 0, 0, g.errorText), 0);
        EXPECT_EQ(std::strlen(g.errorText), 49u) << g.errorText;
        for (const char c : g.guard) {
            EXPECT_EQ(c, 'x');
        }
    }
    AsmModel model;
    char errorText[AsmErrorTextSize];
    // The jump-range text is built from the line's mnemonic, here the seven-letter LOOPDNE.
    AssembleLine("LOOPDNE SHORT 401000", At, &model, 0, 0, errorText);
    EXPECT_STREQ(errorText, "Relative jump out of range, use LOOPDNE LONG form");
}

} // namespace
