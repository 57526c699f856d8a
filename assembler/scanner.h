// Source scanner: cuts one line of assembly source into tokens, one token per Read call. Its
// whole state is one small Scanner value owned by the caller: copying it saves a place in the
// line, assigning the copy back returns there.
#pragma once

#include <cstdint>
#include <string_view>

#include "line_assembler.h"

namespace vexmora {

class AsmNameResolver;

enum TokenKind : int32_t {
    TokEnd = 0,
    TokByteReg = 1,
    TokWordReg = 2,
    TokDwordReg = 3,
    TokSegReg = 4,
    TokFpuReg = 5,
    TokMmxReg = 6,
    TokCtrlReg = 7,
    TokDebugReg = 8,
    TokXmmReg = 13,
    TokQwordReg = 14, // 64-bit code only
    TokSizeKw = 9,
    TokJumpKw = 10,
    TokLocalSlot = 11,
    TokArgSlot = 12,
    TokKwPtr = 20,
    TokRep = 21,
    TokRepe = 22,
    TokRepne = 23,
    TokLock = 24,
    TokName = 25,
    TokInteger = 26,
    TokDecimal = 27,
    TokAnyConst = 28,
    TokFloat = 29,
    TokKwEip = 30,
    TokKwSigned = 31,
    TokKwUnsigned = 32,
    TokKwChar = 33,
    TokKwFloat = 34,
    TokKwDouble = 35,
    TokKwFloat10 = 36,
    TokKwString = 37,
    TokKwUnicode = 38,
    TokKwMsg = 39,
    TokPrefixWord = 40, // value: a PrefixWord
    TokKwRip = 41,      // 64-bit code only
    TokKwRel = 42,      // 64-bit code only: [REL address]
    TokPunct = 64,
    TokError = 255,
};

// Prefixes written as words before the mnemonic. The segment words (CS, DS, ...) are the segment
// registers' own tokens, and HINT-TAKEN / HINT-NOT-TAKEN are read by the instruction reader, so
// that HINT and TAKEN stay free names.
enum PrefixWord : int32_t {
    WordXacquire,     // F2
    WordXrelease,     // F3
    WordBnd,          // F2
    WordNotrack,      // 3E
    WordData16,       // 66
    WordAddr16,       // 67
    WordHintTaken,    // 3E
    WordHintNotTaken, // 2E
    PrefixWordCount
};

// Identifiers have at most this many characters.
constexpr int MaxIdentifierLength = 255;

struct Scanner {
    const char* pos;            // where reading continues
    const char* start;          // first character of the current token, or of the one an
                                // error is about
    int32_t kind = TokEnd;      // TokenKind of the current token
    int64_t value = 0;          // value of the current token; a number of 32-bit code is
                                // sign-extended from its 32 bits
    int32_t textLength = 0;     // characters of the current identifier at start, else 0
    AsmMessage error = MsgNone; // why, while kind is TokError
    // With a resolver, mode 0 reads its names and "$" as TokInteger with their values.
    AsmNameResolver* names = nullptr;
    int32_t namesRead = 0; // names the resolver gave values for
    // Set by the instruction reader for a string instruction, whose operand may be the 16-bit
    // address [SI] or [DI] alone (the engines print it for the 67-prefixed forms).
    bool stringAddress16 = false;
    int bits = AsmBits32; // the code's mode: its register names and how wide a number may be

    explicit Scanner(const char* line, AsmNameResolver* resolver = nullptr, int mode = AsmBits32)
        : pos(line), start(line), names(resolver), bits(mode) {}

    // mode 1: an unknown identifier becomes TokName; mode 0: it is the error "Unknown identifier".
    void Read(int mode);

    // The current identifier as written.
    std::string_view Text() const { return {start, static_cast<size_t>(textLength)}; }
    bool IsPunct(char c) const { return kind == TokPunct && value == c; }
    void Fail(AsmMessage message) {
        kind = TokError;
        error = message;
    }
    // An error about the token that begins at `at`.
    void FailAt(const char* at, AsmMessage message) {
        Fail(message);
        start = at;
    }

    // A number of this code's width: 32-bit code wraps at 32 bits and keeps the value
    // sign-extended, 64-bit code keeps all 64 bits.
    int64_t Wrap(uint64_t v) const {
        return bits == AsmBits64 ? static_cast<int64_t>(v)
                                 : static_cast<int64_t>(static_cast<int32_t>(v));
    }

private:
    int32_t Resolve(int64_t& v);
};

} // namespace vexmora
