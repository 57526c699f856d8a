// Builds the bytes of one instruction from a table row and the written operands, with a mask of
// the bits the source determines.
//
// Layout of the code produced:
//
//   words                       prefixes                          body
//   [seg] [67] [66] [F2/F3]     [F0] [66] [67] [seg] [66/F2/F3]   [REP byte] [REX] opcode 1..3
//                                                                 [ModRM] [SIB] [disp] [imm]
//                                                                 [rel]
//
//   Words: the prefixes written as words before the mnemonic (a segment, NOTRACK or a hint;
//   ADDR16; DATA16; XACQUIRE, XRELEASE or BND), first and in this order whatever the order
//   written. F0 LOCK, 66 operand size 16, 67 address size 16, seg = 26 ES, 2E CS, 36 SS, 3E DS,
//   64 FS, 65 GS; last the row's mandatory prefix (SSE forms, POPCNT, PAUSE, ...). The repeat
//   byte of a REP row belongs to the row's opcode, so it stands inside the body. REX (64-bit
//   code) stands right before the opcode, behind every other prefix. disp is 0, 1 or 4 bytes
//   (8 for a 64-bit absolute address), imm 0 to 4 (8 for MOV r64, imm64), rel 0, 1 or 4.
#include "encoder.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "names.h"
#include "operand_code.h"

namespace vexmora {

namespace {

constexpr uint8_t SegmentPrefixByte[6] = {0x26, 0x2E, 0x36, 0x3E, 0x64, 0x65};

// Room for the longest body the table yields and then some, so that no index computed below can
// leave the buffer; the final length is checked against the 16 bytes of the model.
constexpr int BodySize = 24;

struct Field {
    uint64_t value = 0;
    int size = 0;
    bool open = false;
};

bool FitsSigned8(int64_t v) {
    return v >= -128 && v <= 127;
}

bool FitsSigned32(int64_t v) {
    return v >= INT32_MIN && v <= INT32_MAX;
}

// REX bits.
constexpr uint8_t RexW = 0x08;
constexpr uint8_t RexR = 0x04;
constexpr uint8_t RexX = 0x02;
constexpr uint8_t RexB = 0x01;

void WriteLittleEndian(uint8_t* to, uint64_t value, int size) {
    for (int i = 0; i < size; ++i) {
        to[i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

class Encoder {
public:
    Encoder(const EncodeRequest& rq, char* errorText, EncodeFailure& failure)
        : rq_(rq), row_(*rq.row), err_(errorText), failure_(failure) {}

    EncodeOutcome Run(AsmModel& model);

private:
    // An error about the operand in hand (operand_).
    EncodeOutcome Fail(AsmMessage message) {
        CopyAsmMessage(err_, AsmMessageString(message));
        failure_ = {message, operand_};
        return EncodeError;
    }
    void Put(int at, uint8_t bits, uint8_t bitMask) {
        body_[at] |= bits;
        mask_[at] |= bitMask;
    }
    int ModRmAt() const { return last_ + 1; }
    void OverrideUnless(int32_t segment, int defaultSegment) {
        if (segment >= 0 && segment != defaultSegment) {
            segPrefix_ = segment;
        }
    }
    EncodeOutcome Start();
    int Words(uint8_t* prefix) const;
    int Prefixes(uint8_t* prefix) const;
    EncodeOutcome CheckWords(const uint8_t* code, int length);
    EncodeOutcome FailWord(int word, AsmMessage message) {
        CopyAsmMessage(err_, AsmMessageString(message));
        failure_ = {message, -1, word};
        return EncodeError;
    }
    EncodeOutcome Fields(int& at);
    EncodeOutcome Rex(uint8_t* prefix, int& p, int& length);
    EncodeOutcome RipDisplacement(int end);
    EncodeOutcome RelativeField(AsmModel& model, int prefixes, int& length);
    EncodeOutcome Operand(uint8_t code, const AsmOperand& op);
    EncodeOutcome RegisterInReg(const AsmOperand& op);
    EncodeOutcome RegisterOrMemory(const AsmOperand& op);
    EncodeOutcome ByteImmediate(const AsmOperand& op);
    EncodeOutcome Memory(AsmOperand op);
    EncodeOutcome ImmediateOfOperandSize(const AsmOperand& op);
    EncodeOutcome SegmentInOpcode(const AsmOperand& op);
    bool Wide() const { return rq_.bits == AsmBits64; }
    // 64-bit code: a general register's number beyond 7 sets `bit` of REX; SPL..DIL need a REX,
    // AH..BH refuse one.
    void NoteRegister(const AsmOperand& op, uint8_t bit) {
        if (!Wide() || op.regIndex == AnyRegister) {
            return;
        }
        if (op.regIndex & RexByteRegister) {
            rexNeeded_ = true;
        } else if (op.regIndex >= 8) {
            rex_ |= bit;
        } else if (op.opType == ArgReg && op.sizeBytes == 1 && op.regIndex >= 4) {
            highByte_ = true;
        }
    }
    void NoteBase(int32_t reg, uint8_t bit) {
        if (Wide() && reg >= 8 && reg != AnyRegister) {
            rex_ |= bit;
        }
    }
    EncodeOutcome Memory64(const AsmOperand& op, int at, bool shortDisp);
    void BaseAddress(int at, int32_t base, uint64_t disp, bool open, bool shortDisp,
                     int32_t segReg);
    EncodeOutcome SibAddress(int at, int32_t base, int32_t index, int32_t scale, uint64_t disp,
                             bool open, bool shortDisp, int32_t segReg);
    EncodeOutcome Displacement64(const AsmOperand& op);
    // A string operand written: [ESI] and [EDI], or with 67 [SI] and [DI], never both widths.
    EncodeOutcome StringAddress(const AsmOperand& op) {
        (op.address16 ? string16_ : writtenAddress_) = true;
        address32_ = address32_ || op.address32 != 0;
        return string16_ && writtenAddress_ ? Fail(Msg16BitAddressing) : EncodeSuccess;
    }

    const EncodeRequest& rq_;
    const CommandEntry& row_;
    char* err_;
    EncodeFailure& failure_;
    int operand_ = -1; // the operand being encoded, for errors

    uint8_t body_[BodySize] = {};
    uint8_t mask_[BodySize] = {};
    int last_ = 0; // index of the last opcode byte in the body
    int modRm_ = 0;
    int sib_ = 0;
    Field disp_;
    Field imm_;
    Field jump_;          // target; size is the relative field's size
    int immOperand_ = -1; // the operands imm_ and jump_ came from
    int jumpOperand_ = -1;
    int segPrefix_ = -1;
    int32_t dataSize_ = 0;
    bool encodedAddress_ = false; // a memory operand in ModRM or a moffs field
    bool writtenAddress_ = false; // an address written for an implicit one ([ESI], [EAX], ...)
    bool sizedField_ = false;     // a field whose length follows the operand size
    bool string16_ = false;       // [SI] or [DI] written: the 67 form
    // 64-bit code
    uint8_t rex_ = 0;        // REX bits W, R, X, B
    bool rexNeeded_ = false; // SPL..DIL: a REX even without bits
    bool highByte_ = false;  // AH..BH written
    bool address32_ = false; // an address of 32-bit registers: 67
    bool ripTarget_ = false; // disp_ reaches the address it holds from the end of the code
    int dispAt_ = -1;        // where disp_ stands in the body
    int ripOperand_ = -1;    // the operand of the RIP-relative address
};

bool Has(uint32_t words, PrefixWord word) {
    return (words & (1u << word)) != 0;
}

EncodeOutcome Encoder::Run(AsmModel& model) {
    EncodeOutcome r = Start();
    for (int pos = 0; pos < 3 && r == EncodeSuccess; ++pos) {
        const uint8_t code = pos == 0 ? row_.operand1 : pos == 1 ? row_.operand2 : row_.operand3;
        if (code == ArgNone || IsImplicitOperand(code)) {
            break;
        }
        operand_ = pos;
        r = Operand(code, rq_.operands[pos]);
    }
    // Words and prefixes count before the relative field, which is measured from the end.
    uint8_t prefix[16];
    const int words = Words(prefix);
    int p = words + Prefixes(prefix + words);
    int length = last_ + 1 + modRm_ + sib_;
    if (r == EncodeSuccess && Wide()) {
        r = Rex(prefix, p, length);
    }
    if (r == EncodeSuccess) {
        r = Fields(length);
    }
    if (r == EncodeSuccess) {
        r = RelativeField(model, p, length);
    }
    if (r == EncodeSuccess && ripTarget_) {
        r = RipDisplacement(p + length);
    }
    if (r != EncodeSuccess) {
        return r;
    }
    if (p + length > static_cast<int>(sizeof model.codeBytes)) {
        operand_ = -1;
        return Fail(MsgInternalAssembler);
    }
    // The processor reads no instruction longer than 15 bytes; only words make one that long.
    if (words > 0 && p + length > 15) {
        return FailWord(PrefixWordCount + 1, MsgOver15Bytes);
    }
    if (p > 0) { // most instructions have no prefix: no library calls for nothing
        std::memcpy(model.codeBytes, prefix, p);
        std::memset(model.codeMask, 0xFF, p);
    }
    std::memcpy(model.codeBytes + p, body_, length);
    std::memcpy(model.codeMask + p, mask_, length);
    if (words > 0) {
        if (const EncodeOutcome w = CheckWords(model.codeBytes + words, p - words + length);
            w != EncodeSuccess) {
            return w;
        }
    }
    model.codeLength = p + length;
    return EncodeSuccess;
}

// The row's fixed bits, its size bit and the suffix byte of a 3DNow! row.
EncodeOutcome Encoder::Start() {
    // Written out byte by byte, which the compiler joins into one store each.
    const uint32_t mask = row_.fixedMask;
    const uint32_t bits = row_.fixedBits & mask;
    mask_[0] = static_cast<uint8_t>(mask);
    mask_[1] = static_cast<uint8_t>(mask >> 8);
    mask_[2] = static_cast<uint8_t>(mask >> 16);
    mask_[3] = static_cast<uint8_t>(mask >> 24);
    body_[0] = static_cast<uint8_t>(bits);
    body_[1] = static_cast<uint8_t>(bits >> 8);
    body_[2] = static_cast<uint8_t>(bits >> 16);
    body_[3] = static_cast<uint8_t>(bits >> 24);
    last_ = row_.opcodeLength - 1 + (rq_.repeatPrefix ? 1 : 0);
    dataSize_ = rq_.dataSize;

    if (row_.encodingFlags & (FlagW | FlagW3)) {
        if (dataSize_ == 0) {
            operand_ = 0; // the sizes of all operands are open; the first will do
            return Fail(MsgSpecifySize);
        }
        const uint8_t w = (row_.encodingFlags & FlagW) ? 0x01 : 0x08;
        Put(last_, dataSize_ > 1 ? w : 0, w);
    }
    if ((row_.groupType & GroupMask) == Group3DNow) {
        imm_.value = (row_.fixedBits >> 16) & 0xFF;
        imm_.size = 1;
    } else if ((row_.groupType & GroupMask) == GroupImmSuffix) {
        imm_.value = row_.fixedBits >> 24;
        imm_.size = 1;
    }
    return EncodeSuccess;
}

// Writes the prefix words' bytes into `prefix`; returns how many.
int Encoder::Words(uint8_t* prefix) const {
    const uint32_t w = rq_.prefixWords;
    int p = 0;
    if (rq_.segmentWord >= 0) {
        prefix[p++] = SegmentPrefixByte[rq_.segmentWord];
    } else if (Has(w, WordNotrack) || Has(w, WordHintTaken)) {
        prefix[p++] = 0x3E;
    } else if (Has(w, WordHintNotTaken)) {
        prefix[p++] = 0x2E;
    }
    if (Has(w, WordAddr16)) {
        prefix[p++] = 0x67;
    }
    if (Has(w, WordData16)) {
        prefix[p++] = 0x66;
    }
    if (Has(w, WordXacquire) || Has(w, WordBnd)) {
        prefix[p++] = 0xF2;
    } else if (Has(w, WordXrelease)) {
        prefix[p++] = 0xF3;
    }
    return p;
}

// The prefix words against the code they stand before (its own prefixes first): each is taken
// only where the processor gives it a meaning, and never beside a byte of its own kind.
EncodeOutcome Encoder::CheckWords(const uint8_t* code, int length) {
    bool lock = false;
    bool operandSize = false;
    bool addressSize = false;
    int at = 0;
    for (; at < length; ++at) {
        const uint8_t b = code[at];
        if (b == 0xF0) {
            lock = true;
        } else if (b == 0x66) {
            operandSize = true;
        } else if (b == 0x67) {
            addressSize = true;
        } else if (Wide() && (b & 0xF0) == 0x40) {
            continue; // REX
        } else if (b != 0xF2 && b != 0xF3 && b != 0x26 && b != 0x2E && b != 0x36 && b != 0x3E &&
                   b != 0x64 && b != 0x65) {
            break;
        }
    }
    const uint8_t op = at < length ? code[at] : 0;
    const uint8_t next = at + 1 < length ? code[at + 1] : 0;
    const bool jcc = (op >= 0x70 && op <= 0x7F) || (op == 0x0F && next >= 0x80 && next <= 0x8F);
    const int reg = (next >> 3) & 7;                            // for the one-byte opcodes below
    const bool memory = (next & 0xC0) != 0xC0;                  // their ModRM names memory
    const bool indirect = op == 0xFF && (reg == 2 || reg == 4); // near CALL or JMP
    const bool exchange = (op == 0x86 || op == 0x87) && memory;
    const bool store =
        (op == 0x88 || op == 0x89 || ((op == 0xC6 || op == 0xC7) && reg == 0)) && memory;
    // The string instructions, XLAT, LOOPs and JECXZ address through ESI, EDI, EBX or ECX.
    const bool implicitAddress = (op >= 0xA4 && op <= 0xA7) || (op >= 0xAA && op <= 0xAF) ||
                                 (op >= 0x6C && op <= 0x6F) || op == 0xD7 ||
                                 (op >= 0xE0 && op <= 0xE3);
    // Of those, the ones whose source segment may be overridden.
    const bool overridable = (op >= 0xA4 && op <= 0xA7) || op == 0xAC || op == 0xAD || op == 0x6E ||
                             op == 0x6F || op == 0xD7;

    const uint32_t w = rq_.prefixWords;
    if (rq_.segmentWord >= 0) {
        for (int i = 0; i < 3; ++i) {
            if (rq_.operands[i].opType == ArgRm && rq_.operands[i].segReg >= 0) {
                return FailWord(PrefixWordCount, MsgDuplicatedSegment);
            }
        }
        const bool hint = jcc && (rq_.segmentWord == SegCS || rq_.segmentWord == SegDS);
        if (!encodedAddress_ && !overridable && !hint) {
            return FailWord(PrefixWordCount, MsgSegmentNeeds);
        }
    }
    if (Has(w, WordNotrack) && !indirect) {
        return FailWord(WordNotrack, MsgNotrackNeeds);
    }
    for (const PrefixWord hint : {WordHintTaken, WordHintNotTaken}) {
        if (Has(w, hint) && !jcc) {
            return FailWord(hint, MsgHintNeeds);
        }
    }
    if (Has(w, WordAddr16)) {
        if (addressSize) {
            return FailWord(WordAddr16, MsgPrefixInCode);
        }
        if (encodedAddress_ || writtenAddress_) {
            return FailWord(WordAddr16, Msg16BitAddressing);
        }
        if (!implicitAddress) {
            return FailWord(WordAddr16, MsgAddr16Needs);
        }
    }
    if (Has(w, WordData16)) {
        if (operandSize) {
            return FailWord(WordData16, MsgPrefixInCode);
        }
        // The processor would read a shorter field, or cut the target of a jump to 16 bits.
        if (sizedField_ || jump_.size != 0) {
            return FailWord(WordData16, MsgData16Changes);
        }
    }
    if (Has(w, WordXacquire) && !lock && !exchange) {
        return FailWord(WordXacquire, MsgXacquireNeeds);
    }
    if (Has(w, WordXrelease) && !lock && !exchange && !store) {
        return FailWord(WordXrelease, MsgXreleaseNeeds);
    }
    const bool nearBranch =
        jcc || indirect || op == 0xE8 || op == 0xE9 || op == 0xEB || op == 0xC2 || op == 0xC3;
    if (Has(w, WordBnd) && !nearBranch) {
        return FailWord(WordBnd, MsgBndNeeds);
    }
    // Not every decoder counts BND on the short JMP (EB) as kept: BND takes the near form.
    if (Has(w, WordBnd) && op == 0xEB) {
        if (rq_.jumpKeywords & JumpShort) {
            return FailWord(WordBnd, MsgBndNeeds);
        }
        return RetryLong;
    }
    return EncodeSuccess;
}

// Writes the prefixes into `prefix`; returns how many.
int Encoder::Prefixes(uint8_t* prefix) const {
    int p = 0;
    if (rq_.lockPrefix) {
        prefix[p++] = 0xF0;
    }
    if (dataSize_ == 2 && !(row_.encodingFlags & FlagWord16)) {
        prefix[p++] = 0x66;
    }
    if (Wide() ? (rq_.addressSize == 4 || address32_) : (rq_.addressSize == 2 || string16_)) {
        prefix[p++] = 0x67;
    }
    if (segPrefix_ >= 0) {
        prefix[p++] = SegmentPrefixByte[segPrefix_];
    }
    // A mandatory prefix selects the instruction together with the opcode, so it stands last.
    if (const uint8_t mandatory = MandatoryPrefixByte(row_.encodingFlags); mandatory != 0) {
        prefix[p++] = mandatory;
    }
    return p;
}

// 64-bit code: the REX prefix, where one is needed, goes behind the other prefixes and a REP
// row's repeat byte, right before the opcode. `prefix` holds p bytes; the body `length` so far.
EncodeOutcome Encoder::Rex(uint8_t* prefix, int& p, int& length) {
    if (dataSize_ == 8 && !(row_.modes & RowStack64)) {
        rex_ |= RexW;
    }
    if (row_.modes & RowRexW) {
        rex_ |= RexW;
    }
    if (rex_ == 0 && !rexNeeded_) {
        return EncodeSuccess;
    }
    if (highByte_) {
        operand_ = -1;
        return Fail(MsgHighByteWithRex);
    }
    int from = 0;
    if (rq_.repeatPrefix) { // the repeat byte is a prefix too
        prefix[p++] = body_[0];
        from = 1;
    }
    prefix[p++] = static_cast<uint8_t>(0x40 | rex_);
    // The REX bits are fixed: a register left open cannot be one of R8..R15.
    std::memmove(body_, body_ + from, BodySize - from);
    std::memmove(mask_, mask_ + from, BodySize - from);
    last_ -= from;
    length -= from;
    return EncodeSuccess;
}

// [REL address] and [RIP+name]: the displacement from the end of the code, `end` bytes long,
// to the address.
EncodeOutcome Encoder::RipDisplacement(int end) {
    const int64_t rel =
        static_cast<int64_t>(disp_.value - (rq_.address + static_cast<uint64_t>(end)));
    if (!FitsSigned32(rel)) {
        operand_ = ripOperand_;
        return Fail(MsgTargetOutOfReach);
    }
    WriteLittleEndian(body_ + dispAt_, static_cast<uint64_t>(rel), 4);
    return EncodeSuccess;
}

// The displacement and the immediate behind the opcode, ModRM and SIB, which end at `at`;
// afterwards `at` is behind them.
EncodeOutcome Encoder::Fields(int& at) {
    if (disp_.size > 0) {
        dispAt_ = at;
        WriteLittleEndian(body_ + at, disp_.value, disp_.size);
        if (!disp_.open) {
            std::memset(mask_ + at, 0xFF, disp_.size);
        }
        at += disp_.size;
    }
    if (imm_.size > 0) {
        // A field of n bytes holds the values whose bits above n * 8 are all 0 or all 1 (in
        // 32-bit code the 1- and 2-byte fields alone can lose bits, as values are 32-bit); the
        // 3-byte field of ENTER is checked by the matcher's ranges.
        const int64_t high = imm_.size == 1   ? static_cast<int64_t>(imm_.value) >> 8
                             : imm_.size == 2 ? static_cast<int64_t>(imm_.value) >> 16
                             : imm_.size == 4 ? static_cast<int64_t>(imm_.value) >> 32
                                              : 0;
        if (imm_.size != 3 && high != 0 && high != -1) {
            operand_ = immOperand_;
            return Fail(MsgDoesNotFit);
        }
        WriteLittleEndian(body_ + at, imm_.value, imm_.size);
        if (!imm_.open) {
            std::memset(mask_ + at, 0xFF, imm_.size);
        }
        at += imm_.size;
    }
    return EncodeSuccess;
}

// The relative field of a jump, last in the code: the body ends at `length` before it, behind
// `prefixes` bytes of prefix; afterwards `length` takes it in.
EncodeOutcome Encoder::RelativeField(AsmModel& model, int prefixes, int& length) {
    model.jumpSize = jump_.size;
    model.jumpDisplacement =
        static_cast<int32_t>(jump_.value - uint64_t(prefixes + length + jump_.size));
    model.jumpFieldOffset = prefixes + length;
    if (jump_.size == 0) {
        return EncodeSuccess;
    }
    // A 16-bit jump leaves EIP cut to 16 bits: a target above 0FFFF cannot be reached.
    if (jump_.size == 2 && !jump_.open && jump_.value > 0xFFFF) {
        operand_ = jumpOperand_;
        return Fail(MsgDoesNotFit);
    }
    if (rq_.addressKnown) {
        // 64-bit code: the target as far as 2 GiB either way.
        const uint64_t end = rq_.address + uint64_t(prefixes + length + jump_.size);
        if (Wide() && !jump_.open && !FitsSigned32(static_cast<int64_t>(jump_.value - end))) {
            operand_ = jumpOperand_;
            return Fail(MsgTargetOutOfReach);
        }
        const int32_t rel =
            static_cast<int32_t>(uint32_t(model.jumpDisplacement) - uint32_t(rq_.address));
        if (jump_.size == 1 && !jump_.open && !FitsSigned8(rel)) {
            if (rq_.longRetry || (rq_.jumpKeywords & (JumpShort | JumpLong))) {
                std::snprintf(err_, AsmErrorTextSize, AsmMessageString(MsgJumpRange), rq_.mnemonic);
                failure_ = {MsgJumpRange, jumpOperand_};
                return EncodeError;
            }
            return RetryLong;
        }
        WriteLittleEndian(body_ + length, static_cast<uint32_t>(rel), jump_.size);
    }
    if (!jump_.open) {
        std::memset(mask_ + length, 0xFF, jump_.size);
    }
    length += jump_.size;
    return EncodeSuccess;
}

EncodeOutcome Encoder::Operand(uint8_t code, const AsmOperand& op) {
    switch (code) {
    case ArgSeg:
        // 8E /1 would load CS, which no processor does (as POP CS); 8C /1 reads it.
        if (operand_ == 0 && op.regIndex == SegCS) {
            return Fail(MsgSegment);
        }
        return RegisterInReg(op);
    case ArgReg:
    case ArgReg32:
    case ArgMmx:
    case Arg3DNow:
    case ArgXmm:
    case ArgCr:
    case ArgDr:
        return RegisterInReg(op);
    case ArgRegLow:
    case ArgSTi:
        if (op.regIndex != AnyRegister) {
            Put(last_, static_cast<uint8_t>(op.regIndex & 7), 0x07);
        }
        if (code == ArgRegLow) {
            NoteRegister(op, RexB);
        }
        return EncodeSuccess;
    case ArgRm:
    case ArgRm8:
    case ArgRm16:
    case ArgRm32:
    case ArgReg32InRm:
    case ArgRegInRm:
    case ArgSegStore:
    case ArgMmxRm:
    case ArgMmxInRm:
    case Arg3DNowRm:
    case Arg3DNowInRm:
    case ArgJumpRm:
    case ArgXmmRm:
    case ArgXmmInRm:
    case ArgXmmRm64:
    case ArgXmmRm32:
    case ArgXmmRm16:
    case ArgRm16Op:
    case ArgJumpRm16:
        return RegisterOrMemory(op);
    case ArgMem:
    case ArgMemFarPtr:
    case ArgMemFarJump:
    case ArgMem6:
    case ArgMemBounds:
    case ArgMemI16:
    case ArgMemW16:
    case ArgMemI32:
    case ArgMemI64:
    case ArgMemBcd:
    case ArgMemF32:
    case ArgMemF64:
    case ArgMemF80:
    case ArgMemEnv:
    case ArgMemState:
    case ArgMemFxState:
    case ArgMem128:
    case ArgMem8:
    case ArgMemSized:
    case ArgMem512:
    case ArgMemFarPtr16:
        modRm_ = 1;
        return Memory(op);
    case ArgStrSrc:
    case ArgXlat:
        if (const EncodeOutcome r = StringAddress(op); r != EncodeSuccess) {
            return r;
        }
        OverrideUnless(op.segReg, SegDS);
        return EncodeSuccess;
    case ArgImm:
    case ArgImmLogic:
    case ArgImmService:
        return ImmediateOfOperandSize(op);
    case ArgImm8S:
    case ArgCount8:
    case ArgImm8:
        return ByteImmediate(op);
    case ArgImm16:
        imm_ = {static_cast<uint64_t>(op.constant), 2, op.constantUndefined != 0};
        immOperand_ = operand_;
        return EncodeSuccess;
    case ArgMemAbs:
        encodedAddress_ = true;
        disp_ = {static_cast<uint32_t>(op.constant), 4, op.constantUndefined != 0};
        if (Wide()) { // a 64-bit address, or with 67 a 32-bit one
            address32_ = op.address32 != 0 || rq_.addressSize == 4;
            disp_.value = static_cast<uint64_t>(op.constant);
            disp_.size = address32_ ? 4 : 8;
            if (address32_ && static_cast<uint64_t>(op.constant) >> 32 != 0 &&
                !FitsSigned32(op.constant)) {
                return Fail(MsgDoesNotFit);
            }
        }
        OverrideUnless(op.segReg, SegDS);
        return EncodeSuccess;
    case ArgJumpShort:
    case ArgJumpNear:
    case ArgJumpNear16:
        jump_ = {Wide() ? static_cast<uint64_t>(op.constant) : static_cast<uint32_t>(op.constant),
                 code == ArgJumpShort  ? 1
                 : code == ArgJumpNear ? 4
                                       : 2,
                 op.constantUndefined != 0};
        jumpOperand_ = operand_;
        return EncodeSuccess;
    case ArgJumpFar: // offset first, then the selector
        sizedField_ = true;
        disp_ = {static_cast<uint32_t>(op.constant), 4, op.constantUndefined != 0};
        imm_ = {static_cast<uint32_t>(op.segReg), 2, op.constantUndefined != 0};
        immOperand_ = operand_;
        return EncodeSuccess;
    case ArgSegInOpcode:
        return SegmentInOpcode(op);
    case ArgAcc:
    case ArgAX:
    case ArgDX:
    case ArgCL:
    case ArgST0:
    case ArgOne:
    case ArgXmm0:
    case ArgEAX:
    case ArgECX:
    case ArgEDX:
    case ArgEBX:
        return EncodeSuccess;
    case ArgStrDst:
        return StringAddress(op);
    case ArgMemAtEax:
        writtenAddress_ = true;
        return EncodeSuccess;
    default:
        return Fail(MsgInternalAssembler);
    }
}

// A register in the reg field of ModRM.
[[gnu::always_inline]] inline EncodeOutcome Encoder::RegisterInReg(const AsmOperand& op) {
    modRm_ = 1;
    NoteRegister(op, RexR);
    if (op.regIndex != AnyRegister) {
        Put(ModRmAt(), static_cast<uint8_t>((op.regIndex & 7) << 3), 0x38);
    }
    return EncodeSuccess;
}

// The r/m field: memory, or a register with mod 3.
EncodeOutcome Encoder::RegisterOrMemory(const AsmOperand& op) {
    modRm_ = 1;
    if (op.opType == ArgRm) {
        return Memory(op);
    }
    Put(ModRmAt(), 0xC0, 0xC0);
    NoteRegister(op, RexB);
    if (op.regIndex != AnyRegister) {
        Put(ModRmAt(), static_cast<uint8_t>(op.regIndex & 7), 0x07);
    }
    return EncodeSuccess;
}

// An 8-bit immediate; behind ENTER's 16-bit frame size, the level.
EncodeOutcome Encoder::ByteImmediate(const AsmOperand& op) {
    if (imm_.size == 2) {
        imm_.value = (imm_.value & 0xFFFF) | ((static_cast<uint64_t>(op.constant) & 0xFF) << 16);
        imm_.size = 3;
    } else {
        imm_.value = static_cast<uint64_t>(op.constant);
        imm_.size = 1;
    }
    imm_.open = imm_.open || op.constantUndefined != 0;
    immOperand_ = operand_;
    return EncodeSuccess;
}

EncodeOutcome Encoder::ImmediateOfOperandSize(const AsmOperand& op) {
    if (dataSize_ == 0) {
        // Only a lone immediate may default to 32 bits (PUSH imm); in 64-bit code PUSH pushes
        // 64 bits.
        if (row_.operand2 != ArgNone || !(row_.encodingFlags & FlagS)) {
            return Fail(MsgSpecifySize);
        }
        dataSize_ = Wide() && (row_.modes & RowStack64) ? 8 : 4;
    }
    // FWORD, QWORD, TBYTE: no instruction takes such an immediate; in 64-bit code a QWORD
    // operation takes 4 bytes sign-extended, and B8+r all 8.
    const bool quad = Wide() && dataSize_ == 8;
    if (dataSize_ > 4 && !quad) {
        return Fail(MsgWideImmediate);
    }
    imm_.value = static_cast<uint64_t>(op.constant);
    imm_.open = op.constantUndefined != 0;
    imm_.size = quad ? ((row_.encodingFlags & FlagW3) ? 8 : 4) : dataSize_;
    immOperand_ = operand_;
    // DWORD written before it ('PUSH DWORD 0FFFFFFFFh', as one engine shows 68 imm32) names
    // the field itself.
    const bool field32 = op.sizeBytes == 4 && (static_cast<uint64_t>(op.constant) >> 32) == 0;
    if (imm_.size == 4 && quad && !imm_.open && !field32 && !FitsSigned32(op.constant)) {
        return Fail(MsgDoesNotFit); // sign-extended, the field would mean another value
    }
    if (row_.encodingFlags & FlagS) {
        // BYTE written before the immediate asks for this form (the matcher checked the range).
        const bool byteForm = op.sizeBytes == 1;
        // A 16-bit field holds 0xFFFF as -1, which the sign-extended byte FF means as well;
        // a value wider than 16 bits stays as it is, for Fields to refuse.
        const int64_t value = op.constant;
        const int64_t held =
            dataSize_ == 2 && (uint64_t(value) >> 16) == 0   ? static_cast<int16_t>(value)
            : dataSize_ == 4 && (uint64_t(value) >> 32) == 0 ? static_cast<int32_t>(value)
                                                             : value;
        if (dataSize_ > 1 && (byteForm || ((rq_.compactFlags & CompactImmediate) &&
                                           (imm_.open || FitsSigned8(held))))) {
            imm_.value = static_cast<uint64_t>(held);
            body_[last_] |= 0x02;
            imm_.size = 1;
        }
        mask_[last_] |= 0x02;
    }
    sizedField_ = imm_.size >= 4;
    return EncodeSuccess;
}

// ModRM and SIB, as the processor reads them:
//
//   ModRM   7   6   5   4   3   2   1   0        SIB   7   6   5   4   3   2   1   0
//         +-------+-----------+-----------+            +-------+-----------+-----------+
//         |  mod  |    reg    |    r/m    |            | scale |   index   |   base    |
//         +-------+-----------+-----------+            +-------+-----------+-----------+
//
//   mod 0: no displacement (r/m 5: disp32 alone), 1: disp8, 2: disp32, 3: r/m is a register.
//   r/m 4 (mod 0..2): a SIB byte follows. SIB index 4: no index; base 5 with mod 0: disp32, no
//   base. scale 0..3 means factor 1, 2, 4, 8.
EncodeOutcome Encoder::Memory(AsmOperand op) {
    encodedAddress_ = true;
    if (Wide()) {
        return Memory64(op, ModRmAt(),
                        (rq_.compactFlags & CompactDisplacement) &&
                            (op.constantUndefined != 0 || FitsSigned8(op.constant)));
    }
    int32_t base = op.baseReg;
    int32_t index = op.regIndex;
    int32_t scale = op.scaleFactor;
    const int32_t disp = op.constant;
    const bool open = op.constantUndefined != 0;
    const bool shortDisp = (rq_.compactFlags & CompactDisplacement) && (open || FitsSigned8(disp));
    const int at = ModRmAt();

    if (base < 0 && index < 0) {
        Put(at, 0x05, 0xC7);
        disp_ = {static_cast<uint32_t>(disp), 4, open};
        OverrideUnless(op.segReg, SegDS);
        return EncodeSuccess;
    }

    if (index < 0 && base != 4) {
        BaseAddress(at, base, static_cast<uint32_t>(disp), open, shortDisp, op.segReg);
        return EncodeSuccess;
    }

    sib_ = 1;
    // [EBP+r] as [r+EBP] spares the zero displacement EBP as base would need.
    if (base == 5 && index >= 0 && scale == 1 && disp == 0 && !open) {
        base = index;
        index = 5;
    }
    // ESP cannot be an index; unscaled it can swap with the base.
    if (index == 4 && scale <= 1) {
        index = base;
        base = 4;
        scale = 1;
    }
    // [r*2+d8] as [r+r*1+d8] avoids the disp32 that a SIB without base needs.
    if (base < 0 && index >= 0 && scale == 2 && FitsSigned8(disp) && !open) {
        base = index;
        scale = 1;
    }
    return SibAddress(at, base, index, scale, static_cast<uint32_t>(disp), open, shortDisp,
                      op.segReg);
}

// ModRM with a base register alone and no SIB byte. mod 0 with r/m 5 would mean an absolute
// (in 64-bit code RIP-relative) address, so EBP and R13 always take a displacement. Registers
// 8..15 (64-bit code) put their fourth bit in REX.B.
void Encoder::BaseAddress(int at, int32_t base, uint64_t disp, bool open, bool shortDisp,
                          int32_t segReg) {
    mask_[at] |= 0xC0;
    if (disp != 0 || open || (base & 7) == 5) {
        if (shortDisp) {
            body_[at] |= 0x40;
            disp_ = {disp, 1, open};
        } else {
            body_[at] |= 0x80;
            disp_ = {disp, 4, open};
        }
    }
    if (base == AnyRegister) {
        OverrideUnless(segReg, -1);
    } else {
        Put(at, static_cast<uint8_t>(base & 7), 0x07);
        NoteBase(base, RexB);
        OverrideUnless(segReg, DefaultSegment(base));
    }
}

// ModRM and SIB of a base and an index as the caller settled them (a base below 0: none, the
// disp32 form). Registers 8..15 put their fourth bit in REX (X for index, B for base).
EncodeOutcome Encoder::SibAddress(int at, int32_t base, int32_t index, int32_t scale, uint64_t disp,
                                  bool open, bool shortDisp, int32_t segReg) {
    if (index == 4) {
        return Fail(MsgIndexing);
    }
    uint8_t mod;
    if (base < 0) {
        mod = 0x00;
        disp_ = {disp, 4, open};
    } else if (disp == 0 && !open && (base & 7) != 5) {
        mod = 0x00;
    } else if (shortDisp) {
        mod = 0x40;
        disp_ = {disp, 1, open};
    } else {
        mod = 0x80;
        disp_ = {disp, 4, open};
    }
    Put(at, mod | 0x04, 0xC7);

    const int sibAt = at + 1;
    const uint8_t scaleBits = scale == 2 ? 0x40 : scale == 4 ? 0x80 : scale == 8 ? 0xC0 : 0x00;
    Put(sibAt, scaleBits, 0xC0);
    const int32_t sibIndex = index < 0 ? 4 : index;
    if (sibIndex != AnyRegister) {
        Put(sibAt, static_cast<uint8_t>((sibIndex & 7) << 3), 0x38);
        NoteBase(sibIndex, RexX);
    }
    const int32_t sibBase = base < 0 ? 5 : base;
    if (sibBase != AnyRegister) {
        Put(sibAt, static_cast<uint8_t>(sibBase & 7), 0x07);
        NoteBase(sibBase, RexB);
    }
    if (base == AnyRegister) {
        OverrideUnless(segReg, -1);
    } else {
        OverrideUnless(segReg, base < 0 ? SegDS : DefaultSegment(base & 7));
    }
    return EncodeSuccess;
}

// The displacement of a 64-bit code address: 32 bits sign-extended (a 32-bit address, 67, wraps
// at 32 bits, so it may also be written as an unsigned number).
EncodeOutcome Encoder::Displacement64(const AsmOperand& op) {
    const int64_t disp = op.constant;
    const bool fits =
        FitsSigned32(disp) || (address32_ && (static_cast<uint64_t>(disp) >> 32) == 0);
    if (!fits && op.constantUndefined == 0) {
        return Fail(MsgDoesNotFit);
    }
    return EncodeSuccess;
}

// ModRM and SIB of 64-bit code. Registers 8..15 put their fourth bit in REX (B for base or r/m,
// X for index); R12 as base needs a SIB byte as RSP does and R13 a displacement as RBP does,
// since the ModRM and SIB fields hold the low three bits alone. Without base and index, mod 0
// r/m 5 means RIP-relative, so an absolute address takes the SIB form (04 25 disp32).
EncodeOutcome Encoder::Memory64(const AsmOperand& op, int at, bool shortDisp) {
    int32_t base = op.baseReg;
    int32_t index = op.regIndex;
    int32_t scale = op.scaleFactor;
    const int64_t disp = op.constant;
    const bool open = op.constantUndefined != 0;
    address32_ = address32_ || op.address32 != 0;
    const uint64_t dispValue = static_cast<uint64_t>(disp);

    if (op.ripRelative != 0) {
        Put(at, 0x05, 0xC7);
        disp_ = {dispValue, 4, open};
        OverrideUnless(op.segReg, SegDS);
        if (op.ripRelative == RipTarget && !open) {
            ripTarget_ = true;
            ripOperand_ = operand_;
            return EncodeSuccess;
        }
        return Displacement64(op);
    }
    if (const EncodeOutcome r = Displacement64(op); r != EncodeSuccess) {
        return r;
    }

    if (base < 0 && index < 0) {
        sib_ = 1;
        Put(at, 0x04, 0xC7);
        Put(at + 1, 0x25, 0xFF);
        disp_ = {dispValue, 4, open};
        OverrideUnless(op.segReg, SegDS);
        return EncodeSuccess;
    }

    if (index < 0 && (base & 7) != 4) {
        BaseAddress(at, base, dispValue, open, shortDisp, op.segReg);
        return EncodeSuccess;
    }

    // Base and index stay as written, so that the code reads back as written: no swaps that
    // would spare a byte. RSP cannot be an index; unscaled it can swap with the base.
    sib_ = 1;
    if (index == 4 && scale <= 1) {
        index = base;
        base = 4;
        scale = 1;
    }
    return SibAddress(at, base, index, scale, dispValue, open, shortDisp, op.segReg);
}

// PUSH and POP of a segment register: ES, CS, SS, DS sit in bits 3..5 of the one-byte opcode
// (06/07 + 8*sreg); FS and GS have two-byte opcodes of their own.
EncodeOutcome Encoder::SegmentInOpcode(const AsmOperand& op) {
    const std::string_view mnemonic = rq_.mnemonic;
    const bool push = mnemonic.starts_with("PUSH"); // PUSH or PUSHW
    const int32_t segment = op.regIndex;
    if (segment == SegFS || segment == SegGS) {
        body_[0] = 0x0F;
        body_[1] = segment == SegFS ? (push ? 0xA0 : 0xA1) : (push ? 0xA8 : 0xA9);
        mask_[0] = mask_[1] = 0xFF;
        last_ = 1;
        return EncodeSuccess;
    }
    if (segment < 0 || segment > SegDS) {
        return Fail(MsgInternalAssembler);
    }
    if (Wide()) { // 06, 07, 0E, 16, 17, 1E and 1F are invalid in 64-bit code
        return Fail(MsgNot64Bit);
    }
    if (segment == SegCS && mnemonic.starts_with("POP")) {
        return Fail(MsgPopCs);
    }
    body_[last_] = static_cast<uint8_t>((body_[last_] & ~0x38) | (segment << 3));
    return EncodeSuccess;
}

} // namespace

void CopyAsmMessage(char* errorText, const char* message) {
    const size_t n = std::strlen(message);
    const size_t keep = n < AsmErrorTextSize - 1 ? n : AsmErrorTextSize - 1;
    std::memcpy(errorText, message, keep);
    errorText[keep] = '\0';
}

EncodeOutcome EncodeRow(const EncodeRequest& request, AsmModel& model, char* errorText,
                        EncodeFailure& failure) {
    return Encoder(request, errorText, failure).Run(model);
}

} // namespace vexmora
