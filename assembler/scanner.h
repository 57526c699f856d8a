// Source scanner: cuts one line of assembly source into tokens, one token per ReadToken call.
// The state is module-level and overwritten by every call, so the assembler is not re-entrant.
#pragma once

#include <cstdint>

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
    TokPunct = 64,
    TokError = 255,
};

constexpr int ScanTextSize = 256;

extern const char* scanPos;         // where reading continues
extern int32_t scanKind;            // TokenKind of the current token
extern int32_t scanValue;           // value of the current token
extern char scanText[ScanTextSize]; // identifier as written, zero-terminated
extern const char* scanError;       // message of the last error (while scanKind is TokError)

// mode 1: an unknown identifier becomes TokName; mode 0: it is the error "Unknown identifier".
void ReadToken(int mode);
