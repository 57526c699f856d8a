// Operand parser: turns the tokens of one operand into an AsmOperand.
//
// A memory address is read as a sum of terms. Every 32-bit register in it adds its factor to a
// tally of nine counters (EAX..EDI and the any-register R32); only after the closing bracket do
// the tallies decide which register is base and which is index, so '[EAX+ECX*4]' and
// '[ECX*4+EAX]' describe the same operand and a register written twice adds up.

#include "operand_parser.h"

#include <bit>

#include "line_assembler.h"
#include "names.h"
#include "operand_code.h"
#include "scanner.h"

namespace vexmora {

namespace {

constexpr int RegAL = 0;
constexpr int RegEBX = 3;
constexpr int RegEBP = 5;
constexpr int RegESI = 6; // and SI
constexpr int RegEDI = 7; // and DI
constexpr int TallyCount = AnyRegister + 1;

inline bool IsIntegerToken(const Scanner& s) {
    return s.kind == TokInteger || s.kind == TokDecimal || s.kind == TokAnyConst;
}

// Scale factors the processor has, and 3, 5 and 9 which become base plus index.
inline bool IsInvalidScale(int32_t k) {
    return k == 6 || k == 7 || k > 9;
}

inline bool IsNumber(const Scanner& s) {
    return s.kind == TokInteger || s.kind == TokDecimal;
}

// The scanner stands on a number or CONST; afterwards it stands behind the constant. With names
// resolved, numbers and names joined by "+" and "-" add up to one constant; an operator not
// followed by a number stays for the caller to judge.
int64_t ReadConstant(Scanner& s) {
    uint64_t sum = static_cast<uint64_t>(s.value);
    const bool sums = s.names != nullptr && IsNumber(s);
    s.Read(0);
    while (sums && (s.IsPunct('+') || s.IsPunct('-'))) {
        const Scanner onOperator = s;
        s.Read(0);
        if (!IsNumber(s)) {
            if (s.kind != TokError || s.error != MsgUndefinedLabel)
                s = onOperator;
            break;
        }
        const uint64_t term = static_cast<uint64_t>(s.value);
        sum = onOperator.value == '+' ? sum + term : sum - term;
        s.Read(0);
    }
    return s.Wrap(sum);
}

// Reads the next token so that the scanner stands behind the operand, after refusing jump
// modifiers in front of operands that cannot be jump targets.
void Complete(Scanner& s, AsmOperand& op, const char* first) {
    if (op.jumpForm != 0 && op.opType != ArgRm && op.opType != ArgImm && op.opType != ArgJumpFar) {
        s.FailAt(first, MsgJumpModifierNotAllowed);
        return;
    }
    s.Read(0);
}

// What the terms of an address add up to besides the displacement.
struct AddressTerms {
    explicit AddressTerms(const Scanner& s) : wide(s.bits == AsmBits64) {}

    int32_t tally[TallyCount] = {};
    uint32_t named = 0;       // a bit per register named
    bool tableLookup = false; // AL was written: the table lookup [EBX+AL]
    // 64-bit code
    const bool wide;
    int32_t width = 0; // TokQwordReg or TokDwordReg of the registers in it
    bool rip = false;  // RIP written
    // The registers in the order written, the ones written with a factor last, so that the
    // first register written alone is the base, as the disassemblers print it.
    int8_t order[TallyCount];
    int32_t count = 0;
    uint32_t scaled = 0; // a bit per register written with a factor
    uint32_t twice = 0;  // a bit per register named in two terms or more
};

// After "]": the tallies become base, index and scale. Returns false on an error.
bool AssignRegisters(Scanner& s, AsmOperand& op, const AddressTerms& terms, const char* first) {
    const int32_t(&tally)[TallyCount] = terms.tally;
    const bool tableLookup = terms.tableLookup;
    static_assert(TallyCount <= 32, "a bit per register");
    if (tableLookup) {
        // Only [EBX+AL] exists, without displacement.
        for (int r = 0; r < TallyCount; ++r) {
            if (tally[r] != (r == RegEBX ? 1 : 0)) {
                s.FailAt(first, MsgInvalidAddress);
                return false;
            }
        }
        if (op.constant != 0 || op.constantUndefined != 0) {
            s.FailAt(first, MsgInvalidAddress);
            return false;
        }
        op.opType = ArgXlat;
        return true;
    }
    // 32-bit code takes the registers by number, 64-bit code in the order written.
    uint32_t left = terms.named;
    int i = 0;
    int placed =
        0; // registers placed so far; one placed twice by a factor of 3, 5 or 9 counts once
    while (terms.wide ? i < terms.count : left != 0) {
        const int r = terms.wide ? terms.order[i++] : std::countr_zero(left);
        left &= left - 1;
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
                s.FailAt(first, MsgTooManyRegisters);
                return false;
            }
            break;
        case 2:
            // 64-bit code: [RAX+RAX] stays base and index, as written.
            if (terms.wide && (terms.twice >> r & 1) != 0 && op.baseReg < 0 && op.regIndex < 0) {
                op.baseReg = r;
                op.regIndex = r;
                op.scaleFactor = 1;
                break;
            }
            [[fallthrough]];
        case 4:
        case 8:
            if (op.regIndex >= 0) {
                s.FailAt(first, placed == 1 ? MsgOneScaledRegister : MsgTooManyRegisters);
                return false;
            }
            op.regIndex = r;
            op.scaleFactor = tally[r];
            break;
        case 3:
        case 5:
        case 9:
            if (op.baseReg >= 0 || op.regIndex >= 0) {
                s.FailAt(first, MsgTooManyRegisters);
                return false;
            }
            op.baseReg = r;
            op.regIndex = r;
            op.scaleFactor = tally[r] - 1;
            break;
        default:
            s.FailAt(first, MsgInvalidScale);
            return false;
        }
        ++placed;
    }
    op.opType = ArgRm;
    return true;
}

[[gnu::always_inline]] inline void AddToTally(AddressTerms& t, int reg, uint32_t factor,
                                              bool scaled = false) {
    t.tally[reg] = static_cast<int32_t>(uint32_t(t.tally[reg]) + factor);
    const uint32_t bit = 1u << reg;
    const bool again = (t.named & bit) != 0;
    t.named |= bit;
    if (!t.wide) {
        return;
    }
    if (again) {
        t.twice |= bit;
    } else {
        t.order[t.count++] = static_cast<int8_t>(reg);
    }
    if (scaled && !(t.scaled & bit)) { // behind the registers written alone
        t.scaled |= bit;
        int at = 0;
        while (t.order[at] != reg) {
            ++at;
        }
        for (; at + 1 < t.count; ++at) {
            t.order[at] = t.order[at + 1];
        }
        t.order[t.count - 1] = static_cast<int8_t>(reg);
    }
}

// 64-bit code: the registers of one address are all 64-bit or all 32-bit ones, and none beside
// RIP.
bool SameWidth(Scanner& s, AddressTerms& t) {
    if (t.rip || (t.width != 0 && t.width != s.kind)) {
        s.Fail(MsgInvalidAddress);
        return false;
    }
    t.width = static_cast<int32_t>(s.kind);
    return true;
}

// AL, the index of the table lookup.
bool ReadTableIndex(Scanner& s, AddressTerms& t, char sign) {
    if (s.value != RegAL) {
        s.Fail(MsgSyntaxError);
        return false;
    }
    if (sign == '-') {
        s.Fail(MsgSubtractRegister);
        return false;
    }
    if (t.tableLookup) {
        s.Fail(MsgTooManyRegisters);
        return false;
    }
    t.tableLookup = true;
    s.Read(0);
    return true;
}

// A 32-bit register (64-bit code: also a 64-bit one), alone or times a scale behind it.
bool ReadRegisterTerm(Scanner& s, AddressTerms& t, char sign) {
    if (sign == '-') {
        s.Fail(MsgSubtractRegister);
        return false;
    }
    if (s.bits == AsmBits64 && !SameWidth(s, t))
        return false;
    const int reg = static_cast<int>(s.value);
    s.Read(0);
    if (!s.IsPunct('*')) {
        AddToTally(t, reg, 1);
        return true;
    }
    s.Read(0);
    if (s.kind == TokError)
        return false;
    if (s.kind == TokAnyConst) {
        s.Fail(MsgUndefinedScale);
        return false;
    }
    if (s.kind != TokInteger && s.kind != TokDecimal) {
        s.Fail(MsgSyntaxError);
        return false;
    }
    if (IsInvalidScale(static_cast<int32_t>(s.value)) || s.Wrap(uint32_t(s.value)) != s.value) {
        s.Fail(MsgInvalidScale);
        return false;
    }
    AddToTally(t, reg, uint32_t(s.value), true);
    s.Read(0);
    return true;
}

// A number: added to the displacement, or the scale in front of a 32-bit register.
bool ReadNumberTerm(Scanner& s, AsmOperand& op, AddressTerms& t, char sign) {
    const int64_t n = s.value;
    s.Read(0);
    if (!s.IsPunct('*')) {
        op.constant = sign == '-' ? s.Wrap(uint64_t(op.constant) - uint64_t(n))
                                  : s.Wrap(uint64_t(op.constant) + uint64_t(n));
        return true;
    }
    s.Read(0);
    if (s.kind == TokError)
        return false;
    if (sign == '-') {
        s.Fail(MsgSubtractRegister);
        return false;
    }
    if (s.kind == TokWordReg) {
        s.Fail(Msg16BitAddressing);
        return false;
    }
    if (s.kind != TokDwordReg && s.kind != TokQwordReg) {
        s.Fail(MsgSyntaxError);
        return false;
    }
    if (IsInvalidScale(static_cast<int32_t>(n)) || s.Wrap(uint32_t(n)) != n) {
        s.Fail(MsgInvalidScale);
        return false;
    }
    if (s.bits == AsmBits64 && !SameWidth(s, t))
        return false;
    AddToTally(t, static_cast<int>(s.value), uint32_t(n), true);
    s.Read(0);
    return true;
}

// SI or DI as the whole address, where the instruction reader allows it.
bool IsStringAddress16(const Scanner& s, const AsmOperand& op, const AddressTerms& t, char sign) {
    if (!s.stringAddress16 || sign != '+' || (s.value != RegESI && s.value != RegEDI) ||
        *s.pos != ']' || op.constant != 0 || op.constantUndefined != 0 || t.tableLookup) {
        return false;
    }
    for (const int32_t n : t.tally) {
        if (n != 0) {
            return false;
        }
    }
    return true;
}

// One term, the scanner on it behind its sign; "]" ends the address without a term.
bool ReadAddressTerm(Scanner& s, AsmOperand& op, AddressTerms& t, char sign) {
    switch (s.kind) {
    case TokPunct:
        if (s.value == ']')
            return true;
        s.Fail(MsgSyntaxError);
        return false;
    case TokByteReg:
        return ReadTableIndex(s, t, sign);
    case TokWordReg:
        if (IsStringAddress16(s, op, t, sign)) {
            op.address16 = 1;
            AddToTally(t, s.value, 1);
            s.Read(0);
            return true;
        }
        s.Fail(Msg16BitAddressing);
        return false;
    case TokDwordReg:
    case TokQwordReg:
        return ReadRegisterTerm(s, t, sign);
    case TokKwRip: // alone beside the displacement
        if (sign == '-' || t.rip || t.width != 0) {
            s.Fail(sign == '-' ? MsgSubtractRegister : MsgInvalidAddress);
            return false;
        }
        t.rip = true;
        s.Read(0);
        return true;
    case TokInteger:
    case TokDecimal:
        return ReadNumberTerm(s, op, t, sign);
    case TokAnyConst:
        op.constantUndefined = 1;
        s.Read(0);
        if (s.IsPunct('*')) {
            s.Fail(MsgUndefinedScale);
            return false;
        }
        return true;
    case TokLocalSlot:
        AddToTally(t, RegEBP, 1);
        op.constant = s.Wrap(uint64_t(op.constant) - 4 * uint64_t(s.value));
        s.Read(0);
        return true;
    case TokArgSlot:
        AddToTally(t, RegEBP, 1);
        op.constant = s.Wrap(uint64_t(op.constant) + 4 * uint64_t(s.value) + 4);
        s.Read(0);
        return true;
    default:
        s.Fail(MsgSyntaxError);
        return false;
    }
}

// Reads the address terms up to "]". The scanner stands on the first token after "[" and any
// prefix tokens; on success it stands on "]" and the operand is filled.
void ParseAddress(Scanner& s, AsmOperand& op, const char* first) {
    AddressTerms terms(s);
    char sign = '+'; // the first term needs no sign
    const int32_t namesBefore = s.namesRead;
    bool rel = false;
    if (s.kind == TokKwRel) { // [REL address]: relative to RIP, as an address
        rel = true;
        s.Read(0);
    }
    for (;;) {
        if (s.IsPunct('+') || s.IsPunct('-')) {
            sign = static_cast<char>(s.value);
            s.Read(0);
        }
        if (s.kind == TokError)
            return;
        if (sign == 0) {
            s.Fail(MsgSyntaxError);
            return;
        }
        if (!ReadAddressTerm(s, op, terms, sign))
            return;
        if (s.IsPunct(']'))
            break;
        sign = 0;
    }
    if (!AssignRegisters(s, op, terms, first))
        return;
    if (rel && (terms.rip || op.baseReg >= 0 || op.regIndex >= 0)) {
        s.FailAt(first, MsgInvalidAddress);
        return;
    }
    if (rel || terms.rip) {
        // With names, [RIP+name] reaches the name's address as a jump does.
        op.ripRelative = rel || s.namesRead != namesBefore ? RipTarget : RipLiteral;
    }
    op.address32 = terms.width == TokDwordReg && s.bits == AsmBits64 ? 1 : 0;
}

// The tokens before the first address term, in any order: "[", a size keyword, a segment
// override with its ":". The scanner stands on the first of them.
void ParseMemory(Scanner& s, AsmOperand& op, const char* first) {
    bool bracket = false;
    for (;;) {
        if (s.IsPunct('[')) {
            if (bracket) {
                s.Fail(MsgOneOpeningBracket);
                return;
            }
            bracket = true;
            s.Read(0);
        } else if (s.kind == TokSizeKw) {
            if (op.sizeBytes != 0) {
                s.Fail(MsgDuplicatedSize);
                return;
            }
            op.sizeBytes = static_cast<int32_t>(s.value);
            s.Read(0);
        } else if (s.kind == TokSegReg) {
            if (op.segReg != -1) {
                s.Fail(MsgDuplicatedSegment);
                return;
            }
            op.segReg = static_cast<int32_t>(s.value);
            s.Read(0);
            if (s.kind == TokError)
                return;
            if (!s.IsPunct(':')) {
                s.Fail(MsgSemicolonExpected);
                return;
            }
            s.Read(0);
        } else if (s.kind == TokError) {
            return;
        } else {
            break;
        }
    }
    if (!bracket) {
        s.Fail(MsgBracketsRequired);
        return;
    }
    ParseAddress(s, op, first);
    if (s.kind == TokError)
        return;
    Complete(s, op, first);
}

// SHORT, LONG, NEAR and FAR in front of an operand. False on a combination that means nothing.
bool ReadJumpKeywords(Scanner& s, AsmOperand& op, const char* first) {
    int32_t bits = 0;
    while (s.kind == TokJumpKw) {
        bits |= s.value;
        s.Read(0);
    }
    if ((bits & (JumpShort | JumpLong)) == (JumpShort | JumpLong) ||
        (bits & (JumpNear | JumpFar)) == (JumpNear | JumpFar) ||
        (bits & (JumpShort | JumpFar)) == (JumpShort | JumpFar)) {
        s.FailAt(first, MsgBadJumpCombination);
        return false;
    }
    if ((bits & JumpFar) == 0)
        bits |= JumpNear;
    op.jumpForm = bits;
    return true;
}

// A register of any class but the segment registers.
void ParseRegister(Scanner& s, AsmOperand& op, const char* first) {
    switch (s.kind) {
    case TokByteReg:
    case TokWordReg:
    case TokDwordReg:
    case TokQwordReg:
        op.opType = ArgReg;
        op.sizeBytes = s.kind == TokByteReg    ? 1
                       : s.kind == TokWordReg  ? 2
                       : s.kind == TokDwordReg ? 4
                                               : 8;
        break;
    default:
        op.opType = s.kind == TokFpuReg    ? ArgSTi
                    : s.kind == TokMmxReg  ? ArgMmx
                    : s.kind == TokXmmReg  ? ArgXmm
                    : s.kind == TokCtrlReg ? ArgCr
                                           : ArgDr;
        break;
    }
    op.regIndex = static_cast<int32_t>(s.value);
    Complete(s, op, first);
}

// An immediate, or a far address "selector:offset"; the scanner stands on a number or CONST.
void ParseConstant(Scanner& s, AsmOperand& op) {
    if (s.kind == TokAnyConst)
        op.constantUndefined = 1;
    const int64_t value = ReadConstant(s);
    if (!s.IsPunct(':')) {
        op.opType = ArgImm;
        op.constant = value;
        return;
    }
    s.Read(0);
    if (!IsIntegerToken(s)) {
        s.Fail(MsgIntegerAddressExpected);
        return;
    }
    op.opType = ArgJumpFar; // a far address takes jump keywords: nothing to refuse
    op.segReg = static_cast<int32_t>(value);
    if (s.kind == TokAnyConst)
        op.constantUndefined = 1;
    op.constant = ReadConstant(s);
}

// A segment register alone, or the override in front of a memory operand.
void ParseSegmentFirst(Scanner& s, AsmOperand& op, const char* first) {
    const int32_t seg = static_cast<int32_t>(s.value);
    s.Read(0);
    if (!s.IsPunct(':')) {
        op.opType = ArgSeg;
        op.regIndex = seg; // the scanner already stands behind the operand
        return;
    }
    op.segReg = seg;
    s.Read(0);
    ParseMemory(s, op, first);
}

// "+" or "-" and a constant.
void ParseSignedConstant(Scanner& s, AsmOperand& op) {
    const bool negate = s.value == '-';
    s.Read(0);
    if (!IsIntegerToken(s)) {
        s.Fail(MsgIntegerExpected);
        return;
    }
    op.opType = ArgImm; // takes jump keywords: nothing to refuse
    if (s.kind == TokAnyConst)
        op.constantUndefined = 1;
    const int64_t value = ReadConstant(s);
    op.constant = negate ? s.Wrap(0u - uint64_t(value)) : value;
}

void ParseOperandAt(Scanner& s, AsmOperand& op, const char* first);

// A size keyword, then memory or, as 'DWORD 5', an immediate of that size (the way one engine
// writes PUSH 68 and 66 68).
void ParseSized(Scanner& s, AsmOperand& op, const char* first) {
    const int32_t size = static_cast<int32_t>(s.value);
    const Scanner onKeyword = s;
    s.Read(0);
    if (IsIntegerToken(s) || s.IsPunct('+') || s.IsPunct('-')) {
        ParseOperandAt(s, op, first);
        op.sizeBytes = size;
        return;
    }
    if (s.kind == TokError)
        return; // reading on from the keyword would meet the same error
    s = onKeyword;
    ParseMemory(s, op, first);
}

// The operand from its first token, `first`: an error about the operand as a whole (its jump
// keywords, the registers of its address) is reported there.
void ParseOperandAt(Scanner& s, AsmOperand& op, const char* first) {
    if (s.kind == TokEnd || s.kind == TokError)
        return;
    if (s.kind == TokJumpKw && !ReadJumpKeywords(s, op, first))
        return;

    switch (s.kind) {
    case TokByteReg:
    case TokWordReg:
    case TokDwordReg:
    case TokQwordReg:
    case TokFpuReg:
    case TokMmxReg:
    case TokXmmReg:
    case TokCtrlReg:
    case TokDebugReg:
        ParseRegister(s, op, first);
        return;
    case TokInteger:
    case TokDecimal:
    case TokAnyConst:
        ParseConstant(s, op);
        return;
    case TokFloat:
        s.Fail(MsgFloatNotAllowed);
        return;
    case TokSegReg:
        ParseSegmentFirst(s, op, first);
        return;
    case TokSizeKw:
        ParseSized(s, op, first);
        return;
    case TokKwPtr: { // 'PTR [EAX]', as one engine writes memory of no stated size (XSAVE)
        const Scanner onPtr = s;
        s.Read(0);
        if (s.IsPunct('[')) {
            ParseMemory(s, op, first);
            return;
        }
        s = onPtr;
        break;
    }
    case TokPunct:
        if (s.value == '+' || s.value == '-') {
            ParseSignedConstant(s, op);
            return;
        }
        if (s.value == '[') {
            ParseMemory(s, op, first);
            return;
        }
        break;
    default:
        break;
    }
    s.Fail(MsgUnrecognizedOperand);
}

} // namespace

void ParseOperand(Scanner& s, AsmOperand& op) {
    ParseOperandAt(s, op, s.start);
}

} // namespace vexmora
