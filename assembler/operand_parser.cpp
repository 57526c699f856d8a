// Operand parser: turns the tokens of one operand into an AsmOperand.
//
// A memory address is read as a sum of terms. Every 32-bit register in it adds its factor to a
// tally of nine counters (EAX..EDI and the any-register R32); only after the closing bracket do
// the tallies decide which register is base and which is index, so '[EAX+ECX*4]' and
// '[ECX*4+EAX]' describe the same operand and a register written twice adds up.

#include "operand_parser.h"

#include "asm_messages.h"
#include "names.h"
#include "operand_code.h"
#include "scanner.h"

namespace {

constexpr int RegAL = 0;
constexpr int RegEBX = 3;
constexpr int RegEBP = 5;
constexpr int TallyCount = AnyRegister + 1;

void Fail(AsmMessage message) {
    scanKind = TokError;
    scanError = AsmMessageString(message);
}

inline bool IsPunct(char c) {
    return scanKind == TokPunct && scanValue == c;
}

inline bool IsIntegerToken() {
    return scanKind == TokInteger || scanKind == TokDecimal || scanKind == TokAnyConst;
}

// Scale factors the processor has, and 3, 5 and 9 which become base plus index.
inline bool IsInvalidScale(int32_t k) {
    return k == 6 || k == 7 || k > 9;
}

inline int32_t Wrap(uint32_t v) {
    return static_cast<int32_t>(v);
}

// Reads the next token so that the scanner stands behind the operand, after refusing jump
// modifiers in front of operands that cannot be jump targets.
void Complete(AsmOperand& op) {
    if (op.jumpForm != 0 && op.opType != ArgRm && op.opType != ArgImm && op.opType != ArgJumpFar) {
        Fail(MsgJumpModifierNotAllowed);
        return;
    }
    ReadToken(0);
}

// After "]": the tallies become base, index and scale. Returns false on an error.
bool AssignRegisters(AsmOperand& op, const int32_t (&tally)[TallyCount], bool tableLookup) {
    if (tableLookup) {
        // Only [EBX+AL] exists, without displacement.
        for (int r = 0; r < TallyCount; ++r) {
            if (tally[r] != (r == RegEBX ? 1 : 0)) {
                Fail(MsgInvalidAddress);
                return false;
            }
        }
        if (op.constant != 0 || op.constantUndefined != 0) {
            Fail(MsgInvalidAddress);
            return false;
        }
        op.opType = ArgXlat;
        return true;
    }
    int placed =
        0; // registers placed so far; one placed twice by a factor of 3, 5 or 9 counts once
    for (int r = 0; r < TallyCount; ++r) {
        switch (tally[r]) {
        case 0:
            continue;
        case 1:
            if (op.baseReg < 0) {
                op.baseReg = r;
            } else if (op.regIndex < 0) {
                op.regIndex = r;
                op.scaleFactor = 1;
            } else {
                Fail(MsgTooManyRegisters);
                return false;
            }
            break;
        case 2:
        case 4:
        case 8:
            if (op.regIndex >= 0) {
                Fail(placed == 1 ? MsgOneScaledRegister : MsgTooManyRegisters);
                return false;
            }
            op.regIndex = r;
            op.scaleFactor = tally[r];
            break;
        case 3:
        case 5:
        case 9:
            if (op.baseReg >= 0 || op.regIndex >= 0) {
                Fail(MsgTooManyRegisters);
                return false;
            }
            op.baseReg = r;
            op.regIndex = r;
            op.scaleFactor = tally[r] - 1;
            break;
        default:
            Fail(MsgInvalidScale);
            return false;
        }
        ++placed;
    }
    op.opType = ArgRm;
    return true;
}

// Reads the address terms up to "]". The scanner stands on the first token after "[" and any
// prefix tokens; on success it stands on "]" and the operand is filled.
void ParseAddress(AsmOperand& op) {
    int32_t tally[TallyCount] = {};
    bool tableLookup = false;
    char sign = '+'; // the first term needs no sign
    for (;;) {
        if (IsPunct('+') || IsPunct('-')) {
            sign = static_cast<char>(scanValue);
            ReadToken(0);
        }
        if (scanKind == TokError)
            return;
        if (sign == 0) {
            Fail(MsgSyntaxError);
            return;
        }
        switch (scanKind) {
        case TokPunct:
            if (scanValue != ']') {
                Fail(MsgSyntaxError);
                return;
            }
            break;
        case TokByteReg:
            if (scanValue != RegAL) {
                Fail(MsgSyntaxError);
                return;
            }
            if (sign == '-') {
                Fail(MsgSubtractRegister);
                return;
            }
            if (tableLookup) {
                Fail(MsgTooManyRegisters);
                return;
            }
            tableLookup = true;
            ReadToken(0);
            break;
        case TokWordReg:
            Fail(Msg16BitAddressing);
            return;
        case TokDwordReg: {
            if (sign == '-') {
                Fail(MsgSubtractRegister);
                return;
            }
            int reg = scanValue;
            ReadToken(0);
            if (!IsPunct('*')) {
                tally[reg] = Wrap(uint32_t(tally[reg]) + 1);
                break;
            }
            ReadToken(0);
            if (scanKind == TokError)
                return;
            if (scanKind == TokAnyConst) {
                Fail(MsgUndefinedScale);
                return;
            }
            if (scanKind != TokInteger && scanKind != TokDecimal) {
                Fail(MsgSyntaxError);
                return;
            }
            if (IsInvalidScale(scanValue)) {
                Fail(MsgInvalidScale);
                return;
            }
            tally[reg] = Wrap(uint32_t(tally[reg]) + uint32_t(scanValue));
            ReadToken(0);
            break;
        }
        case TokInteger:
        case TokDecimal: {
            int32_t n = scanValue;
            ReadToken(0);
            if (!IsPunct('*')) {
                op.constant = sign == '-' ? Wrap(uint32_t(op.constant) - uint32_t(n))
                                          : Wrap(uint32_t(op.constant) + uint32_t(n));
                break;
            }
            ReadToken(0);
            if (scanKind == TokError)
                return;
            if (sign == '-') {
                Fail(MsgSubtractRegister);
                return;
            }
            if (scanKind == TokWordReg) {
                Fail(Msg16BitAddressing);
                return;
            }
            if (scanKind != TokDwordReg) {
                Fail(MsgSyntaxError);
                return;
            }
            if (IsInvalidScale(n)) {
                Fail(MsgInvalidScale);
                return;
            }
            tally[scanValue] = Wrap(uint32_t(tally[scanValue]) + uint32_t(n));
            ReadToken(0);
            break;
        }
        case TokAnyConst:
            op.constantUndefined = 1;
            ReadToken(0);
            if (IsPunct('*')) {
                Fail(MsgUndefinedScale);
                return;
            }
            break;
        case TokLocalSlot:
            tally[RegEBP] = Wrap(uint32_t(tally[RegEBP]) + 1);
            op.constant = Wrap(uint32_t(op.constant) - 4 * uint32_t(scanValue));
            ReadToken(0);
            break;
        case TokArgSlot:
            tally[RegEBP] = Wrap(uint32_t(tally[RegEBP]) + 1);
            op.constant = Wrap(uint32_t(op.constant) + 4 * uint32_t(scanValue) + 4);
            ReadToken(0);
            break;
        default:
            Fail(MsgSyntaxError);
            return;
        }
        if (IsPunct(']'))
            break;
        sign = 0;
    }
    AssignRegisters(op, tally, tableLookup);
}

// The tokens before the first address term, in any order: "[", a size keyword, a segment
// override with its ":". The scanner stands on the first of them.
void ParseMemory(AsmOperand& op) {
    bool bracket = false;
    for (;;) {
        if (IsPunct('[')) {
            if (bracket) {
                Fail(MsgOneOpeningBracket);
                return;
            }
            bracket = true;
            ReadToken(0);
        } else if (scanKind == TokSizeKw) {
            if (op.sizeBytes != 0) {
                Fail(MsgDuplicatedSize);
                return;
            }
            op.sizeBytes = scanValue;
            ReadToken(0);
        } else if (scanKind == TokSegReg) {
            if (op.segReg != -1) {
                Fail(MsgDuplicatedSegment);
                return;
            }
            op.segReg = scanValue;
            ReadToken(0);
            if (scanKind == TokError)
                return;
            if (!IsPunct(':')) {
                Fail(MsgSemicolonExpected);
                return;
            }
            ReadToken(0);
        } else if (scanKind == TokError) {
            return;
        } else {
            break;
        }
    }
    if (!bracket) {
        Fail(MsgBracketsRequired);
        return;
    }
    ParseAddress(op);
    if (scanKind == TokError)
        return;
    Complete(op);
}

} // namespace

void ParseOperand(AsmOperand& op) {
    if (scanKind == TokEnd || scanKind == TokError)
        return;

    if (scanKind == TokJumpKw) {
        int32_t bits = 0;
        while (scanKind == TokJumpKw) {
            bits |= scanValue;
            ReadToken(0);
        }
        if ((bits & (JumpShort | JumpLong)) == (JumpShort | JumpLong) ||
            (bits & (JumpNear | JumpFar)) == (JumpNear | JumpFar) ||
            (bits & (JumpShort | JumpFar)) == (JumpShort | JumpFar)) {
            Fail(MsgBadJumpCombination);
            return;
        }
        if ((bits & JumpFar) == 0)
            bits |= JumpNear;
        op.jumpForm = bits;
    }

    switch (scanKind) {
    case TokByteReg:
    case TokWordReg:
    case TokDwordReg:
        op.opType = ArgReg;
        op.regIndex = scanValue;
        op.sizeBytes = scanKind == TokByteReg ? 1 : scanKind == TokWordReg ? 2 : 4;
        Complete(op);
        return;
    case TokFpuReg:
    case TokMmxReg:
    case TokXmmReg:
    case TokCtrlReg:
    case TokDebugReg:
        op.opType = scanKind == TokFpuReg    ? ArgSTi
                    : scanKind == TokMmxReg  ? ArgMmx
                    : scanKind == TokXmmReg  ? ArgXmm
                    : scanKind == TokCtrlReg ? ArgCr
                                             : ArgDr;
        op.regIndex = scanValue;
        Complete(op);
        return;
    case TokInteger:
    case TokDecimal:
    case TokAnyConst: {
        int32_t value = scanValue;
        if (scanKind == TokAnyConst)
            op.constantUndefined = 1;
        ReadToken(0);
        if (!IsPunct(':')) {
            op.opType = ArgImm;
            op.constant = value; // the scanner already stands behind the operand
            return;
        }
        ReadToken(0);
        if (!IsIntegerToken()) {
            Fail(MsgIntegerAddressExpected);
            return;
        }
        op.opType = ArgJumpFar;
        op.segReg = value;
        op.constant = scanValue;
        if (scanKind == TokAnyConst)
            op.constantUndefined = 1;
        Complete(op);
        return;
    }
    case TokFloat:
        Fail(MsgFloatNotAllowed);
        return;
    case TokSegReg: {
        int32_t seg = scanValue;
        ReadToken(0);
        if (!IsPunct(':')) {
            op.opType = ArgSeg;
            op.regIndex = seg; // the scanner already stands behind the operand
            return;
        }
        op.segReg = seg;
        ReadToken(0);
        ParseMemory(op);
        return;
    }
    case TokSizeKw: {
        // 'DWORD 5' is an immediate of that size, the way one engine writes PUSH 68 and 66 68.
        const int32_t size = scanValue;
        const char* const behindKeyword = scanPos;
        ReadToken(0);
        if (IsIntegerToken() || IsPunct('+') || IsPunct('-')) {
            ParseOperand(op);
            op.sizeBytes = size;
            return;
        }
        scanPos = behindKeyword;
        scanKind = TokSizeKw;
        scanValue = size;
        ParseMemory(op);
        return;
    }
    case TokPunct:
        if (scanValue == '+' || scanValue == '-') {
            bool negate = scanValue == '-';
            ReadToken(0);
            if (!IsIntegerToken()) {
                Fail(MsgIntegerExpected);
                return;
            }
            op.opType = ArgImm;
            op.constant = negate ? Wrap(0u - uint32_t(scanValue)) : scanValue;
            if (scanKind == TokAnyConst)
                op.constantUndefined = 1;
            Complete(op);
            return;
        }
        if (scanValue == '[') {
            ParseMemory(op);
            return;
        }
        break;
    default:
        break;
    }
    Fail(MsgUnrecognizedOperand);
}
