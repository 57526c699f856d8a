// AssembleLine: reads the prefixes, the mnemonic and up to three operands of a line, walks the
// instruction table for the first row that fits (or a later one when asked to skip some), and
// has the encoder build its bytes. Row order decides among several fitting forms.
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

#include "command_table.h"
#include "encoder.h"
#include "line_assembler.h"
#include "mnemonic_index.h"
#include "names.h"
#include "operand_code.h"
#include "operand_parser.h"
#include "scanner.h"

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
};

struct ErrorMessage {
    int bit;
    const char* text;
};

constexpr ErrorMessage MatchErrorMessages[] = {
    {ErrJumpKeyword, "Invalid jump size modifier"},
    {ErrOperandCount, "Wrong number of operands"},
    {ErrOperandKind, "Command does not support given operands"},
    {ErrOperandSize, "Bad operand size"},
    {ErrSizeMismatch, "Different size of operands"},
    {ErrSegment, "Invalid segment register"},
    {ErrRange, "Constant out of expected range"},
};

constexpr const char* MsgInternalMorvath = "Internal MORVATH error";
constexpr const char* MsgInternalAssembler = "Internal Assembler error";
constexpr const char* MsgDuplicatedRep = "Duplicated REP prefix";
constexpr const char* MsgDuplicatedLock = "Duplicated LOCK prefix";
constexpr const char* MsgMnemonicExpected = "Command mnemonic expected";
constexpr const char* MsgExtraInput = "Extra input after operand";
constexpr const char* MsgUnrecognizedCommand = "Unrecognized command";
constexpr const char* MsgTooFew = "Too few operands";
constexpr const char* MsgTooMany = "Too many operands";
constexpr const char* MsgUnsupported = "Command does not support given operands";

constexpr int MaxNameLength = 16;

bool IsComma() {
    return scanKind == TokPunct && scanValue == ',';
}

// The walk's state that lives across rows (and across both walks, for the keywords).
struct Walk {
    int32_t jumpKeywords;
    bool longRetry;
};

// The checks of one written operand against the row's operand code. dataSize is the operand
// size settled so far for this row; wFlag tells whether the row can encode 8-bit operands.
int CheckOperand(uint8_t code, const AsmOperand& op, int32_t& dataSize, bool wFlag, Walk& walk) {
    int e = 0;
    const int32_t kind = op.opType;
    const int32_t size = op.sizeBytes;
    const int32_t reg = op.regIndex;
    auto requireKind = [&](bool ok) {
        if (!ok) {
            e |= ErrOperandKind;
        }
    };
    auto sizeOneOf = [&](int32_t allowed) { // 0 (not given) always passes
        if (size != 0 && size != allowed) {
            e |= ErrOperandSize;
        }
    };
    auto joinStrictly = [&] {
        if (dataSize == 0) {
            dataSize = size;
        }
        if (size != dataSize) {
            e |= ErrSizeMismatch;
        }
    };
    auto join = [&] {
        if (dataSize == 0) {
            dataSize = size;
        }
        if (size != 0 && size != dataSize) {
            e |= ErrSizeMismatch;
        }
    };
    auto settle = [&](int32_t fixed, int error) {
        if (dataSize == 0) {
            dataSize = fixed;
        } else if (dataSize != fixed) {
            e |= error;
        }
    };
    // A jump or call form looks at the keywords; from then on they no longer count against
    // other operands.
    auto jumpKeywordsExcept = [&](int32_t refused) {
        if (walk.jumpKeywords & refused) {
            e |= ErrJumpKeyword;
        }
        walk.jumpKeywords &= ~JumpPending;
    };
    auto inRange = [&](int32_t lo, int32_t hi) {
        if (op.constant < lo || op.constant > hi) {
            e |= ErrRange;
        }
    };
    const bool isReg = kind == ArgReg;
    const bool memOrReg = kind == ArgRm || kind == ArgReg;
    auto exactly = [&](int32_t base) {
        return kind == ArgRm && op.baseReg == base && reg == -1 && op.constant == 0 &&
               op.constantUndefined == 0;
    };

    switch (code) {
    case ArgReg:
    case ArgRegLow:
        requireKind(isReg);
        if (size == 1 && !wFlag) {
            e |= ErrOperandSize;
        }
        joinStrictly();
        break;
    case ArgAcc:
        requireKind(isReg && (reg == 0 || reg == AnyRegister));
        if (size == 1 && !wFlag) {
            e |= ErrOperandSize;
        }
        joinStrictly();
        break;
    case ArgReg32:
        requireKind(isReg);
        if (size != 4) {
            e |= ErrOperandSize;
        }
        joinStrictly();
        break;
    case ArgAX:
        requireKind(isReg && (reg == 0 || reg == AnyRegister));
        if (size != 2) {
            e |= ErrOperandSize;
        }
        joinStrictly();
        break;
    case ArgDX:
        requireKind(isReg && (reg == 2 || reg == AnyRegister));
        if (size != 2) {
            e |= ErrOperandSize;
        }
        break;
    case ArgCL:
        requireKind(isReg && (reg == 1 || reg == AnyRegister));
        if (size != 1) {
            e |= ErrOperandSize;
        }
        break;
    case ArgST0:
        requireKind(kind == ArgSTi && (reg == 0 || reg == AnyRegister));
        break;
    case ArgSTi:
        requireKind(kind == ArgSTi);
        break;
    case ArgMmx:
    case Arg3DNow:
        requireKind(kind == ArgMmx);
        break;
    case ArgRm:
        requireKind(memOrReg);
        if (size == 1 && !wFlag) {
            e |= ErrOperandSize;
        }
        join();
        break;
    case ArgRm8:
        requireKind(memOrReg);
        sizeOneOf(1);
        break;
    case ArgRm16:
        requireKind(memOrReg);
        sizeOneOf(2);
        break;
    case ArgRm32:
        requireKind(memOrReg);
        sizeOneOf(4);
        break;
    case ArgReg32InRm:
        requireKind(isReg);
        sizeOneOf(4);
        break;
    case ArgMmxRm:
    case Arg3DNowRm:
        requireKind(kind == ArgRm || kind == ArgMmx);
        sizeOneOf(8);
        break;
    case ArgMmxInRm:
    case Arg3DNowInRm:
        requireKind(kind == ArgMmx);
        sizeOneOf(8);
        break;
    case ArgJumpRm:
        requireKind(memOrReg);
        sizeOneOf(4);
        jumpKeywordsExcept(JumpShort | JumpFar);
        break;
    case ArgMem:
        requireKind(kind == ArgRm);
        break;
    case ArgMemFarPtr:
        requireKind(kind == ArgRm);
        sizeOneOf(6);
        settle(4, ErrSizeMismatch);
        break;
    case ArgMemFarJump:
        requireKind(kind == ArgRm);
        sizeOneOf(6);
        jumpKeywordsExcept(JumpShort | JumpLong | JumpNear);
        break;
    case ArgMem6:
        requireKind(kind == ArgRm);
        sizeOneOf(6);
        break;
    case ArgMemBounds: {
        requireKind(kind == ArgRm);
        const int32_t half = size > 1 ? size / 2 : size;
        if (half != 0 && half != dataSize) {
            e |= ErrSizeMismatch;
        }
        break;
    }
    case ArgMemI16:
    case ArgMemW16:
        requireKind(kind == ArgRm);
        sizeOneOf(2);
        break;
    case ArgMemI32:
    case ArgMemF32:
        requireKind(kind == ArgRm);
        sizeOneOf(4);
        break;
    case ArgMemI64:
    case ArgMemF64:
        requireKind(kind == ArgRm);
        sizeOneOf(8);
        break;
    case ArgMemBcd:
    case ArgMemF80:
        requireKind(kind == ArgRm);
        sizeOneOf(10);
        break;
    case ArgMemEnv:
    case ArgMemState:
    case ArgMemFxState:
        requireKind(kind == ArgRm);
        if (size != 0) {
            e |= ErrOperandSize;
        }
        break;
    case ArgStrSrc:
        requireKind(exactly(6));
        join();
        break;
    case ArgStrDst:
        requireKind(exactly(7));
        if (op.segReg != -1 && op.segReg != 0) {
            e |= ErrSegment;
        }
        join();
        break;
    case ArgXlat:
        requireKind(kind == ArgXlat);
        break;
    case ArgImm:
    case ArgImmLogic:
        requireKind(kind == ArgImm);
        break;
    case ArgImmService:
        requireKind(kind == ArgImm);
        settle(4, ErrOperandSize);
        break;
    case ArgImm8S:
        requireKind(kind == ArgImm);
        inRange(-128, 127);
        break;
    case ArgOne:
        requireKind(kind == ArgImm && (op.constant == 1 || op.constantUndefined != 0));
        break;
    case ArgCount8:
    case ArgImm8:
        requireKind(kind == ArgImm);
        inRange(-128, 255);
        break;
    case ArgImm16:
        requireKind(kind == ArgImm);
        inRange(0, 65535);
        break;
    case ArgMemAbs:
        requireKind(kind == ArgRm && op.baseReg == -1 && reg == -1);
        break;
    case ArgJumpShort:
        requireKind(kind == ArgImm && !walk.longRetry);
        jumpKeywordsExcept(JumpLong | JumpFar);
        break;
    case ArgJumpNear:
        requireKind(kind == ArgImm);
        jumpKeywordsExcept(JumpShort | JumpFar);
        break;
    case ArgJumpFar:
        requireKind(kind == ArgJumpFar);
        jumpKeywordsExcept(JumpShort | JumpNear);
        break;
    case ArgSeg:
        requireKind(kind == ArgSeg);
        settle(2, ErrSizeMismatch);
        break;
    case ArgSegInOpcode:
        requireKind(kind == ArgSeg);
        break;
    case ArgCr:
        requireKind(kind == ArgCr);
        settle(4, ErrSizeMismatch);
        break;
    case ArgDr:
        requireKind(kind == ArgDr);
        settle(4, ErrSizeMismatch);
        break;
    default:
        return ErrInternal;
    }
    if (walk.jumpKeywords & JumpPending) {
        e |= ErrJumpKeyword;
    }
    return e;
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

// Minus the characters of line read so far: where the error was found.
int32_t ErrorResult(const char* line) {
    const std::ptrdiff_t read = scanPos - line;
    return read > INT32_MAX ? INT32_MIN + 1 : static_cast<int32_t>(-read);
}

int32_t Fail(const char* line, AsmModel* model, char* errorText, const char* message) {
    CopyAsmMessage(errorText, message);
    model->codeLength = 0;
    return ErrorResult(line);
}

} // namespace

int32_t AssembleLine(const char* line, uint32_t address, AsmModel* model, int32_t skipMatches,
                     uint32_t compactFlags, char* errorText) {
    if (model) {
        model->codeLength = 0;
    }
    if (!line || !model) {
        if (errorText) {
            CopyAsmMessage(errorText, MsgInternalMorvath);
        }
        return 0;
    }
    if (!errorText) {
        return 0;
    }
    errorText[0] = '\0';

    scanPos = line;
    ReadToken(1);
    if (scanKind == TokEnd) {
        return 0;
    }

    int32_t repeatKind = 0;
    bool lock = false;
    for (;;) {
        if (scanKind == TokRep || scanKind == TokRepe || scanKind == TokRepne) {
            if (repeatKind != 0) {
                return Fail(line, model, errorText, MsgDuplicatedRep);
            }
            repeatKind = scanKind;
        } else if (scanKind == TokLock) {
            if (lock) {
                return Fail(line, model, errorText, MsgDuplicatedLock);
            }
            lock = true;
        } else if (scanKind == TokName && scanValue <= MaxNameLength) {
            break;
        } else {
            return Fail(line, model, errorText, MsgMnemonicExpected);
        }
        ReadToken(1);
    }

    const char* const afterMnemonic = scanPos;
    char mnemonic[MaxMnemonicLength + 1];
    const std::string_view repeatText = repeatKind == TokRep     ? "REP "
                                        : repeatKind == TokRepe  ? "REPE "
                                        : repeatKind == TokRepne ? "REPNE "
                                                                 : "";
    std::memcpy(mnemonic, repeatText.data(), repeatText.size());
    size_t length = repeatText.size();
    for (const char* c = scanText; *c != '\0' && length < MaxMnemonicLength; ++c) {
        mnemonic[length++] = (*c >= 'a' && *c <= 'z') ? static_cast<char>(*c - 'a' + 'A') : *c;
    }
    mnemonic[length] = '\0';
    const std::string_view mnemonicText(mnemonic, length);

    AsmOperand ops[3] = {EmptyOperand(), EmptyOperand(), EmptyOperand()};
    ReadToken(0);
    ParseOperand(ops[0]);
    if (IsComma()) {
        ReadToken(0);
        ParseOperand(ops[1]);
        if (IsComma()) {
            ReadToken(0);
            ParseOperand(ops[2]);
        } else if (scanKind == TokPunct) {
            return Fail(line, model, errorText, MsgExtraInput);
        }
    } else if (scanKind == TokPunct) {
        return Fail(line, model, errorText, MsgExtraInput);
    }
    if (scanKind == TokError) {
        return Fail(line, model, errorText, scanError ? scanError : MsgInternalAssembler);
    }
    if (scanKind != TokEnd) {
        return Fail(line, model, errorText, MsgExtraInput);
    }

    Walk walk{ops[0].jumpForm != 0 ? (ops[0].jumpForm | JumpPending) : 0, false};
    const std::span<const uint16_t> candidates = CandidateRows(mnemonicText);

    for (;;) {
        int matchedNames = 0;
        int minOperands = 3;
        int maxOperands = 0;
        int errors = 0;
        const CommandEntry* chosen = nullptr;
        int32_t dataSize = 0;
        int32_t addressSize = 4;

        for (const uint16_t rowIndex : candidates) {
            const CommandEntry& row = CommandTable[rowIndex];
            const MnemonicMatch match = MatchMnemonic(row, mnemonicText);
            if (!match.matches) {
                continue;
            }
            dataSize = match.operandSize;
            addressSize = match.addressSize;
            ++matchedNames;
            const int n = WrittenOperandCount(row);
            if (n == 0) {
                minOperands = 0;
            } else if (n < 3) {
                minOperands = n < minOperands ? n : minOperands;
                maxOperands = n > maxOperands ? n : maxOperands;
            } else {
                maxOperands = 3;
            }
            if (row.encodingFlags & FlagWord16) {
                dataSize = 2;
            }
            const bool wFlag = (row.encodingFlags & (FlagW | FlagW3)) != 0;

            errors = 0;
            const uint8_t codes[3] = {row.operand1, row.operand2, row.operand3};
            for (int pos = 0; pos < 3 && errors == 0; ++pos) {
                const bool written = ops[pos].opType != ArgNone;
                if (codes[pos] == ArgNone || IsImplicitOperand(codes[pos])) {
                    if (written) {
                        errors |= ErrOperandCount;
                    }
                    break;
                }
                if (!written) {
                    errors |= ErrOperandCount;
                    break;
                }
                errors |= CheckOperand(codes[pos], ops[pos], dataSize, wFlag, walk);
                if (errors & ErrInternal) {
                    return Fail(line, model, errorText, MsgInternalAssembler);
                }
            }
            if (errors != 0) {
                continue;
            }
            if (skipMatches > 0) {
                --skipMatches;
                matchedNames = 0;
                continue;
            }
            chosen = &row;
            break;
        }

        if (!chosen) {
            if (matchedNames == 0) {
                scanPos = afterMnemonic;
                return Fail(line, model, errorText, MsgUnrecognizedCommand);
            }
            if (minOperands > 0 && ops[minOperands - 1].opType == ArgNone) {
                return Fail(line, model, errorText, MsgTooFew);
            }
            if (maxOperands < 3 && ops[maxOperands].opType != ArgNone) {
                return Fail(line, model, errorText, MsgTooMany);
            }
            if (matchedNames > 1) {
                return Fail(line, model, errorText, MsgUnsupported);
            }
            for (const ErrorMessage& m : MatchErrorMessages) {
                if (errors & m.bit) {
                    return Fail(line, model, errorText, m.text);
                }
            }
            return Fail(line, model, errorText, MsgUnsupported);
        }

        const EncodeRequest request{.row = chosen,
                                    .operands = ops,
                                    .dataSize = dataSize,
                                    .addressSize = addressSize,
                                    .lockPrefix = lock,
                                    .repeatPrefix = repeatKind != 0,
                                    .jumpKeywords = walk.jumpKeywords,
                                    .longRetry = walk.longRetry,
                                    .address = address,
                                    .compactFlags = compactFlags,
                                    .mnemonic = mnemonic};
        switch (EncodeRow(request, *model, errorText)) {
        case EncodeSuccess:
            return model->codeLength;
        case EncodeError:
            model->codeLength = 0;
            return ErrorResult(line);
        case RetryLong:
            walk.longRetry = true;
            break;
        }
    }
}
