// AssembleLine in three steps: read the instruction (prefixes, mnemonic, up to three operands),
// find the row (walk the instruction table for the first row that fits, or a later one when asked
// to skip some) and, when none fits, choose the error to report. The encoder builds the bytes of
// the row found. Row order decides among several fitting forms.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "ascii.h"
#include "command_table.h"
#include "encoder.h"
#include "line_assembler.h"
#include "mnemonic_index.h"
#include "names.h"
#include "operand_code.h"
#include "operand_parser.h"
#include "scanner.h"

namespace vexmora {

namespace {

// Why a row does not fit; the lowest bit set words the report when one row was in question.
enum MatchErrors : int {
    ErrJumpKeyword = 0x01,
    ErrOperandCount = 0x02,
    ErrOperandKind = 0x04,
    ErrOperandSize = 0x10,
    ErrSizeMismatch = 0x20,
    ErrSegment = 0x40,
    ErrRange = 0x80,
    ErrInternal = 0x100, // an operand code no check knows: the table is broken
    ErrNot64 = 0x200,    // the row would fit but is not encodable in 64-bit code
};

struct ErrorMessage {
    int bit;
    AsmMessage message;
};

// clang-format off
constexpr ErrorMessage MatchErrorMessages[] = {
    {ErrJumpKeyword,  MsgJumpModifier},
    {ErrOperandCount, MsgOperandCount},
    {ErrOperandKind,  MsgUnsupported},
    {ErrOperandSize,  MsgOperandSize},
    {ErrSizeMismatch, MsgSizeMismatch},
    {ErrSegment,      MsgSegment},
    {ErrRange,        MsgRange},
    {ErrNot64,        MsgNot64Bit},
};
// clang-format on

// Set beside the jump keywords while no jump or call form has looked at them yet.
constexpr int32_t JumpPending = 0x80;

constexpr int MaxNameLength = 16;

// The walk's state that lives across rows (and across both walks, for the keywords).
struct Walk {
    int32_t jumpKeywords;
    bool longRetry;
    int bits = AsmBits32;
    bool wide = false;   // 64-bit code: a 64-bit operand stood for a 32-bit one of a RowWide32 row
    bool narrow = false; // and a 32-bit one was written for another
};

// ---------------------------------------------------------------------------------------------
// Operand checks. Each operand code is checked in up to five regular ways, one table row per
// code: the kind of operand written, its size, how that size joins the size settled for the
// row so far, the range of a constant, and the jump keywords the code refuses. What does not
// fit these columns is code in CheckOperand.

// Kinds of written operand, one predicate per operand class.
using KindTest = bool (*)(const AsmOperand& op);

constexpr bool IsRegister(const AsmOperand& op) {
    return op.opType == ArgReg;
}
constexpr bool IsRegisterNumber(const AsmOperand& op, int32_t number) {
    return IsRegister(op) && (op.regIndex == number || op.regIndex == AnyRegister);
}
constexpr bool IsAccumulator(const AsmOperand& op) {
    return IsRegisterNumber(op, 0);
}
constexpr bool IsCountRegister(const AsmOperand& op) {
    return IsRegisterNumber(op, 1);
}
constexpr bool IsDataRegister(const AsmOperand& op) {
    return IsRegisterNumber(op, 2);
}
constexpr bool IsMemory(const AsmOperand& op) {
    return op.opType == ArgRm;
}
constexpr bool IsRegisterOrMemory(const AsmOperand& op) {
    return IsMemory(op) || IsRegister(op);
}
constexpr bool IsFpuTop(const AsmOperand& op) {
    return op.opType == ArgSTi && (op.regIndex == 0 || op.regIndex == AnyRegister);
}
constexpr bool IsFpuRegister(const AsmOperand& op) {
    return op.opType == ArgSTi;
}
constexpr bool IsMmxRegister(const AsmOperand& op) {
    return op.opType == ArgMmx;
}
constexpr bool IsMemoryOrMmx(const AsmOperand& op) {
    return IsMemory(op) || IsMmxRegister(op);
}
constexpr bool IsAbsoluteMemory(const AsmOperand& op) {
    return IsMemory(op) && op.baseReg == -1 && op.regIndex == -1 && op.ripRelative == 0;
}
// [ESI] or [EDI] and nothing else: the operands of the string instructions.
constexpr bool IsOnly(const AsmOperand& op, int32_t base) {
    return IsMemory(op) && op.baseReg == base && op.regIndex == -1 && op.constant == 0 &&
           op.constantUndefined == 0;
}
constexpr bool IsStringSource(const AsmOperand& op) {
    return IsOnly(op, 6);
}
constexpr bool IsStringDestination(const AsmOperand& op) {
    return IsOnly(op, 7);
}
constexpr bool IsXlatTable(const AsmOperand& op) {
    return op.opType == ArgXlat;
}
constexpr bool IsImmediate(const AsmOperand& op) {
    return op.opType == ArgImm;
}
constexpr bool IsOne(const AsmOperand& op) {
    return IsImmediate(op) && (op.constant == 1 || op.constantUndefined != 0);
}
constexpr bool IsFarAddress(const AsmOperand& op) {
    return op.opType == ArgJumpFar;
}
constexpr bool IsSegmentRegister(const AsmOperand& op) {
    return op.opType == ArgSeg;
}
// CR1 and CR5 to CR7 are reserved: no processor moves to or from them. CR8 (64-bit code) is
// the task priority.
constexpr bool IsControlRegister(const AsmOperand& op) {
    return op.opType == ArgCr && (op.regIndex == 0 || (op.regIndex >= 2 && op.regIndex <= 4) ||
                                  op.regIndex == 8 || op.regIndex == AnyRegister);
}
// DR4 and DR5 stay: the processor reads them as DR6 and DR7 while debug extensions are off.
constexpr bool IsDebugRegister(const AsmOperand& op) {
    return op.opType == ArgDr;
}
constexpr bool IsXmmRegister(const AsmOperand& op) {
    return op.opType == ArgXmm;
}
constexpr bool IsXmmZero(const AsmOperand& op) {
    return IsXmmRegister(op) && (op.regIndex == 0 || op.regIndex == AnyRegister);
}
constexpr bool IsMemoryOrXmm(const AsmOperand& op) {
    return IsMemory(op) || IsXmmRegister(op);
}
constexpr bool IsEax(const AsmOperand& op) {
    return IsRegisterNumber(op, 0) && op.sizeBytes == 4;
}
constexpr bool IsEcx(const AsmOperand& op) {
    return IsRegisterNumber(op, 1) && op.sizeBytes == 4;
}
constexpr bool IsEdx(const AsmOperand& op) {
    return IsRegisterNumber(op, 2) && op.sizeBytes == 4;
}
constexpr bool IsEbx(const AsmOperand& op) {
    return IsRegisterNumber(op, 3) && op.sizeBytes == 4;
}
// Nothing of it is encoded, so no segment override can be honoured.
constexpr bool IsOnlyEax(const AsmOperand& op) {
    return IsOnly(op, 0) && op.segReg == -1;
}
// 8C with a 16-bit register would write the whole 32-bit register: that form needs the 66 row.
constexpr bool IsSegmentStore(const AsmOperand& op) {
    return IsMemory(op) || (IsRegister(op) && op.sizeBytes != 2);
}

// How the written size is checked; a size of 0 means none was written.
enum SizeRule : uint8_t {
    SizeFree,   // anything
    SizeW,      // a byte only where the row has a W bit
    SizeExact,  // exactly the column's size, also when none was written
    SizeOneOf,  // the column's size or none
    SizeAbsent, // none may be written
};

// How the written size joins the operand size settled for the row so far.
enum JoinRule : uint8_t {
    JoinNone,
    JoinStrict, // the first size settles it, later ones must equal it, none included
    JoinLoose,  // as JoinStrict, but an operand without a size always joins
    SettleSame, // settles the column's size, or must equal it: else "Different size"
    SettleSize, // settles the column's size, or must equal it: else "Bad operand size"
};

enum RangeRule : uint8_t { RangeFree, RangeSigned8, RangeByte, RangeWord };

struct OperandCheck {
    uint8_t code;
    KindTest kind;
    SizeRule sizeRule;
    uint8_t size; // for the size rule
    JoinRule join;
    uint8_t settles; // the size SettleSame and SettleSize settle
    RangeRule range;
    int32_t refusedJumps; // jump keywords the form refuses; 0 for forms that are no jumps
};

constexpr int32_t RefuseShortFar = JumpShort | JumpFar;

// clang-format off
constexpr OperandCheck OperandChecks[] = {
//   code              kind                 size rule   size join        sets range         refused jumps
    {ArgNone,          nullptr,             SizeFree,   0,   JoinNone,   0,   RangeFree,    0},
    {ArgReg,           IsRegister,          SizeW,      0,   JoinStrict, 0,   RangeFree,    0},
    {ArgRegLow,        IsRegister,          SizeW,      0,   JoinStrict, 0,   RangeFree,    0},
    {ArgReg32,         IsRegister,          SizeExact,  4,   JoinStrict, 0,   RangeFree,    0},
    {ArgAcc,           IsAccumulator,       SizeW,      0,   JoinStrict, 0,   RangeFree,    0},
    {ArgAX,            IsAccumulator,       SizeExact,  2,   JoinStrict, 0,   RangeFree,    0},
    {ArgDX,            IsDataRegister,      SizeExact,  2,   JoinNone,   0,   RangeFree,    0},
    {ArgCL,            IsCountRegister,     SizeExact,  1,   JoinNone,   0,   RangeFree,    0},
    {ArgST0,           IsFpuTop,            SizeFree,   0,   JoinNone,   0,   RangeFree,    0},
    {ArgSTi,           IsFpuRegister,       SizeFree,   0,   JoinNone,   0,   RangeFree,    0},
    {ArgMmx,           IsMmxRegister,       SizeFree,   0,   JoinNone,   0,   RangeFree,    0},
    {Arg3DNow,         IsMmxRegister,       SizeFree,   0,   JoinNone,   0,   RangeFree,    0},
    {ArgRm,            IsRegisterOrMemory,  SizeW,      0,   JoinLoose,  0,   RangeFree,    0},
    {ArgRm8,           IsRegisterOrMemory,  SizeOneOf,  1,   JoinNone,   0,   RangeFree,    0},
    {ArgRm16,          IsRegisterOrMemory,  SizeOneOf,  2,   JoinNone,   0,   RangeFree,    0},
    {ArgRm32,          IsRegisterOrMemory,  SizeOneOf,  4,   JoinNone,   0,   RangeFree,    0},
    {ArgReg32InRm,     IsRegister,          SizeOneOf,  4,   JoinNone,   0,   RangeFree,    0},
    {ArgMmxRm,         IsMemoryOrMmx,       SizeOneOf,  8,   JoinNone,   0,   RangeFree,    0},
    {ArgMmxInRm,       IsMmxRegister,       SizeOneOf,  8,   JoinNone,   0,   RangeFree,    0},
    {Arg3DNowRm,       IsMemoryOrMmx,       SizeOneOf,  8,   JoinNone,   0,   RangeFree,    0},
    {Arg3DNowInRm,     IsMmxRegister,       SizeOneOf,  8,   JoinNone,   0,   RangeFree,    0},
    {ArgJumpRm,        IsRegisterOrMemory,  SizeOneOf,  4,   JoinNone,   0,   RangeFree,    RefuseShortFar},
    {ArgMem,           IsMemory,            SizeFree,   0,   JoinNone,   0,   RangeFree,    0},
    {ArgMemFarPtr,     IsMemory,            SizeOneOf,  6,   SettleSame, 4,   RangeFree,    0},
    {ArgMemFarJump,    IsMemory,            SizeOneOf,  6,   JoinNone,   0,   RangeFree,    JumpShort | JumpLong | JumpNear},
    {ArgMem6,          IsMemory,            SizeOneOf,  6,   JoinNone,   0,   RangeFree,    0},
    {ArgMemBounds,     IsMemory,            SizeFree,   0,   JoinNone,   0,   RangeFree,    0},
    {ArgMemI16,        IsMemory,            SizeOneOf,  2,   JoinNone,   0,   RangeFree,    0},
    {ArgMemW16,        IsMemory,            SizeOneOf,  2,   JoinNone,   0,   RangeFree,    0},
    {ArgMemI32,        IsMemory,            SizeOneOf,  4,   JoinNone,   0,   RangeFree,    0},
    {ArgMemI64,        IsMemory,            SizeOneOf,  8,   JoinNone,   0,   RangeFree,    0},
    {ArgMemBcd,        IsMemory,            SizeOneOf,  10,  JoinNone,   0,   RangeFree,    0},
    {ArgMemF32,        IsMemory,            SizeOneOf,  4,   JoinNone,   0,   RangeFree,    0},
    {ArgMemF64,        IsMemory,            SizeOneOf,  8,   JoinNone,   0,   RangeFree,    0},
    {ArgMemF80,        IsMemory,            SizeOneOf,  10,  JoinNone,   0,   RangeFree,    0},
    {ArgMemEnv,        IsMemory,            SizeAbsent, 0,   JoinNone,   0,   RangeFree,    0},
    {ArgMemState,      IsMemory,            SizeAbsent, 0,   JoinNone,   0,   RangeFree,    0},
    {ArgMemFxState,    IsMemory,            SizeAbsent, 0,   JoinNone,   0,   RangeFree,    0},
    {ArgStrSrc,        IsStringSource,      SizeFree,   0,   JoinLoose,  0,   RangeFree,    0},
    {ArgStrDst,        IsStringDestination, SizeFree,   0,   JoinLoose,  0,   RangeFree,    0},
    {ArgXlat,          IsXlatTable,         SizeFree,   0,   JoinNone,   0,   RangeFree,    0},
    {ArgImm,           IsImmediate,         SizeW,      0,   JoinLoose,  0,   RangeFree,    0},
    {ArgImmLogic,      IsImmediate,         SizeW,      0,   JoinLoose,  0,   RangeFree,    0},
    {ArgImmService,    IsImmediate,         SizeFree,   0,   SettleSize, 4,   RangeFree,    0},
    {ArgImm8S,         IsImmediate,         SizeFree,   0,   JoinNone,   0,   RangeSigned8, 0},
    {ArgOne,           IsOne,               SizeFree,   0,   JoinNone,   0,   RangeFree,    0},
    {ArgCount8,        IsImmediate,         SizeFree,   0,   JoinNone,   0,   RangeByte,    0},
    {ArgImm8,          IsImmediate,         SizeFree,   0,   JoinNone,   0,   RangeByte,    0},
    {ArgImm16,         IsImmediate,         SizeFree,   0,   JoinNone,   0,   RangeWord,    0},
    {ArgMemAbs,        IsAbsoluteMemory,    SizeFree,   0,   JoinNone,   0,   RangeFree,    0},
    {ArgJumpShort,     IsImmediate,         SizeFree,   0,   JoinNone,   0,   RangeFree,    JumpLong | JumpFar},
    {ArgJumpNear,      IsImmediate,         SizeFree,   0,   JoinNone,   0,   RangeFree,    RefuseShortFar},
    {ArgJumpFar,       IsFarAddress,        SizeFree,   0,   JoinNone,   0,   RangeFree,    JumpShort | JumpNear},
    {ArgSeg,           IsSegmentRegister,   SizeFree,   0,   SettleSame, 2,   RangeFree,    0},
    {ArgSegInOpcode,   IsSegmentRegister,   SizeFree,   0,   JoinNone,   0,   RangeFree,    0},
    {ArgCr,            IsControlRegister,   SizeFree,   0,   SettleSame, 4,   RangeFree,    0},
    {ArgDr,            IsDebugRegister,     SizeFree,   0,   SettleSame, 4,   RangeFree,    0},
    {ArgXmm,           IsXmmRegister,       SizeFree,   0,   JoinNone,   0,   RangeFree,    0},
    {ArgXmmRm,         IsMemoryOrXmm,       SizeOneOf,  16,  JoinNone,   0,   RangeFree,    0},
    {ArgXmmInRm,       IsXmmRegister,       SizeFree,   0,   JoinNone,   0,   RangeFree,    0},
    {ArgXmmRm64,       IsMemoryOrXmm,       SizeOneOf,  8,   JoinNone,   0,   RangeFree,    0},
    {ArgXmmRm32,       IsMemoryOrXmm,       SizeOneOf,  4,   JoinNone,   0,   RangeFree,    0},
    {ArgXmmRm16,       IsMemoryOrXmm,       SizeOneOf,  2,   JoinNone,   0,   RangeFree,    0},
    {ArgMem128,        IsMemory,            SizeOneOf,  16,  JoinNone,   0,   RangeFree,    0},
    {ArgMem8,          IsMemory,            SizeOneOf,  1,   JoinNone,   0,   RangeFree,    0},
    {ArgXmm0,          IsXmmZero,           SizeFree,   0,   JoinNone,   0,   RangeFree,    0},
    {ArgMemSized,      IsMemory,            SizeW,      0,   JoinLoose,  0,   RangeFree,    0},
    {ArgRegInRm,       IsRegister,          SizeW,      0,   JoinStrict, 0,   RangeFree,    0},
    {ArgSegStore,      IsSegmentStore,      SizeW,      0,   JoinLoose,  0,   RangeFree,    0},
    {ArgJumpNear16,    IsImmediate,         SizeFree,   0,   JoinNone,   0,   RangeFree,    RefuseShortFar},
    {ArgMem512,        IsMemory,            SizeOneOf,  64,  JoinNone,   0,   RangeFree,    0},
    {ArgEAX,           IsEax,               SizeFree,   0,   JoinNone,   0,   RangeFree,    0},
    {ArgECX,           IsEcx,               SizeFree,   0,   JoinNone,   0,   RangeFree,    0},
    {ArgEDX,           IsEdx,               SizeFree,   0,   JoinNone,   0,   RangeFree,    0},
    {ArgEBX,           IsEbx,               SizeFree,   0,   JoinNone,   0,   RangeFree,    0},
    {ArgMemAtEax,      IsOnlyEax,           SizeOneOf,  4,   JoinNone,   0,   RangeFree,    0},
    {ArgRm16Op,        IsRegisterOrMemory,  SizeOneOf,  2,   JoinNone,   0,   RangeFree,    0},
    {ArgMemFarPtr16,   IsMemory,            SizeOneOf,  4,   SettleSame, 2,   RangeFree,    0},
    {ArgJumpRm16,      IsRegisterOrMemory,  SizeFree,   0,   JoinNone,   0,   RangeFree,    RefuseShortFar},
};
// clang-format on

constexpr bool ChecksInCodeOrder() {
    for (size_t i = 0; i < std::size(OperandChecks); ++i) {
        if (OperandChecks[i].code != i || (i != ArgNone && OperandChecks[i].kind == nullptr)) {
            return false;
        }
    }
    return true;
}
static_assert(ChecksInCodeOrder(), "one check per operand code, in code order");
static_assert(std::size(OperandChecks) == LastWrittenOperandCode + 1,
              "every written operand code has a check");

// The operand types (opType of a written operand) each kind test can accept: every test asks
// for one or two types first, so a row whose code cannot take the written type is out before
// any of its other checks run. The types the parser writes are numbered 1 to 11 as classes,
// "none" is class 0 and any other type class 15, which no kind test takes.
constexpr int TypeClass(int32_t opType) {
    switch (opType) {
    case ArgNone:
        return 0;
    case ArgReg:
        return 1;
    case ArgRm:
        return 2;
    case ArgImm:
        return 3;
    case ArgSTi:
        return 4;
    case ArgMmx:
        return 5;
    case ArgXmm:
        return 6;
    case ArgCr:
        return 7;
    case ArgDr:
        return 8;
    case ArgSeg:
        return 9;
    case ArgJumpFar:
        return 10;
    case ArgXlat:
        return 11;
    default:
        return 15;
    }
}

constexpr uint16_t TypeBit(int32_t opType) {
    return static_cast<uint16_t>(1u << TypeClass(opType));
}

struct KindTypes {
    KindTest kind;
    uint16_t types; // TypeBit of each type
};

// clang-format off
constexpr KindTypes KindTypeTable[] = {
    {IsRegister,          TypeBit(ArgReg)},
    {IsAccumulator,       TypeBit(ArgReg)},
    {IsCountRegister,     TypeBit(ArgReg)},
    {IsDataRegister,      TypeBit(ArgReg)},
    {IsEax,               TypeBit(ArgReg)},
    {IsEcx,               TypeBit(ArgReg)},
    {IsEdx,               TypeBit(ArgReg)},
    {IsEbx,               TypeBit(ArgReg)},
    {IsMemory,            TypeBit(ArgRm)},
    {IsAbsoluteMemory,    TypeBit(ArgRm)},
    {IsStringSource,      TypeBit(ArgRm)},
    {IsStringDestination, TypeBit(ArgRm)},
    {IsOnlyEax,           TypeBit(ArgRm)},
    {IsRegisterOrMemory,  TypeBit(ArgReg) | TypeBit(ArgRm)},
    {IsSegmentStore,      TypeBit(ArgReg) | TypeBit(ArgRm)},
    {IsFpuTop,            TypeBit(ArgSTi)},
    {IsFpuRegister,       TypeBit(ArgSTi)},
    {IsMmxRegister,       TypeBit(ArgMmx)},
    {IsMemoryOrMmx,       TypeBit(ArgRm) | TypeBit(ArgMmx)},
    {IsXmmRegister,       TypeBit(ArgXmm)},
    {IsXmmZero,           TypeBit(ArgXmm)},
    {IsMemoryOrXmm,       TypeBit(ArgRm) | TypeBit(ArgXmm)},
    {IsXlatTable,         TypeBit(ArgXlat)},
    {IsImmediate,         TypeBit(ArgImm)},
    {IsOne,               TypeBit(ArgImm)},
    {IsFarAddress,        TypeBit(ArgJumpFar)},
    {IsSegmentRegister,   TypeBit(ArgSeg)},
    {IsControlRegister,   TypeBit(ArgCr)},
    {IsDebugRegister,     TypeBit(ArgDr)},
};
// clang-format on

// 0 for a kind test missing from KindTypeTable.
constexpr uint16_t TypesOf(KindTest kind) {
    for (const KindTypes& k : KindTypeTable) {
        if (k.kind == kind) {
            return k.types;
        }
    }
    return 0;
}

constexpr bool EveryKindHasTypes() {
    for (size_t i = 1; i < std::size(OperandChecks); ++i) {
        if (TypesOf(OperandChecks[i].kind) == 0) {
            return false;
        }
    }
    return true;
}
static_assert(EveryKindHasTypes(), "every kind test needs its operand types");

constexpr bool InRange(RangeRule range, int64_t value) {
    switch (range) {
    case RangeFree:
        return true;
    case RangeSigned8:
        return value >= -128 && value <= 127;
    case RangeByte:
        return value >= -128 && value <= 255;
    case RangeWord:
        return value >= 0 && value <= 65535;
    }
    return false;
}

[[gnu::always_inline]] inline int SizeErrors(const OperandCheck& check, int32_t size, bool wFlag) {
    switch (check.sizeRule) {
    case SizeFree:
        return 0;
    case SizeW:
        return size == 1 && !wFlag ? ErrOperandSize : 0;
    case SizeExact:
        return size != check.size ? ErrOperandSize : 0;
    case SizeOneOf:
        return size != 0 && size != check.size ? ErrOperandSize : 0;
    case SizeAbsent:
        return size != 0 ? ErrOperandSize : 0;
    }
    return 0;
}

[[gnu::always_inline]] inline int JoinErrors(const OperandCheck& check, int32_t size,
                                             int32_t& dataSize) {
    switch (check.join) {
    case JoinNone:
        return 0;
    case JoinStrict:
    case JoinLoose:
        if (dataSize == 0) {
            dataSize = size;
        }
        if (size == dataSize || (size == 0 && check.join == JoinLoose)) {
            return 0;
        }
        return ErrSizeMismatch;
    case SettleSame:
    case SettleSize:
        if (dataSize == 0) {
            dataSize = check.settles;
            return 0;
        }
        if (dataSize == check.settles) {
            return 0;
        }
        return check.join == SettleSame ? ErrSizeMismatch : ErrOperandSize;
    }
    return 0;
}

// BYTE before the immediate of a 16- or 32-bit operation (`push byte 1`, `add esp, byte 8`), as
// shellcode sources write it: the sign-extended 8-bit form of a row with an S bit. The size of
// the operation comes from the other operand, or for a lone immediate (PUSH) is 32 bits.
bool IsByteFormImmediate(uint8_t code, const AsmOperand& op, const CommandEntry& row,
                         int32_t dataSize) {
    return (code == ArgImm || code == ArgImmLogic) && (row.encodingFlags & FlagS) &&
           op.opType == ArgImm && op.sizeBytes == 1 &&
           (dataSize == 2 || dataSize == 4 || (dataSize == 0 && row.operand2 == ArgNone));
}

// 64-bit code: a 64-bit register or memory may stand for the 32-bit operand of a row that
// widens it (RowWide32), or for the target of a near indirect jump or call.
bool Takes64For32(uint8_t code, const CommandEntry& row) {
    switch (code) {
    case ArgReg32:
    case ArgRm32:
    case ArgReg32InRm:
    case ArgMemI32:
        return (row.modes & (RowWide32 | RowStack64)) != 0;
    case ArgJumpRm:
        return (row.modes & RowStack64) != 0;
    default:
        return false;
    }
}

bool FitsInt32(int64_t v) {
    return v >= INT32_MIN && v <= INT32_MAX;
}

// What 64-bit code asks of an operand beyond the checks of 32-bit code.
int Check64(uint8_t code, const AsmOperand& op, const CommandEntry& row, int32_t dataSize) {
    int e = 0;
    // A 64-bit operation takes a sign-extended 32-bit immediate, except B8+r (MOV, MOVABS).
    if ((code == ArgImm || code == ArgImmLogic) && dataSize == 8 && !(row.encodingFlags & FlagW3) &&
        !FitsInt32(op.constant)) {
        e |= ErrRange;
    }
    // 16-bit addressing does not exist in 64-bit code.
    if (op.address16 != 0) {
        e |= ErrOperandKind;
    }
    // A displacement holds 32 bits sign-extended (or with 67 zero-extended); only the moffs of
    // MOV and MOVABS holds 64.
    if (op.opType == ArgRm && code != ArgMemAbs && op.constantUndefined == 0 &&
        op.ripRelative != RipTarget && !FitsInt32(op.constant) &&
        !(op.address32 != 0 && static_cast<uint64_t>(op.constant) >> 32 == 0)) {
        e |= ErrRange;
    }
    return e;
}

// The checks of one written operand against the row's operand code. dataSize is the operand
// size settled so far for this row. Wide: 64-bit code, where the checks of that mode follow.
template <bool Wide>
int CheckOperand(uint8_t code, const AsmOperand& op, const CommandEntry& row, int32_t& dataSize,
                 Walk& walk) {
    if (code >= std::size(OperandChecks) || code == ArgNone) {
        return ErrInternal;
    }
    const OperandCheck& check = OperandChecks[code];
    const bool wFlag = (row.encodingFlags & (FlagW | FlagW3)) != 0; // 8-bit operands encodable
    const bool byteForm = IsByteFormImmediate(code, op, row, dataSize);
    int32_t size = byteForm ? 0 : op.sizeBytes;
    if (Wide && (size == 8 || size == 4) && Takes64For32(code, row)) {
        (size == 8 ? walk.wide : walk.narrow) = true;
        size = 4;
    }
    int e = check.kind(op) ? 0 : ErrOperandKind;
    // 64-bit code: an address the instruction reads from RAX (MONITOR, CLZERO, VMRUN, ...).
    if (Wide && code == ArgEAX && (row.modes & RowStack64) && IsAccumulator(op) &&
        op.sizeBytes == 8) {
        e = 0;
    }
    if (e != 0) {
        // The report names the kind unless a jump keyword was refused, so the other checks
        // would change nothing; the keywords are still looked at as below.
        if (check.refusedJumps != 0) {
            if (walk.jumpKeywords & check.refusedJumps) {
                e |= ErrJumpKeyword;
            }
            walk.jumpKeywords &= ~JumpPending;
        }
        if (walk.jumpKeywords & JumpPending) {
            e |= ErrJumpKeyword;
        }
        return e;
    }
    // 64-bit code: state and environment images take the size one engine shows for them
    // (FRSTOR DWORD PTR [RAX]).
    if (!(Wide && check.sizeRule == SizeAbsent)) {
        e |= SizeErrors(check, size, wFlag);
    }
    e |= JoinErrors(check, size, dataSize);
    // 64-bit code: a 16-bit field may also be written signed, as one engine shows ENTER's size.
    if (!InRange(byteForm ? RangeSigned8 : check.range, op.constant) &&
        !(Wide && check.range == RangeWord && op.constant >= INT16_MIN && op.constant < 0)) {
        e |= ErrRange;
    }
    // A jump or call form looks at the keywords; from then on they no longer count against
    // other operands.
    if (check.refusedJumps != 0) {
        if (walk.jumpKeywords & check.refusedJumps) {
            e |= ErrJumpKeyword;
        }
        walk.jumpKeywords &= ~JumpPending;
    }

    switch (code) {
    case ArgMemBounds: { // a pair of values, each of the operand size
        const int32_t half = op.sizeBytes > 1 ? op.sizeBytes / 2 : op.sizeBytes;
        if (half != 0 && half != dataSize) {
            e |= ErrSizeMismatch;
        }
        break;
    }
    case ArgSegInOpcode:
        // A one-byte row takes any segment register, FS and GS too (the encoder writes their
        // 0F xx opcode); the 0F xx rows name FS or GS in their own opcode and take them alone.
        if (row.opcodeLength > 1 && op.regIndex != SegFS && op.regIndex != SegGS) {
            e |= ErrOperandKind;
        }
        break;
    case ArgStrDst: // the destination of a string instruction is always in ES
        if (op.segReg != -1 && op.segReg != SegES) {
            e |= ErrSegment;
        }
        break;
    case ArgJumpShort: // a short jump that did not reach sends the walk back for long forms
        if (walk.longRetry) {
            e |= ErrOperandKind;
        }
        [[fallthrough]];
    case ArgJumpNear: // WORD before the target asks for the 16-bit form, which these are not
        if (op.sizeBytes == 2) {
            e |= ErrOperandSize;
        }
        break;
    case ArgJumpNear16: // WORD before the target, or a mnemonic of 16 bits (CALLW)
    case ArgJumpRm16:
        if (op.sizeBytes != 2 && !(op.sizeBytes == 0 && dataSize == 2)) {
            e |= ErrOperandSize;
        }
        dataSize = 2;
        break;
    case ArgRm16Op: // the other operand's 32 bits name the result, this one the operation
        dataSize = 2;
        break;
    default:
        break;
    }
    if (op.address16 != 0 && code != ArgStrSrc && code != ArgStrDst) {
        e |= ErrOperandKind; // [SI] and [DI] address the string instructions' operands only
    }
    if (walk.jumpKeywords & JumpPending) {
        e |= ErrJumpKeyword;
    }
    if (Wide) {
        e |= Check64(code, op, row, dataSize);
    }
    return e;
}

// B, W or D at the end of a string instruction's name: its operand size in bytes.
int32_t SizeOfName(std::string_view mnemonic) {
    const char last = mnemonic.empty() ? '\0' : mnemonic.back();
    return last == 'B' ? 1 : last == 'W' ? 2 : last == 'D' ? 4 : last == 'Q' ? 8 : 0;
}

int WrittenOperandCount(const CommandEntry& row) {
    int n = 0;
    for (const uint8_t code : {row.operand1, row.operand2, row.operand3}) {
        if (code == ArgNone || IsImplicitOperand(code)) {
            break;
        }
        ++n;
    }
    return n;
}

// ---------------------------------------------------------------------------------------------
// Reading the instruction.

struct Instruction {
    int32_t repeatKind = 0; // TokRep, TokRepe, TokRepne or 0
    bool lock = false;
    bool wide = false;        // 64-bit code
    uint32_t prefixWords = 0; // bit (1 << PrefixWord) per prefix word written
    int32_t segmentWord = -1; // a segment register written as a prefix
    // Where each word was written: a PrefixWord, then the segment word; the first word last.
    const char* wordAt[PrefixWordCount + 2] = {};
    char mnemonic[MaxMnemonicLength + 1]; // upper case, behind its repeat prefix
    size_t mnemonicLength = 0;
    const char* mnemonicAt = nullptr; // where the mnemonic and what follows it begin
    const char* afterMnemonic = nullptr;
    AsmOperand ops[3] = {EmptyOperand(), EmptyOperand(), EmptyOperand()};
    const char* operandAt[3] = {}; // first token of each operand, or the end of the line

    std::string_view Mnemonic() const { return {mnemonic, mnemonicLength}; }
};

// Whether the name the scanner stands on is HINT of HINT-TAKEN or HINT-NOT-TAKEN; if so `word` is
// set and the scanner goes past the rest. HINT and TAKEN alone stay names.
bool IsHintWord(Scanner& s, int32_t& word) {
    if (!EqualsUpper(s.Text(), "HINT") || s.pos != s.start + 4 || *s.pos != '-') {
        return false;
    }
    for (const auto& [tail, kind] :
         {std::pair<std::string_view, PrefixWord>{"-TAKEN", WordHintTaken},
          {"-NOT-TAKEN", WordHintNotTaken}}) {
        size_t n = 0;
        while (n < tail.size() && UpperAscii(s.pos[n]) == tail[n]) {
            ++n;
        }
        const char after = s.pos[n];
        const bool identChar = (UpperAscii(after) >= 'A' && UpperAscii(after) <= 'Z') ||
                               (after >= '0' && after <= '9') || after == '_' || after == '@';
        if (n == tail.size() && !identChar) {
            s.pos += n;
            word = kind;
            return true;
        }
    }
    return false;
}

// MOVS, CMPS, LODS, STOS, SCAS, INS and OUTS, alone or with B, W or D (64-bit code: also Q).
bool IsStringMnemonic(std::string_view name, bool wide) {
    const auto isStem = [](std::string_view n) {
        return n == "MOVS" || n == "CMPS" || n == "LODS" || n == "STOS" || n == "SCAS" ||
               n == "INS" || n == "OUTS";
    };
    if (isStem(name)) {
        return true;
    }
    if (name.size() < 4 || name.size() > 5) {
        return false;
    }
    const char last = name.back();
    return (last == 'B' || last == 'W' || last == 'D' || (wide && last == 'Q')) &&
           isStem(name.substr(0, name.size() - 1));
}

// An operand, and for the resolver what it adds up to when it named names.
void ReadOperand(Scanner& s, AsmOperand& op) {
    const int32_t before = s.namesRead;
    ParseOperand(s, op);
    if (s.namesRead != before && s.kind != TokError)
        s.names->OperandValue(static_cast<uint64_t>(op.constant));
}

// The scanner stands on the line's first token, which is no end. Returns MsgNone when the line
// reads as an instruction, else the message, with the scanner where reading stopped.
AsmMessage ReadInstruction(Scanner& s, Instruction& in) {
    in.wide = s.bits == AsmBits64;
    // Words that each take the one place of a kind of prefix.
    constexpr uint32_t RepeatPlace = (1u << WordXacquire) | (1u << WordXrelease) | (1u << WordBnd);
    constexpr uint32_t SegmentPlace =
        (1u << WordNotrack) | (1u << WordHintTaken) | (1u << WordHintNotTaken);
    for (;;) {
        if (in.wordAt[PrefixWordCount + 1] == nullptr) {
            in.wordAt[PrefixWordCount + 1] = s.start;
        }
        int32_t word = -1;
        if (s.kind == TokPrefixWord) {
            word = s.value;
        } else if (s.kind == TokName && s.textLength == 4 && IsHintWord(s, word)) {
            // HINT-TAKEN or HINT-NOT-TAKEN; the scanner went past it
        } else if (s.kind == TokSegReg && *s.pos != ':') {
            if (in.segmentWord >= 0 || (in.prefixWords & SegmentPlace)) {
                return MsgOneSegmentPrefix;
            }
            in.segmentWord = s.value;
            in.wordAt[PrefixWordCount] = s.start;
            s.Read(1);
            continue;
        }
        if (word >= 0) {
            const uint32_t bit = 1u << word;
            if (in.prefixWords & bit) {
                return MsgPrefixInCode;
            }
            if ((bit & RepeatPlace) && ((in.prefixWords & RepeatPlace) || in.repeatKind != 0)) {
                return MsgOneRepeatPrefix;
            }
            if ((bit & SegmentPlace) && ((in.prefixWords & SegmentPlace) || in.segmentWord >= 0)) {
                return MsgOneSegmentPrefix;
            }
            in.prefixWords |= bit;
            in.wordAt[word] = s.start;
        } else if (s.kind == TokRep || s.kind == TokRepe || s.kind == TokRepne) {
            if (in.repeatKind != 0) {
                return MsgDuplicatedRep;
            }
            if (in.prefixWords & RepeatPlace) {
                return MsgOneRepeatPrefix;
            }
            in.repeatKind = s.kind;
        } else if (s.kind == TokLock) {
            if (in.lock) {
                return MsgDuplicatedLock;
            }
            in.lock = true;
        } else if (s.kind == TokName && s.value <= MaxNameLength) {
            break;
        } else {
            return MsgMnemonicExpected;
        }
        s.Read(1);
    }

    in.mnemonicAt = s.start;
    in.afterMnemonic = s.pos;
    using namespace std::string_view_literals;
    const std::string_view repeatText = in.repeatKind == TokRep     ? "REP "sv
                                        : in.repeatKind == TokRepe  ? "REPE "sv
                                        : in.repeatKind == TokRepne ? "REPNE "sv
                                                                    : ""sv;
    std::memcpy(in.mnemonic, repeatText.data(), repeatText.size());
    size_t length = repeatText.size();
    for (const char c : s.Text()) {
        if (length == MaxMnemonicLength) {
            break;
        }
        in.mnemonic[length++] = UpperAscii(c);
    }
    in.mnemonic[length] = '\0';
    in.mnemonicLength = length;

    s.stringAddress16 =
        IsStringMnemonic(in.Mnemonic().substr(repeatText.size()), s.bits == AsmBits64);
    s.Read(0);
    in.operandAt[0] = in.operandAt[1] = in.operandAt[2] = s.start;
    ReadOperand(s, in.ops[0]);
    if (s.IsPunct(',')) {
        s.Read(0);
        in.operandAt[1] = in.operandAt[2] = s.start;
        ReadOperand(s, in.ops[1]);
        if (s.IsPunct(',')) {
            s.Read(0);
            in.operandAt[2] = s.start;
            ReadOperand(s, in.ops[2]);
        } else if (s.kind == TokPunct) {
            return MsgExtraInput;
        }
    } else if (s.kind == TokPunct) {
        return MsgExtraInput;
    }
    if (s.kind == TokError) {
        return s.error != MsgNone ? s.error : MsgInternalAssembler;
    }
    if (s.kind != TokEnd) {
        return MsgExtraInput;
    }
    for (int pos = 0; pos < 3; ++pos) {
        if (in.ops[pos].opType == ArgNone) {
            in.operandAt[pos] = s.start;
        }
    }
    return MsgNone;
}

// ---------------------------------------------------------------------------------------------
// Finding the row.

// One walk over the candidate rows: the row found, or what the rows tried tell about the line.
struct RowSearch {
    const CommandEntry* row = nullptr;
    int32_t dataSize = 0;
    int32_t addressSize = 4;
    int matchedNames = 0; // rows of the mnemonic tried since the last skipped fit
    int minOperands = 3;  // fewest and most written operands among the rows of the mnemonic
    int maxOperands = 0;
    int errors = 0;       // of the last row tried
    int errorOperand = 0; // the operand they are about
    bool not64 = false;   // a row would have fit but for the 64-bit mode
};

// 64-bit code: the row found against the mode. Returns the errors that refuse it; settles the
// operand and address sizes.
int FitIn64(const CommandEntry& row, const Instruction& in, const Walk& walk, RowSearch& s) {
    if (row.modes & RowNo64) {
        return ErrNot64;
    }
    // 90 is NOP in 64-bit code, which leaves the upper half of RAX alone: XCHG EAX,EAX zeroes
    // it, so it takes 87 /r.
    if (row.fixedMask == 0xF8 && row.fixedBits == 0x90 && s.dataSize == 4 &&
        in.ops[0].regIndex == 0 && in.ops[1].regIndex == 0) {
        return ErrOperandKind;
    }
    if (walk.wide && walk.narrow) {
        return ErrSizeMismatch; // CRC32 EAX,RCX: one operand size for the general operands
    }
    if (walk.wide && (s.dataSize == 0 || s.dataSize == 4)) {
        s.dataSize = 8;
    }
    if (row.modes & RowStack64) {
        // A near indirect jump or call, a move with a control register, an address in RAX
        // take 64 bits.
        for (int pos = 0; pos < 3; ++pos) {
            const uint8_t code = pos == 0 ? row.operand1 : pos == 1 ? row.operand2 : row.operand3;
            const AsmOperand& op = in.ops[pos];
            if (((code == ArgJumpRm || code == ArgReg32InRm || code == ArgEAX) &&
                 op.sizeBytes == 4) ||
                (code == ArgMemAtEax && op.address32 != 0)) {
                return ErrNot64;
            }
        }
        if (s.dataSize == 4 && row.operand1 == ArgImm) {
            s.dataSize = 8; // 'PUSH DWORD 5', as one engine shows 68 imm32
        } else if (s.dataSize == 4) {
            return ErrNot64;
        }
    } else if (s.dataSize == 8 && (row.modes & RowNoWide)) {
        return ErrOperandSize;
    }
    if (row.mnemonics[0] == '$') {
        // JCXZ and LOOPW count with CX, which 64-bit code cannot; JECXZ and LOOPD use ECX (67),
        // the plain names RCX.
        if (s.addressSize == 2) {
            return ErrNot64;
        }
        const std::string_view name = in.Mnemonic();
        const bool ecx = name == "JECXZ" || name.starts_with("LOOPD");
        s.addressSize = ecx ? 4 : 8;
    } else {
        s.addressSize = 8;
    }
    return 0;
}

// What a row asks of the written operands at a glance: per position, the type classes that
// may stand there (TypeBit). Behind the row's written operands comes none, then anything.
struct RowShape {
    uint8_t written = 0;
    uint16_t accepts[3] = {};
};

std::array<RowShape, CommandTableRows> BuildShapes() {
    std::array<RowShape, CommandTableRows> shapes{};
    for (int r = 0; r < CommandTableRows; ++r) {
        const CommandEntry& row = CommandTable[r];
        RowShape& shape = shapes[r];
        shape.written = static_cast<uint8_t>(WrittenOperandCount(row));
        const uint8_t codes[3] = {row.operand1, row.operand2, row.operand3};
        for (int pos = 0; pos < 3; ++pos) {
            if (pos > shape.written) {
                shape.accepts[pos] = 0xFFFF;
            } else if (pos == shape.written) {
                shape.accepts[pos] = TypeBit(ArgNone);
            } else if (codes[pos] >= std::size(OperandChecks)) {
                // A code no check knows is the table's fault, which the full checks report.
                shape.accepts[pos] = 0xFFFF;
            } else {
                shape.accepts[pos] = TypesOf(OperandChecks[codes[pos]].kind);
            }
        }
    }
    return shapes;
}

// Built at start-up rather than on first use, so that the walk pays no guard per row.
const std::array<RowShape, CommandTableRows> RowShapes = BuildShapes();

// The line's side of the screen: the type class of each operand.
struct LineShape {
    int classes[3];
    bool screens; // false: every row takes the full checks

    LineShape(const Instruction& in, const Walk& walk)
        : classes{TypeClass(in.ops[0].opType), TypeClass(in.ops[1].opType),
                  TypeClass(in.ops[2].opType)},
          // While jump keywords wait for a jump form, each row's checks may change the walk.
          screens((walk.jumpKeywords & JumpPending) == 0) {}

    // True when the row certainly fails: wrong number of operands, or one of a type its code
    // never takes. Such a row fails the full checks too, without changing the walk.
    bool Refuses(const RowShape& row) const {
        return ((row.accepts[0] >> classes[0]) & (row.accepts[1] >> classes[1]) &
                (row.accepts[2] >> classes[2]) & 1) == 0;
    }
};

// The full checks of one row against the line: settles the sizes in `s` and sets s.errors and
// s.errorOperand.
template <bool Wide>
void CheckRow(const CommandEntry& row, const MnemonicMatch& match, const Instruction& in,
              Walk& walk, RowSearch& s) {
    if (Wide) {
        walk.wide = walk.narrow = false;
    }
    s.dataSize = match.operandSize;
    s.addressSize = match.addressSize;
    if (row.encodingFlags & FlagWord16) {
        s.dataSize = 2;
    }

    s.errors = 0;
    const uint8_t codes[3] = {row.operand1, row.operand2, row.operand3};
    for (int pos = 0; pos < 3 && s.errors == 0; ++pos) {
        s.errorOperand = pos;
        const bool written = in.ops[pos].opType != ArgNone;
        if (codes[pos] == ArgNone || IsImplicitOperand(codes[pos])) {
            if (written) {
                s.errors |= ErrOperandCount;
            }
            break;
        }
        if (!written) {
            s.errors |= ErrOperandCount;
            break;
        }
        s.errors |= CheckOperand<Wide>(codes[pos], in.ops[pos], row, s.dataSize, walk);
        if (s.errors & ErrInternal) {
            return;
        }
    }
    if (s.errors == 0 && s.dataSize == 0 && (row.encodingFlags & FlagSizeByName)) {
        s.dataSize = SizeOfName(in.Mnemonic());
    }
    if (Wide) {
        if (s.errors == 0) {
            s.errors = FitIn64(row, in, walk, s);
        }
        s.not64 = s.not64 || s.errors == ErrNot64;
    }
}

// reportErrors: false when the caller has no use for the errors of a walk that finds no row.
template <bool Wide>
RowSearch FindRowIn(CandidateList candidates, const Instruction& in, Walk& walk,
                    int32_t& skipMatches, bool reportErrors) {
    RowSearch s;
    const LineShape line(in, walk);
    size_t refused = candidates.rows.size(); // the last row tried, when the screen refused it
    for (size_t c = 0; c < candidates.rows.size(); ++c) {
        const uint16_t r = candidates.rows[c];
        const CommandEntry& row = CommandTable[r];
        if (!Wide && (row.modes & RowOnly64)) {
            continue; // a row 32-bit code does not have
        }
        ++s.matchedNames;
        if (line.screens && line.Refuses(RowShapes[r])) {
            refused = c;
            continue;
        }
        refused = candidates.rows.size();
        CheckRow<Wide>(row, candidates.matches[c], in, walk, s);
        if (s.errors & ErrInternal) {
            return s;
        }
        if (s.errors != 0) {
            continue;
        }
        if (skipMatches > 0) {
            --skipMatches;
            s.matchedNames = 0;
            continue;
        }
        s.row = &row;
        return s;
    }
    if (!reportErrors) {
        return s;
    }
    // The errors reported are those of the last row tried: check it in full after all.
    if (refused < candidates.rows.size()) {
        CheckRow<Wide>(CommandTable[candidates.rows[refused]], candidates.matches[refused], in,
                       walk, s);
    }
    // Every row was tried; how many operands they take words the report.
    for (const uint16_t r : candidates.rows) {
        if (!Wide && (CommandTable[r].modes & RowOnly64)) {
            continue;
        }
        const int n = RowShapes[r].written;
        if (n == 0) {
            s.minOperands = 0;
        } else if (n < 3) {
            s.minOperands = n < s.minOperands ? n : s.minOperands;
            s.maxOperands = n > s.maxOperands ? n : s.maxOperands;
        } else {
            s.maxOperands = 3;
        }
    }
    return s;
}

RowSearch FindRow(CandidateList candidates, const Instruction& in, Walk& walk, int32_t& skipMatches,
                  bool reportErrors = true) {
    return in.wide ? FindRowIn<true>(candidates, in, walk, skipMatches, reportErrors)
                   : FindRowIn<false>(candidates, in, walk, skipMatches, reportErrors);
}

// ---------------------------------------------------------------------------------------------
// Choosing the error when no row fits.

struct LineError {
    AsmMessage message;
    const char* at; // the first character of the token the error is about
};

LineError ChooseError(const RowSearch& s, const Instruction& in) {
    if (s.errors & ErrInternal) {
        return {MsgInternalAssembler, in.mnemonicAt};
    }
    if (s.matchedNames == 0) {
        return {MsgUnrecognizedCommand, in.mnemonicAt};
    }
    if (s.not64) {
        return {MsgNot64Bit, in.mnemonicAt};
    }
    if (s.minOperands > 0 && in.ops[s.minOperands - 1].opType == ArgNone) {
        return {MsgTooFew, in.operandAt[s.minOperands - 1]};
    }
    if (s.maxOperands < 3 && in.ops[s.maxOperands].opType != ArgNone) {
        return {MsgTooMany, in.operandAt[s.maxOperands]};
    }
    if (s.matchedNames > 1) {
        return {MsgUnsupported, in.operandAt[0]};
    }
    for (const ErrorMessage& m : MatchErrorMessages) {
        if (s.errors & m.bit) {
            return {m.message, in.operandAt[s.errorOperand]};
        }
    }
    return {MsgUnsupported, in.operandAt[0]};
}

// One line in the assembler's hands: its text, the scanner over it, the instruction read, and
// where the results go.
struct Line {
    const char* text;
    AsmModel* model;
    char* errorText;
    AsmError* error;
    Scanner scan;
    Instruction in;

    Line(const char* line, AsmNameResolver* resolver, AsmModel* m, char* e, AsmError* where,
         int bits)
        : text(line), model(m), errorText(e), error(where), scan(line, resolver, bits) {}

    // Minus the characters read up to `stop`, where the error was found; the message is in
    // errorText already.
    int32_t Failed(AsmMessage message, const char* at, const char* stop) {
        model->codeLength = 0;
        if (error) {
            error->code = message;
            error->column =
                static_cast<int32_t>(std::min<std::ptrdiff_t>(at - text, INT32_MAX - 1)) + 1;
        }
        const std::ptrdiff_t read = stop - text;
        return read > INT32_MAX ? INT32_MIN + 1 : static_cast<int32_t>(-read);
    }
    int32_t Fail(AsmMessage message, const char* at, const char* stop) {
        if (message == MsgUndefinedLabel) {
            std::snprintf(errorText, AsmErrorTextSize, AsmMessageString(message),
                          std::string(scan.Text()).c_str());
        } else {
            CopyAsmMessage(errorText, message);
        }
        return Failed(message, at, stop);
    }
    int32_t Fail(const LineError& e) {
        // An unknown mnemonic is reported right behind it.
        return Fail(e.message, e.at,
                    e.message == MsgUnrecognizedCommand ? in.afterMnemonic : scan.pos);
    }
    int32_t EncodingFailed(const EncodeFailure& f) {
        const char* at = f.word >= 0      ? in.wordAt[f.word]
                         : f.operand >= 0 ? in.operandAt[f.operand]
                                          : in.mnemonicAt;
        return Failed(f.message, at, scan.pos);
    }

    // The entries' common start: the guards, then reading the instruction. True when the caller
    // goes on with `in`; otherwise `result` is what the entry returns.
    bool Begin(int32_t& result);
};

bool Line::Begin(int32_t& result) {
    result = 0;
    if (error) {
        *error = AsmError{};
    }
    if (model) {
        model->codeLength = 0;
    }
    if (!text || !model || (scan.bits != AsmBits32 && scan.bits != AsmBits64)) {
        if (errorText) {
            CopyAsmMessage(errorText, MsgInternalMorvath);
        }
        if (error) {
            *error = AsmError{MsgInternalMorvath, 1};
        }
        return false;
    }
    if (!errorText) {
        return false;
    }
    errorText[0] = '\0';

    scan.Read(1);
    if (scan.kind == TokEnd) {
        return false;
    }
    if (const AsmMessage message = ReadInstruction(scan, in); message != MsgNone) {
        result = Fail(message, scan.start, scan.pos);
        return false;
    }
    return true;
}

// What the encoder needs of the line; Aim adds the row. The shortest-form walk encodes several
// rows of one line, so the line's part is set up once.
EncodeRequest LineRequest(const Instruction& in, uint64_t address, bool addressKnown) {
    return {.row = nullptr,
            .operands = in.ops,
            .dataSize = 0,
            .addressSize = 4,
            .lockPrefix = in.lock,
            .repeatPrefix = in.repeatKind != 0,
            .jumpKeywords = 0,
            .longRetry = false,
            .address = address,
            .addressKnown = addressKnown,
            .compactFlags = 0,
            .mnemonic = in.mnemonic,
            .prefixWords = in.prefixWords,
            .segmentWord = in.segmentWord,
            .bits = in.wide ? AsmBits64 : AsmBits32};
}

// The request for the row a walk found.
const EncodeRequest& Aim(EncodeRequest& request, const RowSearch& found, const Walk& walk,
                         uint32_t compactFlags) {
    request.row = found.row;
    request.dataSize = found.dataSize;
    request.addressSize = found.addressSize;
    request.jumpKeywords = walk.jumpKeywords;
    request.longRetry = walk.longRetry;
    request.compactFlags = compactFlags;
    return request;
}

} // namespace

int32_t AssembleLineWith(const char* line, uint64_t address, AsmNameResolver* resolver,
                         AsmModel* model, int32_t skipMatches, uint32_t compactFlags,
                         char* errorText, AsmError* error, int bits) {
    Line l(line, resolver, model, errorText, error, bits);
    if (bits == AsmBits32) {
        address = static_cast<uint32_t>(address);
    }
    if (int32_t result; !l.Begin(result)) {
        return result;
    }
    const Instruction& in = l.in;
    // A line with names comes from a program, where address 0 is an address like any other.
    const bool known = address != 0 || resolver != nullptr;

    Walk walk{in.ops[0].jumpForm != 0 ? (in.ops[0].jumpForm | JumpPending) : 0, false, bits};
    const CandidateList candidates = CandidateMatches(in.Mnemonic());
    EncodeRequest request = LineRequest(in, address, known);
    for (;;) {
        const RowSearch found = FindRow(candidates, in, walk, skipMatches);
        if (!found.row) {
            return l.Fail(ChooseError(found, in));
        }
        EncodeFailure failure;
        switch (EncodeRow(Aim(request, found, walk, compactFlags), *model, errorText, failure)) {
        case EncodeSuccess:
            return model->codeLength;
        case EncodeError:
            return l.EncodingFailed(failure);
        case RetryLong:
            walk.longRetry = true;
            break;
        }
    }
}

int32_t AssembleLine(const char* line, uint64_t address, AsmModel* model, int32_t skipMatches,
                     uint32_t compactFlags, char* errorText, int bits) {
    return AssembleLineWith(line, address, nullptr, model, skipMatches, compactFlags, errorText,
                            nullptr, bits);
}

int32_t AssembleLineVariantsWith(const char* line, uint64_t address, AsmNameResolver* resolver,
                                 const uint32_t* flagList, int flagCount, AsmVariantVisitor visit,
                                 void* context, AsmModel* model, char* errorText, AsmError* error,
                                 int bits) {
    if (flagCount < 1 || !visit)
        return AssembleLineWith(line, address, resolver, model, 0, 0, errorText, error, bits);
    Line l(line, resolver, model, errorText, error, bits);
    if (bits == AsmBits32) {
        address = static_cast<uint32_t>(address);
    }
    if (int32_t result; !l.Begin(result)) {
        return result;
    }
    const Instruction& in = l.in;
    const bool known = address != 0 || resolver != nullptr;

    // One walk that goes on behind each fitting row is the walk of every skipMatches in turn.
    Walk walk{in.ops[0].jumpForm != 0 ? (in.ops[0].jumpForm | JumpPending) : 0, false, bits};
    const CandidateList candidates = CandidateMatches(in.Mnemonic());
    EncodeRequest request = LineRequest(in, address, known);
    AsmModel trial;
    char trialError[AsmErrorTextSize];
    size_t next = 0;
    for (int32_t skip = 0; next <= candidates.rows.size(); ++skip) {
        if (skip > 0 && next == candidates.rows.size()) {
            break; // no row left behind the last one that fitted
        }
        int32_t none = 0;
        // Behind the first row, a walk that finds none ends the search without an error.
        const RowSearch found = FindRow(candidates.From(next), in, walk, none, skip == 0);
        if (!found.row) {
            if (skip > 0) {
                break;
            }
            return l.Fail(ChooseError(found, in));
        }
        while (&CommandTable[candidates.rows[next]] != found.row) {
            ++next;
        }
        ++next;
        for (int f = 0; f < flagCount; ++f) {
            const bool first = skip == 0 && f == 0;
            AsmModel& out = first ? *model : trial;
            char* message = first ? errorText : trialError;
            EncodeFailure failure;
            EncodeOutcome outcome =
                EncodeRow(Aim(request, found, walk, flagList[f]), out, message, failure);
            if (outcome == RetryLong) {
                // As AssembleLine walks again: from the top, short forms left out, the first
                // row that fits.
                Walk retry = walk;
                retry.longRetry = true;
                const RowSearch again = FindRow(candidates, in, retry, none);
                if (!again.row) {
                    if (first) {
                        return l.Fail(ChooseError(again, in));
                    }
                    continue;
                }
                outcome = EncodeRow(Aim(request, again, retry, flagList[f]), out, message, failure);
            }
            if (outcome != EncodeSuccess) {
                out.codeLength = 0;
                if (first) {
                    return l.EncodingFailed(failure);
                }
                continue;
            }
            const int go = visit(context, out, skip, flagList[f]);
            if (go == AsmVisitNextRow) {
                break;
            }
            if (go == AsmVisitStop) {
                return model->codeLength;
            }
        }
    }
    return model->codeLength;
}

int32_t AssembleLineVariants(const char* line, uint64_t address, const uint32_t* flagList,
                             int flagCount, AsmVariantVisitor visit, void* context, AsmModel* model,
                             char* errorText, int bits) {
    return AssembleLineVariantsWith(line, address, nullptr, flagList, flagCount, visit, context,
                                    model, errorText, nullptr, bits);
}

} // namespace vexmora
