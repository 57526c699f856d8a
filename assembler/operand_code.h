// Operand codes shared by the instruction table (row operand fields) and the operand parser
// (AsmOperand::opType). The numbers are part of the table's notation: do not renumber.
#pragma once

#include <cstdint>

namespace vexmora {

enum OperandCode : uint8_t {
    ArgNone = 0,
    ArgReg = 1,
    ArgRegLow = 2,
    ArgReg32 = 3,
    ArgAcc = 4,
    ArgAX = 5,
    ArgDX = 6,
    ArgCL = 7,
    ArgST0 = 8,
    ArgSTi = 9,
    ArgMmx = 10,
    Arg3DNow = 11,
    ArgRm = 12,
    ArgRm8 = 13,
    ArgRm16 = 14,
    ArgRm32 = 15,
    ArgReg32InRm = 16,
    ArgMmxRm = 17,
    ArgMmxInRm = 18,
    Arg3DNowRm = 19,
    Arg3DNowInRm = 20,
    ArgJumpRm = 21,
    ArgMem = 22,
    ArgMemFarPtr = 23,
    ArgMemFarJump = 24,
    ArgMem6 = 25,
    ArgMemBounds = 26,
    ArgMemI16 = 27,
    ArgMemW16 = 28,
    ArgMemI32 = 29,
    ArgMemI64 = 30,
    ArgMemBcd = 31,
    ArgMemF32 = 32,
    ArgMemF64 = 33,
    ArgMemF80 = 34,
    ArgMemEnv = 35,
    ArgMemState = 36,
    ArgMemFxState = 37,
    ArgStrSrc = 38,
    ArgStrDst = 39,
    ArgXlat = 40,
    ArgImm = 41,
    ArgImmLogic = 42,
    ArgImmService = 43,
    ArgImm8S = 44,
    ArgOne = 45,
    ArgCount8 = 46,
    ArgImm8 = 47,
    ArgImm16 = 48,
    ArgMemAbs = 49,
    ArgJumpShort = 50,
    ArgJumpNear = 51,
    ArgJumpFar = 52,
    ArgSeg = 53,
    ArgSegInOpcode = 54,
    ArgCr = 55,
    ArgDr = 56,
    // The SSE registers and the memory forms the later extensions use.
    ArgXmm = 57,        // XMM register, ModRM reg field
    ArgXmmRm = 58,      // XMM register or 128-bit memory, ModRM r/m
    ArgXmmInRm = 59,    // XMM register only, ModRM r/m
    ArgXmmRm64 = 60,    // XMM register or 64-bit memory (scalar double, low quadword)
    ArgXmmRm32 = 61,    // XMM register or 32-bit memory (scalar single, low doubleword)
    ArgXmmRm16 = 62,    // XMM register or 16-bit memory (PMOVSXBQ, PMOVZXBQ)
    ArgMem128 = 63,     // 128-bit memory only
    ArgMem8 = 64,       // byte memory only (prefetch hints and CLFLUSH as the engines write them)
    ArgXmm0 = 65,       // XMM0 written as the implied third operand of the variable blends
    ArgMemSized = 66,   // memory only, of the operand size (MOVBE)
    ArgRegInRm = 67,    // general register of the operand size only, ModRM r/m (RDRAND)
    ArgSegStore = 68,   // memory, or a register other than a 16-bit one: what 8C writes to
                        // without a 66 prefix
    ArgJumpNear16 = 69, // target of a near jump or call of the 16-bit operand size: 66 prefix and
                        // a 2-byte relative field; the processor cuts the new EIP to 16 bits
    ArgMem512 = 70,     // 64-byte memory only (MOVDIR64B, ENQCMD)
    // A 32-bit register the instruction implies, written as the engines and other assemblers
    // show it (MONITOR EAX,ECX,EDX; VMRUN EAX): checked, never encoded.
    ArgEAX = 71,
    ArgECX = 72,
    ArgEDX = 73,
    ArgEBX = 74,
    ArgMemAtEax = 75,    // [EAX] alone, the implied address as one engine shows it (VMRUN [EAX])
    ArgRm16Op = 76,      // 16-bit register or memory that sets a 16-bit operand size (66) beside
                         // a 32-bit register (CRC32 r32,r/m16)
    ArgMemFarPtr16 = 77, // memory holding a 4-byte far pointer (LDS r16)
    ArgJumpRm16 = 78,    // 16-bit register or memory holding the target of a 16-bit indirect
                         // near jump or call
    // Implicit operands: never written in the source, never encoded. Where one stands in a
    // row, the row's list of written operands ends.
    ArgImplRet = 0x80,
    ArgImplRetFar = 0x81,
    ArgImplAcc = 0x82,
    ArgImplAH = 0x83,
    ArgImplFlags = 0x84,
    ArgImplST0 = 0x85,
    ArgImplST1 = 0x86,
    ArgImplCount = 0x87,
    ArgImplDest = 0x88,
};

// Jump keywords in front of an operand, as bits: the scanner gives each keyword's bit as its
// token value, the operand parser gathers them in AsmOperand::jumpForm, and the matcher and the
// encoder read them.
enum JumpForm : int32_t {
    JumpShort = 1,
    JumpLong = 2,
    JumpNear = 4,
    JumpFar = 8,
};

// The highest written operand code.
constexpr uint8_t LastWrittenOperandCode = ArgJumpRm16;

constexpr bool IsImplicitOperand(unsigned code) {
    return code >= 0x80;
}

} // namespace vexmora
