// Every immediate, displacement and relative field at the edges of its range, in one table:
// line, compactFlags, and the bytes or the message. The bytes were worked out by hand from the
// processor's encoding rules and checked against a disassembler of the system's binutils; they
// do not come from this assembler. Numbers are hexadecimal unless they end in a point, so
// -81 is -129 and 80 is 128; a number must begin with a digit, hence 0FF.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "../spaced_hex.h"
#include "line_assembler.h"

using namespace vexmora;

namespace {

constexpr uint32_t At = 0x400000;
constexpr uint32_t Full = 0;
constexpr uint32_t Disp8 = CompactDisplacement;
constexpr uint32_t Imm8 = CompactImmediate;
constexpr uint32_t Both = CompactDisplacement | CompactImmediate;

struct Edge {
    const char* line;
    uint32_t compactFlags;
    const char* result;      // the code as hex pairs, or the message
    int32_t skipMatches = 0; // 1 reaches the accumulator's short address forms (A0 to A3)
};

// clang-format off
const Edge Edges[] = {
    // Sign-extended 8-bit immediate of IMUL (6B): -128..127, else the 32-bit row (69).
    {"IMUL EAX,EBX,-81",       Full,  "69 C3 7F FF FF FF"},
    {"IMUL EAX,EBX,-80",       Full,  "6B C3 80"},
    {"IMUL EAX,EBX,-128.",     Full,  "6B C3 80"},
    {"IMUL EAX,EBX,7F",        Full,  "6B C3 7F"},
    {"IMUL EAX,EBX,80",        Full,  "69 C3 80 00 00 00"},
    {"IMUL EAX,EBX,128.",      Full,  "69 C3 80 00 00 00"},
    {"IMUL EAX,EBX,0FF",       Full,  "69 C3 FF 00 00 00"},
    {"IMUL AX,BX,80",          Full,  "66 69 C3 80 00"},
    {"IMUL AX,BX,0FFFF",       Full,  "66 69 C3 FF FF"},
    {"IMUL AX,BX,10000",       Full,  "Constant does not fit into operand"},

    // 8-bit counts and immediates: -128..255.
    {"SHL EAX,-81",            Full,  "Command does not support given operands"},
    {"SHL EAX,-80",            Full,  "C1 E0 80"},
    {"SHL EAX,0FF",            Full,  "C1 E0 FF"},
    {"SHL EAX,100",            Full,  "Command does not support given operands"},
    {"SHLD EAX,EBX,0FF",       Full,  "0F A4 D8 FF"},
    {"SHLD EAX,EBX,100",       Full,  "Command does not support given operands"},
    {"INT -81",                Full,  "Constant out of expected range"},
    {"INT -80",                Full,  "CD 80"},
    {"INT 7F",                 Full,  "CD 7F"},
    {"INT 0FF",                Full,  "CD FF"},
    {"INT 255.",               Full,  "CD FF"},
    {"INT 100",                Full,  "Constant out of expected range"},
    {"INT 256.",               Full,  "Constant out of expected range"},
    {"IN AL,0FF",              Full,  "E4 FF"},
    {"IN AL,100",              Full,  "Command does not support given operands"},
    {"OUT 0FF,EAX",            Full,  "E7 FF"},
    {"BT EAX,-80",             Full,  "0F BA E0 80"},
    {"BT EAX,0FF",             Full,  "0F BA E0 FF"},
    {"BT EAX,100",             Full,  "Command does not support given operands"},
    {"PSHUFW MM0,MM1,0FF",     Full,  "0F 70 C1 FF"},
    {"PSHUFW MM0,MM1,100",     Full,  "Constant out of expected range"},
    {"AAM 0FF",                Full,  "D4 FF"},
    {"ENTER 0,-81",            Full,  "Constant out of expected range"},
    {"ENTER 0,-80",            Full,  "C8 00 00 80"},
    {"ENTER 0,0FF",            Full,  "C8 00 00 FF"},
    {"ENTER 0,100",            Full,  "Constant out of expected range"},

    // 16-bit immediates: 0..65535.
    {"ENTER -1,0",             Full,  "Constant out of expected range"},
    {"ENTER 7FFF,0",           Full,  "C8 FF 7F 00"},
    {"ENTER 8000,0",           Full,  "C8 00 80 00"},
    {"ENTER 0FFFF,0FF",        Full,  "C8 FF FF FF"},
    {"ENTER 65535.,0",         Full,  "C8 FF FF 00"},
    {"ENTER 10000,0",          Full,  "Constant out of expected range"},
    {"RETN -1",                Full,  "Command does not support given operands"},
    {"RETN 8000",              Full,  "C2 00 80"},
    {"RETN 0FFFF",             Full,  "C2 FF FF"},
    {"RETN 10000",             Full,  "Command does not support given operands"},
    {"RETF 0FFFF",             Full,  "CA FF FF"},
    {"JMP FAR 0FFFF:0FFFFFFFF", Full, "EA FF FF FF FF FF FF"},
    {"JMP FAR 10000:0",        Full,  "Constant does not fit into operand"},

    // Immediates of the operand size. One and two bytes take a value whose bits above the
    // field are all 0 or all 1; four bytes take any 32-bit value, the number wrapping.
    {"MOV AL,-101",            Full,  "Constant does not fit into operand"},
    {"MOV AL,-100",            Full,  "C6 C0 00"},
    {"MOV AL,-81",             Full,  "C6 C0 7F"},
    {"MOV AL,-80",             Full,  "C6 C0 80"},
    {"MOV AL,7F",              Full,  "C6 C0 7F"},
    {"MOV AL,80",              Full,  "C6 C0 80"},
    {"MOV AL,0FF",             Full,  "C6 C0 FF"},
    {"MOV AL,100",             Full,  "Constant does not fit into operand"},
    {"TEST AL,0FF",            Full,  "F6 C0 FF"},
    {"TEST AL,100",            Full,  "Constant does not fit into operand"},
    {"ADD AL,0FF",             Imm8,  "80 C0 FF"}, // no sign-extended form for a byte
    {"MOV AX,-10001",          Full,  "Constant does not fit into operand"},
    {"MOV AX,-10000",          Full,  "66 C7 C0 00 00"},
    {"MOV AX,-8001",           Full,  "66 C7 C0 FF 7F"},
    {"MOV AX,-8000",           Full,  "66 C7 C0 00 80"},
    {"MOV AX,7FFF",            Full,  "66 C7 C0 FF 7F"},
    {"MOV AX,32767.",          Full,  "66 C7 C0 FF 7F"},
    {"MOV AX,8000",            Full,  "66 C7 C0 00 80"},
    {"MOV AX,32768.",          Full,  "66 C7 C0 00 80"},
    {"MOV AX,0FFFF",           Full,  "66 C7 C0 FF FF"},
    {"MOV AX,10000",           Full,  "Constant does not fit into operand"},
    {"MOV AX,65536.",          Full,  "Constant does not fit into operand"},
    {"TEST AX,0FFFF",          Full,  "66 F7 C0 FF FF"},
    {"TEST AX,10000",          Full,  "Constant does not fit into operand"},
    {"MOV EAX,7FFFFFFF",       Full,  "C7 C0 FF FF FF 7F"},
    {"MOV EAX,80000000",       Full,  "C7 C0 00 00 00 80"},
    {"MOV EAX,0FFFFFFFF",      Full,  "C7 C0 FF FF FF FF"},
    {"MOV EAX,4294967295.",    Full,  "C7 C0 FF FF FF FF"},
    {"MOV EAX,100000000",      Full,  "Constant does not fit 32 bits"},
    {"MOV EAX,4294967296.",    Full,  "Constant does not fit 32 bits"},
    {"MOV EAX,-1",             Full,  "C7 C0 FF FF FF FF"},
    {"MOV EAX,-7FFFFFFF",      Full,  "C7 C0 01 00 00 80"},
    {"MOV EAX,-80000000",      Full,  "C7 C0 00 00 00 80"},
    {"MOV EAX,-80000001",      Full,  "C7 C0 FF FF FF 7F"},
    {"VXDCALL 0FFFFFFFF",      Full,  "CD 20 FF FF FF FF"},
    {"VXDCALL 100000000",      Full,  "Constant does not fit 32 bits"},

    // The sign-extended 8-bit form (S bit) only where asked for and the value is -128..127.
    {"ADD EAX,7F",             Full,  "81 C0 7F 00 00 00"},
    {"ADD EAX,-81",            Imm8,  "81 C0 7F FF FF FF"},
    {"ADD EAX,-80",            Imm8,  "83 C0 80"},
    {"ADD EAX,7F",             Imm8,  "83 C0 7F"},
    {"ADD EAX,80",             Imm8,  "81 C0 80 00 00 00"},
    {"ADD EAX,0FF",            Imm8,  "81 C0 FF 00 00 00"},
    {"ADD EAX,0FFFFFFFF",      Imm8,  "83 C0 FF"}, // -1
    {"ADD AX,-81",             Imm8,  "66 81 C0 7F FF"},
    {"ADD AX,-80",             Imm8,  "66 83 C0 80"},
    {"ADD AX,7F",              Imm8,  "66 83 C0 7F"},
    {"ADD AX,80",              Imm8,  "66 81 C0 80 00"},
    {"ADD AX,0FFFF",           Imm8,  "66 83 C0 FF"}, // the 16-bit field's -1
    {"ADD AX,0FF80",           Imm8,  "66 83 C0 80"},
    {"ADD AX,0FF7F",           Imm8,  "66 81 C0 7F FF"},
    {"ADD AX,1FFFF",           Imm8,  "Constant does not fit into operand"},
    {"ADD AX,10000",           Imm8,  "Constant does not fit into operand"},
    {"PUSH -81",               Imm8,  "68 7F FF FF FF"},
    {"PUSH -80",               Imm8,  "6A 80"},
    {"PUSH 7F",                Full,  "68 7F 00 00 00"},
    {"PUSH 7F",                Imm8,  "6A 7F"},
    {"PUSH 80",                Imm8,  "68 80 00 00 00"},
    {"PUSH 0FFFFFFFF",         Imm8,  "6A FF"},

    // Displacements: 32 bits unless asked for 8, and then only for -128..127.
    {"MOV EAX,[EBX+7F]",       Full,  "8B 83 7F 00 00 00"},
    {"MOV EAX,[EBX-81]",       Disp8, "8B 83 7F FF FF FF"},
    {"MOV EAX,[EBX-80]",       Disp8, "8B 43 80"},
    {"MOV EAX,[EBX+7F]",       Disp8, "8B 43 7F"},
    {"MOV EAX,[EBX+80]",       Disp8, "8B 83 80 00 00 00"},
    {"MOV EAX,[EBX+0FF]",      Disp8, "8B 83 FF 00 00 00"},
    {"MOV EAX,[EBX+0FFFFFFFF]", Disp8, "8B 43 FF"}, // -1
    {"MOV EAX,[EBX+7FFFFFFF]", Disp8, "8B 83 FF FF FF 7F"},
    {"MOV EAX,[EBX-80000000]", Disp8, "8B 83 00 00 00 80"},
    {"MOV EAX,[0FFFFFFFF]",    Disp8, "8B 05 FF FF FF FF"},
    {"MOV AL,[0FFFFFFFF]",     Disp8, "A0 FF FF FF FF", 1},
    {"MOV [80000000],EAX",     Disp8, "A3 00 00 00 80", 1},
    {"MOV EAX,[ESP+7F]",       Disp8, "8B 44 24 7F"},
    {"MOV EAX,[ESP+80]",       Disp8, "8B 84 24 80 00 00 00"},
    {"MOV EAX,[EBX+ECX*4-80]", Disp8, "8B 44 8B 80"},
    {"MOV EAX,[EBX+ECX*4-81]", Disp8, "8B 84 8B 7F FF FF FF"},
    // An index of scale 2 becomes base and index while the displacement fits 8 bits.
    {"MOV EAX,[ECX*2-81]",     Full,  "8B 04 4D 7F FF FF FF"},
    {"MOV EAX,[ECX*2-80]",     Full,  "8B 84 09 80 FF FF FF"},
    {"MOV EAX,[ECX*2+7F]",     Full,  "8B 84 09 7F 00 00 00"},
    {"MOV EAX,[ECX*2+7F]",     Disp8, "8B 44 09 7F"},
    {"MOV EAX,[ECX*2+80]",     Disp8, "8B 04 4D 80 00 00 00"},
    {"ADD DWORD PTR [EBX+7F],7F", Both, "83 43 7F 7F"},
    {"ADD DWORD PTR [EBX+80],80", Both, "81 83 80 00 00 00 80 00 00 00"},
    {"ADD WORD PTR [EBX-80],-80", Both, "66 83 43 80 80"},
    {"ADD WORD PTR [EBX-80],-80", Full, "66 81 83 80 FF FF FF 80 FF"},

    // Relative fields, assembled at 400000: the short form reaches -128..127 from the end of
    // the instruction, farther targets take the long form.
    {"JMP 3FFF81",             Full,  "E9 7C FF FF FF"},
    {"JMP 3FFF82",             Full,  "EB 80"},
    {"JMP 400081",             Full,  "EB 7F"},
    {"JMP 400082",             Full,  "E9 7D 00 00 00"},
    {"JMP SHORT 400082",       Full,  "Relative jump out of range, use JMP LONG form"},
    {"JE 3FFF81",              Full,  "0F 84 7B FF FF FF"},
    {"JE 3FFF82",              Full,  "74 80"},
    {"JE 400081",              Full,  "74 7F"},
    {"JE 400082",              Full,  "0F 84 7C 00 00 00"},
    {"LOOP 400081",            Full,  "E2 7F"},
    {"LOOP 400082",            Full,  "Command does not support given operands"},
    {"JECXZ 3FFF82",           Full,  "E3 80"},
    {"CALL 0FFFFFFFF",         Full,  "E8 FA FF BF FF"},
    {"JMP 0",                  Full,  "E9 FB FF BF FF"},
};
// clang-format on

TEST(FieldEdges, EveryFieldAtTheEdgesOfItsRange) {
    for (const Edge& e : Edges) {
        SCOPED_TRACE(std::string(e.line) + " / compactFlags " + std::to_string(e.compactFlags) +
                     " / skipMatches " + std::to_string(e.skipMatches));
        AsmModel model;
        char error[AsmErrorTextSize] = "";
        const int32_t result =
            AssembleLine(e.line, At, &model, e.skipMatches, e.compactFlags, error);
        EXPECT_EQ(result > 0 ? Hex(model.codeBytes, result) : std::string(error), e.result);
        EXPECT_NE(result, 0);
    }
}

} // namespace
