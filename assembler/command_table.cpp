// The instruction table. Row order is meaning: the matcher walks from the top and takes the
// first row whose mnemonic and operands fit, so where several encodings of one instruction
// exist, the row that stands first decides. 'MOV EAX,5' takes C7 /0 (row 15) because it
// stands before B8+r (row 21); 'ADD EAX,EBX' takes 03 (row 37) before 01 (row 55). Do not sort,
// merge or reorder rows without checking what that does to the code the assembler produces.
//
// Reading a row:
//   mask, bits  32-bit little-endian pictures of the leading instruction bytes: byte 0 (the
//               lowest) is the first byte. Mask bits 1 are fixed by the row, 0 are filled in by
//               the encoder (W/S bits, registers in the opcode, ModRM fields, open conditions).
//               A ModRM pattern (/n: reg field n, mask 38; /m3: mod 3, mask C0) sits in the
//               byte right behind the opcode bytes. 3DNow! rows keep their suffix opcode byte
//               in byte 2 of bits, outside the mask: it is written behind the operands.
//   len         opcode bytes, ModRM pattern not counted; a REP row's prefix byte not counted
//               (the encoder adds one when the repeat prefix was written).
//   flags       encodingFlags: FlagW / FlagS / FlagW3 mark size bits in the last opcode byte,
//               FlagWord16 a form that is 16-bit by itself; FlagPrefix66 / F3 / F2 a mandatory
//               prefix, written right before the opcode.
//   op1..op3    OperandCode, left-aligned; an implicit code (ArgImpl...) ends the written ones.
//   group       groupType: group in the high four bits (GroupMmx, GroupFpu, ...). Low four bits
//               are the element size in GroupMmx and Group3DNow, else GroupSizeUnstated and
//               GroupSystemRegister. Only Group3DNow and GroupImmSuffix (a fixed immediate
//               in byte 3 of bits, outside the mask) are read by the assembler.
//   mnemonics   "A,B" synonyms; "&A:B" / "&A*" operand-size variants; "$A:B" / "$A*"
//               address-size variants ("*" stands for an optional W or D); "REP X" rows carry
//               the repeat prefix as their first opcode byte.
//   modes       left out for a row of both modes that takes the 64-bit operand size (REX.W) in
//               64-bit code; else Row... bits: RowNo64 (not encodable in 64-bit code), RowOnly64,
//               RowStack64 (64 bits by default there, as PUSH), RowNoWide, RowWide32 (its 32-bit
//               operands may be 64-bit there), RowRexW.
// Every row ends with its number, counted from 1.

#include "command_table.h"

#include "ascii.h"
#include "line_assembler.h"
#include "operand_code.h"

#include <iterator>
#include <string_view>

namespace vexmora {

// clang-format off
constexpr CommandEntry CommandTable[] = {
//   mask        bits        len  flags          op1             op2            op3           group mnemonics         // row
    {0x000000FF, 0x00000090, 1,   0,             ArgNone,        ArgNone,       ArgNone,      0x00, "NOP"},           // 1
    {0x000000FE, 0x0000008A, 1,   FlagW,         ArgReg,         ArgRm,         ArgNone,      0x00, "MOV"},           // 2
    {0x000000F8, 0x00000050, 1,   0,             ArgRegLow,      ArgNone,       ArgNone,      0x10, "PUSH", RowStack64},          // 3
    {0x000000FE, 0x00000088, 1,   FlagW,         ArgRm,          ArgReg,        ArgNone,      0x00, "MOV"},           // 4
    {0x000000FF, 0x000000E8, 1,   0,             ArgJumpNear,    ArgNone,       ArgNone,      0x70, "CALL"},          // 5
    {0x000000FD, 0x00000068, 1,   FlagS,         ArgImm,         ArgNone,       ArgNone,      0x10, "PUSH", RowStack64},          // 6
    {0x000000FF, 0x0000008D, 1,   0,             ArgReg,         ArgMem,        ArgNone,      0x00, "LEA"},           // 7
    {0x000000FF, 0x00000074, 1,   0,             ArgJumpShort,   ArgNone,       ArgNone,      0x60, "JE,JZ"},         // 8
    {0x000000F8, 0x00000058, 1,   0,             ArgRegLow,      ArgNone,       ArgNone,      0x20, "POP", RowStack64},           // 9
    {0x000038FC, 0x00000080, 1,   FlagW | FlagS, ArgRm,          ArgImm,        ArgNone,      0x01, "ADD"},           // 10
    {0x000000FF, 0x00000075, 1,   0,             ArgJumpShort,   ArgNone,       ArgNone,      0x60, "JNZ,JNE"},       // 11
    {0x000000FF, 0x000000EB, 1,   0,             ArgJumpShort,   ArgNone,       ArgNone,      0x50, "JMP"},           // 12
    {0x000000FF, 0x000000E9, 1,   0,             ArgJumpNear,    ArgNone,       ArgNone,      0x50, "JMP"},           // 13
    {0x000000FE, 0x00000084, 1,   FlagW,         ArgRm,          ArgReg,        ArgNone,      0x00, "TEST"},          // 14
    {0x000038FE, 0x000000C6, 1,   FlagW,         ArgRm,          ArgImm,        ArgNone,      0x01, "MOV"},           // 15
    {0x000000FE, 0x00000032, 1,   FlagW,         ArgReg,         ArgRm,         ArgNone,      0x00, "XOR"},           // 16
    {0x000000FE, 0x0000003A, 1,   FlagW,         ArgReg,         ArgRm,         ArgNone,      0x00, "CMP"},           // 17
    {0x000038FC, 0x00003880, 1,   FlagW | FlagS, ArgRm,          ArgImm,        ArgNone,      0x01, "CMP"},           // 18
    {0x000038FF, 0x000010FF, 1,   0,             ArgJumpRm,      ArgNone,       ArgNone,      0x70, "CALL", RowStack64},          // 19
    {0x000000FF, 0x000000C3, 1,   0,             ArgImplRet,     ArgNone,       ArgNone,      0x80, "RETN,RET"},      // 20
    {0x000000F0, 0x000000B0, 1,   FlagW3,        ArgRegLow,      ArgImm,        ArgNone,      0x00, "MOV"},           // 21
    {0x000000FE, 0x000000A0, 1,   FlagW,         ArgAcc,         ArgMemAbs,     ArgNone,      0x00, "MOV"},           // 22
    {0x0000FFFF, 0x0000840F, 2,   0,             ArgJumpNear,    ArgNone,       ArgNone,      0x60, "JE,JZ"},         // 23
    {0x000000F8, 0x00000040, 1,   0,             ArgRegLow,      ArgNone,       ArgNone,      0x00, "INC", RowNo64},           // 24
    {0x000038FE, 0x000000F6, 1,   FlagW,         ArgRm,          ArgImmLogic,   ArgNone,      0x01, "TEST"},          // 25
    {0x000000FE, 0x000000A2, 1,   FlagW,         ArgMemAbs,      ArgAcc,        ArgNone,      0x00, "MOV"},           // 26
    {0x000000FE, 0x0000002A, 1,   FlagW,         ArgReg,         ArgRm,         ArgNone,      0x00, "SUB"},           // 27
    {0x000000FF, 0x0000007E, 1,   0,             ArgJumpShort,   ArgNone,       ArgNone,      0x60, "JLE,JNG"},       // 28
    {0x0000FFFF, 0x0000850F, 2,   0,             ArgJumpNear,    ArgNone,       ArgNone,      0x60, "JNZ,JNE"},       // 29
    {0x000000FF, 0x000000C2, 1,   0,             ArgImm16,       ArgImplRet,    ArgNone,      0x80, "RETN"},          // 30
    {0x000038FF, 0x000030FF, 1,   0,             ArgRm,          ArgNone,       ArgNone,      0x10, "PUSH", RowStack64},          // 31
    {0x000038FC, 0x00000880, 1,   FlagW | FlagS, ArgRm,          ArgImmLogic,   ArgNone,      0x01, "OR"},            // 32
    {0x000038FC, 0x00002880, 1,   FlagW | FlagS, ArgRm,          ArgImm,        ArgNone,      0x01, "SUB"},           // 33
    {0x000000F8, 0x00000048, 1,   0,             ArgRegLow,      ArgNone,       ArgNone,      0x00, "DEC", RowNo64},           // 34
    {0x0000FFFF, 0x0000BF0F, 2,   0,             ArgReg,         ArgRm16,       ArgNone,      0x00, "MOVSX"},         // 35
    {0x000000FF, 0x0000007C, 1,   0,             ArgJumpShort,   ArgNone,       ArgNone,      0x60, "JL,JNGE"},       // 36
    {0x000000FE, 0x00000002, 1,   FlagW,         ArgReg,         ArgRm,         ArgNone,      0x00, "ADD"},           // 37
    {0x000038FC, 0x00002080, 1,   FlagW | FlagS, ArgRm,          ArgImmLogic,   ArgNone,      0x01, "AND"},           // 38
    {0x000000FE, 0x0000003C, 1,   FlagW,         ArgAcc,         ArgImm,        ArgNone,      0x00, "CMP"},           // 39
    {0x000038FF, 0x000020FF, 1,   0,             ArgJumpRm,      ArgNone,       ArgNone,      0x50, "JMP", RowStack64},           // 40
    {0x000038FE, 0x000010F6, 1,   FlagW,         ArgRm,          ArgNone,       ArgNone,      0x01, "NOT"},           // 41
    {0x000038FE, 0x000028C0, 1,   FlagW,         ArgRm,          ArgCount8,     ArgNone,      0x01, "SHR"},           // 42
    {0x000000FE, 0x00000038, 1,   FlagW,         ArgRm,          ArgReg,        ArgNone,      0x00, "CMP"},           // 43
    {0x000000FF, 0x0000007D, 1,   0,             ArgJumpShort,   ArgNone,       ArgNone,      0x60, "JGE,JNL"},       // 44
    {0x000000FF, 0x0000007F, 1,   0,             ArgJumpShort,   ArgNone,       ArgNone,      0x60, "JG,JNLE"},       // 45
    {0x000038FE, 0x000020C0, 1,   FlagW,         ArgRm,          ArgCount8,     ArgNone,      0x01, "SHL"},           // 46
    {0x000000FE, 0x0000001A, 1,   FlagW,         ArgReg,         ArgRm,         ArgNone,      0x00, "SBB"},           // 47
    {0x000038FE, 0x000018F6, 1,   FlagW,         ArgRm,          ArgNone,       ArgNone,      0x01, "NEG"},           // 48
    {0x000000FF, 0x000000C9, 1,   0,             ArgNone,        ArgNone,       ArgNone,      0x00, "LEAVE"},         // 49
    {0x000000FF, 0x00000060, 1,   0,             ArgNone,        ArgNone,       ArgNone,      0x10, "&PUSHA*", RowNo64},       // 50
    {0x000038FF, 0x0000008F, 1,   0,             ArgRm,          ArgNone,       ArgNone,      0x20, "POP", RowStack64},           // 51
    {0x000000FF, 0x00000061, 1,   0,             ArgNone,        ArgNone,       ArgNone,      0x20, "&POPA*", RowNo64},        // 52
    {0x000000F8, 0x00000090, 1,   0,             ArgAcc,         ArgRegLow,     ArgNone,      0x00, "XCHG"},          // 53
    {0x000000FE, 0x00000086, 1,   FlagW,         ArgRm,          ArgReg,        ArgNone,      0x00, "XCHG"},          // 54
    {0x000000FE, 0x00000000, 1,   FlagW,         ArgRm,          ArgReg,        ArgNone,      0x00, "ADD"},           // 55
    {0x000000FE, 0x00000010, 1,   FlagW,         ArgRm,          ArgReg,        ArgNone,      0x00, "ADC"},           // 56
    {0x000000FE, 0x00000012, 1,   FlagW,         ArgReg,         ArgRm,         ArgNone,      0x00, "ADC"},           // 57
    {0x000000FE, 0x00000020, 1,   FlagW,         ArgRm,          ArgReg,        ArgNone,      0x00, "AND"},           // 58
    {0x000000FE, 0x00000022, 1,   FlagW,         ArgReg,         ArgRm,         ArgNone,      0x00, "AND"},           // 59
    {0x000000FE, 0x00000008, 1,   FlagW,         ArgRm,          ArgReg,        ArgNone,      0x00, "OR"},            // 60
    {0x000000FE, 0x0000000A, 1,   FlagW,         ArgReg,         ArgRm,         ArgNone,      0x00, "OR"},            // 61
    {0x000000FE, 0x00000028, 1,   FlagW,         ArgRm,          ArgReg,        ArgNone,      0x00, "SUB"},           // 62
    {0x000000FE, 0x00000018, 1,   FlagW,         ArgRm,          ArgReg,        ArgNone,      0x00, "SBB"},           // 63
    {0x000000FE, 0x00000030, 1,   FlagW,         ArgRm,          ArgReg,        ArgNone,      0x00, "XOR"},           // 64
    {0x000038FC, 0x00001080, 1,   FlagW | FlagS, ArgRm,          ArgImm,        ArgNone,      0x01, "ADC"},           // 65
    {0x000038FC, 0x00001880, 1,   FlagW | FlagS, ArgRm,          ArgImm,        ArgNone,      0x01, "SBB"},           // 66
    {0x000038FC, 0x00003080, 1,   FlagW | FlagS, ArgRm,          ArgImmLogic,   ArgNone,      0x01, "XOR"},           // 67
    {0x000000FE, 0x00000004, 1,   FlagW,         ArgAcc,         ArgImm,        ArgNone,      0x00, "ADD"},           // 68
    {0x000000FE, 0x00000014, 1,   FlagW,         ArgAcc,         ArgImm,        ArgNone,      0x00, "ADC"},           // 69
    {0x000000FE, 0x00000024, 1,   FlagW,         ArgAcc,         ArgImmLogic,   ArgNone,      0x00, "AND"},           // 70
    {0x000000FE, 0x0000000C, 1,   FlagW,         ArgAcc,         ArgImmLogic,   ArgNone,      0x00, "OR"},            // 71
    {0x000000FE, 0x0000002C, 1,   FlagW,         ArgAcc,         ArgImm,        ArgNone,      0x00, "SUB"},           // 72
    {0x000000FE, 0x0000001C, 1,   FlagW,         ArgAcc,         ArgImm,        ArgNone,      0x00, "SBB"},           // 73
    {0x000000FE, 0x00000034, 1,   FlagW,         ArgAcc,         ArgImmLogic,   ArgNone,      0x00, "XOR"},           // 74
    {0x000038FE, 0x000000FE, 1,   FlagW,         ArgRm,          ArgNone,       ArgNone,      0x01, "INC"},           // 75
    {0x000038FE, 0x000008FE, 1,   FlagW,         ArgRm,          ArgNone,       ArgNone,      0x01, "DEC"},           // 76
    {0x000000FE, 0x000000A8, 1,   FlagW,         ArgAcc,         ArgImmLogic,   ArgNone,      0x00, "TEST"},          // 77
    {0x000038FE, 0x000020F6, 1,   FlagW,         ArgRm,          ArgNone,       ArgNone,      0x01, "MUL"},           // 78
    {0x000038FE, 0x000028F6, 1,   FlagW,         ArgRm,          ArgNone,       ArgNone,      0x01, "IMUL"},          // 79
    {0x0000FFFF, 0x0000AF0F, 2,   0,             ArgReg,         ArgRm,         ArgNone,      0x00, "IMUL"},          // 80
    {0x000000FF, 0x0000006B, 1,   0,             ArgReg,         ArgRm,         ArgImm8S,     0x00, "IMUL"},          // 81
    {0x000000FF, 0x00000069, 1,   0,             ArgReg,         ArgRm,         ArgImm,       0x00, "IMUL"},          // 82
    {0x000038FE, 0x000030F6, 1,   FlagW,         ArgRm,          ArgNone,       ArgNone,      0x01, "DIV"},           // 83
    {0x000038FE, 0x000038F6, 1,   FlagW,         ArgRm,          ArgNone,       ArgNone,      0x01, "IDIV"},          // 84
    {0x000000FF, 0x00000098, 1,   0,             ArgNone,        ArgNone,       ArgNone,      0x00, "&CBW:CWDE"},     // 85
    {0x000000FF, 0x00000099, 1,   0,             ArgNone,        ArgNone,       ArgNone,      0x00, "&CWD:CDQ"},      // 86
    {0x000038FE, 0x000000D0, 1,   FlagW,         ArgRm,          ArgOne,        ArgNone,      0x01, "ROL"},           // 87
    {0x000038FE, 0x000008D0, 1,   FlagW,         ArgRm,          ArgOne,        ArgNone,      0x01, "ROR"},           // 88
    {0x000038FE, 0x000010D0, 1,   FlagW,         ArgRm,          ArgOne,        ArgNone,      0x01, "RCL"},           // 89
    {0x000038FE, 0x000018D0, 1,   FlagW,         ArgRm,          ArgOne,        ArgNone,      0x01, "RCR"},           // 90
    {0x000038FE, 0x000020D0, 1,   FlagW,         ArgRm,          ArgOne,        ArgNone,      0x01, "SHL"},           // 91
    {0x000038FE, 0x000028D0, 1,   FlagW,         ArgRm,          ArgOne,        ArgNone,      0x01, "SHR"},           // 92
    {0x000038FE, 0x000038D0, 1,   FlagW,         ArgRm,          ArgOne,        ArgNone,      0x01, "SAR"},           // 93
    {0x000038FE, 0x000000D2, 1,   FlagW,         ArgRm,          ArgCL,         ArgNone,      0x01, "ROL"},           // 94
    {0x000038FE, 0x000008D2, 1,   FlagW,         ArgRm,          ArgCL,         ArgNone,      0x01, "ROR"},           // 95
    {0x000038FE, 0x000010D2, 1,   FlagW,         ArgRm,          ArgCL,         ArgNone,      0x01, "RCL"},           // 96
    {0x000038FE, 0x000018D2, 1,   FlagW,         ArgRm,          ArgCL,         ArgNone,      0x01, "RCR"},           // 97
    {0x000038FE, 0x000020D2, 1,   FlagW,         ArgRm,          ArgCL,         ArgNone,      0x01, "SHL"},           // 98
    {0x000038FE, 0x000028D2, 1,   FlagW,         ArgRm,          ArgCL,         ArgNone,      0x01, "SHR"},           // 99
    {0x000038FE, 0x000038D2, 1,   FlagW,         ArgRm,          ArgCL,         ArgNone,      0x01, "SAR"},           // 100
    {0x000038FE, 0x000000C0, 1,   FlagW,         ArgRm,          ArgCount8,     ArgNone,      0x01, "ROL"},           // 101
    {0x000038FE, 0x000008C0, 1,   FlagW,         ArgRm,          ArgCount8,     ArgNone,      0x01, "ROR"},           // 102
    {0x000038FE, 0x000010C0, 1,   FlagW,         ArgRm,          ArgCount8,     ArgNone,      0x01, "RCL"},           // 103
    {0x000038FE, 0x000018C0, 1,   FlagW,         ArgRm,          ArgCount8,     ArgNone,      0x01, "RCR"},           // 104
    {0x000038FE, 0x000038C0, 1,   FlagW,         ArgRm,          ArgCount8,     ArgNone,      0x01, "SAR"},           // 105
    {0x000000FF, 0x00000070, 1,   0,             ArgJumpShort,   ArgNone,       ArgNone,      0x60, "JO"},            // 106
    {0x000000FF, 0x00000071, 1,   0,             ArgJumpShort,   ArgNone,       ArgNone,      0x60, "JNO"},           // 107
    {0x000000FF, 0x00000072, 1,   0,             ArgJumpShort,   ArgNone,       ArgNone,      0x60, "JB,JC"},         // 108
    {0x000000FF, 0x00000073, 1,   0,             ArgJumpShort,   ArgNone,       ArgNone,      0x60, "JNB,JNC"},       // 109
    {0x000000FF, 0x00000076, 1,   0,             ArgJumpShort,   ArgNone,       ArgNone,      0x60, "JBE,JNA"},       // 110
    {0x000000FF, 0x00000077, 1,   0,             ArgJumpShort,   ArgNone,       ArgNone,      0x60, "JA,JNBE"},       // 111
    {0x000000FF, 0x00000078, 1,   0,             ArgJumpShort,   ArgNone,       ArgNone,      0x60, "JS"},            // 112
    {0x000000FF, 0x00000079, 1,   0,             ArgJumpShort,   ArgNone,       ArgNone,      0x60, "JNS"},           // 113
    {0x000000FF, 0x0000007A, 1,   0,             ArgJumpShort,   ArgNone,       ArgNone,      0x60, "JPE,JP"},        // 114
    {0x000000FF, 0x0000007B, 1,   0,             ArgJumpShort,   ArgNone,       ArgNone,      0x60, "JPO,JNP"},       // 115
    {0x000000FF, 0x000000E3, 1,   0,             ArgJumpShort,   ArgNone,       ArgNone,      0x60, "$JCXZ:JECXZ"},   // 116
    {0x0000FFFF, 0x0000800F, 2,   0,             ArgJumpNear,    ArgNone,       ArgNone,      0x60, "JO"},            // 117
    {0x0000FFFF, 0x0000810F, 2,   0,             ArgJumpNear,    ArgNone,       ArgNone,      0x60, "JNO"},           // 118
    {0x0000FFFF, 0x0000820F, 2,   0,             ArgJumpNear,    ArgNone,       ArgNone,      0x60, "JB,JC"},         // 119
    {0x0000FFFF, 0x0000830F, 2,   0,             ArgJumpNear,    ArgNone,       ArgNone,      0x60, "JNB,JNC"},       // 120
    {0x0000FFFF, 0x0000860F, 2,   0,             ArgJumpNear,    ArgNone,       ArgNone,      0x60, "JBE,JNA"},       // 121
    {0x0000FFFF, 0x0000870F, 2,   0,             ArgJumpNear,    ArgNone,       ArgNone,      0x60, "JA,JNBE"},       // 122
    {0x0000FFFF, 0x0000880F, 2,   0,             ArgJumpNear,    ArgNone,       ArgNone,      0x60, "JS"},            // 123
    {0x0000FFFF, 0x0000890F, 2,   0,             ArgJumpNear,    ArgNone,       ArgNone,      0x60, "JNS"},           // 124
    {0x0000FFFF, 0x00008A0F, 2,   0,             ArgJumpNear,    ArgNone,       ArgNone,      0x60, "JPE,JP"},        // 125
    {0x0000FFFF, 0x00008B0F, 2,   0,             ArgJumpNear,    ArgNone,       ArgNone,      0x60, "JPO,JNP"},       // 126
    {0x0000FFFF, 0x00008C0F, 2,   0,             ArgJumpNear,    ArgNone,       ArgNone,      0x60, "JL,JNGE"},       // 127
    {0x0000FFFF, 0x00008D0F, 2,   0,             ArgJumpNear,    ArgNone,       ArgNone,      0x60, "JGE,JNL"},       // 128
    {0x0000FFFF, 0x00008E0F, 2,   0,             ArgJumpNear,    ArgNone,       ArgNone,      0x60, "JLE,JNG"},       // 129
    {0x0000FFFF, 0x00008F0F, 2,   0,             ArgJumpNear,    ArgNone,       ArgNone,      0x60, "JG,JNLE"},       // 130
    {0x000000FF, 0x000000F8, 1,   0,             ArgNone,        ArgNone,       ArgNone,      0x00, "CLC"},           // 131
    {0x000000FF, 0x000000F9, 1,   0,             ArgNone,        ArgNone,       ArgNone,      0x00, "STC"},           // 132
    {0x000000FF, 0x000000F5, 1,   0,             ArgNone,        ArgNone,       ArgNone,      0x00, "CMC"},           // 133
    {0x000000FF, 0x000000FC, 1,   0,             ArgNone,        ArgNone,       ArgNone,      0x00, "CLD"},           // 134
    {0x000000FF, 0x000000FD, 1,   0,             ArgNone,        ArgNone,       ArgNone,      0x00, "STD"},           // 135
    {0x000000FF, 0x000000FA, 1,   0,             ArgNone,        ArgNone,       ArgNone,      0x00, "CLI"},           // 136
    {0x000000FF, 0x000000FB, 1,   0,             ArgNone,        ArgNone,       ArgNone,      0x00, "STI"},           // 137
    {0x000000FF, 0x0000008C, 1,   FlagWord16,    ArgSegStore,    ArgSeg,        ArgNone,      0x08, "MOV"},           // 138
    {0x000000FF, 0x0000008E, 1,   FlagWord16,    ArgSeg,         ArgRm,         ArgNone,      0x08, "MOV"},           // 139
    {0x000000FE, 0x000000A6, 1,   FlagW,         ArgStrSrc,      ArgStrDst,     ArgNone,      0x01, "CMPS"},          // 140
    {0x000000FE, 0x000000AC, 1,   FlagW,         ArgStrSrc,      ArgNone,       ArgNone,      0x01, "LODS"},          // 141
    {0x000000FE, 0x000000A4, 1,   FlagW,         ArgStrDst,      ArgStrSrc,     ArgNone,      0x01, "MOVS"},          // 142
    {0x000000FE, 0x000000AE, 1,   FlagW,         ArgStrDst,      ArgImplAcc,    ArgNone,      0x01, "SCAS"},          // 143
    {0x000000FE, 0x000000AA, 1,   FlagW,         ArgStrDst,      ArgImplAcc,    ArgNone,      0x01, "STOS"},          // 144
    {0x0000FEFF, 0x0000A4F3, 1,   FlagW,         ArgStrDst,      ArgStrSrc,     ArgImplCount, 0xB1, "REP MOVS"},      // 145
    {0x0000FEFF, 0x0000ACF3, 1,   FlagW,         ArgStrSrc,      ArgImplAcc,    ArgImplCount, 0xB1, "REP LODS"},      // 146
    {0x0000FEFF, 0x0000AAF3, 1,   FlagW,         ArgStrDst,      ArgImplAcc,    ArgImplCount, 0xB1, "REP STOS"},      // 147
    // Source first, as in the CMPS row without prefix: CMPS compares DS:[ESI] with ES:[EDI].
    {0x0000FEFF, 0x0000A6F3, 1,   FlagW,         ArgStrSrc,      ArgStrDst,     ArgImplCount, 0xB1, "REPE CMPS"},     // 148
    {0x0000FEFF, 0x0000AEF3, 1,   FlagW,         ArgStrDst,      ArgImplAcc,    ArgImplCount, 0xB1, "REPE SCAS"},     // 149
    {0x0000FEFF, 0x0000A6F2, 1,   FlagW,         ArgStrSrc,      ArgStrDst,     ArgImplCount, 0xB1, "REPNE CMPS"},    // 150
    {0x0000FEFF, 0x0000AEF2, 1,   FlagW,         ArgStrDst,      ArgImplAcc,    ArgImplCount, 0xB1, "REPNE SCAS"},    // 151
    {0x000000FF, 0x000000EA, 1,   0,             ArgJumpFar,     ArgNone,       ArgNone,      0x50, "JMP", RowNo64},           // 152
    {0x000038FF, 0x000028FF, 1,   0,             ArgMemFarJump,  ArgNone,       ArgNone,      0x50, "JMP"},           // 153
    {0x000000FF, 0x0000009A, 1,   0,             ArgJumpFar,     ArgNone,       ArgNone,      0x70, "CALL", RowNo64},          // 154
    {0x000038FF, 0x000018FF, 1,   0,             ArgMemFarJump,  ArgNone,       ArgNone,      0x70, "CALL"},          // 155
    {0x000000FF, 0x000000CB, 1,   0,             ArgImplRetFar,  ArgNone,       ArgNone,      0x80, "RETF"},          // 156
    {0x000000FF, 0x000000CA, 1,   0,             ArgImm16,       ArgImplRetFar, ArgNone,      0x80, "RETF"},          // 157
    {0x0000FFFF, 0x0000A40F, 2,   0,             ArgRm,          ArgReg,        ArgCount8,    0x00, "SHLD"},          // 158
    {0x0000FFFF, 0x0000AC0F, 2,   0,             ArgRm,          ArgReg,        ArgCount8,    0x00, "SHRD"},          // 159
    {0x0000FFFF, 0x0000A50F, 2,   0,             ArgRm,          ArgReg,        ArgCL,        0x00, "SHLD"},          // 160
    {0x0000FFFF, 0x0000AD0F, 2,   0,             ArgRm,          ArgReg,        ArgCL,        0x00, "SHRD"},          // 161
    {0x0000F8FF, 0x0000C80F, 2,   0,             ArgRegLow,      ArgNone,       ArgNone,      0x00, "BSWAP"},         // 162
    {0x0000FEFF, 0x0000C00F, 2,   FlagW,         ArgRm,          ArgReg,        ArgNone,      0x00, "XADD"},          // 163
    {0x000000FF, 0x000000E2, 1,   0,             ArgJumpShort,   ArgImplCount,  ArgNone,      0x60, "$LOOP*"},        // 164
    {0x000000FF, 0x000000E1, 1,   0,             ArgJumpShort,   ArgImplCount,  ArgNone,      0x60, "$LOOP*E"},       // 165
    {0x000000FF, 0x000000E0, 1,   0,             ArgJumpShort,   ArgImplCount,  ArgNone,      0x60, "$LOOP*NE"},      // 166
    {0x000000FF, 0x000000C8, 1,   0,             ArgImm16,       ArgImm8,       ArgNone,      0x00, "ENTER"},         // 167
    {0x000000FE, 0x000000E4, 1,   FlagW,         ArgAcc,         ArgImm8,       ArgNone,      0x00, "IN", RowNoWide},            // 168
    {0x000000FE, 0x000000EC, 1,   FlagW,         ArgAcc,         ArgDX,         ArgNone,      0x00, "IN", RowNoWide},            // 169
    {0x000000FE, 0x000000E6, 1,   FlagW,         ArgImm8,        ArgAcc,        ArgNone,      0x00, "OUT", RowNoWide},           // 170
    {0x000000FE, 0x000000EE, 1,   FlagW,         ArgDX,          ArgAcc,        ArgNone,      0x00, "OUT", RowNoWide},           // 171
    {0x000000FE, 0x0000006C, 1,   FlagW,         ArgStrDst,      ArgDX,         ArgNone,      0x01, "INS"},           // 172
    // OUTS reads DS:[ESI]; [EDI] is not its operand.
    {0x000000FE, 0x0000006E, 1,   FlagW,         ArgDX,          ArgStrSrc,     ArgNone,      0x01, "OUTS"},          // 173
    {0x0000FEFF, 0x00006CF3, 1,   FlagW,         ArgStrDst,      ArgDX,         ArgImplCount, 0xB1, "REP INS"},       // 174
    {0x0000FEFF, 0x00006EF3, 1,   FlagW,         ArgDX,          ArgStrSrc,     ArgImplCount, 0xB1, "REP OUTS"},      // 175
    {0x000000FF, 0x00000037, 1,   0,             ArgNone,        ArgNone,       ArgNone,      0x00, "AAA", RowNo64},           // 176
    {0x000000FF, 0x0000003F, 1,   0,             ArgNone,        ArgNone,       ArgNone,      0x00, "AAS", RowNo64},           // 177
    {0x0000FFFF, 0x00000AD4, 2,   0,             ArgNone,        ArgNone,       ArgNone,      0x00, "AAM", RowNo64},           // 178
    {0x000000FF, 0x000000D4, 1,   0,             ArgImm8,        ArgNone,       ArgNone,      0x00, "AAM", RowNo64},           // 179
    {0x0000FFFF, 0x00000AD5, 2,   0,             ArgNone,        ArgNone,       ArgNone,      0x00, "AAD", RowNo64},           // 180
    {0x000000FF, 0x000000D5, 1,   0,             ArgImm8,        ArgNone,       ArgNone,      0x00, "AAD", RowNo64},           // 181
    {0x000000FF, 0x00000027, 1,   0,             ArgNone,        ArgNone,       ArgNone,      0x00, "DAA", RowNo64},           // 182
    {0x000000FF, 0x0000002F, 1,   0,             ArgNone,        ArgNone,       ArgNone,      0x00, "DAS", RowNo64},           // 183
    {0x000000FF, 0x000000F4, 1,   0,             ArgNone,        ArgNone,       ArgNone,      0xC0, "HLT"},           // 184
    {0x000000FF, 0x0000000E, 1,   0,             ArgSegInOpcode, ArgNone,       ArgNone,      0x18, "PUSH"},          // 185
    {0x000000FF, 0x00000016, 1,   0,             ArgSegInOpcode, ArgNone,       ArgNone,      0x18, "PUSH"},          // 186
    {0x000000FF, 0x0000001E, 1,   0,             ArgSegInOpcode, ArgNone,       ArgNone,      0x18, "PUSH"},          // 187
    {0x000000FF, 0x00000006, 1,   0,             ArgSegInOpcode, ArgNone,       ArgNone,      0x18, "PUSH"},          // 188
    {0x0000FFFF, 0x0000A00F, 2,   0,             ArgSegInOpcode, ArgNone,       ArgNone,      0x18, "PUSH"},          // 189
    {0x0000FFFF, 0x0000A80F, 2,   0,             ArgSegInOpcode, ArgNone,       ArgNone,      0x18, "PUSH"},          // 190
    {0x000000FF, 0x0000001F, 1,   0,             ArgSegInOpcode, ArgNone,       ArgNone,      0x28, "POP"},           // 191
    {0x000000FF, 0x00000007, 1,   0,             ArgSegInOpcode, ArgNone,       ArgNone,      0x28, "POP"},           // 192
    {0x000000FF, 0x00000017, 1,   0,             ArgSegInOpcode, ArgNone,       ArgNone,      0x28, "POP"},           // 193
    {0x0000FFFF, 0x0000A10F, 2,   0,             ArgSegInOpcode, ArgNone,       ArgNone,      0x28, "POP"},           // 194
    {0x0000FFFF, 0x0000A90F, 2,   0,             ArgSegInOpcode, ArgNone,       ArgNone,      0x28, "POP"},           // 195
    {0x000000FF, 0x000000D7, 1,   0,             ArgXlat,        ArgNone,       ArgNone,      0x00, "XLAT"},          // 196
    {0x0000FFFF, 0x0000BE0F, 2,   0,             ArgReg,         ArgRm8,        ArgNone,      0x00, "MOVSX"},         // 197
    {0x0000FFFF, 0x0000B60F, 2,   0,             ArgReg,         ArgRm8,        ArgNone,      0x00, "MOVZX"},         // 198
    {0x0000FFFF, 0x0000B70F, 2,   0,             ArgReg,         ArgRm16,       ArgNone,      0x00, "MOVZX"},         // 199
    {0x000000FF, 0x0000009B, 1,   0,             ArgNone,        ArgNone,       ArgNone,      0x40, "WAIT"},          // 200
    {0x000000FF, 0x0000009F, 1,   0,             ArgImplAH,      ArgImplFlags,  ArgNone,      0x00, "LAHF"},          // 201
    {0x000000FF, 0x0000009E, 1,   0,             ArgImplFlags,   ArgImplAH,     ArgNone,      0x00, "SAHF"},          // 202
    {0x000000FF, 0x0000009C, 1,   0,             ArgNone,        ArgNone,       ArgNone,      0x10, "&PUSHF*", RowNo64},       // 203
    {0x000000FF, 0x0000009D, 1,   0,             ArgNone,        ArgNone,       ArgNone,      0x90, "&POPF*", RowNo64},        // 204
    {0x000000FF, 0x000000CD, 1,   0,             ArgImm8,        ArgNone,       ArgNone,      0x70, "INT"},           // 205
    {0x000000FF, 0x000000CC, 1,   0,             ArgNone,        ArgNone,       ArgNone,      0x70, "INT3"},          // 206
    {0x000000FF, 0x000000CE, 1,   0,             ArgNone,        ArgNone,       ArgNone,      0x70, "INTO", RowNo64},          // 207
    {0x000000FF, 0x000000CF, 1,   0,             ArgNone,        ArgNone,       ArgNone,      0xA0, "&IRET*"},        // 208
    {0x0000FFFF, 0x0000900F, 2,   0,             ArgRm8,         ArgNone,       ArgNone,      0x00, "SETO"},          // 209
    {0x0000FFFF, 0x0000910F, 2,   0,             ArgRm8,         ArgNone,       ArgNone,      0x00, "SETNO"},         // 210
    {0x0000FFFF, 0x0000920F, 2,   0,             ArgRm8,         ArgNone,       ArgNone,      0x00, "SETB,SETC"},     // 211
    {0x0000FFFF, 0x0000930F, 2,   0,             ArgRm8,         ArgNone,       ArgNone,      0x00, "SETNB,SETNC"},   // 212
    {0x0000FFFF, 0x0000940F, 2,   0,             ArgRm8,         ArgNone,       ArgNone,      0x00, "SETE,SETZ"},     // 213
    {0x0000FFFF, 0x0000950F, 2,   0,             ArgRm8,         ArgNone,       ArgNone,      0x00, "SETNE,SETNZ"},   // 214
    {0x0000FFFF, 0x0000960F, 2,   0,             ArgRm8,         ArgNone,       ArgNone,      0x00, "SETBE,SETNA"},   // 215
    {0x0000FFFF, 0x0000970F, 2,   0,             ArgRm8,         ArgNone,       ArgNone,      0x00, "SETA,SETNBE"},   // 216
    {0x0000FFFF, 0x0000980F, 2,   0,             ArgRm8,         ArgNone,       ArgNone,      0x00, "SETS"},          // 217
    {0x0000FFFF, 0x0000990F, 2,   0,             ArgRm8,         ArgNone,       ArgNone,      0x00, "SETNS"},         // 218
    {0x0000FFFF, 0x00009A0F, 2,   0,             ArgRm8,         ArgNone,       ArgNone,      0x00, "SETPE,SETP"},    // 219
    {0x0000FFFF, 0x00009B0F, 2,   0,             ArgRm8,         ArgNone,       ArgNone,      0x00, "SETPO,SETNP"},   // 220
    {0x0000FFFF, 0x00009C0F, 2,   0,             ArgRm8,         ArgNone,       ArgNone,      0x00, "SETL,SETNGE"},   // 221
    {0x0000FFFF, 0x00009D0F, 2,   0,             ArgRm8,         ArgNone,       ArgNone,      0x00, "SETGE,SETNL"},   // 222
    {0x0000FFFF, 0x00009E0F, 2,   0,             ArgRm8,         ArgNone,       ArgNone,      0x00, "SETLE,SETNG"},   // 223
    {0x0000FFFF, 0x00009F0F, 2,   0,             ArgRm8,         ArgNone,       ArgNone,      0x00, "SETG,SETNLE"},   // 224
    {0x0038FFFF, 0x0020BA0F, 2,   0,             ArgRm,          ArgImm8,       ArgNone,      0x00, "BT"},            // 225
    {0x0038FFFF, 0x0028BA0F, 2,   0,             ArgRm,          ArgImm8,       ArgNone,      0x00, "BTS"},           // 226
    {0x0038FFFF, 0x0030BA0F, 2,   0,             ArgRm,          ArgImm8,       ArgNone,      0x00, "BTR"},           // 227
    {0x0038FFFF, 0x0038BA0F, 2,   0,             ArgRm,          ArgImm8,       ArgNone,      0x00, "BTC"},           // 228
    {0x0000FFFF, 0x0000A30F, 2,   0,             ArgRm,          ArgReg,        ArgNone,      0x00, "BT"},            // 229
    {0x0000FFFF, 0x0000AB0F, 2,   0,             ArgRm,          ArgReg,        ArgNone,      0x00, "BTS"},           // 230
    {0x0000FFFF, 0x0000B30F, 2,   0,             ArgRm,          ArgReg,        ArgNone,      0x00, "BTR"},           // 231
    {0x0000FFFF, 0x0000BB0F, 2,   0,             ArgRm,          ArgReg,        ArgNone,      0x00, "BTC"},           // 232
    {0x000000FF, 0x000000C5, 1,   0,             ArgReg,         ArgMemFarPtr,  ArgNone,      0x00, "LDS", RowNo64},           // 233
    {0x000000FF, 0x000000C4, 1,   0,             ArgReg,         ArgMemFarPtr,  ArgNone,      0x00, "LES", RowNo64},           // 234
    {0x0000FFFF, 0x0000B40F, 2,   0,             ArgReg,         ArgMemFarPtr,  ArgNone,      0x00, "LFS"},           // 235
    {0x0000FFFF, 0x0000B50F, 2,   0,             ArgReg,         ArgMemFarPtr,  ArgNone,      0x00, "LGS"},           // 236
    {0x0000FFFF, 0x0000B20F, 2,   0,             ArgReg,         ArgMemFarPtr,  ArgNone,      0x00, "LSS"},           // 237
    {0x000000FF, 0x00000063, 1,   0,             ArgRm,          ArgReg,        ArgNone,      0x00, "ARPL", RowNo64},          // 238
    {0x000000FF, 0x00000062, 1,   0,             ArgReg,         ArgMemBounds,  ArgNone,      0x00, "BOUND", RowNo64},         // 239
    {0x0000FFFF, 0x0000BC0F, 2,   0,             ArgReg,         ArgRm,         ArgNone,      0x00, "BSF"},           // 240
    {0x0000FFFF, 0x0000BD0F, 2,   0,             ArgReg,         ArgRm,         ArgNone,      0x00, "BSR"},           // 241
    {0x0000FFFF, 0x0000060F, 2,   0,             ArgNone,        ArgNone,       ArgNone,      0x00, "CLTS"},          // 242
    {0x0000FFFF, 0x0000400F, 2,   0,             ArgReg,         ArgRm,         ArgNone,      0x00, "CMOVO"},         // 243
    {0x0000FFFF, 0x0000410F, 2,   0,             ArgReg,         ArgRm,         ArgNone,      0x00, "CMOVNO"},        // 244
    {0x0000FFFF, 0x0000420F, 2,   0,             ArgReg,         ArgRm,         ArgNone,      0x00, "CMOVB,CMOVC"},   // 245
    {0x0000FFFF, 0x0000430F, 2,   0,             ArgReg,         ArgRm,         ArgNone,      0x00, "CMOVNB,CMOVNC"}, // 246
    {0x0000FFFF, 0x0000440F, 2,   0,             ArgReg,         ArgRm,         ArgNone,      0x00, "CMOVE,CMOVZ"},   // 247
    {0x0000FFFF, 0x0000450F, 2,   0,             ArgReg,         ArgRm,         ArgNone,      0x00, "CMOVNE,CMOVNZ"}, // 248
    {0x0000FFFF, 0x0000460F, 2,   0,             ArgReg,         ArgRm,         ArgNone,      0x00, "CMOVBE,CMOVNA"}, // 249
    {0x0000FFFF, 0x0000470F, 2,   0,             ArgReg,         ArgRm,         ArgNone,      0x00, "CMOVA,CMOVNBE"}, // 250
    {0x0000FFFF, 0x0000480F, 2,   0,             ArgReg,         ArgRm,         ArgNone,      0x00, "CMOVS"},         // 251
    {0x0000FFFF, 0x0000490F, 2,   0,             ArgReg,         ArgRm,         ArgNone,      0x00, "CMOVNS"},        // 252
    {0x0000FFFF, 0x00004A0F, 2,   0,             ArgReg,         ArgRm,         ArgNone,      0x00, "CMOVPE,CMOVP"},  // 253
    {0x0000FFFF, 0x00004B0F, 2,   0,             ArgReg,         ArgRm,         ArgNone,      0x00, "CMOVPO,CMOVNP"}, // 254
    {0x0000FFFF, 0x00004C0F, 2,   0,             ArgReg,         ArgRm,         ArgNone,      0x00, "CMOVL,CMOVNGE"}, // 255
    {0x0000FFFF, 0x00004D0F, 2,   0,             ArgReg,         ArgRm,         ArgNone,      0x00, "CMOVGE,CMOVNL"}, // 256
    {0x0000FFFF, 0x00004E0F, 2,   0,             ArgReg,         ArgRm,         ArgNone,      0x00, "CMOVLE,CMOVNG"}, // 257
    {0x0000FFFF, 0x00004F0F, 2,   0,             ArgReg,         ArgRm,         ArgNone,      0x00, "CMOVG,CMOVNLE"}, // 258
    {0x0000FEFF, 0x0000B00F, 2,   FlagW,         ArgRm,          ArgReg,        ArgNone,      0x00, "CMPXCHG"},       // 259
    {0x0038FFFF, 0x0008C70F, 2,   0,             ArgMemI64,      ArgNone,       ArgNone,      0x00, "CMPXCHG8B"},     // 260
    {0x0000FFFF, 0x0000A20F, 2,   0,             ArgNone,        ArgNone,       ArgNone,      0x00, "CPUID"},         // 261
    {0x0000FFFF, 0x0000080F, 2,   0,             ArgNone,        ArgNone,       ArgNone,      0x00, "INVD"},          // 262
    {0x0000FFFF, 0x0000020F, 2,   0,             ArgReg,         ArgRm,         ArgNone,      0x00, "LAR"},           // 263
    {0x0000FFFF, 0x0000030F, 2,   0,             ArgReg,         ArgRm,         ArgNone,      0x00, "LSL"},           // 264
    {0x0038FFFF, 0x0038010F, 2,   0,             ArgMem,         ArgNone,       ArgNone,      0x00, "INVLPG"},        // 265: memory only
    {0x0000FFFF, 0x0000090F, 2,   0,             ArgNone,        ArgNone,       ArgNone,      0x00, "WBINVD"},        // 266
    {0x0038FFFF, 0x0010010F, 2,   0,             ArgMem6,        ArgNone,       ArgNone,      0x00, "LGDT"},          // 267
    {0x0038FFFF, 0x0000010F, 2,   0,             ArgMem6,        ArgNone,       ArgNone,      0x00, "SGDT"},          // 268
    {0x0038FFFF, 0x0018010F, 2,   0,             ArgMem6,        ArgNone,       ArgNone,      0x00, "LIDT"},          // 269
    {0x0038FFFF, 0x0008010F, 2,   0,             ArgMem6,        ArgNone,       ArgNone,      0x00, "SIDT"},          // 270
    {0x0038FFFF, 0x0010000F, 2,   0,             ArgRm16,        ArgNone,       ArgNone,      0x00, "LLDT"},          // 271
    {0x0038FFFF, 0x0000000F, 2,   0,             ArgRm16,        ArgNone,       ArgNone,      0x00, "SLDT"},          // 272
    {0x0038FFFF, 0x0018000F, 2,   0,             ArgRm16,        ArgNone,       ArgNone,      0x00, "LTR"},           // 273
    {0x0038FFFF, 0x0008000F, 2,   0,             ArgRm16,        ArgNone,       ArgNone,      0x00, "STR"},           // 274
    {0x0038FFFF, 0x0030010F, 2,   0,             ArgRm16,        ArgNone,       ArgNone,      0x00, "LMSW"},          // 275
    {0x0038FFFF, 0x0020010F, 2,   0,             ArgRm16,        ArgNone,       ArgNone,      0x00, "SMSW"},          // 276
    {0x0038FFFF, 0x0020000F, 2,   0,             ArgRm16,        ArgNone,       ArgNone,      0x00, "VERR"},          // 277
    {0x0038FFFF, 0x0028000F, 2,   0,             ArgRm16,        ArgNone,       ArgNone,      0x00, "VERW"},          // 278
    {0x00C0FFFF, 0x00C0220F, 2,   0,             ArgCr,          ArgReg32InRm,  ArgNone,      0x08, "MOV", RowStack64},           // 279
    {0x00C0FFFF, 0x00C0200F, 2,   0,             ArgReg32InRm,   ArgCr,         ArgNone,      0x08, "MOV", RowStack64},           // 280
    {0x00C0FFFF, 0x00C0230F, 2,   0,             ArgDr,          ArgReg32InRm,  ArgNone,      0x08, "MOV", RowStack64},           // 281
    {0x00C0FFFF, 0x00C0210F, 2,   0,             ArgReg32InRm,   ArgDr,         ArgNone,      0x08, "MOV", RowStack64},           // 282
    {0x0000FFFF, 0x0000310F, 2,   0,             ArgNone,        ArgNone,       ArgNone,      0x00, "RDTSC"},         // 283
    {0x0000FFFF, 0x0000320F, 2,   0,             ArgNone,        ArgNone,       ArgNone,      0x00, "RDMSR"},         // 284
    {0x0000FFFF, 0x0000300F, 2,   0,             ArgNone,        ArgNone,       ArgNone,      0x00, "WRMSR"},         // 285
    {0x0000FFFF, 0x0000330F, 2,   0,             ArgNone,        ArgNone,       ArgNone,      0x00, "RDPMC"},         // 286
    {0x0000FFFF, 0x0000AA0F, 2,   0,             ArgNone,        ArgNone,       ArgNone,      0xA0, "RSM"},           // 287
    {0x0000FFFF, 0x00000B0F, 2,   0,             ArgNone,        ArgNone,       ArgNone,      0x00, "UD2"},           // 288
    {0x0000FFFF, 0x0000340F, 2,   0,             ArgNone,        ArgNone,       ArgNone,      0x00, "SYSENTER"},      // 289
    {0x0000FFFF, 0x0000350F, 2,   0,             ArgNone,        ArgNone,       ArgNone,      0x00, "SYSEXIT"},       // 290
    {0x000000FF, 0x000000D6, 1,   0,             ArgNone,        ArgNone,       ArgNone,      0x00, "SALC", RowNo64},          // 291
    {0x0000FFFF, 0x0000F0D9, 2,   0,             ArgImplST0,     ArgNone,       ArgNone,      0x40, "F2XM1"},         // 292
    {0x0000FFFF, 0x0000E0D9, 2,   0,             ArgImplST0,     ArgNone,       ArgNone,      0x40, "FCHS"},          // 293
    {0x0000FFFF, 0x0000E1D9, 2,   0,             ArgImplST0,     ArgNone,       ArgNone,      0x40, "FABS"},          // 294
    {0x0000FFFF, 0x0000E2DB, 2,   0,             ArgNone,        ArgNone,       ArgNone,      0x40, "FCLEX"},         // 295
    {0x0000FFFF, 0x0000E3DB, 2,   0,             ArgNone,        ArgNone,       ArgNone,      0x40, "FINIT"},         // 296
    {0x0000FFFF, 0x0000F6D9, 2,   0,             ArgNone,        ArgNone,       ArgNone,      0x40, "FDECSTP"},       // 297
    {0x0000FFFF, 0x0000F7D9, 2,   0,             ArgNone,        ArgNone,       ArgNone,      0x40, "FINCSTP"},       // 298
    {0x0000FFFF, 0x0000E4D9, 2,   0,             ArgImplST0,     ArgNone,       ArgNone,      0x40, "FTST"},          // 299
    {0x0000FFFF, 0x0000FAD9, 2,   0,             ArgImplST0,     ArgNone,       ArgNone,      0x40, "FSQRT"},         // 300
    {0x0000FFFF, 0x0000FED9, 2,   0,             ArgImplST0,     ArgNone,       ArgNone,      0x40, "FSIN"},          // 301
    {0x0000FFFF, 0x0000FFD9, 2,   0,             ArgImplST0,     ArgNone,       ArgNone,      0x40, "FCOS"},          // 302
    {0x0000FFFF, 0x0000FBD9, 2,   0,             ArgImplST0,     ArgNone,       ArgNone,      0x40, "FSINCOS"},       // 303
    {0x0000FFFF, 0x0000F2D9, 2,   0,             ArgImplST0,     ArgNone,       ArgNone,      0x40, "FPTAN"},         // 304
    {0x0000FFFF, 0x0000F3D9, 2,   0,             ArgImplST0,     ArgImplST1,    ArgNone,      0x40, "FPATAN"},        // 305
    {0x0000FFFF, 0x0000F8D9, 2,   0,             ArgImplST1,     ArgImplST0,    ArgNone,      0x40, "FPREM"},         // 306
    {0x0000FFFF, 0x0000F5D9, 2,   0,             ArgImplST1,     ArgImplST0,    ArgNone,      0x40, "FPREM1"},        // 307
    {0x0000FFFF, 0x0000F1D9, 2,   0,             ArgImplST0,     ArgImplST1,    ArgNone,      0x40, "FYL2X"},         // 308
    {0x0000FFFF, 0x0000F9D9, 2,   0,             ArgImplST0,     ArgImplST1,    ArgNone,      0x40, "FYL2XP1"},       // 309
    {0x0000FFFF, 0x0000FCD9, 2,   0,             ArgImplST0,     ArgNone,       ArgNone,      0x40, "FRNDINT"},       // 310
    {0x0000FFFF, 0x0000E8D9, 2,   0,             ArgNone,        ArgNone,       ArgNone,      0x40, "FLD1"},          // 311
    {0x0000FFFF, 0x0000E9D9, 2,   0,             ArgNone,        ArgNone,       ArgNone,      0x40, "FLDL2T"},        // 312
    {0x0000FFFF, 0x0000EAD9, 2,   0,             ArgNone,        ArgNone,       ArgNone,      0x40, "FLDL2E"},        // 313
    {0x0000FFFF, 0x0000EBD9, 2,   0,             ArgNone,        ArgNone,       ArgNone,      0x40, "FLDPI"},         // 314
    {0x0000FFFF, 0x0000ECD9, 2,   0,             ArgNone,        ArgNone,       ArgNone,      0x40, "FLDLG2"},        // 315
    {0x0000FFFF, 0x0000EDD9, 2,   0,             ArgNone,        ArgNone,       ArgNone,      0x40, "FLDLN2"},        // 316
    {0x0000FFFF, 0x0000EED9, 2,   0,             ArgNone,        ArgNone,       ArgNone,      0x40, "FLDZ"},          // 317
    {0x0000FFFF, 0x0000FDD9, 2,   0,             ArgImplST0,     ArgImplST1,    ArgNone,      0x40, "FSCALE"},        // 318
    {0x0000FFFF, 0x0000D0D9, 2,   0,             ArgNone,        ArgNone,       ArgNone,      0x40, "FNOP"},          // 319
    {0x0000FFFF, 0x0000E0DF, 2,   FlagWord16,    ArgAX,          ArgNone,       ArgNone,      0x40, "FSTSW"},         // 320
    {0x0000FFFF, 0x0000E5D9, 2,   0,             ArgImplST0,     ArgNone,       ArgNone,      0x40, "FXAM"},          // 321
    {0x0000FFFF, 0x0000F4D9, 2,   0,             ArgImplST0,     ArgNone,       ArgNone,      0x40, "FXTRACT"},       // 322
    {0x0000FFFF, 0x0000D9DE, 2,   0,             ArgImplST0,     ArgImplST1,    ArgNone,      0x40, "FCOMPP"},        // 323
    {0x0000FFFF, 0x0000E9DA, 2,   0,             ArgImplST0,     ArgImplST1,    ArgNone,      0x40, "FUCOMPP"},       // 324
    {0x0000F8FF, 0x0000C0DD, 2,   0,             ArgSTi,         ArgNone,       ArgNone,      0x40, "FFREE"},         // 325
    {0x0000F8FF, 0x0000C0DA, 2,   0,             ArgST0,         ArgSTi,        ArgNone,      0x40, "FCMOVB"},        // 326
    {0x0000F8FF, 0x0000C8DA, 2,   0,             ArgST0,         ArgSTi,        ArgNone,      0x40, "FCMOVE"},        // 327
    {0x0000F8FF, 0x0000D0DA, 2,   0,             ArgST0,         ArgSTi,        ArgNone,      0x40, "FCMOVBE"},       // 328
    {0x0000F8FF, 0x0000D8DA, 2,   0,             ArgST0,         ArgSTi,        ArgNone,      0x40, "FCMOVU"},        // 329
    {0x0000F8FF, 0x0000C0DB, 2,   0,             ArgST0,         ArgSTi,        ArgNone,      0x40, "FCMOVNB"},       // 330
    {0x0000F8FF, 0x0000C8DB, 2,   0,             ArgST0,         ArgSTi,        ArgNone,      0x40, "FCMOVNE"},       // 331
    {0x0000F8FF, 0x0000D0DB, 2,   0,             ArgST0,         ArgSTi,        ArgNone,      0x40, "FCMOVNBE"},      // 332
    {0x0000F8FF, 0x0000D8DB, 2,   0,             ArgST0,         ArgSTi,        ArgNone,      0x40, "FCMOVNU"},       // 333
    {0x0000F8FF, 0x0000F0DB, 2,   0,             ArgST0,         ArgSTi,        ArgNone,      0x40, "FCOMI"},         // 334
    {0x0000F8FF, 0x0000F0DF, 2,   0,             ArgST0,         ArgSTi,        ArgNone,      0x40, "FCOMIP"},        // 335
    {0x0000F8FF, 0x0000E8DB, 2,   0,             ArgST0,         ArgSTi,        ArgNone,      0x40, "FUCOMI"},        // 336
    {0x0000F8FF, 0x0000E8DF, 2,   0,             ArgST0,         ArgSTi,        ArgNone,      0x40, "FUCOMIP"},       // 337
    {0x0000F8FF, 0x0000C0D8, 2,   0,             ArgST0,         ArgSTi,        ArgNone,      0x40, "FADD"},          // 338
    {0x0000F8FF, 0x0000C0DC, 2,   0,             ArgSTi,         ArgST0,        ArgNone,      0x40, "FADD"},          // 339
    {0x0000F8FF, 0x0000C0DE, 2,   0,             ArgSTi,         ArgST0,        ArgNone,      0x40, "FADDP"},         // 340
    {0x0000F8FF, 0x0000E0D8, 2,   0,             ArgST0,         ArgSTi,        ArgNone,      0x40, "FSUB"},          // 341
    {0x0000F8FF, 0x0000E8DC, 2,   0,             ArgSTi,         ArgST0,        ArgNone,      0x40, "FSUB"},          // 342
    {0x0000F8FF, 0x0000E8DE, 2,   0,             ArgSTi,         ArgST0,        ArgNone,      0x40, "FSUBP"},         // 343
    {0x0000F8FF, 0x0000E8D8, 2,   0,             ArgST0,         ArgSTi,        ArgNone,      0x40, "FSUBR"},         // 344
    {0x0000F8FF, 0x0000E0DC, 2,   0,             ArgSTi,         ArgST0,        ArgNone,      0x40, "FSUBR"},         // 345
    {0x0000F8FF, 0x0000E0DE, 2,   0,             ArgSTi,         ArgST0,        ArgNone,      0x40, "FSUBRP"},        // 346
    {0x0000F8FF, 0x0000C8D8, 2,   0,             ArgST0,         ArgSTi,        ArgNone,      0x40, "FMUL"},          // 347
    {0x0000F8FF, 0x0000C8DC, 2,   0,             ArgSTi,         ArgST0,        ArgNone,      0x40, "FMUL"},          // 348
    {0x0000F8FF, 0x0000C8DE, 2,   0,             ArgSTi,         ArgST0,        ArgNone,      0x40, "FMULP"},         // 349
    {0x0000F8FF, 0x0000D0D8, 2,   0,             ArgSTi,         ArgImplST0,    ArgNone,      0x40, "FCOM"},          // 350
    {0x0000F8FF, 0x0000D8D8, 2,   0,             ArgSTi,         ArgImplST0,    ArgNone,      0x40, "FCOMP"},         // 351
    {0x0000F8FF, 0x0000E0DD, 2,   0,             ArgSTi,         ArgImplST0,    ArgNone,      0x40, "FUCOM"},         // 352
    {0x0000F8FF, 0x0000E8DD, 2,   0,             ArgSTi,         ArgImplST0,    ArgNone,      0x40, "FUCOMP"},        // 353
    {0x0000F8FF, 0x0000F0D8, 2,   0,             ArgST0,         ArgSTi,        ArgNone,      0x40, "FDIV"},          // 354
    {0x0000F8FF, 0x0000F8DC, 2,   0,             ArgSTi,         ArgST0,        ArgNone,      0x40, "FDIV"},          // 355
    {0x0000F8FF, 0x0000F8DE, 2,   0,             ArgSTi,         ArgST0,        ArgNone,      0x40, "FDIVP"},         // 356
    {0x0000F8FF, 0x0000F8D8, 2,   0,             ArgST0,         ArgSTi,        ArgNone,      0x40, "FDIVR"},         // 357
    {0x0000F8FF, 0x0000F0DC, 2,   0,             ArgSTi,         ArgST0,        ArgNone,      0x40, "FDIVR"},         // 358
    {0x0000F8FF, 0x0000F0DE, 2,   0,             ArgSTi,         ArgST0,        ArgNone,      0x40, "FDIVRP"},        // 359
    {0x0000F8FF, 0x0000C0D9, 2,   0,             ArgSTi,         ArgNone,       ArgNone,      0x40, "FLD"},           // 360
    {0x0000F8FF, 0x0000D0DD, 2,   0,             ArgSTi,         ArgImplST0,    ArgNone,      0x40, "FST"},           // 361
    {0x0000F8FF, 0x0000D8DD, 2,   0,             ArgSTi,         ArgImplST0,    ArgNone,      0x40, "FSTP"},          // 362
    {0x0000F8FF, 0x0000C8D9, 2,   0,             ArgSTi,         ArgImplST0,    ArgNone,      0x40, "FXCH"},          // 363
    {0x000038FF, 0x000000D8, 1,   0,             ArgMemF32,      ArgImplST0,    ArgNone,      0x40, "FADD"},          // 364
    {0x000038FF, 0x000000DC, 1,   0,             ArgMemF64,      ArgImplST0,    ArgNone,      0x40, "FADD"},          // 365
    {0x000038FF, 0x000000DA, 1,   0,             ArgMemI32,      ArgImplST0,    ArgNone,      0x40, "FIADD"},         // 366
    {0x000038FF, 0x000000DE, 1,   0,             ArgMemI16,      ArgImplST0,    ArgNone,      0x40, "FIADD"},         // 367
    {0x000038FF, 0x000020D8, 1,   0,             ArgMemF32,      ArgImplST0,    ArgNone,      0x40, "FSUB"},          // 368
    {0x000038FF, 0x000020DC, 1,   0,             ArgMemF64,      ArgImplST0,    ArgNone,      0x40, "FSUB"},          // 369
    {0x000038FF, 0x000020DA, 1,   0,             ArgMemI32,      ArgImplST0,    ArgNone,      0x40, "FISUB"},         // 370
    {0x000038FF, 0x000020DE, 1,   0,             ArgMemI16,      ArgImplST0,    ArgNone,      0x40, "FISUB"},         // 371
    {0x000038FF, 0x000028D8, 1,   0,             ArgMemF32,      ArgImplST0,    ArgNone,      0x40, "FSUBR"},         // 372
    {0x000038FF, 0x000028DC, 1,   0,             ArgMemF64,      ArgImplST0,    ArgNone,      0x40, "FSUBR"},         // 373
    {0x000038FF, 0x000028DA, 1,   0,             ArgMemI32,      ArgImplST0,    ArgNone,      0x40, "FISUBR"},        // 374
    {0x000038FF, 0x000028DE, 1,   0,             ArgMemI16,      ArgImplST0,    ArgNone,      0x40, "FISUBR"},        // 375
    {0x000038FF, 0x000008D8, 1,   0,             ArgMemF32,      ArgImplST0,    ArgNone,      0x40, "FMUL"},          // 376
    {0x000038FF, 0x000008DC, 1,   0,             ArgMemF64,      ArgImplST0,    ArgNone,      0x40, "FMUL"},          // 377
    {0x000038FF, 0x000008DA, 1,   0,             ArgMemI32,      ArgImplST0,    ArgNone,      0x40, "FIMUL"},         // 378
    {0x000038FF, 0x000008DE, 1,   0,             ArgMemI16,      ArgImplST0,    ArgNone,      0x40, "FIMUL"},         // 379
    {0x000038FF, 0x000010D8, 1,   0,             ArgMemF32,      ArgImplST0,    ArgNone,      0x40, "FCOM"},          // 380
    {0x000038FF, 0x000010DC, 1,   0,             ArgMemF64,      ArgImplST0,    ArgNone,      0x40, "FCOM"},          // 381
    {0x000038FF, 0x000018D8, 1,   0,             ArgMemF32,      ArgImplST0,    ArgNone,      0x40, "FCOMP"},         // 382
    {0x000038FF, 0x000018DC, 1,   0,             ArgMemF64,      ArgImplST0,    ArgNone,      0x40, "FCOMP"},         // 383
    {0x000038FF, 0x000030D8, 1,   0,             ArgMemF32,      ArgImplST0,    ArgNone,      0x40, "FDIV"},          // 384
    {0x000038FF, 0x000030DC, 1,   0,             ArgMemF64,      ArgImplST0,    ArgNone,      0x40, "FDIV"},          // 385
    {0x000038FF, 0x000030DA, 1,   0,             ArgMemI32,      ArgImplST0,    ArgNone,      0x40, "FIDIV"},         // 386
    {0x000038FF, 0x000030DE, 1,   0,             ArgMemI16,      ArgImplST0,    ArgNone,      0x40, "FIDIV"},         // 387
    {0x000038FF, 0x000038D8, 1,   0,             ArgMemF32,      ArgImplST0,    ArgNone,      0x40, "FDIVR"},         // 388
    {0x000038FF, 0x000038DC, 1,   0,             ArgMemF64,      ArgImplST0,    ArgNone,      0x40, "FDIVR"},         // 389
    {0x000038FF, 0x000038DA, 1,   0,             ArgMemI32,      ArgImplST0,    ArgNone,      0x40, "FIDIVR"},        // 390
    {0x000038FF, 0x000038DE, 1,   0,             ArgMemI16,      ArgImplST0,    ArgNone,      0x40, "FIDIVR"},        // 391
    {0x000038FF, 0x000020DF, 1,   0,             ArgMemBcd,      ArgNone,       ArgNone,      0x40, "FBLD"},          // 392
    {0x000038FF, 0x000030DF, 1,   0,             ArgMemBcd,      ArgImplST0,    ArgNone,      0x40, "FBSTP"},         // 393
    {0x000038FF, 0x000010DE, 1,   0,             ArgMemI16,      ArgImplST0,    ArgNone,      0x40, "FICOM"},         // 394
    {0x000038FF, 0x000010DA, 1,   0,             ArgMemI32,      ArgImplST0,    ArgNone,      0x40, "FICOM"},         // 395
    {0x000038FF, 0x000018DE, 1,   0,             ArgMemI16,      ArgImplST0,    ArgNone,      0x40, "FICOMP"},        // 396
    {0x000038FF, 0x000018DA, 1,   0,             ArgMemI32,      ArgImplST0,    ArgNone,      0x40, "FICOMP"},        // 397
    {0x000038FF, 0x000000DF, 1,   0,             ArgMemI16,      ArgNone,       ArgNone,      0x40, "FILD"},          // 398
    {0x000038FF, 0x000000DB, 1,   0,             ArgMemI32,      ArgNone,       ArgNone,      0x40, "FILD"},          // 399
    {0x000038FF, 0x000028DF, 1,   0,             ArgMemI64,      ArgNone,       ArgNone,      0x40, "FILD"},          // 400
    {0x000038FF, 0x000010DF, 1,   0,             ArgMemI16,      ArgImplST0,    ArgNone,      0x40, "FIST"},          // 401
    {0x000038FF, 0x000010DB, 1,   0,             ArgMemI32,      ArgImplST0,    ArgNone,      0x40, "FIST"},          // 402
    {0x000038FF, 0x000018DF, 1,   0,             ArgMemI16,      ArgImplST0,    ArgNone,      0x40, "FISTP"},         // 403
    {0x000038FF, 0x000018DB, 1,   0,             ArgMemI32,      ArgImplST0,    ArgNone,      0x40, "FISTP"},         // 404
    {0x000038FF, 0x000038DF, 1,   0,             ArgMemI64,      ArgImplST0,    ArgNone,      0x40, "FISTP"},         // 405
    {0x000038FF, 0x000000D9, 1,   0,             ArgMemF32,      ArgNone,       ArgNone,      0x40, "FLD"},           // 406
    {0x000038FF, 0x000000DD, 1,   0,             ArgMemF64,      ArgNone,       ArgNone,      0x40, "FLD"},           // 407
    {0x000038FF, 0x000028DB, 1,   0,             ArgMemF80,      ArgNone,       ArgNone,      0x40, "FLD"},           // 408
    {0x000038FF, 0x000010D9, 1,   0,             ArgMemF32,      ArgImplST0,    ArgNone,      0x40, "FST"},           // 409
    {0x000038FF, 0x000010DD, 1,   0,             ArgMemF64,      ArgImplST0,    ArgNone,      0x40, "FST"},           // 410
    {0x000038FF, 0x000018D9, 1,   0,             ArgMemF32,      ArgImplST0,    ArgNone,      0x40, "FSTP"},          // 411
    {0x000038FF, 0x000018DD, 1,   0,             ArgMemF64,      ArgImplST0,    ArgNone,      0x40, "FSTP"},          // 412
    {0x000038FF, 0x000038DB, 1,   0,             ArgMemF80,      ArgImplST0,    ArgNone,      0x40, "FSTP"},          // 413
    {0x000038FF, 0x000028D9, 1,   0,             ArgMemW16,      ArgNone,       ArgNone,      0x40, "FLDCW"},         // 414
    {0x000038FF, 0x000038D9, 1,   0,             ArgMemW16,      ArgNone,       ArgNone,      0x40, "FSTCW"},         // 415
    {0x000038FF, 0x000020D9, 1,   0,             ArgMemEnv,      ArgNone,       ArgNone,      0x40, "FLDENV"},        // 416
    {0x000038FF, 0x000030D9, 1,   0,             ArgMemEnv,      ArgNone,       ArgNone,      0x40, "FSTENV"},        // 417
    {0x000038FF, 0x000020DD, 1,   0,             ArgMemState,    ArgNone,       ArgNone,      0x40, "FRSTOR"},        // 418
    {0x000038FF, 0x000030DD, 1,   0,             ArgMemState,    ArgNone,       ArgNone,      0x40, "FSAVE"},         // 419
    {0x000038FF, 0x000038DD, 1,   0,             ArgMemW16,      ArgNone,       ArgNone,      0x40, "FSTSW"},         // 420
    {0x0038FFFF, 0x0008AE0F, 2,   0,             ArgMemFxState,  ArgNone,       ArgNone,      0x40, "FXRSTOR"},       // 421
    {0x0038FFFF, 0x0000AE0F, 2,   0,             ArgMemFxState,  ArgNone,       ArgNone,      0x40, "FXSAVE"},        // 422
    {0x0000FFFF, 0x0000E0DB, 2,   0,             ArgNone,        ArgNone,       ArgNone,      0x40, "FENI"},          // 423
    {0x0000FFFF, 0x0000E1DB, 2,   0,             ArgNone,        ArgNone,       ArgNone,      0x40, "FDISI"},         // 424
    {0x0000FFFF, 0x0000770F, 2,   0,             ArgNone,        ArgNone,       ArgNone,      0x30, "EMMS"},          // 425
    {0x0000FFFF, 0x00006E0F, 2,   0,             ArgMmx,         ArgRm32,       ArgNone,      0x34, "MOVD", RowWide32},          // 426
    {0x0000FFFF, 0x00007E0F, 2,   0,             ArgRm32,        ArgMmx,        ArgNone,      0x34, "MOVD", RowWide32},          // 427
    {0x0000FFFF, 0x00006F0F, 2,   0,             ArgMmx,         ArgMmxRm,      ArgNone,      0x30, "MOVQ"},          // 428
    {0x0000FFFF, 0x00007F0F, 2,   0,             ArgMmxRm,       ArgMmx,        ArgNone,      0x30, "MOVQ"},          // 429
    {0x0000FFFF, 0x0000630F, 2,   0,             ArgMmx,         ArgMmxRm,      ArgNone,      0x32, "PACKSSWB"},      // 430
    {0x0000FFFF, 0x00006B0F, 2,   0,             ArgMmx,         ArgMmxRm,      ArgNone,      0x34, "PACKSSDW"},      // 431
    {0x0000FFFF, 0x0000670F, 2,   0,             ArgMmx,         ArgMmxRm,      ArgNone,      0x32, "PACKUSWB"},      // 432
    {0x0000FFFF, 0x0000FC0F, 2,   0,             ArgMmx,         ArgMmxRm,      ArgNone,      0x31, "PADDB"},         // 433
    {0x0000FFFF, 0x0000FD0F, 2,   0,             ArgMmx,         ArgMmxRm,      ArgNone,      0x32, "PADDW"},         // 434
    {0x0000FFFF, 0x0000FE0F, 2,   0,             ArgMmx,         ArgMmxRm,      ArgNone,      0x34, "PADDD"},         // 435
    {0x0000FFFF, 0x0000F80F, 2,   0,             ArgMmx,         ArgMmxRm,      ArgNone,      0x31, "PSUBB"},         // 436
    {0x0000FFFF, 0x0000F90F, 2,   0,             ArgMmx,         ArgMmxRm,      ArgNone,      0x32, "PSUBW"},         // 437
    {0x0000FFFF, 0x0000FA0F, 2,   0,             ArgMmx,         ArgMmxRm,      ArgNone,      0x34, "PSUBD"},         // 438
    {0x0000FFFF, 0x0000EC0F, 2,   0,             ArgMmx,         ArgMmxRm,      ArgNone,      0x31, "PADDSB"},        // 439
    {0x0000FFFF, 0x0000ED0F, 2,   0,             ArgMmx,         ArgMmxRm,      ArgNone,      0x32, "PADDSW"},        // 440
    {0x0000FFFF, 0x0000E80F, 2,   0,             ArgMmx,         ArgMmxRm,      ArgNone,      0x31, "PSUBSB"},        // 441
    {0x0000FFFF, 0x0000E90F, 2,   0,             ArgMmx,         ArgMmxRm,      ArgNone,      0x32, "PSUBSW"},        // 442
    {0x0000FFFF, 0x0000DC0F, 2,   0,             ArgMmx,         ArgMmxRm,      ArgNone,      0x31, "PADDUSB"},       // 443
    {0x0000FFFF, 0x0000DD0F, 2,   0,             ArgMmx,         ArgMmxRm,      ArgNone,      0x32, "PADDUSW"},       // 444
    {0x0000FFFF, 0x0000D80F, 2,   0,             ArgMmx,         ArgMmxRm,      ArgNone,      0x31, "PSUBUSB"},       // 445
    {0x0000FFFF, 0x0000D90F, 2,   0,             ArgMmx,         ArgMmxRm,      ArgNone,      0x32, "PSUBUSW"},       // 446
    {0x0000FFFF, 0x0000DB0F, 2,   0,             ArgMmx,         ArgMmxRm,      ArgNone,      0x30, "PAND"},          // 447
    {0x0000FFFF, 0x0000DF0F, 2,   0,             ArgMmx,         ArgMmxRm,      ArgNone,      0x30, "PANDN"},         // 448
    {0x0000FFFF, 0x0000740F, 2,   0,             ArgMmx,         ArgMmxRm,      ArgNone,      0x31, "PCMPEQB"},       // 449
    {0x0000FFFF, 0x0000750F, 2,   0,             ArgMmx,         ArgMmxRm,      ArgNone,      0x32, "PCMPEQW"},       // 450
    {0x0000FFFF, 0x0000760F, 2,   0,             ArgMmx,         ArgMmxRm,      ArgNone,      0x34, "PCMPEQD"},       // 451
    {0x0000FFFF, 0x0000640F, 2,   0,             ArgMmx,         ArgMmxRm,      ArgNone,      0x31, "PCMPGTB"},       // 452
    {0x0000FFFF, 0x0000650F, 2,   0,             ArgMmx,         ArgMmxRm,      ArgNone,      0x32, "PCMPGTW"},       // 453
    {0x0000FFFF, 0x0000660F, 2,   0,             ArgMmx,         ArgMmxRm,      ArgNone,      0x34, "PCMPGTD"},       // 454
    {0x0000FFFF, 0x0000F50F, 2,   0,             ArgMmx,         ArgMmxRm,      ArgNone,      0x32, "PMADDWD"},       // 455
    {0x0000FFFF, 0x0000E50F, 2,   0,             ArgMmx,         ArgMmxRm,      ArgNone,      0x32, "PMULHW"},        // 456
    {0x0000FFFF, 0x0000D50F, 2,   0,             ArgMmx,         ArgMmxRm,      ArgNone,      0x32, "PMULLW"},        // 457
    {0x0000FFFF, 0x0000EB0F, 2,   0,             ArgMmx,         ArgMmxRm,      ArgNone,      0x30, "POR"},           // 458
    {0x0000FFFF, 0x0000F10F, 2,   0,             ArgMmx,         ArgMmxRm,      ArgNone,      0x32, "PSLLW"},         // 459
    {0x0038FFFF, 0x0030710F, 2,   0,             ArgMmxInRm,    ArgImm8,       ArgNone,      0x32, "PSLLW"},         // 460: register only
    {0x0000FFFF, 0x0000F20F, 2,   0,             ArgMmx,         ArgMmxRm,      ArgNone,      0x34, "PSLLD"},         // 461
    {0x0038FFFF, 0x0030720F, 2,   0,             ArgMmxInRm,    ArgImm8,       ArgNone,      0x34, "PSLLD"},         // 462: register only
    {0x0000FFFF, 0x0000F30F, 2,   0,             ArgMmx,         ArgMmxRm,      ArgNone,      0x30, "PSLLQ"},         // 463
    {0x0038FFFF, 0x0030730F, 2,   0,             ArgMmxInRm,    ArgImm8,       ArgNone,      0x30, "PSLLQ"},         // 464: register only
    {0x0000FFFF, 0x0000E10F, 2,   0,             ArgMmx,         ArgMmxRm,      ArgNone,      0x32, "PSRAW"},         // 465
    {0x0038FFFF, 0x0020710F, 2,   0,             ArgMmxInRm,    ArgImm8,       ArgNone,      0x32, "PSRAW"},         // 466: register only
    {0x0000FFFF, 0x0000E20F, 2,   0,             ArgMmx,         ArgMmxRm,      ArgNone,      0x34, "PSRAD"},         // 467
    {0x0038FFFF, 0x0020720F, 2,   0,             ArgMmxInRm,    ArgImm8,       ArgNone,      0x34, "PSRAD"},         // 468: register only
    {0x0000FFFF, 0x0000D10F, 2,   0,             ArgMmx,         ArgMmxRm,      ArgNone,      0x32, "PSRLW"},         // 469
    {0x0038FFFF, 0x0010710F, 2,   0,             ArgMmxInRm,    ArgImm8,       ArgNone,      0x32, "PSRLW"},         // 470: register only
    {0x0000FFFF, 0x0000D20F, 2,   0,             ArgMmx,         ArgMmxRm,      ArgNone,      0x34, "PSRLD"},         // 471
    {0x0038FFFF, 0x0010720F, 2,   0,             ArgMmxInRm,    ArgImm8,       ArgNone,      0x34, "PSRLD"},         // 472: register only
    {0x0000FFFF, 0x0000D30F, 2,   0,             ArgMmx,         ArgMmxRm,      ArgNone,      0x30, "PSRLQ"},         // 473
    {0x0038FFFF, 0x0010730F, 2,   0,             ArgMmxInRm,    ArgImm8,       ArgNone,      0x30, "PSRLQ"},         // 474: register only
    {0x0000FFFF, 0x0000680F, 2,   0,             ArgMmx,         ArgMmxRm,      ArgNone,      0x31, "PUNPCKHBW"},     // 475
    {0x0000FFFF, 0x0000690F, 2,   0,             ArgMmx,         ArgMmxRm,      ArgNone,      0x32, "PUNPCKHWD"},     // 476
    {0x0000FFFF, 0x00006A0F, 2,   0,             ArgMmx,         ArgMmxRm,      ArgNone,      0x34, "PUNPCKHDQ"},     // 477
    {0x0000FFFF, 0x0000600F, 2,   0,             ArgMmx,         ArgMmxRm,      ArgNone,      0x31, "PUNPCKLBW"},     // 478
    {0x0000FFFF, 0x0000610F, 2,   0,             ArgMmx,         ArgMmxRm,      ArgNone,      0x32, "PUNPCKLWD"},     // 479
    {0x0000FFFF, 0x0000620F, 2,   0,             ArgMmx,         ArgMmxRm,      ArgNone,      0x34, "PUNPCKLDQ"},     // 480
    {0x0000FFFF, 0x0000EF0F, 2,   0,             ArgMmx,         ArgMmxRm,      ArgNone,      0x30, "PXOR"},          // 481
    {0x0000FFFF, 0x00000E0F, 2,   0,             ArgNone,        ArgNone,       ArgNone,      0x30, "FEMMS"},         // 482
    {0x0038FFFF, 0x00000D0F, 2,   0,             ArgMemI64,      ArgNone,       ArgNone,      0x30, "PREFETCH"},      // 483
    {0x0038FFFF, 0x00080D0F, 2,   0,             ArgMemI64,      ArgNone,       ArgNone,      0x30, "PREFETCHW"},     // 484
    {0x0000FFFF, 0x0000F70F, 2,   0,             ArgMmx,         ArgMmxInRm,    ArgImplDest,  0x31, "MASKMOVQ"},      // 485
    {0x0000FFFF, 0x0000E70F, 2,   0,             ArgMemI64,      ArgMmx,        ArgNone,      0x30, "MOVNTQ"},        // 486
    {0x0000FFFF, 0x0000E00F, 2,   0,             ArgMmx,         ArgMmxRm,      ArgNone,      0x31, "PAVGB"},         // 487
    {0x0000FFFF, 0x0000E30F, 2,   0,             ArgMmx,         ArgMmxRm,      ArgNone,      0x32, "PAVGW"},         // 488
    // PEXTRW puts the general register into the reg field and the MMX register into r/m.
    {0x0000FFFF, 0x0000C50F, 2,   0,             ArgReg32,       ArgMmxInRm,    ArgImm8,      0x32, "PEXTRW"},        // 489
    {0x0000FFFF, 0x0000C40F, 2,   0,             ArgMmx,         ArgRm16,       ArgImm8,      0x32, "PINSRW"},        // 490
    {0x0000FFFF, 0x0000EE0F, 2,   0,             ArgMmx,         ArgMmxRm,      ArgNone,      0x32, "PMAXSW"},        // 491
    {0x0000FFFF, 0x0000DE0F, 2,   0,             ArgMmx,         ArgMmxRm,      ArgNone,      0x31, "PMAXUB"},        // 492
    {0x0000FFFF, 0x0000EA0F, 2,   0,             ArgMmx,         ArgMmxRm,      ArgNone,      0x32, "PMINSW"},        // 493
    {0x0000FFFF, 0x0000DA0F, 2,   0,             ArgMmx,         ArgMmxRm,      ArgNone,      0x31, "PMINUB"},        // 494
    {0x0000FFFF, 0x0000D70F, 2,   0,             ArgReg32,       ArgMmxInRm,    ArgNone,      0x31, "PMOVMSKB"},      // 495
    {0x0000FFFF, 0x0000E40F, 2,   0,             ArgMmx,         ArgMmxRm,      ArgNone,      0x32, "PMULHUW"},       // 496
    {0x0038FFFF, 0x0000180F, 2,   0,             ArgMemI64,      ArgNone,       ArgNone,      0x30, "PREFETCHNTA"},   // 497
    {0x0038FFFF, 0x0008180F, 2,   0,             ArgMemI64,      ArgNone,       ArgNone,      0x30, "PREFETCHT0"},    // 498
    {0x0038FFFF, 0x0010180F, 2,   0,             ArgMemI64,      ArgNone,       ArgNone,      0x30, "PREFETCHT1"},    // 499
    {0x0038FFFF, 0x0018180F, 2,   0,             ArgMemI64,      ArgNone,       ArgNone,      0x30, "PREFETCHT2"},    // 500
    {0x0000FFFF, 0x0000F60F, 2,   0,             ArgMmx,         ArgMmxRm,      ArgNone,      0x31, "PSADBW"},        // 501
    {0x0000FFFF, 0x0000700F, 2,   0,             ArgMmx,         ArgMmxRm,      ArgImm8,      0x32, "PSHUFW"},        // 502
    {0x00FFFFFF, 0x00F8AE0F, 3,   0,             ArgNone,        ArgNone,       ArgNone,      0x30, "SFENCE"},        // 503
    {0x0000FFFF, 0x00BF0F0F, 2,   0,             ArgMmx,         ArgMmxRm,      ArgNone,      0xE1, "PAVGUSB"},       // 504
    {0x0000FFFF, 0x009E0F0F, 2,   0,             Arg3DNow,       Arg3DNowRm,    ArgNone,      0xE4, "PFADD"},         // 505
    {0x0000FFFF, 0x009A0F0F, 2,   0,             Arg3DNow,       Arg3DNowRm,    ArgNone,      0xE4, "PFSUB"},         // 506
    {0x0000FFFF, 0x00AA0F0F, 2,   0,             Arg3DNow,       Arg3DNowRm,    ArgNone,      0xE4, "PFSUBR"},        // 507
    {0x0000FFFF, 0x00AE0F0F, 2,   0,             Arg3DNow,       Arg3DNowRm,    ArgNone,      0xE4, "PFACC"},         // 508
    {0x0000FFFF, 0x00900F0F, 2,   0,             ArgMmx,         Arg3DNowRm,    ArgNone,      0xE4, "PFCMPGE"},       // 509
    {0x0000FFFF, 0x00A00F0F, 2,   0,             ArgMmx,         Arg3DNowRm,    ArgNone,      0xE4, "PFCMPGT"},       // 510
    {0x0000FFFF, 0x00B00F0F, 2,   0,             ArgMmx,         Arg3DNowRm,    ArgNone,      0xE4, "PFCMPEQ"},       // 511
    {0x0000FFFF, 0x00940F0F, 2,   0,             Arg3DNow,       Arg3DNowRm,    ArgNone,      0xE4, "PFMIN"},         // 512
    {0x0000FFFF, 0x00A40F0F, 2,   0,             Arg3DNow,       Arg3DNowRm,    ArgNone,      0xE4, "PFMAX"},         // 513
    {0x0000FFFF, 0x000D0F0F, 2,   0,             Arg3DNow,       ArgMmxRm,      ArgNone,      0xE4, "PI2FD"},         // 514
    {0x0000FFFF, 0x001D0F0F, 2,   0,             ArgMmx,         Arg3DNowRm,    ArgNone,      0xE4, "PF2ID"},         // 515
    {0x0000FFFF, 0x00960F0F, 2,   0,             Arg3DNow,       Arg3DNowRm,    ArgNone,      0xE4, "PFRCP"},         // 516
    {0x0000FFFF, 0x00970F0F, 2,   0,             Arg3DNow,       Arg3DNowRm,    ArgNone,      0xE4, "PFRSQRT"},       // 517
    {0x0000FFFF, 0x00B40F0F, 2,   0,             Arg3DNow,       Arg3DNowRm,    ArgNone,      0xE4, "PFMUL"},         // 518
    {0x0000FFFF, 0x00A60F0F, 2,   0,             Arg3DNow,       Arg3DNowRm,    ArgNone,      0xE4, "PFRCPIT1"},      // 519
    {0x0000FFFF, 0x00A70F0F, 2,   0,             Arg3DNow,       Arg3DNowRm,    ArgNone,      0xE4, "PFRSQIT1"},      // 520
    {0x0000FFFF, 0x00B60F0F, 2,   0,             Arg3DNow,       Arg3DNowRm,    ArgNone,      0xE4, "PFRCPIT2"},      // 521
    {0x0000FFFF, 0x00B70F0F, 2,   0,             ArgMmx,         ArgMmxRm,      ArgNone,      0xE2, "PMULHRW"},       // 522
    {0x0000FFFF, 0x001C0F0F, 2,   0,             ArgMmx,         Arg3DNowRm,    ArgNone,      0xE4, "PF2IW"},         // 523
    {0x0000FFFF, 0x008A0F0F, 2,   0,             Arg3DNow,       Arg3DNowRm,    ArgNone,      0xE4, "PFNACC"},        // 524
    {0x0000FFFF, 0x008E0F0F, 2,   0,             Arg3DNow,       Arg3DNowRm,    ArgNone,      0xE4, "PFPNACC"},       // 525
    {0x0000FFFF, 0x000C0F0F, 2,   0,             Arg3DNow,       ArgMmxRm,      ArgNone,      0xE4, "PI2FW"},         // 526
    {0x0000FFFF, 0x00BB0F0F, 2,   0,             Arg3DNow,       Arg3DNowRm,    ArgNone,      0xE4, "PSWAPD"},        // 527
    {0x000000FF, 0x000000A6, 1,   0,             ArgNone,        ArgNone,       ArgNone,      0x00, "CMPSB"},         // 528
    {0x0000FFFF, 0x0000A766, 2,   0,             ArgNone,        ArgNone,       ArgNone,      0x00, "CMPSW"},         // 529
    {0x000000FF, 0x000000A7, 1,   0,             ArgNone,        ArgNone,       ArgNone,      0x00, "CMPSD"},         // 530
    {0x000000FF, 0x000000AC, 1,   0,             ArgNone,        ArgNone,       ArgNone,      0x00, "LODSB"},         // 531
    {0x0000FFFF, 0x0000AD66, 2,   0,             ArgNone,        ArgNone,       ArgNone,      0x00, "LODSW"},         // 532
    {0x000000FF, 0x000000AD, 1,   0,             ArgNone,        ArgNone,       ArgNone,      0x00, "LODSD"},         // 533
    {0x000000FF, 0x000000A4, 1,   0,             ArgNone,        ArgNone,       ArgNone,      0x00, "MOVSB"},         // 534
    {0x0000FFFF, 0x0000A566, 2,   0,             ArgNone,        ArgNone,       ArgNone,      0x00, "MOVSW"},         // 535
    {0x000000FF, 0x000000A5, 1,   0,             ArgNone,        ArgNone,       ArgNone,      0x00, "MOVSD"},         // 536
    {0x000000FF, 0x000000AE, 1,   0,             ArgNone,        ArgNone,       ArgNone,      0x00, "SCASB"},         // 537
    {0x0000FFFF, 0x0000AF66, 2,   0,             ArgNone,        ArgNone,       ArgNone,      0x00, "SCASW"},         // 538
    {0x000000FF, 0x000000AF, 1,   0,             ArgNone,        ArgNone,       ArgNone,      0x00, "SCASD"},         // 539
    {0x000000FF, 0x000000AA, 1,   0,             ArgNone,        ArgNone,       ArgNone,      0x00, "STOSB"},         // 540
    {0x0000FFFF, 0x0000AB66, 2,   0,             ArgNone,        ArgNone,       ArgNone,      0x00, "STOSW"},         // 541
    {0x000000FF, 0x000000AB, 1,   0,             ArgNone,        ArgNone,       ArgNone,      0x00, "STOSD"},         // 542
    {0x0000FFFF, 0x0000A4F3, 1,   0,             ArgNone,        ArgNone,       ArgNone,      0xB0, "REP MOVSB"},     // 543
    {0x00FFFFFF, 0x00A5F366, 2,   0,             ArgNone,        ArgNone,       ArgNone,      0xB0, "REP MOVSW"},     // 544
    {0x0000FFFF, 0x0000A5F3, 1,   0,             ArgNone,        ArgNone,       ArgNone,      0xB0, "REP MOVSD"},     // 545
    {0x0000FFFF, 0x0000ACF3, 1,   0,             ArgNone,        ArgNone,       ArgNone,      0xB0, "REP LODSB"},     // 546
    {0x00FFFFFF, 0x00ADF366, 2,   0,             ArgNone,        ArgNone,       ArgNone,      0xB0, "REP LODSW"},     // 547
    {0x0000FFFF, 0x0000ADF3, 1,   0,             ArgNone,        ArgNone,       ArgNone,      0xB0, "REP LODSD"},     // 548
    {0x0000FFFF, 0x0000AAF3, 1,   0,             ArgNone,        ArgNone,       ArgNone,      0xB0, "REP STOSB"},     // 549
    {0x00FFFFFF, 0x00ABF366, 2,   0,             ArgNone,        ArgNone,       ArgNone,      0xB0, "REP STOSW"},     // 550
    {0x0000FFFF, 0x0000ABF3, 1,   0,             ArgNone,        ArgNone,       ArgNone,      0xB0, "REP STOSD"},     // 551
    {0x0000FFFF, 0x0000A6F3, 1,   0,             ArgNone,        ArgNone,       ArgNone,      0xB0, "REPE CMPSB"},    // 552
    {0x00FFFFFF, 0x00A7F366, 2,   0,             ArgNone,        ArgNone,       ArgNone,      0xB0, "REPE CMPSW"},    // 553
    {0x0000FFFF, 0x0000A7F3, 1,   0,             ArgNone,        ArgNone,       ArgNone,      0xB0, "REPE CMPSD"},    // 554
    {0x0000FFFF, 0x0000AEF3, 1,   0,             ArgNone,        ArgNone,       ArgNone,      0xB0, "REPE SCASB"},    // 555
    {0x00FFFFFF, 0x00AFF366, 2,   0,             ArgNone,        ArgNone,       ArgNone,      0xB0, "REPE SCASW"},    // 556
    {0x0000FFFF, 0x0000AFF3, 1,   0,             ArgNone,        ArgNone,       ArgNone,      0xB0, "REPE SCASD"},    // 557
    {0x0000FFFF, 0x0000A6F2, 1,   0,             ArgNone,        ArgNone,       ArgNone,      0xB0, "REPNE CMPSB"},   // 558
    {0x00FFFFFF, 0x00A7F266, 2,   0,             ArgNone,        ArgNone,       ArgNone,      0xB0, "REPNE CMPSW"},   // 559
    {0x0000FFFF, 0x0000A7F2, 1,   0,             ArgNone,        ArgNone,       ArgNone,      0xB0, "REPNE CMPSD"},   // 560
    {0x0000FFFF, 0x0000AEF2, 1,   0,             ArgNone,        ArgNone,       ArgNone,      0xB0, "REPNE SCASB"},   // 561
    {0x00FFFFFF, 0x00AFF266, 2,   0,             ArgNone,        ArgNone,       ArgNone,      0xB0, "REPNE SCASW"},   // 562
    {0x0000FFFF, 0x0000AFF2, 1,   0,             ArgNone,        ArgNone,       ArgNone,      0xB0, "REPNE SCASD"},   // 563
    {0x000000FF, 0x0000006C, 1,   0,             ArgNone,        ArgNone,       ArgNone,      0x00, "INSB"},          // 564
    {0x0000FFFF, 0x00006D66, 2,   0,             ArgNone,        ArgNone,       ArgNone,      0x00, "INSW"},          // 565
    {0x000000FF, 0x0000006D, 1,   0,             ArgNone,        ArgNone,       ArgNone,      0x00, "INSD"},          // 566
    {0x000000FF, 0x0000006E, 1,   0,             ArgNone,        ArgNone,       ArgNone,      0x00, "OUTSB"},         // 567
    {0x0000FFFF, 0x00006F66, 2,   0,             ArgNone,        ArgNone,       ArgNone,      0x00, "OUTSW"},         // 568
    {0x000000FF, 0x0000006F, 1,   0,             ArgNone,        ArgNone,       ArgNone,      0x00, "OUTSD"},         // 569
    {0x0000FFFF, 0x00006CF3, 1,   0,             ArgNone,        ArgNone,       ArgNone,      0xB0, "REP INSB"},      // 570
    {0x00FFFFFF, 0x006DF366, 2,   0,             ArgNone,        ArgNone,       ArgNone,      0xB0, "REP INSW"},      // 571
    {0x0000FFFF, 0x00006DF3, 1,   0,             ArgNone,        ArgNone,       ArgNone,      0xB0, "REP INSD"},      // 572
    {0x0000FFFF, 0x00006EF3, 1,   0,             ArgNone,        ArgNone,       ArgNone,      0xB0, "REP OUTSB"},     // 573
    {0x00FFFFFF, 0x006FF366, 2,   0,             ArgNone,        ArgNone,       ArgNone,      0xB0, "REP OUTSW"},     // 574
    {0x0000FFFF, 0x00006FF3, 1,   0,             ArgNone,        ArgNone,       ArgNone,      0xB0, "REP OUTSD"},     // 575
    {0x000000FF, 0x000000E1, 1,   0,             ArgJumpShort,   ArgNone,       ArgNone,      0x60, "$LOOP*Z"},       // 576
    {0x000000FF, 0x000000E0, 1,   0,             ArgJumpShort,   ArgNone,       ArgNone,      0x60, "$LOOP*NZ"},      // 577
    {0x000000FF, 0x0000009B, 1,   0,             ArgNone,        ArgNone,       ArgNone,      0x40, "FWAIT"},         // 578
    {0x000000FF, 0x000000D7, 1,   0,             ArgNone,        ArgNone,       ArgNone,      0x00, "XLATB"},         // 579
    {0x0000FFFF, 0x0000C40F, 2,   0,             ArgMmx,         ArgReg32InRm,  ArgImm8,      0x32, "PINSRW"},        // 580
    {0x0000FFFF, 0x000020CD, 2,   0,             ArgImmService,  ArgNone,       ArgNone,      0x70, "VxDCall"},       // 581
    {0x000000F0, 0x00000070, 1,   0,             ArgJumpShort,   ArgNone,       ArgNone,      0x60, "JCC"},           // 582
    {0x0000F0FF, 0x0000800F, 2,   0,             ArgJumpNear,    ArgNone,       ArgNone,      0x60, "JCC"},           // 583
    {0x0000F0FF, 0x0000900F, 2,   0,             ArgRm8,         ArgNone,       ArgNone,      0x00, "SETCC"},         // 584
    {0x0000F0FF, 0x0000400F, 2,   0,             ArgReg,         ArgRm,         ArgNone,      0x00, "CMOVCC"},        // 585

    // Rows 586 on extend the instruction set. They stand behind the first 585 so that every line
    // those accept keeps its bytes; where a new row shares a mnemonic with an old one, the old one is
    // tried first.
    //
    // The engines' spellings of encodings the rows above already have. Condition codes: every alias of
    // the processor manual (JAE/JNAE, SETAE/SETNAE, CMOVAE/CMOVNAE); short forms before near ones.
    {0x000000FF, 0x00000073, 1,   0,             ArgJumpShort,   ArgNone,       ArgNone,      0x60, "JAE"},           // 586
    {0x000000FF, 0x00000072, 1,   0,             ArgJumpShort,   ArgNone,       ArgNone,      0x60, "JNAE"},          // 587
    {0x0000FFFF, 0x0000830F, 2,   0,             ArgJumpNear,    ArgNone,       ArgNone,      0x60, "JAE"},           // 588
    {0x0000FFFF, 0x0000820F, 2,   0,             ArgJumpNear,    ArgNone,       ArgNone,      0x60, "JNAE"},          // 589
    {0x0000FFFF, 0x0000930F, 2,   0,             ArgRm8,         ArgNone,       ArgNone,      0x00, "SETAE"},         // 590
    {0x0000FFFF, 0x0000920F, 2,   0,             ArgRm8,         ArgNone,       ArgNone,      0x00, "SETNAE"},        // 591
    {0x0000FFFF, 0x0000430F, 2,   0,             ArgReg,         ArgRm,         ArgNone,      0x00, "CMOVAE"},        // 592
    {0x0000FFFF, 0x0000420F, 2,   0,             ArgReg,         ArgRm,         ArgNone,      0x00, "CMOVNAE"},       // 593

    // SAL is SHL: the same three forms in the order of SHL's rows (46, 91, 98).
    {0x000038FE, 0x000020C0, 1,   FlagW,         ArgRm,          ArgCount8,     ArgNone,      0x01, "SAL"},           // 594
    {0x000038FE, 0x000020D0, 1,   FlagW,         ArgRm,          ArgOne,        ArgNone,      0x01, "SAL"},           // 595
    {0x000038FE, 0x000020D2, 1,   FlagW,         ArgRm,          ArgCL,         ArgNone,      0x01, "SAL"},           // 596

    // RET with a count, as RETN has it (row 30).
    {0x000000FF, 0x000000C2, 1,   0,             ArgImm16,       ArgImplRet,    ArgNone,      0x80, "RET"},           // 597

    // The FPU control forms without WAIT under their FN names: rows 296, 297, 320, 414, 415, 417,
    // 419, 420, 423 and 424 already encode them so.
    {0x0000FFFF, 0x0000E2DB, 2,   0,             ArgNone,        ArgNone,       ArgNone,      0x40, "FNCLEX"},        // 598
    {0x0000FFFF, 0x0000E3DB, 2,   0,             ArgNone,        ArgNone,       ArgNone,      0x40, "FNINIT"},        // 599
    {0x0000FFFF, 0x0000E0DF, 2,   FlagWord16,    ArgAX,          ArgNone,       ArgNone,      0x40, "FNSTSW"},        // 600
    {0x000038FF, 0x000038DD, 1,   0,             ArgMemW16,      ArgNone,       ArgNone,      0x40, "FNSTSW"},        // 601
    {0x000038FF, 0x000038D9, 1,   0,             ArgMemW16,      ArgNone,       ArgNone,      0x40, "FNSTCW"},        // 602
    {0x000038FF, 0x000030D9, 1,   0,             ArgMemEnv,      ArgNone,       ArgNone,      0x40, "FNSTENV"},       // 603
    {0x000038FF, 0x000030DD, 1,   0,             ArgMemState,    ArgNone,       ArgNone,      0x40, "FNSAVE"},        // 604
    {0x0000FFFF, 0x0000E0DB, 2,   0,             ArgNone,        ArgNone,       ArgNone,      0x40, "FNENI"},         // 605
    {0x0000FFFF, 0x0000E1DB, 2,   0,             ArgNone,        ArgNone,       ArgNone,      0x40, "FNDISI"},        // 606

    // FPU register forms as the engines write them: one operand ST(i) with ST0 implied, and no
    // operand at all for the ST1 forms.
    {0x0000F8FF, 0x0000C0D8, 2,   0,             ArgSTi,         ArgImplST0,    ArgNone,      0x40, "FADD"},          // 607
    {0x0000F8FF, 0x0000C8D8, 2,   0,             ArgSTi,         ArgImplST0,    ArgNone,      0x40, "FMUL"},          // 608
    {0x0000F8FF, 0x0000E0D8, 2,   0,             ArgSTi,         ArgImplST0,    ArgNone,      0x40, "FSUB"},          // 609
    {0x0000F8FF, 0x0000E8D8, 2,   0,             ArgSTi,         ArgImplST0,    ArgNone,      0x40, "FSUBR"},         // 610
    {0x0000F8FF, 0x0000F0D8, 2,   0,             ArgSTi,         ArgImplST0,    ArgNone,      0x40, "FDIV"},          // 611
    {0x0000F8FF, 0x0000F8D8, 2,   0,             ArgSTi,         ArgImplST0,    ArgNone,      0x40, "FDIVR"},         // 612
    {0x0000F8FF, 0x0000C0DE, 2,   0,             ArgSTi,         ArgImplST0,    ArgNone,      0x40, "FADDP"},         // 613
    {0x0000F8FF, 0x0000C8DE, 2,   0,             ArgSTi,         ArgImplST0,    ArgNone,      0x40, "FMULP"},         // 614
    {0x0000F8FF, 0x0000E8DE, 2,   0,             ArgSTi,         ArgImplST0,    ArgNone,      0x40, "FSUBP"},         // 615
    {0x0000F8FF, 0x0000E0DE, 2,   0,             ArgSTi,         ArgImplST0,    ArgNone,      0x40, "FSUBRP"},        // 616
    {0x0000F8FF, 0x0000F8DE, 2,   0,             ArgSTi,         ArgImplST0,    ArgNone,      0x40, "FDIVP"},         // 617
    {0x0000F8FF, 0x0000F0DE, 2,   0,             ArgSTi,         ArgImplST0,    ArgNone,      0x40, "FDIVRP"},        // 618
    {0x0000F8FF, 0x0000F0DB, 2,   0,             ArgSTi,         ArgImplST0,    ArgNone,      0x40, "FCOMI"},         // 619
    {0x0000F8FF, 0x0000F0DF, 2,   0,             ArgSTi,         ArgImplST0,    ArgNone,      0x40, "FCOMIP"},        // 620
    {0x0000F8FF, 0x0000E8DB, 2,   0,             ArgSTi,         ArgImplST0,    ArgNone,      0x40, "FUCOMI"},        // 621
    {0x0000F8FF, 0x0000E8DF, 2,   0,             ArgSTi,         ArgImplST0,    ArgNone,      0x40, "FUCOMIP"},       // 622
    {0x0000F8FF, 0x0000C0DA, 2,   0,             ArgSTi,         ArgImplST0,    ArgNone,      0x40, "FCMOVB"},        // 623
    {0x0000F8FF, 0x0000C8DA, 2,   0,             ArgSTi,         ArgImplST0,    ArgNone,      0x40, "FCMOVE"},        // 624
    {0x0000F8FF, 0x0000D0DA, 2,   0,             ArgSTi,         ArgImplST0,    ArgNone,      0x40, "FCMOVBE"},       // 625
    {0x0000F8FF, 0x0000D8DA, 2,   0,             ArgSTi,         ArgImplST0,    ArgNone,      0x40, "FCMOVU"},        // 626
    {0x0000F8FF, 0x0000C0DB, 2,   0,             ArgSTi,         ArgImplST0,    ArgNone,      0x40, "FCMOVNB"},       // 627
    {0x0000F8FF, 0x0000C8DB, 2,   0,             ArgSTi,         ArgImplST0,    ArgNone,      0x40, "FCMOVNE"},       // 628
    {0x0000F8FF, 0x0000D0DB, 2,   0,             ArgSTi,         ArgImplST0,    ArgNone,      0x40, "FCMOVNBE"},      // 629
    {0x0000F8FF, 0x0000D8DB, 2,   0,             ArgSTi,         ArgImplST0,    ArgNone,      0x40, "FCMOVNU"},       // 630
    {0x0000FFFF, 0x0000C1DE, 2,   0,             ArgImplST1,     ArgImplST0,    ArgNone,      0x40, "FADDP"},         // 631
    {0x0000FFFF, 0x0000C9DE, 2,   0,             ArgImplST1,     ArgImplST0,    ArgNone,      0x40, "FMULP"},         // 632
    {0x0000FFFF, 0x0000E9DE, 2,   0,             ArgImplST1,     ArgImplST0,    ArgNone,      0x40, "FSUBP"},         // 633
    {0x0000FFFF, 0x0000E1DE, 2,   0,             ArgImplST1,     ArgImplST0,    ArgNone,      0x40, "FSUBRP"},        // 634
    {0x0000FFFF, 0x0000F9DE, 2,   0,             ArgImplST1,     ArgImplST0,    ArgNone,      0x40, "FDIVP"},         // 635
    {0x0000FFFF, 0x0000F1DE, 2,   0,             ArgImplST1,     ArgImplST0,    ArgNone,      0x40, "FDIVRP"},        // 636
    {0x0000FFFF, 0x0000C9D9, 2,   0,             ArgImplST1,     ArgImplST0,    ArgNone,      0x40, "FXCH"},          // 637
    {0x0000FFFF, 0x0000D1D8, 2,   0,             ArgImplST1,     ArgImplST0,    ArgNone,      0x40, "FCOM"},          // 638
    {0x0000FFFF, 0x0000D9D8, 2,   0,             ArgImplST1,     ArgImplST0,    ArgNone,      0x40, "FCOMP"},         // 639
    {0x0000FFFF, 0x0000E1DD, 2,   0,             ArgImplST1,     ArgImplST0,    ArgNone,      0x40, "FUCOM"},         // 640
    {0x0000FFFF, 0x0000E9DD, 2,   0,             ArgImplST1,     ArgImplST0,    ArgNone,      0x40, "FUCOMP"},        // 641
    {0x0000FFFF, 0x0000F1DB, 2,   0,             ArgImplST1,     ArgImplST0,    ArgNone,      0x40, "FCOMI"},         // 642
    {0x0000FFFF, 0x0000F1DF, 2,   0,             ArgImplST1,     ArgImplST0,    ArgNone,      0x40, "FCOMIP"},        // 643
    {0x0000FFFF, 0x0000E9DB, 2,   0,             ArgImplST1,     ArgImplST0,    ArgNone,      0x40, "FUCOMI"},        // 644
    {0x0000FFFF, 0x0000E9DF, 2,   0,             ArgImplST1,     ArgImplST0,    ArgNone,      0x40, "FUCOMIP"},       // 645

    // MOV between a segment register and a 32-bit general register, as 8E /r and 8C /r read
    // without a 66 prefix.
    {0x000000FF, 0x0000008E, 1,   FlagWord16,    ArgSeg,         ArgReg32InRm,  ArgNone,      0x08, "MOV"},           // 646
    {0x000000FF, 0x0000008C, 1,   FlagWord16,    ArgReg32InRm,   ArgSeg,        ArgNone,      0x08, "MOV"},           // 647

    // String instructions with the operands one engine writes out: sizes come from the operands.
    {0x000000FE, 0x000000A4, 1,   FlagW | FlagSizeByName, ArgStrDst,      ArgStrSrc,     ArgNone,      0x00, "MOVSB"},         // 648
    {0x000000FE, 0x000000A4, 1,   FlagW | FlagSizeByName, ArgStrDst,      ArgStrSrc,     ArgNone,      0x00, "MOVSW"},         // 649
    {0x000000FE, 0x000000A4, 1,   FlagW | FlagSizeByName, ArgStrDst,      ArgStrSrc,     ArgNone,      0x00, "MOVSD"},         // 650
    {0x0000FEFF, 0x0000A4F3, 1,   FlagW | FlagSizeByName, ArgStrDst,      ArgStrSrc,     ArgImplCount, 0xB0, "REP MOVSB"},     // 651
    {0x0000FEFF, 0x0000A4F3, 1,   FlagW | FlagSizeByName, ArgStrDst,      ArgStrSrc,     ArgImplCount, 0xB0, "REP MOVSW"},     // 652
    {0x0000FEFF, 0x0000A4F3, 1,   FlagW | FlagSizeByName, ArgStrDst,      ArgStrSrc,     ArgImplCount, 0xB0, "REP MOVSD"},     // 653
    {0x000000FE, 0x000000AA, 1,   FlagW | FlagSizeByName, ArgStrDst,      ArgAcc,        ArgNone,      0x00, "STOSB"},         // 654
    {0x000000FE, 0x000000AA, 1,   FlagW | FlagSizeByName, ArgStrDst,      ArgAcc,        ArgNone,      0x00, "STOSW"},         // 655
    {0x000000FE, 0x000000AA, 1,   FlagW | FlagSizeByName, ArgStrDst,      ArgAcc,        ArgNone,      0x00, "STOSD"},         // 656
    {0x0000FEFF, 0x0000AAF3, 1,   FlagW | FlagSizeByName, ArgStrDst,      ArgAcc,        ArgImplCount, 0xB0, "REP STOSB"},     // 657
    {0x0000FEFF, 0x0000AAF3, 1,   FlagW | FlagSizeByName, ArgStrDst,      ArgAcc,        ArgImplCount, 0xB0, "REP STOSW"},     // 658
    {0x0000FEFF, 0x0000AAF3, 1,   FlagW | FlagSizeByName, ArgStrDst,      ArgAcc,        ArgImplCount, 0xB0, "REP STOSD"},     // 659
    {0x000000FE, 0x000000AC, 1,   FlagW | FlagSizeByName, ArgAcc,         ArgStrSrc,     ArgNone,      0x00, "LODSB"},         // 660
    {0x000000FE, 0x000000AC, 1,   FlagW | FlagSizeByName, ArgAcc,         ArgStrSrc,     ArgNone,      0x00, "LODSW"},         // 661
    {0x000000FE, 0x000000AC, 1,   FlagW | FlagSizeByName, ArgAcc,         ArgStrSrc,     ArgNone,      0x00, "LODSD"},         // 662
    {0x0000FEFF, 0x0000ACF3, 1,   FlagW | FlagSizeByName, ArgAcc,         ArgStrSrc,     ArgImplCount, 0xB0, "REP LODSB"},     // 663
    {0x0000FEFF, 0x0000ACF3, 1,   FlagW | FlagSizeByName, ArgAcc,         ArgStrSrc,     ArgImplCount, 0xB0, "REP LODSW"},     // 664
    {0x0000FEFF, 0x0000ACF3, 1,   FlagW | FlagSizeByName, ArgAcc,         ArgStrSrc,     ArgImplCount, 0xB0, "REP LODSD"},     // 665
    {0x000000FE, 0x000000AE, 1,   FlagW | FlagSizeByName, ArgAcc,         ArgStrDst,     ArgNone,      0x00, "SCASB"},         // 666
    {0x000000FE, 0x000000AE, 1,   FlagW | FlagSizeByName, ArgAcc,         ArgStrDst,     ArgNone,      0x00, "SCASW"},         // 667
    {0x000000FE, 0x000000AE, 1,   FlagW | FlagSizeByName, ArgAcc,         ArgStrDst,     ArgNone,      0x00, "SCASD"},         // 668
    {0x0000FEFF, 0x0000AEF3, 1,   FlagW | FlagSizeByName, ArgAcc,         ArgStrDst,     ArgImplCount, 0xB0, "REPE SCASB"},    // 669
    {0x0000FEFF, 0x0000AEF3, 1,   FlagW | FlagSizeByName, ArgAcc,         ArgStrDst,     ArgImplCount, 0xB0, "REPE SCASW"},    // 670
    {0x0000FEFF, 0x0000AEF3, 1,   FlagW | FlagSizeByName, ArgAcc,         ArgStrDst,     ArgImplCount, 0xB0, "REPE SCASD"},    // 671
    {0x0000FEFF, 0x0000AEF2, 1,   FlagW | FlagSizeByName, ArgAcc,         ArgStrDst,     ArgImplCount, 0xB0, "REPNE SCASB"},   // 672
    {0x0000FEFF, 0x0000AEF2, 1,   FlagW | FlagSizeByName, ArgAcc,         ArgStrDst,     ArgImplCount, 0xB0, "REPNE SCASW"},   // 673
    {0x0000FEFF, 0x0000AEF2, 1,   FlagW | FlagSizeByName, ArgAcc,         ArgStrDst,     ArgImplCount, 0xB0, "REPNE SCASD"},   // 674
    {0x000000FE, 0x000000A6, 1,   FlagW | FlagSizeByName, ArgStrSrc,      ArgStrDst,     ArgNone,      0x00, "CMPSB"},         // 675
    {0x000000FE, 0x000000A6, 1,   FlagW | FlagSizeByName, ArgStrSrc,      ArgStrDst,     ArgNone,      0x00, "CMPSW"},         // 676
    {0x000000FE, 0x000000A6, 1,   FlagW | FlagSizeByName, ArgStrSrc,      ArgStrDst,     ArgNone,      0x00, "CMPSD"},         // 677
    {0x0000FEFF, 0x0000A6F3, 1,   FlagW | FlagSizeByName, ArgStrSrc,      ArgStrDst,     ArgImplCount, 0xB0, "REPE CMPSB"},    // 678
    {0x0000FEFF, 0x0000A6F3, 1,   FlagW | FlagSizeByName, ArgStrSrc,      ArgStrDst,     ArgImplCount, 0xB0, "REPE CMPSW"},    // 679
    {0x0000FEFF, 0x0000A6F3, 1,   FlagW | FlagSizeByName, ArgStrSrc,      ArgStrDst,     ArgImplCount, 0xB0, "REPE CMPSD"},    // 680
    {0x0000FEFF, 0x0000A6F2, 1,   FlagW | FlagSizeByName, ArgStrSrc,      ArgStrDst,     ArgImplCount, 0xB0, "REPNE CMPSB"},   // 681
    {0x0000FEFF, 0x0000A6F2, 1,   FlagW | FlagSizeByName, ArgStrSrc,      ArgStrDst,     ArgImplCount, 0xB0, "REPNE CMPSW"},   // 682
    {0x0000FEFF, 0x0000A6F2, 1,   FlagW | FlagSizeByName, ArgStrSrc,      ArgStrDst,     ArgImplCount, 0xB0, "REPNE CMPSD"},   // 683
    {0x000000FE, 0x0000006C, 1,   FlagW | FlagSizeByName, ArgStrDst,      ArgDX,         ArgNone,      0x00, "INSB"},          // 684
    {0x000000FE, 0x0000006C, 1,   FlagW | FlagSizeByName, ArgStrDst,      ArgDX,         ArgNone,      0x00, "INSW"},          // 685
    {0x000000FE, 0x0000006C, 1,   FlagW | FlagSizeByName, ArgStrDst,      ArgDX,         ArgNone,      0x00, "INSD"},          // 686
    {0x0000FEFF, 0x00006CF3, 1,   FlagW | FlagSizeByName, ArgStrDst,      ArgDX,         ArgImplCount, 0xB0, "REP INSB"},      // 687
    {0x0000FEFF, 0x00006CF3, 1,   FlagW | FlagSizeByName, ArgStrDst,      ArgDX,         ArgImplCount, 0xB0, "REP INSW"},      // 688
    {0x0000FEFF, 0x00006CF3, 1,   FlagW | FlagSizeByName, ArgStrDst,      ArgDX,         ArgImplCount, 0xB0, "REP INSD"},      // 689
    {0x000000FE, 0x0000006E, 1,   FlagW | FlagSizeByName, ArgDX,          ArgStrSrc,     ArgNone,      0x00, "OUTSB"},         // 690
    {0x000000FE, 0x0000006E, 1,   FlagW | FlagSizeByName, ArgDX,          ArgStrSrc,     ArgNone,      0x00, "OUTSW"},         // 691
    {0x000000FE, 0x0000006E, 1,   FlagW | FlagSizeByName, ArgDX,          ArgStrSrc,     ArgNone,      0x00, "OUTSD"},         // 692
    {0x0000FEFF, 0x00006EF3, 1,   FlagW | FlagSizeByName, ArgDX,          ArgStrSrc,     ArgImplCount, 0xB0, "REP OUTSB"},     // 693
    {0x0000FEFF, 0x00006EF3, 1,   FlagW | FlagSizeByName, ArgDX,          ArgStrSrc,     ArgImplCount, 0xB0, "REP OUTSW"},     // 694
    {0x0000FEFF, 0x00006EF3, 1,   FlagW | FlagSizeByName, ArgDX,          ArgStrSrc,     ArgImplCount, 0xB0, "REP OUTSD"},     // 695

    // Memory-size words the engines print where the row fixes the size: the prefetch hints and
    // the 3DNow! prefetches on a byte.
    {0x0038FFFF, 0x0000180F, 2,   0,             ArgMem8,        ArgNone,       ArgNone,      0x30, "PREFETCHNTA"},   // 696
    {0x0038FFFF, 0x0008180F, 2,   0,             ArgMem8,        ArgNone,       ArgNone,      0x30, "PREFETCHT0"},    // 697
    {0x0038FFFF, 0x0010180F, 2,   0,             ArgMem8,        ArgNone,       ArgNone,      0x30, "PREFETCHT1"},    // 698
    {0x0038FFFF, 0x0018180F, 2,   0,             ArgMem8,        ArgNone,       ArgNone,      0x30, "PREFETCHT2"},    // 699
    {0x0038FFFF, 0x00000D0F, 2,   0,             ArgMem8,        ArgNone,       ArgNone,      0x30, "PREFETCH"},      // 700
    {0x0038FFFF, 0x00080D0F, 2,   0,             ArgMem8,        ArgNone,       ArgNone,      0x30, "PREFETCHW"},     // 701

    // SSE and SSE2 moves on XMM registers. Load form first, so that a register to register move
    // takes it, as the MMX moves do (rows 428, 429).
    {0x0000FFFF, 0x0000280F, 2,   0,             ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "MOVAPS"},        // 702
    {0x0000FFFF, 0x0000290F, 2,   0,             ArgXmmRm,       ArgXmm,        ArgNone,      0xD0, "MOVAPS"},        // 703
    {0x0000FFFF, 0x0000280F, 2,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "MOVAPD"},        // 704
    {0x0000FFFF, 0x0000290F, 2,   FlagPrefix66,  ArgXmmRm,       ArgXmm,        ArgNone,      0xD0, "MOVAPD"},        // 705
    {0x0000FFFF, 0x0000100F, 2,   0,             ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "MOVUPS"},        // 706
    {0x0000FFFF, 0x0000110F, 2,   0,             ArgXmmRm,       ArgXmm,        ArgNone,      0xD0, "MOVUPS"},        // 707
    {0x0000FFFF, 0x0000100F, 2,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "MOVUPD"},        // 708
    {0x0000FFFF, 0x0000110F, 2,   FlagPrefix66,  ArgXmmRm,       ArgXmm,        ArgNone,      0xD0, "MOVUPD"},        // 709
    {0x0000FFFF, 0x00006F0F, 2,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "MOVDQA"},        // 710
    {0x0000FFFF, 0x00007F0F, 2,   FlagPrefix66,  ArgXmmRm,       ArgXmm,        ArgNone,      0xD0, "MOVDQA"},        // 711
    {0x0000FFFF, 0x00006F0F, 2,   FlagPrefixF3,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "MOVDQU"},        // 712
    {0x0000FFFF, 0x00007F0F, 2,   FlagPrefixF3,  ArgXmmRm,       ArgXmm,        ArgNone,      0xD0, "MOVDQU"},        // 713
    {0x0000FFFF, 0x0000100F, 2,   FlagPrefixF3,  ArgXmm,         ArgXmmRm32,    ArgNone,      0xD0, "MOVSS"},         // 714
    {0x0000FFFF, 0x0000110F, 2,   FlagPrefixF3,  ArgXmmRm32,     ArgXmm,        ArgNone,      0xD0, "MOVSS"},         // 715
    {0x0000FFFF, 0x0000100F, 2,   FlagPrefixF2,  ArgXmm,         ArgXmmRm64,    ArgNone,      0xD0, "MOVSD"},         // 716
    {0x0000FFFF, 0x0000110F, 2,   FlagPrefixF2,  ArgXmmRm64,     ArgXmm,        ArgNone,      0xD0, "MOVSD"},         // 717
    {0x0000FFFF, 0x00006E0F, 2,   FlagPrefix66,  ArgXmm,         ArgRm32,       ArgNone,      0xD0, "MOVD", RowWide32},          // 718
    {0x0000FFFF, 0x00007E0F, 2,   FlagPrefix66,  ArgRm32,        ArgXmm,        ArgNone,      0xD0, "MOVD", RowWide32},          // 719
    {0x0000FFFF, 0x00007E0F, 2,   FlagPrefixF3,  ArgXmm,         ArgXmmRm64,    ArgNone,      0xD0, "MOVQ"},          // 720
    {0x0000FFFF, 0x0000D60F, 2,   FlagPrefix66,  ArgXmmRm64,     ArgXmm,        ArgNone,      0xD0, "MOVQ"},          // 721
    {0x0000FFFF, 0x0000D60F, 2,   FlagPrefixF3,  ArgXmm,         ArgMmxInRm,    ArgNone,      0xD0, "MOVQ2DQ"},       // 722
    {0x0000FFFF, 0x0000D60F, 2,   FlagPrefixF2,  ArgMmx,         ArgXmmInRm,    ArgNone,      0xD0, "MOVDQ2Q"},       // 723
    {0x0000FFFF, 0x0000120F, 2,   0,             ArgXmm,         ArgMemI64,     ArgNone,      0xD0, "MOVLPS"},        // 724
    {0x0000FFFF, 0x0000130F, 2,   0,             ArgMemI64,      ArgXmm,        ArgNone,      0xD0, "MOVLPS"},        // 725
    {0x0000FFFF, 0x0000160F, 2,   0,             ArgXmm,         ArgMemI64,     ArgNone,      0xD0, "MOVHPS"},        // 726
    {0x0000FFFF, 0x0000170F, 2,   0,             ArgMemI64,      ArgXmm,        ArgNone,      0xD0, "MOVHPS"},        // 727
    {0x0000FFFF, 0x0000120F, 2,   FlagPrefix66,  ArgXmm,         ArgMemI64,     ArgNone,      0xD0, "MOVLPD"},        // 728
    {0x0000FFFF, 0x0000130F, 2,   FlagPrefix66,  ArgMemI64,      ArgXmm,        ArgNone,      0xD0, "MOVLPD"},        // 729
    {0x0000FFFF, 0x0000160F, 2,   FlagPrefix66,  ArgXmm,         ArgMemI64,     ArgNone,      0xD0, "MOVHPD"},        // 730
    {0x0000FFFF, 0x0000170F, 2,   FlagPrefix66,  ArgMemI64,      ArgXmm,        ArgNone,      0xD0, "MOVHPD"},        // 731
    {0x0000FFFF, 0x0000120F, 2,   0,             ArgXmm,         ArgXmmInRm,    ArgNone,      0xD0, "MOVHLPS"},       // 732
    {0x0000FFFF, 0x0000160F, 2,   0,             ArgXmm,         ArgXmmInRm,    ArgNone,      0xD0, "MOVLHPS"},       // 733
    {0x0000FFFF, 0x00002B0F, 2,   0,             ArgMem128,      ArgXmm,        ArgNone,      0xD0, "MOVNTPS"},       // 734
    {0x0000FFFF, 0x00002B0F, 2,   FlagPrefix66,  ArgMem128,      ArgXmm,        ArgNone,      0xD0, "MOVNTPD"},       // 735
    {0x0000FFFF, 0x0000E70F, 2,   FlagPrefix66,  ArgMem128,      ArgXmm,        ArgNone,      0xD0, "MOVNTDQ"},       // 736
    {0x0000FFFF, 0x0000C30F, 2,   0,             ArgMemI32,      ArgReg32,      ArgNone,      0x00, "MOVNTI", RowWide32},        // 737
    {0x0000FFFF, 0x0000F70F, 2,   FlagPrefix66,  ArgXmm,         ArgXmmInRm,    ArgImplDest,  0xD0, "MASKMOVDQU"},    // 738
    {0x0000FFFF, 0x0000500F, 2,   0,             ArgReg32,       ArgXmmInRm,    ArgNone,      0xD0, "MOVMSKPS"},      // 739
    {0x0000FFFF, 0x0000500F, 2,   FlagPrefix66,  ArgReg32,       ArgXmmInRm,    ArgNone,      0xD0, "MOVMSKPD"},      // 740
    {0x0000FFFF, 0x0000D70F, 2,   FlagPrefix66,  ArgReg32,       ArgXmmInRm,    ArgNone,      0xD0, "PMOVMSKB"},      // 741

    // Integer SSE2 forms on XMM registers (66 before the MMX opcode), and the MMX forms SSE2 added.
    {0x0000FFFF, 0x0000740F, 2,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "PCMPEQB"},       // 742
    {0x0000FFFF, 0x0000750F, 2,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "PCMPEQW"},       // 743
    {0x0000FFFF, 0x0000760F, 2,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "PCMPEQD"},       // 744
    {0x0000FFFF, 0x0000640F, 2,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "PCMPGTB"},       // 745
    {0x0000FFFF, 0x0000650F, 2,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "PCMPGTW"},       // 746
    {0x0000FFFF, 0x0000660F, 2,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "PCMPGTD"},       // 747
    {0x0000FFFF, 0x0000DB0F, 2,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "PAND"},          // 748
    {0x0000FFFF, 0x0000DF0F, 2,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "PANDN"},         // 749
    {0x0000FFFF, 0x0000EB0F, 2,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "POR"},           // 750
    {0x0000FFFF, 0x0000EF0F, 2,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "PXOR"},          // 751
    {0x0000FFFF, 0x0000FC0F, 2,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "PADDB"},         // 752
    {0x0000FFFF, 0x0000FD0F, 2,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "PADDW"},         // 753
    {0x0000FFFF, 0x0000FE0F, 2,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "PADDD"},         // 754
    {0x0000FFFF, 0x0000D40F, 2,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "PADDQ"},         // 755
    {0x0000FFFF, 0x0000F80F, 2,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "PSUBB"},         // 756
    {0x0000FFFF, 0x0000F90F, 2,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "PSUBW"},         // 757
    {0x0000FFFF, 0x0000FA0F, 2,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "PSUBD"},         // 758
    {0x0000FFFF, 0x0000FB0F, 2,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "PSUBQ"},         // 759
    {0x0000FFFF, 0x0000EC0F, 2,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "PADDSB"},        // 760
    {0x0000FFFF, 0x0000ED0F, 2,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "PADDSW"},        // 761
    {0x0000FFFF, 0x0000E80F, 2,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "PSUBSB"},        // 762
    {0x0000FFFF, 0x0000E90F, 2,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "PSUBSW"},        // 763
    {0x0000FFFF, 0x0000DC0F, 2,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "PADDUSB"},       // 764
    {0x0000FFFF, 0x0000DD0F, 2,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "PADDUSW"},       // 765
    {0x0000FFFF, 0x0000D80F, 2,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "PSUBUSB"},       // 766
    {0x0000FFFF, 0x0000D90F, 2,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "PSUBUSW"},       // 767
    {0x0000FFFF, 0x0000DA0F, 2,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "PMINUB"},        // 768
    {0x0000FFFF, 0x0000DE0F, 2,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "PMAXUB"},        // 769
    {0x0000FFFF, 0x0000EA0F, 2,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "PMINSW"},        // 770
    {0x0000FFFF, 0x0000EE0F, 2,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "PMAXSW"},        // 771
    {0x0000FFFF, 0x0000E00F, 2,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "PAVGB"},         // 772
    {0x0000FFFF, 0x0000E30F, 2,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "PAVGW"},         // 773
    {0x0000FFFF, 0x0000D50F, 2,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "PMULLW"},        // 774
    {0x0000FFFF, 0x0000E50F, 2,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "PMULHW"},        // 775
    {0x0000FFFF, 0x0000E40F, 2,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "PMULHUW"},       // 776
    {0x0000FFFF, 0x0000F40F, 2,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "PMULUDQ"},       // 777
    {0x0000FFFF, 0x0000F50F, 2,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "PMADDWD"},       // 778
    {0x0000FFFF, 0x0000F60F, 2,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "PSADBW"},        // 779
    {0x0000FFFF, 0x0000630F, 2,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "PACKSSWB"},      // 780
    {0x0000FFFF, 0x00006B0F, 2,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "PACKSSDW"},      // 781
    {0x0000FFFF, 0x0000670F, 2,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "PACKUSWB"},      // 782
    {0x0000FFFF, 0x0000600F, 2,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "PUNPCKLBW"},     // 783
    {0x0000FFFF, 0x0000610F, 2,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "PUNPCKLWD"},     // 784
    {0x0000FFFF, 0x0000620F, 2,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "PUNPCKLDQ"},     // 785
    {0x0000FFFF, 0x00006C0F, 2,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "PUNPCKLQDQ"},    // 786
    {0x0000FFFF, 0x0000680F, 2,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "PUNPCKHBW"},     // 787
    {0x0000FFFF, 0x0000690F, 2,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "PUNPCKHWD"},     // 788
    {0x0000FFFF, 0x00006A0F, 2,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "PUNPCKHDQ"},     // 789
    {0x0000FFFF, 0x00006D0F, 2,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "PUNPCKHQDQ"},    // 790
    {0x0000FFFF, 0x0000D10F, 2,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "PSRLW"},         // 791
    {0x0000FFFF, 0x0000D20F, 2,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "PSRLD"},         // 792
    {0x0000FFFF, 0x0000D30F, 2,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "PSRLQ"},         // 793
    {0x0000FFFF, 0x0000E10F, 2,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "PSRAW"},         // 794
    {0x0000FFFF, 0x0000E20F, 2,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "PSRAD"},         // 795
    {0x0000FFFF, 0x0000F10F, 2,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "PSLLW"},         // 796
    {0x0000FFFF, 0x0000F20F, 2,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "PSLLD"},         // 797
    {0x0000FFFF, 0x0000F30F, 2,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "PSLLQ"},         // 798
    {0x0038FFFF, 0x0010710F, 2,   FlagPrefix66,  ArgXmmInRm,     ArgImm8,       ArgNone,      0xD0, "PSRLW"},         // 799
    {0x0038FFFF, 0x0020710F, 2,   FlagPrefix66,  ArgXmmInRm,     ArgImm8,       ArgNone,      0xD0, "PSRAW"},         // 800
    {0x0038FFFF, 0x0030710F, 2,   FlagPrefix66,  ArgXmmInRm,     ArgImm8,       ArgNone,      0xD0, "PSLLW"},         // 801
    {0x0038FFFF, 0x0010720F, 2,   FlagPrefix66,  ArgXmmInRm,     ArgImm8,       ArgNone,      0xD0, "PSRLD"},         // 802
    {0x0038FFFF, 0x0020720F, 2,   FlagPrefix66,  ArgXmmInRm,     ArgImm8,       ArgNone,      0xD0, "PSRAD"},         // 803
    {0x0038FFFF, 0x0030720F, 2,   FlagPrefix66,  ArgXmmInRm,     ArgImm8,       ArgNone,      0xD0, "PSLLD"},         // 804
    {0x0038FFFF, 0x0010730F, 2,   FlagPrefix66,  ArgXmmInRm,     ArgImm8,       ArgNone,      0xD0, "PSRLQ"},         // 805
    {0x0038FFFF, 0x0018730F, 2,   FlagPrefix66,  ArgXmmInRm,     ArgImm8,       ArgNone,      0xD0, "PSRLDQ"},        // 806
    {0x0038FFFF, 0x0030730F, 2,   FlagPrefix66,  ArgXmmInRm,     ArgImm8,       ArgNone,      0xD0, "PSLLQ"},         // 807
    {0x0038FFFF, 0x0038730F, 2,   FlagPrefix66,  ArgXmmInRm,     ArgImm8,       ArgNone,      0xD0, "PSLLDQ"},        // 808
    {0x0000FFFF, 0x0000700F, 2,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgImm8,      0xD0, "PSHUFD"},        // 809
    {0x0000FFFF, 0x0000700F, 2,   FlagPrefixF3,  ArgXmm,         ArgXmmRm,      ArgImm8,      0xD0, "PSHUFHW"},       // 810
    {0x0000FFFF, 0x0000700F, 2,   FlagPrefixF2,  ArgXmm,         ArgXmmRm,      ArgImm8,      0xD0, "PSHUFLW"},       // 811
    {0x0000FFFF, 0x0000C50F, 2,   FlagPrefix66,  ArgReg32,       ArgXmmInRm,    ArgImm8,      0xD0, "PEXTRW"},        // 812
    {0x0000FFFF, 0x0000C40F, 2,   FlagPrefix66,  ArgXmm,         ArgRm16,       ArgImm8,      0xD0, "PINSRW"},        // 813
    {0x0000FFFF, 0x0000C40F, 2,   FlagPrefix66,  ArgXmm,         ArgReg32InRm,  ArgImm8,      0xD0, "PINSRW"},        // 814
    {0x0000FFFF, 0x0000D40F, 2,   0,             ArgMmx,         ArgMmxRm,      ArgNone,      0x30, "PADDQ"},         // 815
    {0x0000FFFF, 0x0000FB0F, 2,   0,             ArgMmx,         ArgMmxRm,      ArgNone,      0x30, "PSUBQ"},         // 816
    {0x0000FFFF, 0x0000F40F, 2,   0,             ArgMmx,         ArgMmxRm,      ArgNone,      0x30, "PMULUDQ"},       // 817

    // SSE and SSE2 floating point: packed (none / 66) and scalar (F3 / F2) forms.
    {0x0000FFFF, 0x0000580F, 2,   0,             ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "ADDPS"},         // 818
    {0x0000FFFF, 0x0000580F, 2,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "ADDPD"},         // 819
    {0x0000FFFF, 0x0000580F, 2,   FlagPrefixF3,  ArgXmm,         ArgXmmRm32,    ArgNone,      0xD0, "ADDSS"},         // 820
    {0x0000FFFF, 0x0000580F, 2,   FlagPrefixF2,  ArgXmm,         ArgXmmRm64,    ArgNone,      0xD0, "ADDSD"},         // 821
    {0x0000FFFF, 0x0000590F, 2,   0,             ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "MULPS"},         // 822
    {0x0000FFFF, 0x0000590F, 2,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "MULPD"},         // 823
    {0x0000FFFF, 0x0000590F, 2,   FlagPrefixF3,  ArgXmm,         ArgXmmRm32,    ArgNone,      0xD0, "MULSS"},         // 824
    {0x0000FFFF, 0x0000590F, 2,   FlagPrefixF2,  ArgXmm,         ArgXmmRm64,    ArgNone,      0xD0, "MULSD"},         // 825
    {0x0000FFFF, 0x00005C0F, 2,   0,             ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "SUBPS"},         // 826
    {0x0000FFFF, 0x00005C0F, 2,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "SUBPD"},         // 827
    {0x0000FFFF, 0x00005C0F, 2,   FlagPrefixF3,  ArgXmm,         ArgXmmRm32,    ArgNone,      0xD0, "SUBSS"},         // 828
    {0x0000FFFF, 0x00005C0F, 2,   FlagPrefixF2,  ArgXmm,         ArgXmmRm64,    ArgNone,      0xD0, "SUBSD"},         // 829
    {0x0000FFFF, 0x00005D0F, 2,   0,             ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "MINPS"},         // 830
    {0x0000FFFF, 0x00005D0F, 2,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "MINPD"},         // 831
    {0x0000FFFF, 0x00005D0F, 2,   FlagPrefixF3,  ArgXmm,         ArgXmmRm32,    ArgNone,      0xD0, "MINSS"},         // 832
    {0x0000FFFF, 0x00005D0F, 2,   FlagPrefixF2,  ArgXmm,         ArgXmmRm64,    ArgNone,      0xD0, "MINSD"},         // 833
    {0x0000FFFF, 0x00005E0F, 2,   0,             ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "DIVPS"},         // 834
    {0x0000FFFF, 0x00005E0F, 2,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "DIVPD"},         // 835
    {0x0000FFFF, 0x00005E0F, 2,   FlagPrefixF3,  ArgXmm,         ArgXmmRm32,    ArgNone,      0xD0, "DIVSS"},         // 836
    {0x0000FFFF, 0x00005E0F, 2,   FlagPrefixF2,  ArgXmm,         ArgXmmRm64,    ArgNone,      0xD0, "DIVSD"},         // 837
    {0x0000FFFF, 0x00005F0F, 2,   0,             ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "MAXPS"},         // 838
    {0x0000FFFF, 0x00005F0F, 2,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "MAXPD"},         // 839
    {0x0000FFFF, 0x00005F0F, 2,   FlagPrefixF3,  ArgXmm,         ArgXmmRm32,    ArgNone,      0xD0, "MAXSS"},         // 840
    {0x0000FFFF, 0x00005F0F, 2,   FlagPrefixF2,  ArgXmm,         ArgXmmRm64,    ArgNone,      0xD0, "MAXSD"},         // 841
    {0x0000FFFF, 0x0000510F, 2,   0,             ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "SQRTPS"},        // 842
    {0x0000FFFF, 0x0000510F, 2,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "SQRTPD"},        // 843
    {0x0000FFFF, 0x0000510F, 2,   FlagPrefixF3,  ArgXmm,         ArgXmmRm32,    ArgNone,      0xD0, "SQRTSS"},        // 844
    {0x0000FFFF, 0x0000510F, 2,   FlagPrefixF2,  ArgXmm,         ArgXmmRm64,    ArgNone,      0xD0, "SQRTSD"},        // 845
    {0x0000FFFF, 0x0000520F, 2,   0,             ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "RSQRTPS"},       // 846
    {0x0000FFFF, 0x0000520F, 2,   FlagPrefixF3,  ArgXmm,         ArgXmmRm32,    ArgNone,      0xD0, "RSQRTSS"},       // 847
    {0x0000FFFF, 0x0000530F, 2,   0,             ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "RCPPS"},         // 848
    {0x0000FFFF, 0x0000530F, 2,   FlagPrefixF3,  ArgXmm,         ArgXmmRm32,    ArgNone,      0xD0, "RCPSS"},         // 849
    {0x0000FFFF, 0x0000540F, 2,   0,             ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "ANDPS"},         // 850
    {0x0000FFFF, 0x0000540F, 2,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "ANDPD"},         // 851
    {0x0000FFFF, 0x0000550F, 2,   0,             ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "ANDNPS"},        // 852
    {0x0000FFFF, 0x0000550F, 2,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "ANDNPD"},        // 853
    {0x0000FFFF, 0x0000560F, 2,   0,             ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "ORPS"},          // 854
    {0x0000FFFF, 0x0000560F, 2,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "ORPD"},          // 855
    {0x0000FFFF, 0x0000570F, 2,   0,             ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "XORPS"},         // 856
    {0x0000FFFF, 0x0000570F, 2,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "XORPD"},         // 857
    {0x0000FFFF, 0x0000140F, 2,   0,             ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "UNPCKLPS"},      // 858
    {0x0000FFFF, 0x0000140F, 2,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "UNPCKLPD"},      // 859
    {0x0000FFFF, 0x0000150F, 2,   0,             ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "UNPCKHPS"},      // 860
    {0x0000FFFF, 0x0000150F, 2,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "UNPCKHPD"},      // 861
    {0x0000FFFF, 0x0000C60F, 2,   0,             ArgXmm,         ArgXmmRm,      ArgImm8,      0xD0, "SHUFPS"},        // 862
    {0x0000FFFF, 0x0000C60F, 2,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgImm8,      0xD0, "SHUFPD"},        // 863
    {0x0000FFFF, 0x0000C20F, 2,   0,             ArgXmm,         ArgXmmRm,      ArgImm8,      0xD0, "CMPPS"},         // 864
    {0x0000FFFF, 0x0000C20F, 2,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgImm8,      0xD0, "CMPPD"},         // 865
    {0x0000FFFF, 0x0000C20F, 2,   FlagPrefixF3,  ArgXmm,         ArgXmmRm32,    ArgImm8,      0xD0, "CMPSS"},         // 866
    {0x0000FFFF, 0x0000C20F, 2,   FlagPrefixF2,  ArgXmm,         ArgXmmRm64,    ArgImm8,      0xD0, "CMPSD"},         // 867
    {0x0000FFFF, 0x00002F0F, 2,   0,             ArgXmm,         ArgXmmRm32,    ArgNone,      0xD0, "COMISS"},        // 868
    {0x0000FFFF, 0x00002F0F, 2,   FlagPrefix66,  ArgXmm,         ArgXmmRm64,    ArgNone,      0xD0, "COMISD"},        // 869
    {0x0000FFFF, 0x00002E0F, 2,   0,             ArgXmm,         ArgXmmRm32,    ArgNone,      0xD0, "UCOMISS"},       // 870
    {0x0000FFFF, 0x00002E0F, 2,   FlagPrefix66,  ArgXmm,         ArgXmmRm64,    ArgNone,      0xD0, "UCOMISD"},       // 871

    // Conversions.
    {0x0000FFFF, 0x00002A0F, 2,   0,             ArgXmm,         ArgMmxRm,      ArgNone,      0xD0, "CVTPI2PS"},      // 872
    {0x0000FFFF, 0x00002A0F, 2,   FlagPrefix66,  ArgXmm,         ArgMmxRm,      ArgNone,      0xD0, "CVTPI2PD"},      // 873
    {0x0000FFFF, 0x00002A0F, 2,   FlagPrefixF3,  ArgXmm,         ArgRm32,       ArgNone,      0xD0, "CVTSI2SS", RowWide32},      // 874
    {0x0000FFFF, 0x00002A0F, 2,   FlagPrefixF2,  ArgXmm,         ArgRm32,       ArgNone,      0xD0, "CVTSI2SD", RowWide32},      // 875
    {0x0000FFFF, 0x00002C0F, 2,   0,             ArgMmx,         ArgXmmRm64,    ArgNone,      0xD0, "CVTTPS2PI"},     // 876
    {0x0000FFFF, 0x00002C0F, 2,   FlagPrefix66,  ArgMmx,         ArgXmmRm,      ArgNone,      0xD0, "CVTTPD2PI"},     // 877
    {0x0000FFFF, 0x00002C0F, 2,   FlagPrefixF3,  ArgReg32,       ArgXmmRm32,    ArgNone,      0xD0, "CVTTSS2SI", RowWide32},     // 878
    {0x0000FFFF, 0x00002C0F, 2,   FlagPrefixF2,  ArgReg32,       ArgXmmRm64,    ArgNone,      0xD0, "CVTTSD2SI", RowWide32},     // 879
    {0x0000FFFF, 0x00002D0F, 2,   0,             ArgMmx,         ArgXmmRm64,    ArgNone,      0xD0, "CVTPS2PI"},      // 880
    {0x0000FFFF, 0x00002D0F, 2,   FlagPrefix66,  ArgMmx,         ArgXmmRm,      ArgNone,      0xD0, "CVTPD2PI"},      // 881
    {0x0000FFFF, 0x00002D0F, 2,   FlagPrefixF3,  ArgReg32,       ArgXmmRm32,    ArgNone,      0xD0, "CVTSS2SI", RowWide32},      // 882
    {0x0000FFFF, 0x00002D0F, 2,   FlagPrefixF2,  ArgReg32,       ArgXmmRm64,    ArgNone,      0xD0, "CVTSD2SI", RowWide32},      // 883
    {0x0000FFFF, 0x00005A0F, 2,   0,             ArgXmm,         ArgXmmRm64,    ArgNone,      0xD0, "CVTPS2PD"},      // 884
    {0x0000FFFF, 0x00005A0F, 2,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "CVTPD2PS"},      // 885
    {0x0000FFFF, 0x00005A0F, 2,   FlagPrefixF3,  ArgXmm,         ArgXmmRm32,    ArgNone,      0xD0, "CVTSS2SD"},      // 886
    {0x0000FFFF, 0x00005A0F, 2,   FlagPrefixF2,  ArgXmm,         ArgXmmRm64,    ArgNone,      0xD0, "CVTSD2SS"},      // 887
    {0x0000FFFF, 0x00005B0F, 2,   0,             ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "CVTDQ2PS"},      // 888
    {0x0000FFFF, 0x00005B0F, 2,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "CVTPS2DQ"},      // 889
    {0x0000FFFF, 0x00005B0F, 2,   FlagPrefixF3,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "CVTTPS2DQ"},     // 890
    {0x0000FFFF, 0x0000E60F, 2,   FlagPrefixF3,  ArgXmm,         ArgXmmRm64,    ArgNone,      0xD0, "CVTDQ2PD"},      // 891
    {0x0000FFFF, 0x0000E60F, 2,   FlagPrefixF2,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "CVTPD2DQ"},      // 892
    {0x0000FFFF, 0x0000E60F, 2,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "CVTTPD2DQ"},     // 893

    // MXCSR, fences, cache control.
    {0x0038FFFF, 0x0010AE0F, 2,   0,             ArgMemI32,      ArgNone,       ArgNone,      0xD0, "LDMXCSR"},       // 894
    {0x0038FFFF, 0x0018AE0F, 2,   0,             ArgMemI32,      ArgNone,       ArgNone,      0xD0, "STMXCSR"},       // 895
    {0x00FFFFFF, 0x00E8AE0F, 3,   0,             ArgNone,        ArgNone,       ArgNone,      0xD0, "LFENCE"},        // 896
    {0x00FFFFFF, 0x00F0AE0F, 3,   0,             ArgNone,        ArgNone,       ArgNone,      0xD0, "MFENCE"},        // 897
    {0x0038FFFF, 0x0038AE0F, 2,   0,             ArgMem8,        ArgNone,       ArgNone,      0xD0, "CLFLUSH"},       // 898
    {0x000000FF, 0x00000090, 1,   FlagPrefixF3,  ArgNone,        ArgNone,       ArgNone,      0x00, "PAUSE"},         // 899

    // SSE3.
    {0x0000FFFF, 0x0000D00F, 2,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "ADDSUBPD"},      // 900
    {0x0000FFFF, 0x0000D00F, 2,   FlagPrefixF2,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "ADDSUBPS"},      // 901
    {0x0000FFFF, 0x00007C0F, 2,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "HADDPD"},        // 902
    {0x0000FFFF, 0x00007C0F, 2,   FlagPrefixF2,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "HADDPS"},        // 903
    {0x0000FFFF, 0x00007D0F, 2,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "HSUBPD"},        // 904
    {0x0000FFFF, 0x00007D0F, 2,   FlagPrefixF2,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "HSUBPS"},        // 905
    {0x0000FFFF, 0x0000F00F, 2,   FlagPrefixF2,  ArgXmm,         ArgMem128,     ArgNone,      0xD0, "LDDQU"},         // 906
    {0x0000FFFF, 0x0000120F, 2,   FlagPrefixF2,  ArgXmm,         ArgXmmRm64,    ArgNone,      0xD0, "MOVDDUP"},       // 907
    {0x0000FFFF, 0x0000160F, 2,   FlagPrefixF3,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "MOVSHDUP"},      // 908
    {0x0000FFFF, 0x0000120F, 2,   FlagPrefixF3,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "MOVSLDUP"},      // 909
    {0x00FFFFFF, 0x00C8010F, 3,   0,             ArgNone,        ArgNone,       ArgNone,      0x00, "MONITOR"},       // 910
    {0x00FFFFFF, 0x00C9010F, 3,   0,             ArgNone,        ArgNone,       ArgNone,      0x00, "MWAIT"},         // 911
    {0x000038FF, 0x000008DF, 1,   0,             ArgMemI16,      ArgNone,       ArgNone,      0x40, "FISTTP"},        // 912
    {0x000038FF, 0x000008DB, 1,   0,             ArgMemI32,      ArgNone,       ArgNone,      0x40, "FISTTP"},        // 913
    {0x000038FF, 0x000008DD, 1,   0,             ArgMemI64,      ArgNone,       ArgNone,      0x40, "FISTTP"},        // 914

    // SSSE3: the 0F 38 map on MMX registers (no prefix) and on XMM registers (66); PALIGNR in 0F 3A.
    {0x00FFFFFF, 0x0000380F, 3,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "PSHUFB"},        // 915
    {0x00FFFFFF, 0x0000380F, 3,   0,             ArgMmx,         ArgMmxRm,      ArgNone,      0x30, "PSHUFB"},        // 916
    {0x00FFFFFF, 0x0001380F, 3,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "PHADDW"},        // 917
    {0x00FFFFFF, 0x0001380F, 3,   0,             ArgMmx,         ArgMmxRm,      ArgNone,      0x30, "PHADDW"},        // 918
    {0x00FFFFFF, 0x0002380F, 3,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "PHADDD"},        // 919
    {0x00FFFFFF, 0x0002380F, 3,   0,             ArgMmx,         ArgMmxRm,      ArgNone,      0x30, "PHADDD"},        // 920
    {0x00FFFFFF, 0x0003380F, 3,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "PHADDSW"},       // 921
    {0x00FFFFFF, 0x0003380F, 3,   0,             ArgMmx,         ArgMmxRm,      ArgNone,      0x30, "PHADDSW"},       // 922
    {0x00FFFFFF, 0x0004380F, 3,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "PMADDUBSW"},     // 923
    {0x00FFFFFF, 0x0004380F, 3,   0,             ArgMmx,         ArgMmxRm,      ArgNone,      0x30, "PMADDUBSW"},     // 924
    {0x00FFFFFF, 0x0005380F, 3,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "PHSUBW"},        // 925
    {0x00FFFFFF, 0x0005380F, 3,   0,             ArgMmx,         ArgMmxRm,      ArgNone,      0x30, "PHSUBW"},        // 926
    {0x00FFFFFF, 0x0006380F, 3,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "PHSUBD"},        // 927
    {0x00FFFFFF, 0x0006380F, 3,   0,             ArgMmx,         ArgMmxRm,      ArgNone,      0x30, "PHSUBD"},        // 928
    {0x00FFFFFF, 0x0007380F, 3,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "PHSUBSW"},       // 929
    {0x00FFFFFF, 0x0007380F, 3,   0,             ArgMmx,         ArgMmxRm,      ArgNone,      0x30, "PHSUBSW"},       // 930
    {0x00FFFFFF, 0x0008380F, 3,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "PSIGNB"},        // 931
    {0x00FFFFFF, 0x0008380F, 3,   0,             ArgMmx,         ArgMmxRm,      ArgNone,      0x30, "PSIGNB"},        // 932
    {0x00FFFFFF, 0x0009380F, 3,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "PSIGNW"},        // 933
    {0x00FFFFFF, 0x0009380F, 3,   0,             ArgMmx,         ArgMmxRm,      ArgNone,      0x30, "PSIGNW"},        // 934
    {0x00FFFFFF, 0x000A380F, 3,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "PSIGND"},        // 935
    {0x00FFFFFF, 0x000A380F, 3,   0,             ArgMmx,         ArgMmxRm,      ArgNone,      0x30, "PSIGND"},        // 936
    {0x00FFFFFF, 0x000B380F, 3,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "PMULHRSW"},      // 937
    {0x00FFFFFF, 0x000B380F, 3,   0,             ArgMmx,         ArgMmxRm,      ArgNone,      0x30, "PMULHRSW"},      // 938
    {0x00FFFFFF, 0x001C380F, 3,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "PABSB"},         // 939
    {0x00FFFFFF, 0x001C380F, 3,   0,             ArgMmx,         ArgMmxRm,      ArgNone,      0x30, "PABSB"},         // 940
    {0x00FFFFFF, 0x001D380F, 3,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "PABSW"},         // 941
    {0x00FFFFFF, 0x001D380F, 3,   0,             ArgMmx,         ArgMmxRm,      ArgNone,      0x30, "PABSW"},         // 942
    {0x00FFFFFF, 0x001E380F, 3,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "PABSD"},         // 943
    {0x00FFFFFF, 0x001E380F, 3,   0,             ArgMmx,         ArgMmxRm,      ArgNone,      0x30, "PABSD"},         // 944
    {0x00FFFFFF, 0x000F3A0F, 3,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgImm8,      0xD0, "PALIGNR"},       // 945
    {0x00FFFFFF, 0x000F3A0F, 3,   0,             ArgMmx,         ArgMmxRm,      ArgImm8,      0x30, "PALIGNR"},       // 946

    // SSE4.1 and SSE4.2.
    {0x00FFFFFF, 0x0010380F, 3,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgXmm0,      0xD0, "PBLENDVB"},      // 947
    {0x00FFFFFF, 0x0014380F, 3,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgXmm0,      0xD0, "BLENDVPS"},      // 948
    {0x00FFFFFF, 0x0015380F, 3,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgXmm0,      0xD0, "BLENDVPD"},      // 949
    {0x00FFFFFF, 0x0010380F, 3,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "PBLENDVB"},      // 950
    {0x00FFFFFF, 0x0014380F, 3,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "BLENDVPS"},      // 951
    {0x00FFFFFF, 0x0015380F, 3,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "BLENDVPD"},      // 952
    {0x00FFFFFF, 0x0017380F, 3,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "PTEST"},         // 953
    {0x00FFFFFF, 0x0020380F, 3,   FlagPrefix66,  ArgXmm,         ArgXmmRm64,    ArgNone,      0xD0, "PMOVSXBW"},      // 954
    {0x00FFFFFF, 0x0021380F, 3,   FlagPrefix66,  ArgXmm,         ArgXmmRm32,    ArgNone,      0xD0, "PMOVSXBD"},      // 955
    {0x00FFFFFF, 0x0022380F, 3,   FlagPrefix66,  ArgXmm,         ArgXmmRm16,    ArgNone,      0xD0, "PMOVSXBQ"},      // 956
    {0x00FFFFFF, 0x0023380F, 3,   FlagPrefix66,  ArgXmm,         ArgXmmRm64,    ArgNone,      0xD0, "PMOVSXWD"},      // 957
    {0x00FFFFFF, 0x0024380F, 3,   FlagPrefix66,  ArgXmm,         ArgXmmRm32,    ArgNone,      0xD0, "PMOVSXWQ"},      // 958
    {0x00FFFFFF, 0x0025380F, 3,   FlagPrefix66,  ArgXmm,         ArgXmmRm64,    ArgNone,      0xD0, "PMOVSXDQ"},      // 959
    {0x00FFFFFF, 0x0030380F, 3,   FlagPrefix66,  ArgXmm,         ArgXmmRm64,    ArgNone,      0xD0, "PMOVZXBW"},      // 960
    {0x00FFFFFF, 0x0031380F, 3,   FlagPrefix66,  ArgXmm,         ArgXmmRm32,    ArgNone,      0xD0, "PMOVZXBD"},      // 961
    {0x00FFFFFF, 0x0032380F, 3,   FlagPrefix66,  ArgXmm,         ArgXmmRm16,    ArgNone,      0xD0, "PMOVZXBQ"},      // 962
    {0x00FFFFFF, 0x0033380F, 3,   FlagPrefix66,  ArgXmm,         ArgXmmRm64,    ArgNone,      0xD0, "PMOVZXWD"},      // 963
    {0x00FFFFFF, 0x0034380F, 3,   FlagPrefix66,  ArgXmm,         ArgXmmRm32,    ArgNone,      0xD0, "PMOVZXWQ"},      // 964
    {0x00FFFFFF, 0x0035380F, 3,   FlagPrefix66,  ArgXmm,         ArgXmmRm64,    ArgNone,      0xD0, "PMOVZXDQ"},      // 965
    {0x00FFFFFF, 0x0028380F, 3,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "PMULDQ"},        // 966
    {0x00FFFFFF, 0x0029380F, 3,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "PCMPEQQ"},       // 967
    {0x00FFFFFF, 0x002B380F, 3,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "PACKUSDW"},      // 968
    {0x00FFFFFF, 0x0037380F, 3,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "PCMPGTQ"},       // 969
    {0x00FFFFFF, 0x0038380F, 3,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "PMINSB"},        // 970
    {0x00FFFFFF, 0x0039380F, 3,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "PMINSD"},        // 971
    {0x00FFFFFF, 0x003A380F, 3,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "PMINUW"},        // 972
    {0x00FFFFFF, 0x003B380F, 3,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "PMINUD"},        // 973
    {0x00FFFFFF, 0x003C380F, 3,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "PMAXSB"},        // 974
    {0x00FFFFFF, 0x003D380F, 3,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "PMAXSD"},        // 975
    {0x00FFFFFF, 0x003E380F, 3,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "PMAXUW"},        // 976
    {0x00FFFFFF, 0x003F380F, 3,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "PMAXUD"},        // 977
    {0x00FFFFFF, 0x0040380F, 3,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "PMULLD"},        // 978
    {0x00FFFFFF, 0x0041380F, 3,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "PHMINPOSUW"},    // 979
    {0x00FFFFFF, 0x002A380F, 3,   FlagPrefix66,  ArgXmm,         ArgMem128,     ArgNone,      0xD0, "MOVNTDQA"},      // 980
    {0x00FFFFFF, 0x00083A0F, 3,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgImm8,      0xD0, "ROUNDPS"},       // 981
    {0x00FFFFFF, 0x00093A0F, 3,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgImm8,      0xD0, "ROUNDPD"},       // 982
    {0x00FFFFFF, 0x000A3A0F, 3,   FlagPrefix66,  ArgXmm,         ArgXmmRm32,    ArgImm8,      0xD0, "ROUNDSS"},       // 983
    {0x00FFFFFF, 0x000B3A0F, 3,   FlagPrefix66,  ArgXmm,         ArgXmmRm64,    ArgImm8,      0xD0, "ROUNDSD"},       // 984
    {0x00FFFFFF, 0x000C3A0F, 3,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgImm8,      0xD0, "BLENDPS"},       // 985
    {0x00FFFFFF, 0x000D3A0F, 3,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgImm8,      0xD0, "BLENDPD"},       // 986
    {0x00FFFFFF, 0x000E3A0F, 3,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgImm8,      0xD0, "PBLENDW"},       // 987
    {0x00FFFFFF, 0x00213A0F, 3,   FlagPrefix66,  ArgXmm,         ArgXmmRm32,    ArgImm8,      0xD0, "INSERTPS"},      // 988
    {0x00FFFFFF, 0x00403A0F, 3,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgImm8,      0xD0, "DPPS"},          // 989
    {0x00FFFFFF, 0x00413A0F, 3,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgImm8,      0xD0, "DPPD"},          // 990
    {0x00FFFFFF, 0x00423A0F, 3,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgImm8,      0xD0, "MPSADBW"},       // 991
    {0x00FFFFFF, 0x00603A0F, 3,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgImm8,      0xD0, "PCMPESTRM"},     // 992
    {0x00FFFFFF, 0x00613A0F, 3,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgImm8,      0xD0, "PCMPESTRI"},     // 993
    {0x00FFFFFF, 0x00623A0F, 3,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgImm8,      0xD0, "PCMPISTRM"},     // 994
    {0x00FFFFFF, 0x00633A0F, 3,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgImm8,      0xD0, "PCMPISTRI"},     // 995
    {0x00FFFFFF, 0x00143A0F, 3,   FlagPrefix66,  ArgReg32InRm,   ArgXmm,        ArgImm8,      0xD0, "PEXTRB"},        // 996
    {0x00FFFFFF, 0x00143A0F, 3,   FlagPrefix66,  ArgMem8,        ArgXmm,        ArgImm8,      0xD0, "PEXTRB"},        // 997
    {0x00FFFFFF, 0x00153A0F, 3,   FlagPrefix66,  ArgMemW16,      ArgXmm,        ArgImm8,      0xD0, "PEXTRW"},        // 998
    {0x00FFFFFF, 0x00163A0F, 3,   FlagPrefix66,  ArgRm32,        ArgXmm,        ArgImm8,      0xD0, "PEXTRD"},        // 999
    {0x00FFFFFF, 0x00173A0F, 3,   FlagPrefix66,  ArgRm32,        ArgXmm,        ArgImm8,      0xD0, "EXTRACTPS"},     // 1000
    {0x00FFFFFF, 0x00203A0F, 3,   FlagPrefix66,  ArgXmm,         ArgReg32InRm,  ArgImm8,      0xD0, "PINSRB"},        // 1001
    {0x00FFFFFF, 0x00203A0F, 3,   FlagPrefix66,  ArgXmm,         ArgMem8,       ArgImm8,      0xD0, "PINSRB"},        // 1002
    {0x00FFFFFF, 0x00223A0F, 3,   FlagPrefix66,  ArgXmm,         ArgRm32,       ArgImm8,      0xD0, "PINSRD"},        // 1003
    {0x00FFFFFF, 0x00F0380F, 3,   FlagPrefixF2,  ArgReg32,       ArgRm8,        ArgNone,      0x00, "CRC32", RowWide32},         // 1004
    {0x00FFFFFF, 0x00F1380F, 3,   FlagPrefixF2,  ArgReg32,       ArgRm32,       ArgNone,      0x00, "CRC32", RowWide32},         // 1005
    {0x0000FFFF, 0x0000B80F, 2,   FlagPrefixF3,  ArgReg,         ArgRm,         ArgNone,      0x00, "POPCNT"},        // 1006

    // Bit counts, byte-swapping moves, and the system and transaction instructions.
    {0x0000FFFF, 0x0000BD0F, 2,   FlagPrefixF3,  ArgReg,         ArgRm,         ArgNone,      0x00, "LZCNT"},         // 1007
    {0x0000FFFF, 0x0000BC0F, 2,   FlagPrefixF3,  ArgReg,         ArgRm,         ArgNone,      0x00, "TZCNT"},         // 1008
    {0x00FFFFFF, 0x00F0380F, 3,   0,             ArgReg,         ArgMemSized,   ArgNone,      0x00, "MOVBE"},         // 1009
    {0x00FFFFFF, 0x00F1380F, 3,   0,             ArgMemSized,    ArgReg,        ArgNone,      0x00, "MOVBE"},         // 1010
    {0x0038FFFF, 0x00001F0F, 2,   0,             ArgRm,          ArgNone,       ArgNone,      0x00, "NOP"},           // 1011
    {0x00FFFFFF, 0x00FB1E0F, 3,   FlagPrefixF3,  ArgNone,        ArgNone,       ArgNone,      0x00, "ENDBR32"},       // 1012
    {0x00FFFFFF, 0x00F9010F, 3,   0,             ArgNone,        ArgNone,       ArgNone,      0x00, "RDTSCP"},        // 1013
    {0x00FFFFFF, 0x00D5010F, 3,   0,             ArgNone,        ArgNone,       ArgNone,      0x00, "XEND"},          // 1014
    {0x00FFFFFF, 0x00D6010F, 3,   0,             ArgNone,        ArgNone,       ArgNone,      0x00, "XTEST"},         // 1015
    {0x0000FFFF, 0x0000F8C6, 2,   0,             ArgImm8,        ArgNone,       ArgNone,      0x00, "XABORT"},        // 1016
    {0x0000FFFF, 0x0000F8C7, 2,   0,             ArgJumpNear,    ArgNone,       ArgNone,      0x00, "XBEGIN"},        // 1017
    {0x00FFFFFF, 0x00EE010F, 3,   0,             ArgNone,        ArgNone,       ArgNone,      0x00, "RDPKRU"},        // 1018
    {0x00FFFFFF, 0x00EF010F, 3,   0,             ArgNone,        ArgNone,       ArgNone,      0x00, "WRPKRU"},        // 1019

    // XCHG with the accumulator second in its one-byte form (row 53 has it first), for the
    // shortest and same-size choices; first fit still takes 87 /r for 'XCHG ECX,EAX'.
    {0x000000F8, 0x00000090, 1,   0,             ArgRegLow,      ArgAcc,        ArgNone,      0x00, "XCHG"},          // 1020

    // XGETBV and XSETBV; and the sizes one engine prints where the row fixes another: a doubleword
    // for the status word, 128 bits for the scalar compares.
    {0x00FFFFFF, 0x00D0010F, 3,   0,             ArgNone,        ArgNone,       ArgNone,      0x00, "XGETBV"},        // 1021
    {0x00FFFFFF, 0x00D1010F, 3,   0,             ArgNone,        ArgNone,       ArgNone,      0x00, "XSETBV"},        // 1022
    {0x000038FF, 0x000038DD, 1,   0,             ArgMemI32,      ArgNone,       ArgNone,      0x40, "FNSTSW"},        // 1023
    {0x0000FFFF, 0x00002F0F, 2,   0,             ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "COMISS"},        // 1024
    {0x0000FFFF, 0x00002F0F, 2,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "COMISD"},        // 1025
    {0x0000FFFF, 0x00002E0F, 2,   0,             ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "UCOMISS"},       // 1026
    {0x0000FFFF, 0x00002E0F, 2,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "UCOMISD"},       // 1027

    // The compares with ST0 written first, as one engine prints FUCOMP.
    {0x0000F8FF, 0x0000D0D8, 2,   0,             ArgST0,         ArgSTi,        ArgNone,      0x40, "FCOM"},          // 1028
    {0x0000F8FF, 0x0000D8D8, 2,   0,             ArgST0,         ArgSTi,        ArgNone,      0x40, "FCOMP"},         // 1029
    {0x0000F8FF, 0x0000E0DD, 2,   0,             ArgST0,         ArgSTi,        ArgNone,      0x40, "FUCOM"},         // 1030
    {0x0000F8FF, 0x0000E8DD, 2,   0,             ArgST0,         ArgSTi,        ArgNone,      0x40, "FUCOMP"},        // 1031

    // The engines' spellings of PUSHAD and POPAD; random numbers into a 16- or 32-bit register;
    // a segment register into a 16-bit one, which row 138 leaves to this row's 66 prefix.
    {0x000000FF, 0x00000060, 1,   0,             ArgNone,        ArgNone,       ArgNone,      0x10, "PUSHAL", RowNo64},        // 1032
    {0x000000FF, 0x00000061, 1,   0,             ArgNone,        ArgNone,       ArgNone,      0x20, "POPAL", RowNo64},         // 1033
    {0x0038FFFF, 0x0030C70F, 2,   0,             ArgRegInRm,     ArgNone,       ArgNone,      0x00, "RDRAND"},        // 1034
    {0x0038FFFF, 0x0038C70F, 2,   0,             ArgRegInRm,     ArgNone,       ArgNone,      0x00, "RDSEED"},        // 1035
    {0x000000FF, 0x0000008C, 1,   0,             ArgRegInRm,     ArgSeg,        ArgNone,      0x08, "MOV"},           // 1036

    // CALL and JMP with WORD before the target: the 16-bit operand size, 66 and a 2-byte relative
    // field. The call pushes a 2-byte return address, and both leave EIP cut to 16 bits.
    {0x000000FF, 0x000000E8, 1,   0,             ArgJumpNear16,  ArgNone,       ArgNone,      0x70, "CALL", RowNo64},          // 1037
    {0x000000FF, 0x000000E9, 1,   0,             ArgJumpNear16,  ArgNone,       ArgNone,      0x50, "JMP", RowNo64},           // 1038

    // AES-NI: 66 0F 38 DB..DF, and 66 0F 3A DF with its round constant.
    {0x00FFFFFF, 0x00DB380F, 3,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "AESIMC"},        // 1039
    {0x00FFFFFF, 0x00DC380F, 3,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "AESENC"},        // 1040
    {0x00FFFFFF, 0x00DD380F, 3,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "AESENCLAST"},    // 1041
    {0x00FFFFFF, 0x00DE380F, 3,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "AESDEC"},        // 1042
    {0x00FFFFFF, 0x00DF380F, 3,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "AESDECLAST"},    // 1043
    {0x00FFFFFF, 0x00DF3A0F, 3,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgImm8,      0xD0, "AESKEYGENASSIST"}, // 1044

    // Carry-less multiplication, and its four names for the quadwords the immediate picks (bit 0 the
    // first operand's, bit 4 the second's): the immediate is the row's suffix byte.
    {0x00FFFFFF, 0x00443A0F, 3,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgImm8,      0xD0, "PCLMULQDQ"},     // 1045
    {0x00FFFFFF, 0x00443A0F, 3,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xF0, "PCLMULLQLQDQ"},  // 1046
    {0x00FFFFFF, 0x01443A0F, 3,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xF0, "PCLMULHQLQDQ"},  // 1047
    {0x00FFFFFF, 0x10443A0F, 3,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xF0, "PCLMULLQHQDQ"},  // 1048
    {0x00FFFFFF, 0x11443A0F, 3,   FlagPrefix66,  ArgXmm,         ArgXmmRm,      ArgNone,      0xF0, "PCLMULHQHQDQ"},  // 1049

    // SHA: 0F 38 C8..CD and 0F 3A CC without prefix; SHA256RNDS2 reads XMM0, written or not.
    {0x00FFFFFF, 0x00CC3A0F, 3,   0,             ArgXmm,         ArgXmmRm,      ArgImm8,      0xD0, "SHA1RNDS4"},     // 1050
    {0x00FFFFFF, 0x00C8380F, 3,   0,             ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "SHA1NEXTE"},     // 1051
    {0x00FFFFFF, 0x00C9380F, 3,   0,             ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "SHA1MSG1"},      // 1052
    {0x00FFFFFF, 0x00CA380F, 3,   0,             ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "SHA1MSG2"},      // 1053
    {0x00FFFFFF, 0x00CB380F, 3,   0,             ArgXmm,         ArgXmmRm,      ArgXmm0,      0xD0, "SHA256RNDS2"},   // 1054
    {0x00FFFFFF, 0x00CB380F, 3,   0,             ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "SHA256RNDS2"},   // 1055
    {0x00FFFFFF, 0x00CC380F, 3,   0,             ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "SHA256MSG1"},    // 1056
    {0x00FFFFFF, 0x00CD380F, 3,   0,             ArgXmm,         ArgXmmRm,      ArgNone,      0xD0, "SHA256MSG2"},    // 1057

    // ADX: additions through CF alone (66) and OF alone (F3).
    {0x00FFFFFF, 0x00F6380F, 3,   FlagPrefix66,  ArgReg32,       ArgRm32,       ArgNone,      0x00, "ADCX", RowWide32},          // 1058
    {0x00FFFFFF, 0x00F6380F, 3,   FlagPrefixF3,  ArgReg32,       ArgRm32,       ArgNone,      0x00, "ADOX", RowWide32},       // 1059

    // The XSAVE family: processor state to and from memory of no fixed size.
    {0x0038FFFF, 0x0020AE0F, 2,   0,             ArgMemFxState,  ArgNone,       ArgNone,      0x00, "XSAVE"},         // 1060
    {0x0038FFFF, 0x0028AE0F, 2,   0,             ArgMemFxState,  ArgNone,       ArgNone,      0x00, "XRSTOR"},        // 1061
    {0x0038FFFF, 0x0030AE0F, 2,   0,             ArgMemFxState,  ArgNone,       ArgNone,      0x00, "XSAVEOPT"},      // 1062
    {0x0038FFFF, 0x0020C70F, 2,   0,             ArgMemFxState,  ArgNone,       ArgNone,      0x00, "XSAVEC"},        // 1063
    {0x0038FFFF, 0x0028C70F, 2,   0,             ArgMemFxState,  ArgNone,       ArgNone,      0x00, "XSAVES"},        // 1064
    {0x0038FFFF, 0x0018C70F, 2,   0,             ArgMemFxState,  ArgNone,       ArgNone,      0x00, "XRSTORS"},       // 1065

    // Control-flow enforcement: the shadow stack.
    {0x0038FFFF, 0x0028AE0F, 2,   FlagPrefixF3,  ArgReg32InRm,   ArgNone,       ArgNone,      0x00, "INCSSPD"},       // 1066
    {0x0038FFFF, 0x00081E0F, 2,   FlagPrefixF3,  ArgReg32InRm,   ArgNone,       ArgNone,      0x00, "RDSSPD"},        // 1067
    {0x00FFFFFF, 0x00EA010F, 3,   FlagPrefixF3,  ArgNone,        ArgNone,       ArgNone,      0x00, "SAVEPREVSSP"},   // 1068
    {0x0038FFFF, 0x0028010F, 2,   FlagPrefixF3,  ArgMemI64,      ArgNone,       ArgNone,      0x00, "RSTORSSP"},      // 1069
    {0x00FFFFFF, 0x00F6380F, 3,   0,             ArgMemI32,      ArgReg32,      ArgNone,      0x00, "WRSSD"},         // 1070
    {0x00FFFFFF, 0x00F5380F, 3,   FlagPrefix66,  ArgMemI32,      ArgReg32,      ArgNone,      0x00, "WRUSSD"},        // 1071
    {0x00FFFFFF, 0x00E8010F, 3,   FlagPrefixF3,  ArgNone,        ArgNone,       ArgNone,      0x00, "SETSSBSY"},      // 1072
    {0x0038FFFF, 0x0030AE0F, 2,   FlagPrefixF3,  ArgMemI64,      ArgNone,       ArgNone,      0x00, "CLRSSBSY"},      // 1073

    // Direct stores and enqueue stores; the 64-byte source of the latter addressed by memory.
    {0x00FFFFFF, 0x00F9380F, 3,   0,             ArgMemI32,      ArgReg32,      ArgNone,      0x00, "MOVDIRI"},       // 1074
    {0x00FFFFFF, 0x00F8380F, 3,   FlagPrefix66,  ArgReg32,       ArgMem512,     ArgNone,      0x00, "MOVDIR64B", RowStack64},     // 1075
    {0x00FFFFFF, 0x00F8380F, 3,   FlagPrefixF2,  ArgReg32,       ArgMem512,     ArgNone,      0x00, "ENQCMD", RowStack64},        // 1076
    {0x00FFFFFF, 0x00F8380F, 3,   FlagPrefixF3,  ArgReg32,       ArgMem512,     ArgNone,      0x00, "ENQCMDS", RowStack64},       // 1077

    // MONITOR and MWAIT with the registers they read written out, their AMD counterparts, CLZERO,
    // PREFETCHWT1.
    {0x00FFFFFF, 0x00C8010F, 3,   0,             ArgEAX,         ArgECX,        ArgEDX,       0x00, "MONITOR", RowStack64},       // 1078
    {0x00FFFFFF, 0x00C9010F, 3,   0,             ArgEAX,         ArgECX,        ArgNone,      0x00, "MWAIT"},         // 1079
    {0x00FFFFFF, 0x00FA010F, 3,   0,             ArgNone,        ArgNone,       ArgNone,      0x00, "MONITORX"},      // 1080
    {0x00FFFFFF, 0x00FA010F, 3,   0,             ArgEAX,         ArgECX,        ArgEDX,       0x00, "MONITORX", RowStack64},      // 1081
    {0x00FFFFFF, 0x00FB010F, 3,   0,             ArgNone,        ArgNone,       ArgNone,      0x00, "MWAITX"},        // 1082
    {0x00FFFFFF, 0x00FB010F, 3,   0,             ArgEAX,         ArgECX,        ArgEBX,       0x00, "MWAITX"},        // 1083
    {0x00FFFFFF, 0x00FC010F, 3,   0,             ArgNone,        ArgNone,       ArgNone,      0x00, "CLZERO"},        // 1084
    {0x00FFFFFF, 0x00FC010F, 3,   0,             ArgEAX,         ArgNone,       ArgNone,      0x00, "CLZERO", RowStack64},        // 1085
    {0x0038FFFF, 0x00100D0F, 2,   0,             ArgMem8,        ArgNone,       ArgNone,      0x30, "PREFETCHWT1"},   // 1086

    // VMX.
    {0x0000FFFF, 0x0000780F, 2,   0,             ArgRm32,        ArgReg32,      ArgNone,      0x00, "VMREAD", RowStack64},        // 1087
    {0x0000FFFF, 0x0000790F, 2,   0,             ArgReg32,       ArgRm32,       ArgNone,      0x00, "VMWRITE", RowStack64},       // 1088
    {0x00FFFFFF, 0x00C1010F, 3,   0,             ArgNone,        ArgNone,       ArgNone,      0x00, "VMCALL"},        // 1089
    {0x00FFFFFF, 0x00C2010F, 3,   0,             ArgNone,        ArgNone,       ArgNone,      0x00, "VMLAUNCH"},      // 1090
    {0x00FFFFFF, 0x00C3010F, 3,   0,             ArgNone,        ArgNone,       ArgNone,      0x00, "VMRESUME"},      // 1091
    {0x00FFFFFF, 0x00C4010F, 3,   0,             ArgNone,        ArgNone,       ArgNone,      0x00, "VMXOFF"},        // 1092
    {0x00FFFFFF, 0x00D4010F, 3,   0,             ArgNone,        ArgNone,       ArgNone,      0x00, "VMFUNC"},        // 1093
    {0x0038FFFF, 0x0030C70F, 2,   FlagPrefixF3,  ArgMemI64,      ArgNone,       ArgNone,      0x00, "VMXON"},         // 1094
    {0x0038FFFF, 0x0030C70F, 2,   0,             ArgMemI64,      ArgNone,       ArgNone,      0x00, "VMPTRLD"},       // 1095
    {0x0038FFFF, 0x0038C70F, 2,   0,             ArgMemI64,      ArgNone,       ArgNone,      0x00, "VMPTRST"},       // 1096
    {0x0038FFFF, 0x0030C70F, 2,   FlagPrefix66,  ArgMemI64,      ArgNone,       ArgNone,      0x00, "VMCLEAR"},       // 1097
    {0x00FFFFFF, 0x0080380F, 3,   FlagPrefix66,  ArgReg32,       ArgMem128,     ArgNone,      0x00, "INVEPT", RowStack64},        // 1098
    {0x00FFFFFF, 0x0081380F, 3,   FlagPrefix66,  ArgReg32,       ArgMem128,     ArgNone,      0x00, "INVVPID", RowStack64},       // 1099
    {0x00FFFFFF, 0x0082380F, 3,   FlagPrefix66,  ArgReg32,       ArgMem128,     ArgNone,      0x00, "INVPCID", RowStack64},       // 1100

    // SVM. The address in EAX (and INVLPGA's ASID in ECX) may be written as the engines show it.
    {0x00FFFFFF, 0x00D8010F, 3,   0,             ArgNone,        ArgNone,       ArgNone,      0x00, "VMRUN"},         // 1101
    {0x00FFFFFF, 0x00D8010F, 3,   0,             ArgEAX,         ArgNone,       ArgNone,      0x00, "VMRUN", RowStack64},         // 1102
    {0x00FFFFFF, 0x00D8010F, 3,   0,             ArgMemAtEax,    ArgNone,       ArgNone,      0x00, "VMRUN", RowStack64},         // 1103
    {0x00FFFFFF, 0x00D9010F, 3,   0,             ArgNone,        ArgNone,       ArgNone,      0x00, "VMMCALL"},       // 1104
    {0x00FFFFFF, 0x00DA010F, 3,   0,             ArgNone,        ArgNone,       ArgNone,      0x00, "VMLOAD"},        // 1105
    {0x00FFFFFF, 0x00DA010F, 3,   0,             ArgEAX,         ArgNone,       ArgNone,      0x00, "VMLOAD", RowStack64},        // 1106
    {0x00FFFFFF, 0x00DA010F, 3,   0,             ArgMemAtEax,    ArgNone,       ArgNone,      0x00, "VMLOAD", RowStack64},        // 1107
    {0x00FFFFFF, 0x00DB010F, 3,   0,             ArgNone,        ArgNone,       ArgNone,      0x00, "VMSAVE"},        // 1108
    {0x00FFFFFF, 0x00DB010F, 3,   0,             ArgEAX,         ArgNone,       ArgNone,      0x00, "VMSAVE", RowStack64},        // 1109
    {0x00FFFFFF, 0x00DB010F, 3,   0,             ArgMemAtEax,    ArgNone,       ArgNone,      0x00, "VMSAVE", RowStack64},        // 1110
    {0x00FFFFFF, 0x00DC010F, 3,   0,             ArgNone,        ArgNone,       ArgNone,      0x00, "STGI"},          // 1111
    {0x00FFFFFF, 0x00DD010F, 3,   0,             ArgNone,        ArgNone,       ArgNone,      0x00, "CLGI"},          // 1112
    {0x00FFFFFF, 0x00DE010F, 3,   0,             ArgNone,        ArgNone,       ArgNone,      0x00, "SKINIT"},        // 1113
    {0x00FFFFFF, 0x00DE010F, 3,   0,             ArgEAX,         ArgNone,       ArgNone,      0x00, "SKINIT"},        // 1114
    {0x00FFFFFF, 0x00DE010F, 3,   0,             ArgMemAtEax,    ArgNone,       ArgNone,      0x00, "SKINIT"},        // 1115
    {0x00FFFFFF, 0x00DF010F, 3,   0,             ArgNone,        ArgNone,       ArgNone,      0x00, "INVLPGA"},       // 1116
    {0x00FFFFFF, 0x00DF010F, 3,   0,             ArgEAX,         ArgECX,        ArgNone,      0x00, "INVLPGA", RowStack64},       // 1117
    {0x00FFFFFF, 0x00DF010F, 3,   0,             ArgMemAtEax,    ArgECX,        ArgNone,      0x00, "INVLPGA", RowStack64},       // 1118

    // The FPU arithmetic written without operands: the popping form on ST1, as other assemblers
    // take it (FADD is FADDP ST(1),ST).
    {0x0000FFFF, 0x0000C1DE, 2,   0,             ArgImplST1,     ArgImplST0,    ArgNone,      0x40, "FADD"},          // 1119
    {0x0000FFFF, 0x0000C9DE, 2,   0,             ArgImplST1,     ArgImplST0,    ArgNone,      0x40, "FMUL"},          // 1120
    {0x0000FFFF, 0x0000E9DE, 2,   0,             ArgImplST1,     ArgImplST0,    ArgNone,      0x40, "FSUB"},          // 1121
    {0x0000FFFF, 0x0000E1DE, 2,   0,             ArgImplST1,     ArgImplST0,    ArgNone,      0x40, "FSUBR"},         // 1122
    {0x0000FFFF, 0x0000F9DE, 2,   0,             ArgImplST1,     ArgImplST0,    ArgNone,      0x40, "FDIV"},          // 1123
    {0x0000FFFF, 0x0000F1DE, 2,   0,             ArgImplST1,     ArgImplST0,    ArgNone,      0x40, "FDIVR"},         // 1124

    // Operand forms of 32-bit instructions with a 16-bit source: LAR and LSL read a selector,
    // CRC32 a word (66 before its F2), the MMX unpacks of the low halves a doubleword.
    {0x0000FFFF, 0x0000020F, 2,   0,             ArgReg32,       ArgRm16,       ArgNone,      0x08, "LAR"},           // 1125
    {0x0000FFFF, 0x0000030F, 2,   0,             ArgReg32,       ArgRm16,       ArgNone,      0x08, "LSL"},           // 1126
    {0x00FFFFFF, 0x00F1380F, 3,   FlagPrefixF2,  ArgReg32,       ArgRm16Op,     ArgNone,      0x00, "CRC32"},         // 1127
    {0x0000FFFF, 0x0000600F, 2,   0,             ArgMmx,         ArgMemI32,     ArgNone,      0x31, "PUNPCKLBW"},     // 1128
    {0x0000FFFF, 0x0000610F, 2,   0,             ArgMmx,         ArgMemI32,     ArgNone,      0x32, "PUNPCKLWD"},     // 1129
    {0x0000FFFF, 0x0000620F, 2,   0,             ArgMmx,         ArgMemI32,     ArgNone,      0x34, "PUNPCKLDQ"},     // 1130

    // Far pointers with a 16-bit offset, into 16-bit registers.
    {0x000000FF, 0x000000C5, 1,   0,             ArgReg,         ArgMemFarPtr16, ArgNone,      0x00, "LDS", RowNo64},           // 1131
    {0x000000FF, 0x000000C4, 1,   0,             ArgReg,         ArgMemFarPtr16, ArgNone,      0x00, "LES", RowNo64},           // 1132
    {0x0000FFFF, 0x0000B40F, 2,   0,             ArgReg,         ArgMemFarPtr16, ArgNone,      0x00, "LFS"},           // 1133
    {0x0000FFFF, 0x0000B50F, 2,   0,             ArgReg,         ArgMemFarPtr16, ArgNone,      0x00, "LGS"},           // 1134
    {0x0000FFFF, 0x0000B20F, 2,   0,             ArgReg,         ArgMemFarPtr16, ArgNone,      0x00, "LSS"},           // 1135

    // The branch and stack forms of the 16-bit operand size (66): returns and frames of 16-bit
    // code, calls and jumps through a 16-bit register or word, segment registers pushed as words.
    {0x000000FF, 0x000000C3, 1,   0,             ArgImplRet,     ArgNone,       ArgNone,      0x80, "&RETW"},         // 1136
    {0x000000FF, 0x000000C2, 1,   0,             ArgImm16,       ArgImplRet,    ArgNone,      0x80, "&RETW"},         // 1137
    {0x000000FF, 0x000000CB, 1,   0,             ArgImplRetFar,  ArgNone,       ArgNone,      0x80, "&RETFW"},        // 1138
    {0x000000FF, 0x000000CA, 1,   0,             ArgImm16,       ArgImplRetFar, ArgNone,      0x80, "&RETFW"},        // 1139
    {0x000000FF, 0x000000C8, 1,   0,             ArgImm16,       ArgImm8,       ArgNone,      0x00, "&ENTERW"},       // 1140
    {0x000000FF, 0x000000C9, 1,   0,             ArgNone,        ArgNone,       ArgNone,      0x00, "&LEAVEW"},       // 1141
    {0x000000FF, 0x000000E8, 1,   0,             ArgJumpNear16,  ArgNone,       ArgNone,      0x70, "&CALLW", RowNo64},        // 1142
    {0x000000FF, 0x000000E9, 1,   0,             ArgJumpNear16,  ArgNone,       ArgNone,      0x50, "&JMPW", RowNo64},         // 1143
    {0x000038FF, 0x000010FF, 1,   0,             ArgJumpRm16,    ArgNone,       ArgNone,      0x70, "CALL", RowNo64},          // 1144
    {0x000038FF, 0x000020FF, 1,   0,             ArgJumpRm16,    ArgNone,       ArgNone,      0x50, "JMP", RowNo64},           // 1145
    {0x000038FF, 0x000010FF, 1,   0,             ArgJumpRm16,    ArgNone,       ArgNone,      0x70, "&CALLW", RowNo64},        // 1146
    {0x000038FF, 0x000020FF, 1,   0,             ArgJumpRm16,    ArgNone,       ArgNone,      0x50, "&JMPW", RowNo64},         // 1147
    {0x000000FF, 0x00000006, 1,   0,             ArgSegInOpcode, ArgNone,       ArgNone,      0x10, "&PUSHW"},        // 1148
    {0x000000FF, 0x00000007, 1,   0,             ArgSegInOpcode, ArgNone,       ArgNone,      0x20, "&POPW"},         // 1149

    // The string instructions with their one memory operand written and its size in the name.
    {0x000000FE, 0x000000AC, 1,   FlagW | FlagSizeByName, ArgStrSrc,      ArgNone,       ArgNone,      0x00, "LODSB"},         // 1150
    {0x000000FE, 0x000000AC, 1,   FlagW | FlagSizeByName, ArgStrSrc,      ArgNone,       ArgNone,      0x00, "LODSW"},         // 1151
    {0x000000FE, 0x000000AC, 1,   FlagW | FlagSizeByName, ArgStrSrc,      ArgNone,       ArgNone,      0x00, "LODSD"},         // 1152
    {0x000000FE, 0x000000AA, 1,   FlagW | FlagSizeByName, ArgStrDst,      ArgNone,       ArgNone,      0x00, "STOSB"},         // 1153
    {0x000000FE, 0x000000AA, 1,   FlagW | FlagSizeByName, ArgStrDst,      ArgNone,       ArgNone,      0x00, "STOSW"},         // 1154
    {0x000000FE, 0x000000AA, 1,   FlagW | FlagSizeByName, ArgStrDst,      ArgNone,       ArgNone,      0x00, "STOSD"},         // 1155
    {0x000000FE, 0x000000AE, 1,   FlagW | FlagSizeByName, ArgStrDst,      ArgNone,       ArgNone,      0x00, "SCASB"},         // 1156
    {0x000000FE, 0x000000AE, 1,   FlagW | FlagSizeByName, ArgStrDst,      ArgNone,       ArgNone,      0x00, "SCASW"},         // 1157
    {0x000000FE, 0x000000AE, 1,   FlagW | FlagSizeByName, ArgStrDst,      ArgNone,       ArgNone,      0x00, "SCASD"},         // 1158

    // LODS with the accumulator written before the source, as one engine writes it.
    {0x000000FE, 0x000000AC, 1,   FlagW,         ArgAcc,         ArgStrSrc,     ArgNone,      0x00, "LODS"},          // 1159


    // Rows 1160 on: 64-bit code. Rows above serve it too unless marked RowNo64.
    // MOVSXD, and the accumulator widened by REX.W: CDQE, CQO.
    {0x000000FF, 0x00000063, 1,   0,             ArgReg,         ArgRm32,       ArgNone,      0x00, "MOVSXD",         RowOnly64}, // 1160
    {0x000000FF, 0x00000098, 1,   0,             ArgNone,        ArgNone,       ArgNone,      0x00, "CDQE",           RowOnly64 | RowRexW}, // 1161
    {0x000000FF, 0x00000099, 1,   0,             ArgNone,        ArgNone,       ArgNone,      0x00, "CQO",            RowOnly64 | RowRexW}, // 1162
    // System calls and the GS swap; IRETQ; the flags pushed and popped as quadwords (PUSHF and POPF
    // of 64-bit code; the D forms are not encodable there).
    {0x0000FFFF, 0x0000050F, 2,   0,             ArgNone,        ArgNone,       ArgNone,      0x00, "SYSCALL",        RowOnly64}, // 1163
    {0x0000FFFF, 0x0000070F, 2,   0,             ArgNone,        ArgNone,       ArgNone,      0x00, "SYSRET",         RowOnly64}, // 1164
    {0x0000FFFF, 0x0000070F, 2,   0,             ArgNone,        ArgNone,       ArgNone,      0x00, "SYSRETQ",        RowOnly64 | RowRexW}, // 1165
    {0x00FFFFFF, 0x00F8010F, 3,   0,             ArgNone,        ArgNone,       ArgNone,      0x00, "SWAPGS",         RowOnly64}, // 1166
    {0x000000FF, 0x000000CF, 1,   0,             ArgNone,        ArgNone,       ArgNone,      0xA0, "IRETQ",          RowOnly64 | RowRexW}, // 1167
    {0x000000FF, 0x0000009C, 1,   0,             ArgNone,        ArgNone,       ArgNone,      0x10, "PUSHF,PUSHFQ",   RowOnly64}, // 1168
    {0x000000FF, 0x0000009D, 1,   0,             ArgNone,        ArgNone,       ArgNone,      0x90, "POPF,POPFQ",     RowOnly64}, // 1169
    {0x0000FFFF, 0x00009C66, 2,   0,             ArgNone,        ArgNone,       ArgNone,      0x10, "PUSHFW",         RowOnly64}, // 1170
    {0x0000FFFF, 0x00009D66, 2,   0,             ArgNone,        ArgNone,       ArgNone,      0x90, "POPFW",          RowOnly64}, // 1171
    {0x0038FFFF, 0x0008C70F, 2,   0,             ArgMem128,      ArgNone,       ArgNone,      0x00, "CMPXCHG16B",     RowOnly64 | RowRexW}, // 1172
    {0x000000FF, 0x000000E3, 1,   0,             ArgJumpShort,   ArgNone,       ArgNone,      0x60, "JRCXZ",          RowOnly64}, // 1173
    // MOVABS: a 64-bit immediate, or the accumulator with a 64-bit absolute address.
    {0x000000F0, 0x000000B0, 1,   FlagW3,        ArgRegLow,      ArgImm,        ArgNone,      0x00, "MOVABS",         RowOnly64}, // 1174
    {0x000000FE, 0x000000A0, 1,   FlagW,         ArgAcc,         ArgMemAbs,     ArgNone,      0x00, "MOVABS",         RowOnly64}, // 1175
    {0x000000FE, 0x000000A2, 1,   FlagW,         ArgMemAbs,      ArgAcc,        ArgNone,      0x00, "MOVABS",         RowOnly64}, // 1176
    // The FS and GS bases.
    {0x0038FFFF, 0x0000AE0F, 2,   FlagPrefixF3,  ArgReg32InRm,   ArgNone,       ArgNone,      0x00, "RDFSBASE",       RowOnly64 | RowWide32}, // 1177
    {0x0038FFFF, 0x0008AE0F, 2,   FlagPrefixF3,  ArgReg32InRm,   ArgNone,       ArgNone,      0x00, "RDGSBASE",       RowOnly64 | RowWide32}, // 1178
    {0x0038FFFF, 0x0010AE0F, 2,   FlagPrefixF3,  ArgReg32InRm,   ArgNone,       ArgNone,      0x00, "WRFSBASE",       RowOnly64 | RowWide32}, // 1179
    {0x0038FFFF, 0x0018AE0F, 2,   FlagPrefixF3,  ArgReg32InRm,   ArgNone,       ArgNone,      0x00, "WRGSBASE",       RowOnly64 | RowWide32}, // 1180
    // Quadwords between general and SSE or MMX registers: MOVD with REX.W, under its name MOVQ.
    {0x0000FFFF, 0x00006E0F, 2,   FlagPrefix66,  ArgXmm,         ArgRm32,       ArgNone,      0xD0, "MOVQ",           RowOnly64 | RowWide32 | RowRexW}, // 1181
    {0x0000FFFF, 0x00007E0F, 2,   FlagPrefix66,  ArgRm32,        ArgXmm,        ArgNone,      0xD0, "MOVQ",           RowOnly64 | RowWide32 | RowRexW}, // 1182
    {0x0000FFFF, 0x00006E0F, 2,   0,             ArgMmx,         ArgRm32,       ArgNone,      0x34, "MOVQ",           RowOnly64 | RowWide32 | RowRexW}, // 1183
    {0x0000FFFF, 0x00007E0F, 2,   0,             ArgRm32,        ArgMmx,        ArgNone,      0x34, "MOVQ",           RowOnly64 | RowWide32 | RowRexW}, // 1184
    {0x00FFFFFF, 0x00163A0F, 3,   FlagPrefix66,  ArgRm32,        ArgXmm,        ArgImm8,      0xD0, "PEXTRQ",         RowOnly64 | RowWide32 | RowRexW}, // 1185
    {0x00FFFFFF, 0x00223A0F, 3,   FlagPrefix66,  ArgXmm,         ArgRm32,       ArgImm8,      0xD0, "PINSRQ",         RowOnly64 | RowWide32 | RowRexW}, // 1186
    // The string instructions on quadwords (REX.W), with and without their operands written.
    {0x000000FF, 0x000000A7, 1,   0,             ArgNone,        ArgNone,       ArgNone,      0x00, "CMPSQ",          RowOnly64 | RowRexW}, // 1187
    {0x000000FF, 0x000000AD, 1,   0,             ArgNone,        ArgNone,       ArgNone,      0x00, "LODSQ",          RowOnly64 | RowRexW}, // 1188
    {0x000000FF, 0x000000A5, 1,   0,             ArgNone,        ArgNone,       ArgNone,      0x00, "MOVSQ",          RowOnly64 | RowRexW}, // 1189
    {0x000000FF, 0x000000AF, 1,   0,             ArgNone,        ArgNone,       ArgNone,      0x00, "SCASQ",          RowOnly64 | RowRexW}, // 1190
    {0x000000FF, 0x000000AB, 1,   0,             ArgNone,        ArgNone,       ArgNone,      0x00, "STOSQ",          RowOnly64 | RowRexW}, // 1191
    {0x0000FFFF, 0x0000A5F3, 1,   0,             ArgNone,        ArgNone,       ArgNone,      0xB0, "REP MOVSQ",      RowOnly64 | RowRexW}, // 1192
    {0x0000FFFF, 0x0000ADF3, 1,   0,             ArgNone,        ArgNone,       ArgNone,      0xB0, "REP LODSQ",      RowOnly64 | RowRexW}, // 1193
    {0x0000FFFF, 0x0000ABF3, 1,   0,             ArgNone,        ArgNone,       ArgNone,      0xB0, "REP STOSQ",      RowOnly64 | RowRexW}, // 1194
    {0x0000FFFF, 0x0000A7F3, 1,   0,             ArgNone,        ArgNone,       ArgNone,      0xB0, "REPE CMPSQ",     RowOnly64 | RowRexW}, // 1195
    {0x0000FFFF, 0x0000AFF3, 1,   0,             ArgNone,        ArgNone,       ArgNone,      0xB0, "REPE SCASQ",     RowOnly64 | RowRexW}, // 1196
    {0x0000FFFF, 0x0000A7F2, 1,   0,             ArgNone,        ArgNone,       ArgNone,      0xB0, "REPNE CMPSQ",    RowOnly64 | RowRexW}, // 1197
    {0x0000FFFF, 0x0000AFF2, 1,   0,             ArgNone,        ArgNone,       ArgNone,      0xB0, "REPNE SCASQ",    RowOnly64 | RowRexW}, // 1198
    {0x000000FE, 0x000000A4, 1,   FlagW | FlagSizeByName, ArgStrDst,      ArgStrSrc,     ArgNone,      0x00, "MOVSQ",          RowOnly64}, // 1199
    {0x0000FEFF, 0x0000A4F3, 1,   FlagW | FlagSizeByName, ArgStrDst,      ArgStrSrc,     ArgImplCount, 0xB0, "REP MOVSQ",      RowOnly64}, // 1200
    {0x000000FE, 0x000000AA, 1,   FlagW | FlagSizeByName, ArgStrDst,      ArgAcc,        ArgNone,      0x00, "STOSQ",          RowOnly64}, // 1201
    {0x0000FEFF, 0x0000AAF3, 1,   FlagW | FlagSizeByName, ArgStrDst,      ArgAcc,        ArgImplCount, 0xB0, "REP STOSQ",      RowOnly64}, // 1202
    {0x000000FE, 0x000000AC, 1,   FlagW | FlagSizeByName, ArgAcc,         ArgStrSrc,     ArgNone,      0x00, "LODSQ",          RowOnly64}, // 1203
    {0x0000FEFF, 0x0000ACF3, 1,   FlagW | FlagSizeByName, ArgAcc,         ArgStrSrc,     ArgImplCount, 0xB0, "REP LODSQ",      RowOnly64}, // 1204
    {0x000000FE, 0x000000AE, 1,   FlagW | FlagSizeByName, ArgAcc,         ArgStrDst,     ArgNone,      0x00, "SCASQ",          RowOnly64}, // 1205
    {0x0000FEFF, 0x0000AEF3, 1,   FlagW | FlagSizeByName, ArgAcc,         ArgStrDst,     ArgImplCount, 0xB0, "REPE SCASQ",     RowOnly64}, // 1206
    {0x0000FEFF, 0x0000AEF2, 1,   FlagW | FlagSizeByName, ArgAcc,         ArgStrDst,     ArgImplCount, 0xB0, "REPNE SCASQ",    RowOnly64}, // 1207
    {0x000000FE, 0x000000A6, 1,   FlagW | FlagSizeByName, ArgStrSrc,      ArgStrDst,     ArgNone,      0x00, "CMPSQ",          RowOnly64}, // 1208
    {0x0000FEFF, 0x0000A6F3, 1,   FlagW | FlagSizeByName, ArgStrSrc,      ArgStrDst,     ArgImplCount, 0xB0, "REPE CMPSQ",     RowOnly64}, // 1209
    {0x0000FEFF, 0x0000A6F2, 1,   FlagW | FlagSizeByName, ArgStrSrc,      ArgStrDst,     ArgImplCount, 0xB0, "REPNE CMPSQ",    RowOnly64}, // 1210
    {0x000000FE, 0x000000AC, 1,   FlagW | FlagSizeByName, ArgStrSrc,      ArgNone,       ArgNone,      0x00, "LODSQ",          RowOnly64}, // 1211
    {0x000000FE, 0x000000AA, 1,   FlagW | FlagSizeByName, ArgStrDst,      ArgNone,       ArgNone,      0x00, "STOSQ",          RowOnly64}, // 1212
    {0x000000FE, 0x000000AE, 1,   FlagW | FlagSizeByName, ArgStrDst,      ArgNone,       ArgNone,      0x00, "SCASQ",          RowOnly64}, // 1213
    // The long NOP with its register written, as one engine shows it; ENDBR64; INT1.
    {0x0000FFFF, 0x00001F0F, 2,   0,             ArgRm,          ArgReg,        ArgNone,      0x00, "NOP",             RowOnly64}, // 1214
    {0x00FFFFFF, 0x00FA1E0F, 3,   FlagPrefixF3,  ArgNone,        ArgNone,       ArgNone,      0x00, "ENDBR64",         RowOnly64}, // 1215
    {0x000000FF, 0x000000F1, 1,   0,             ArgNone,        ArgNone,       ArgNone,      0x00, "INT1,ICEBP",      RowOnly64}, // 1216
    {0x00000000, 0x00000000, 0,   0,             ArgNone,        ArgNone,       ArgNone,      0x00, ""},              // terminator
};
// clang-format on

namespace {

// The table's invariants, proven when the program is built. Each check returns the number of
// the first row that breaks it, or 0.

constexpr std::string_view Mnemonics(const CommandEntry& row) {
    // A null mnemonics pointer reads as an empty view, because the string_view constructor needs a
    // non-null pointer. Every check below and MatchMnemonic reach the field only through this
    // function, so an empty field, null or "", is the one case they have to test for. The
    // terminator's "" is such a case.
    return row.mnemonics ? std::string_view(row.mnemonics) : std::string_view();
}

// A row counts as a REP row when its field starts with the letters REP, so REPE and REPNE rows are
// caught too ("REPNE SCASB" as well as "REP MOVS"). These rows keep their prefix byte at position
// 0 of mask and bits without counting it in opcodeLength, so the shape checks must know them to
// find the real opcode bytes.
constexpr bool IsRepRow(const CommandEntry& row) {
    // The test looks at the text alone. A mnemonic that merely began with REP but had no prefix
    // byte in its picture would be read the same way, and every opcode-byte check on that row
    // would shift by one.
    return Mnemonics(row).starts_with("REP");
}

// Only the group nibble is compared. The element size in the low nibble is masked away (4 in
// PFADD's 0xE4, row 505; 2 in PMULHRW's 0xE2, row 522), so every 3DNow! row is caught whatever its
// size.
constexpr bool Is3DNowRow(const CommandEntry& row) {
    return (row.groupType & GroupMask) == Group3DNow;
}

// The fixedBits byte that holds an immediate written behind the operands, outside the mask.
constexpr uint32_t SuffixBits(const CommandEntry& row) {
    // 3DNow! rows keep their suffix opcode in byte 2 and immediate-suffix rows keep their fixed
    // immediate in byte 3; every other row gets 0, which makes the mask check strict for it. PFADD
    // (row 505) has bits 0x009E0F0F and mask 0x0000FFFF, so its 0x9E lies in the byte 0x00FF0000
    // selects. PCLMULHQLQDQ (row 1047) has bits 0x01443A0F and mask 0x00FFFFFF, and its 0x01 lies
    // in the byte 0xFF000000 selects.
    return Is3DNowRow(row)                                 ? 0x00FF0000u
           : (row.groupType & GroupMask) == GroupImmSuffix ? 0xFF000000u
                                                           : 0u;
}

// Byte 0 is the lowest, as in the table's pictures: ByteOf(0x0038FFFF, 2) is 0x38, the /n pattern
// of BT's row 225. An index outside 0 to 3 gives 0 instead of shifting a 32-bit value by 32 or
// more, which is undefined and would stop the constant evaluation. A position past the picture
// therefore reads as an empty mask byte.
constexpr uint8_t ByteOf(uint32_t value, int index) {
    // The cast keeps only the low eight bits left after the shift, so the bytes above the one
    // asked for drop away.
    return index >= 0 && index < 4 ? static_cast<uint8_t>(value >> (8 * index)) : 0;
}

// Position of the last opcode byte when the row is used as written.
constexpr int LastOpcodeIndex(const CommandEntry& row) {
    // opcodeLength leaves out a REP row's prefix byte, yet that byte stands at position 0, so the
    // opcode proper ends one byte further on. Row 145 (REP MOVS, length 1, mask 0x0000FEFF) ends
    // at index 1, where the FE with its open W bit lies. Row 544 (REP MOVSW, length 2, bits
    // 0x00A5F366) ends at index 2, past the 66 and the F3. ADD's row 10, length 1 and no prefix,
    // ends at index 0.
    return row.opcodeLength - 1 + (IsRepRow(row) ? 1 : 0);
}

// Runs one invariant over the real rows and reports where it first fails, so each static_assert
// below compares the result with 0. The check may be any callable that takes a row, gives a truth
// value and can run at compile time, as the lambdas below do.
template <typename Check>
constexpr int FirstRowBreaking(Check check) {
    // The loop stops before index CommandTableRows, so the all-zero terminator is never put
    // through the row checks. It would fail the mnemonic check at once, so its shape is asserted
    // on its own instead.
    for (int i = 0; i < CommandTableRows; ++i) {
        // The walk ends at the first failure. Later rows that break the same rule show up only
        // once this one is mended.
        if (!check(CommandTable[i])) {
            // The 0-based index becomes the row number that the table's trailing "// n" comments
            // use, counting from 1, so a failing check points straight at the offending row. 0
            // stays free to mean that no row broke the rule.
            return i + 1;
        }
    }
    // 0 is never a row number, so it is the value every assertion below expects.
    return 0;
}

// Operand codes fall into two ranges: the written ones, every value up to LastWrittenOperandCode,
// and the implicit ones from ArgImplRet to ArgImplDest. A value in the gap between them or past
// ArgImplDest is refused. A new OperandCode must therefore sit in one of these ranges, or the
// ranges must be widened here, before a row can use it.
constexpr bool IsOperandCode(uint8_t code) {
    // The test is on the raw byte, so the order of the enumerators in operand_code.h decides what
    // is accepted. The assertion that uses this function gives the implicit range as 0x80 to 0x88.
    return code <= LastWrittenOperandCode || (code >= ArgImplRet && code <= ArgImplDest);
}

// Accepts every group from 0 up to GroupHlt, plus the three named groups beyond it: GroupSse,
// Group3DNow and GroupImmSuffix. The low nibble plays no part here; the element-size check below
// decides which groups may carry which low values.
constexpr bool IsKnownGroup(uint8_t groupType) {
    // GroupMask keeps the high four bits, where the table's legend puts the group.
    const uint8_t group = groupType & GroupMask;
    return group <= GroupHlt || group == GroupSse || group == Group3DNow || group == GroupImmSuffix;
}

// The array's bound comes from the header, so a missing row would leave a zero row at the end
// instead of failing to compile: counting up to the first empty mask is what proves the count.
constexpr int FirstTerminator() {
    // Counts real rows from the front. The count is capped at CommandTableRows, so the loop cannot
    // run past the array even if no entry had a zero mask.
    int i = 0;
    // A zero fixedMask can mark the end because no instruction row may have one: the opcode-shape
    // check below demands a nonzero mask byte for every opcode byte.
    while (i < CommandTableRows && CommandTable[i].fixedMask != 0) {
        ++i;
    }
    // The result equals CommandTableRows only when every entry before the terminator has a nonzero
    // mask.
    return i;
}

// The table holds exactly CommandTableRows rows plus the terminator. Adding or removing a row
// means changing CommandTableRows as well, and the row-number comments and the fixed index in the
// 64-bit boundary check below move with it.
static_assert(std::size(CommandTable) == CommandTableRows + 1);
// Suppose the initialiser lists one row too few. The literal terminator then lands at index
// CommandTableRows - 1, the count stops there one short, and this assertion fails. It catches a
// count that would otherwise leave a zero row at the end without any error.
static_assert(FirstTerminator() == CommandTableRows, "all rows stand before the first empty mask");
// Every field of the entry at index CommandTableRows must be zero and its mnemonic empty, which
// keeps it an inert end mark. MatchMnemonic refuses its empty field, and AsmRowMnemonics never
// hands it out.
static_assert(CommandTable[CommandTableRows].fixedMask == 0 &&
                  CommandTable[CommandTableRows].fixedBits == 0 &&
                  CommandTable[CommandTableRows].opcodeLength == 0 &&
                  CommandTable[CommandTableRows].encodingFlags == 0 &&
                  CommandTable[CommandTableRows].operand1 == 0 &&
                  CommandTable[CommandTableRows].operand2 == 0 &&
                  CommandTable[CommandTableRows].operand3 == 0 &&
                  CommandTable[CommandTableRows].groupType == 0 &&
                  Mnemonics(CommandTable[CommandTableRows]).empty(),
              "the terminator is all zero with an empty mnemonic");

// Every real row needs a field, since MatchMnemonic treats an empty one as matching nothing and
// AsmRowMnemonics builds a view from the pointer. The 16-character bound applies to the whole
// field, synonyms and separators included: "CMOVNB,CMOVNC" counts 13 and "AESKEYGENASSIST" 15.
static_assert(FirstRowBreaking([](const CommandEntry& row) {
                  return !Mnemonics(row).empty() && Mnemonics(row).size() <= 16;
              }) == 0,
              "every row answers to a mnemonic");

// This is the legend's "left-aligned": op2 is set only if op1 is, and op3 only if op2 is. Row 20
// (ArgImplRet alone) and row 145 (three codes) pass. A row with ArgNone, ArgImm, ArgNone would be
// refused.
static_assert(FirstRowBreaking([](const CommandEntry& row) {
                  return (row.operand1 != ArgNone || row.operand2 == ArgNone) &&
                         (row.operand2 != ArgNone || row.operand3 == ArgNone);
              }) == 0,
              "operand codes are left-aligned");

// All three slots must hold a known code, ArgNone included. An enumerator outside both ranges is
// caught here, before any row using it can be matched.
static_assert(FirstRowBreaking([](const CommandEntry& row) {
                  return IsOperandCode(row.operand1) && IsOperandCode(row.operand2) &&
                         IsOperandCode(row.operand3);
              }) == 0,
              "operand codes are written ones or 0x80 to 0x88");

// A row's fixed bits may lie only where its mask marks bits as fixed, so the open bits hold
// nothing but what the encoder fills in. The one exception is the suffix byte SuffixBits names,
// and that byte must in turn lie wholly outside the mask. SUB's row 33 (bits 0x00002880, mask
// 0x000038FC) has no bit outside its mask.
static_assert(FirstRowBreaking([](const CommandEntry& row) {
                  // For a row without a suffix, suffix is 0, and both tests below reduce to "no
                  // bit of fixedBits outside fixedMask".
                  const uint32_t suffix = SuffixBits(row);
                  // The second test keeps a suffix byte out of the mask. The legend places that
                  // byte behind the operands, not among the leading bytes the mask describes.
                  // PFADD's 0x9E (row 505) passes both tests: it escapes the mask 0x0000FFFF but
                  // lies in the allowed 0x00FF0000 byte.
                  return (row.fixedBits & ~row.fixedMask & ~suffix) == 0 &&
                         (row.fixedMask & suffix) == 0;
              }) == 0,
              "bits lie inside the mask, except a suffix byte, which lies outside it");

// Checks the mask's shape against opcodeLength. Each counted opcode byte (one more for a REP row)
// must have some fixed bit. It may be followed by at most one ModRM pattern byte, 0x38 for /n or
// 0xC0 for /m3, and nothing after that.
static_assert(FirstRowBreaking([](const CommandEntry& row) {
                  // Lengths outside 1 to 3 are refused before any index is worked out. Three
                  // opcode bytes plus a pattern already fill the 32-bit picture.
                  if (row.opcodeLength < 1 || row.opcodeLength > 3) {
                      return false;
                  }
                  // last includes a REP row's prefix byte, so the loop below covers the prefix as
                  // well.
                  const int last = LastOpcodeIndex(row);
                  // Each opcode byte needs a nonzero mask byte, though not all eight bits. PUSH r
                  // (row 3, mask F8) leaves the register open and JCC (row 582, mask F0) leaves
                  // the condition open. A zero byte would mean opcodeLength counts a byte the row
                  // does not fix.
                  for (int i = 0; i <= last; ++i) {
                      // A zero mask byte here means the row claims more opcode bytes than its mask
                      // covers. With length 2 and mask 0x000000FF, for example, byte 1 would read
                      // 0.
                      if (ByteOf(row.fixedMask, i) == 0) {
                          return false;
                      }
                  }
                  // Behind the opcode at most a ModRM pattern, and nothing behind that.
                  const uint8_t pattern = ByteOf(row.fixedMask, last + 1);
                  // Only the two ModRM patterns the legend names may follow the opcode. BT's row
                  // 225 (mask 0x0038FFFF, length 2) has 0x38 at byte 2, its reg field fixed. The
                  // MOV CRn rows 279 to 282 have 0xC0, which fixes mod 3. Any other value in this
                  // position, 0xFF for example, is refused as a pattern.
                  if (pattern != 0 && pattern != 0x38 && pattern != 0xC0) {
                      return false;
                  }
                  // end is the first index past the row's fixed bytes: past the pattern when there
                  // is one, otherwise right after the last opcode byte.
                  const int end = pattern != 0 ? last + 2 : last + 1;
                  // Every mask bit from byte end upward must be clear. end reaches 4 only when the
                  // opcode (a REP prefix counted) fills bytes 0 to 2 and a pattern follows, or
                  // fills all four bytes. The picture then has no bytes left, and the shift, which
                  // would be by 32 bits, is skipped. Row 1046 (length 3, mask 0x00FFFFFF) has last
                  // 2, pattern ByteOf(3) = 0, end 3, and 0x00FFFFFF >> 24 is 0.
                  return end >= 4 || (row.fixedMask >> (8 * end)) == 0;
              }) == 0,
              "opcode bytes are as many as counted, followed at most by a ModRM pattern");

// W, S and W3 name bits the encoder sets in the last opcode byte, so the mask must leave those
// bits open there: bit 0 for W, bit 1 for S, bit 3 for W3.
static_assert(FirstRowBreaking([](const CommandEntry& row) {
                  // The mask byte is read at LastOpcodeIndex, so a REP row is checked on its
                  // opcode and not on its F3 prefix. Row 147 (REP STOS, mask 0x0000FEFF) gives FE
                  // here, whose bit 0 is open.
                  const uint8_t lastMask = ByteOf(row.fixedMask, LastOpcodeIndex(row));
                  // Prefix flags are masked out first, so FlagPrefix66, F3 and F2 combine freely
                  // with each case below. Any other combination that is not listed falls to
                  // default and is refused.
                  switch (row.encodingFlags & ~FlagPrefixMask) {
                  // No size bit is named, so there is nothing to check; most rows, including the
                  // mandatory-prefix SSE rows, land here.
                  case 0:
                  // FlagWord16 marks a form that is 16-bit by itself and needs no open bit (rows
                  // 138, 139 and 320 have full FF masks).
                  case FlagWord16:
                      return true;
                  // Plain W: row 2 (MOV, mask FE) leaves bit 0 for the 8A/8B choice.
                  case FlagW:
                  // FlagSizeByName rows still take their size through the W bit, so they share the
                  // W test. MOVSB, MOVSW and MOVSD (rows 648 to 650) all mask FE on A4.
                  case FlagW | FlagSizeByName:
                      return (lastMask & 0x01) == 0;
                  // S alone: PUSH imm (row 6) masks FD, leaving bit 1 to pick between 68 and 6A.
                  case FlagS:
                      return (lastMask & 0x02) == 0;
                  // Both bits together: the 80 group (ADD's row 10, mask FC) spans 80 to 83, W in
                  // bit 0 and S in bit 1.
                  case FlagW | FlagS:
                      return (lastMask & 0x03) == 0;
                  // W3 is bit 3 of the B0+r form. MOV r, imm (row 21) masks F0, so bit 3 stays
                  // open for the size and bits 0 to 2 for the register.
                  case FlagW3:
                      return (lastMask & 0x08) == 0;
                  // FlagWord16 with FlagW, or FlagSizeByName without W, has no case and is
                  // refused. A new flag combination needs its own case here before a row may use
                  // it.
                  default:
                      return false;
                  }
              }) == 0,
              "size bits named by the flags are left open in the last opcode byte");

// Groups that carry an element size in their low nibble (MMX, SSE, 3DNow!, immediate suffix) may
// use only 0, 1, 2 or 4 there. The other groups need only be known; their low nibble keeps the
// legend's other meanings.
static_assert(FirstRowBreaking([](const CommandEntry& row) {
                  // The byte splits into its high nibble, the group, and the low nibble, which is
                  // the element size or a group-specific mark. PADDW's 0x32 (row 434) gives a low
                  // value of 2.
                  const uint8_t group = row.groupType & GroupMask;
                  const uint8_t low = row.groupType & ~GroupMask;
                  if (group == GroupMmx || group == GroupSse || group == Group3DNow ||
                      group == GroupImmSuffix) {
                      // PCMPEQD (row 451) has low 4 and PADDB (row 433) low 1. PAND's 0x30 (row
                      // 447), low 0, means no element size. A low value of 3 or 8 in these groups
                      // is refused.
                      return low == 0 || low == 1 || low == 2 || low == 4;
                  }
                  // For the remaining groups the low nibble is not checked, so 0x01 (the /n rows),
                  // 0x08 (the system-register MOVs) and 0xB1 (the REP rows with operands) pass on
                  // their group alone.
                  return IsKnownGroup(row.groupType);
              }) == 0,
              "groups are known; element sizes are 0, 1, 2 or 4");

// A row's modes may hold only the Row... bits the legend names. They may never hold RowNo64 and
// RowOnly64 together, which would leave the row usable in no mode. RowRexW is allowed only beside
// RowOnly64, since REX.W exists only in 64-bit code.
static_assert(FirstRowBreaking([](const CommandEntry& row) {
                  // known collects every mode bit the legend names; a new mode bit must be added
                  // here before any row may carry it.
                  constexpr uint8_t known =
                      RowNo64 | RowOnly64 | RowStack64 | RowNoWide | RowWide32 | RowRexW;
                  // CDQE (row 1161, RowOnly64 | RowRexW) passes. A row with RowRexW alone would
                  // fail the third test, and one with RowNo64 | RowOnly64 the second.
                  return (row.modes & ~known) == 0 &&
                         (row.modes & (RowNo64 | RowOnly64)) != (RowNo64 | RowOnly64) &&
                         (!(row.modes & RowRexW) || (row.modes & RowOnly64));
              }) == 0,
              "modes are known bits, a row is valid in some mode, REX.W only in 64-bit code");

// The 64-bit-only rows must form one block at the end. Every row from 1160 on carries RowOnly64,
// and no row before it does.
static_assert(FirstRowBreaking([](const CommandEntry& row) {
                  // &CommandTable[1159] is the address of row 1160, since the row numbers count
                  // from 1 and the index from 0. The boundary is a fixed index. Inserting or
                  // removing any row above row 1160 moves MOVSXD off index 1159, and this
                  // assertion fails until the index moves with it. The terminator lies outside the
                  // walk and is not checked.
                  return (&row < &CommandTable[1159]) == !(row.modes & RowOnly64);
              }) == 0,
              "the rows of 64-bit code alone are the ones behind the first 1159, so that 32-bit "
              "code keeps its walks");

// The longest mnemonic a row answers to: the longest of its names, a "*" taking one letter.
constexpr size_t LongestName(std::string_view field) {
    // Only a leading '&' or '$' is removed, so the kind mark is not counted as a letter.
    // MatchMnemonic likewise reads only the first character as a kind.
    if (!field.empty() && (field.front() == '&' || field.front() == '$')) {
        field.remove_prefix(1);
    }
    // longest keeps the best length seen so far; length counts the letters of the name being read.
    size_t longest = 0;
    size_t length = 0;
    // Every character of the field is visited once. An empty field, or one made of the mark alone,
    // gives 0.
    for (const char c : field) {
        // Commas separate synonyms and colons separate variants, so both restart the count.
        // "JNZ,JNE" gives 3, and "$JCXZ:JECXZ" gives 5 for JECXZ.
        if (c == ',' || c == ':') {
            length = 0;
        } else {
            // Every other character counts as one, '*' and spaces included. For "$LOOP*NE" (row
            // 166) that gives 7 for "LOOP*NE", the '*' standing for the W or D it may take.
            ++length;
        }
        // The maximum is updated after each character, so the last name of the field counts
        // without needing a trailing separator.
        longest = length > longest ? length : longest;
    }
    return longest;
}

// Ties this table to asm_messages.h. There, AllFit sizes the jump-range message's filled %s by
// MaxJumpMnemonicLength. A short-jump row whose longest name exceeded 7 would let the filled text
// outgrow the error buffer, so such a row is refused here.
static_assert(FirstRowBreaking([](const CommandEntry& row) {
                  // Only rows whose first operand is ArgJumpShort are measured: the Jcc, JMP
                  // short, LOOP and JCXZ families. A near jump (ArgJumpNear) passes whatever the
                  // length of its name.
                  return row.operand1 != ArgJumpShort ||
                         LongestName(Mnemonics(row)) <= MaxJumpMnemonicLength;
              }) == 0,
              "the jump-range message has room for the mnemonic of every short jump");

// Serves the plain synonym lists, where the typed mnemonic may come in any case. Both sides go
// through UpperAscii before each comparison, so "jz" matches the field's "JZ".
constexpr bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    // The length test comes first. Without it the loop below, which runs over a's size, could read
    // past the end of b.
    if (a.size() != b.size()) {
        return false;
    }
    // Compares character by character; the first difference after folding ends the comparison.
    for (size_t i = 0; i < a.size(); ++i) {
        if (UpperAscii(a[i]) != UpperAscii(b[i])) {
            return false;
        }
    }
    return true;
}

// One alternative of a size-variant field against the whole mnemonic. A "*" takes a W (16 bits)
// or D (32 bits) when one stands there; anything else is left for the next character and means
// plainSize: 16 bits for operand sizes (PUSHA), 32 bits for address sizes, so that a plain LOOP
// counts with ECX as in every 32-bit program.
constexpr bool MatchAlternative(std::string_view alternative, std::string_view mnemonic,
                                int plainSize, int& size) {
    // taken counts the mnemonic characters consumed so far. A match needs all of them consumed.
    size_t taken = 0;
    // The alternative drives the walk one character at a time. A '*' may consume one mnemonic
    // character or none, and a literal must consume exactly one.
    for (char c : alternative) {
        // Past the mnemonic's end, next is '\0'. That equals no letter of the field and is neither
        // W nor D, so a '*' there takes plainSize and any literal fails.
        const char next = taken < mnemonic.size() ? mnemonic[taken] : '\0';
        if (c == '*') {
            // A W is consumed and means 16 bits: "PUSHA*" against "PUSHAW" gives size 2. The
            // choice is greedy and never undone, so a field with a literal W or D right after its
            // '*' could not match the spelling without that letter.
            if (next == 'W') {
                ++taken;
                size = 2;
            } else if (next == 'D') {
                // A D is consumed and means 32 bits: "PUSHA*" against "PUSHAD" gives size 4.
                ++taken;
                size = 4;
            } else {
                // Nothing is consumed, and the character waits for the field's next letter. In
                // "LOOP*E" against "LOOPE", the E after LOOP goes on to match the field's E. The
                // size becomes plainSize, 4 for this '$' field, so a plain LOOPE counts with ECX.
                size = plainSize;
            }
        } else if (taken < mnemonic.size() && next == c) {
            // A literal matches only the identical character. No UpperAscii folding is done on
            // this path.
            ++taken;
        } else {
            // A mismatch, or a literal left over after the mnemonic has run out, rejects this
            // alternative. size may already have been written, which is why MatchMnemonic resets
            // it before trying the next one.
            return false;
        }
    }
    // Leftover mnemonic characters reject the match. "PUSHA*" against "PUSHAX" consumes PUSHA, the
    // '*' takes nothing for X, and taken stops at 5 of 6.
    return taken == mnemonic.size();
}

} // namespace

// Decides whether a row answers to a typed mnemonic and what size the name implies. A plain field
// matches one of its comma-separated synonyms and fixes no size. An '&' field fixes an operand
// size, and a '$' field an address size; the size comes from which colon-separated alternative
// matched, or from which letter a '*' took. The result is a match flag, an operand size (0 when
// the name sets none) and an address size (4 unless the name sets another).
MnemonicMatch MatchMnemonic(const CommandEntry& entry, std::string_view mnemonic) {
    // NoMatch carries the same 0 and 4 a plain match returns, so its size values read like those
    // of a name that fixes nothing.
    constexpr MnemonicMatch NoMatch = {false, 0, 4};
    const std::string_view field = Mnemonics(entry);
    // The terminator's empty field must not answer to an empty mnemonic.
    if (field.empty() || mnemonic.empty()) {
        // Both empty cases end here, before any splitting, so neither side needs checking for
        // emptiness again below.
        return NoMatch;
    }

    // The first character decides the syntax. '&' and '$' mark size-variant fields; anything else
    // is the first letter of a plain synonym list.
    const char kind = field.front();
    if (kind != '&' && kind != '$') {
        // rest shrinks by one synonym per pass until a match is found or no comma is left.
        std::string_view rest = field;
        while (true) {
            // For the last synonym find gives npos, and substr(0, npos) then takes the whole rest.
            const size_t comma = rest.find(',');
            // "JNZ,JNE" against "jne": "JNZ" fails, rest becomes "JNE", and that matches on the
            // second pass.
            if (EqualIgnoringCase(rest.substr(0, comma), mnemonic)) {
                // Whichever synonym matched, the name fixes nothing: operand size 0 and address
                // size 4.
                return {true, 0, 4};
            }
            // No comma left means the last synonym has failed as well.
            if (comma == std::string_view::npos) {
                return NoMatch;
            }
            // Skips the synonym just tried together with its comma.
            rest.remove_prefix(comma + 1);
        }
    }

    // Drops the kind mark; from here on colons separate the alternatives.
    std::string_view rest = field.substr(1);
    // first records whether the alternative being tried is the field's first, since only that one
    // defaults to 2.
    bool first = true;
    while (true) {
        const size_t colon = rest.find(':');
        // An alternative with no '*' defaults to 2 if it is the first and 4 if it comes later.
        // "&CBW:CWDE" thus gives an operand size of 2 for CBW and 4 for CWDE, and "$JCXZ:JECXZ" an
        // address size of 2 or 4. A single-name field like "&RETW" (row 1136) gives 2. Setting
        // size afresh each pass also discards what a failed MatchAlternative left in it.
        int size = first ? 2 : 4;
        first = false;
        // plainSize is what a '*' that consumes nothing stands for: 4 for an address size, 2 for
        // an operand size. "&PUSHA*" with "PUSHA" thus gives 16 bits, and "$LOOP*" with "LOOP"
        // gives 32.
        if (MatchAlternative(rest.substr(0, colon), mnemonic, kind == '$' ? 4 : 2, size)) {
            // An '&' field reports the size as operand size and keeps address size 4; a '$' field
            // reports it as address size and leaves operand size 0. For example, "PUSHAD" gives
            // {true, 4, 4}, "JCXZ" {true, 0, 2} and "LOOPW" {true, 0, 2}.
            return kind == '&' ? MnemonicMatch{true, size, 4} : MnemonicMatch{true, 0, size};
        }
        // No colon left means the last alternative has failed too.
        if (colon == std::string_view::npos) {
            return NoMatch;
        }
        // Skips the alternative just tried together with its colon.
        rest.remove_prefix(colon + 1);
    }
}

// The number of real rows, the terminator not counted. Valid indexes for AsmRowMnemonics run from
// 0 to this value minus 1.
size_t AsmTableRows() {
    return CommandTableRows;
}

// row is a 0-based index, one less than the row's number in the table's comments, so
// AsmRowMnemonics(0) gives "NOP" of row 1. The field comes back as written, with its '&' or '$'
// mark, its synonyms and any '*'.
std::string_view AsmRowMnemonics(size_t row) {
    // An index at or past the row count gives an empty view, never the terminator's field or
    // memory past the array. The mnemonic-length assertion guarantees each real row's pointer is
    // non-null for the string_view constructor.
    return row < CommandTableRows ? CommandTable[row].mnemonics : std::string_view();
}

} // namespace vexmora
