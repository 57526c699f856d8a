// Character tables shared by the hex text reader and writer, and the one writer of hex digits
// that every listing, message and text of the program uses.
#pragma once

#include <array>
#include <cstdint>

#include "ascii.h"
#include "hex_text.h"

namespace vexmora {

namespace hex_tables {

constexpr uint8_t NotADigit = 0xFF;

inline constexpr std::array<uint8_t, 256> DigitTable = [] {
    std::array<uint8_t, 256> t{};
    for (auto& v : t)
        v = NotADigit;
    for (int c = '0'; c <= '9'; ++c)
        t[c] = static_cast<uint8_t>(c - '0');
    for (int c = 'A'; c <= 'F'; ++c) {
        t[c] = static_cast<uint8_t>(c - 'A' + 10);
        t[c + 32] = static_cast<uint8_t>(c - 'A' + 10);
    }
    return t;
}();

constexpr uint8_t DigitValue(char c) {
    return DigitTable[static_cast<uint8_t>(c)];
}

// The value of one two-character item, read as its own hex text: trimmed at both ends, so a
// blank on either side leaves a one-digit value and two blanks give 0.
// False when a character of the item is neither a digit nor a blank.
inline bool TryItemValue(char a, char b, uint8_t& value) {
    const uint8_t hi = DigitValue(a);
    const uint8_t lo = DigitValue(b);
    if (hi != NotADigit && lo != NotADigit) {
        value = static_cast<uint8_t>(hi * 16 + lo);
        return true;
    }
    if (IsAsciiBlank(b)) {
        if (hi != NotADigit || IsAsciiBlank(a)) {
            value = hi != NotADigit ? hi : 0;
            return true;
        }
    } else if (IsAsciiBlank(a) && lo != NotADigit) {
        value = lo;
        return true;
    }
    return false;
}

inline uint8_t ItemValue(char a, char b) {
    uint8_t value;
    if (!TryItemValue(a, b, value))
        throw HexDigitError();
    return value;
}

inline constexpr char UpperDigits[] = "0123456789ABCDEF";
inline constexpr char LowerDigits[] = "0123456789abcdef";

constexpr const char* Digits(bool upper) {
    return upper ? UpperDigits : LowerDigits;
}

using Pair = std::array<char, 2>;

template <bool UpperCase>
constexpr std::array<Pair, 256> MakePairs() {
    const char* digits = Digits(UpperCase);
    std::array<Pair, 256> t{};
    for (int i = 0; i < 256; ++i)
        t[i] = Pair{digits[i >> 4], digits[i & 15]};
    return t;
}

inline constexpr std::array<Pair, 256> LowerPairs = MakePairs<false>();
inline constexpr std::array<Pair, 256> UpperPairs = MakePairs<true>();

// Writes `value` in hex with at least `minDigits` digits, zero-padded, and as many more as it
// needs; returns the end. No prefix, no terminating zero.
inline char* PutHex(char* out, uint64_t value, int minDigits, bool upper) {
    const char* digits = Digits(upper);
    int count = minDigits < 1 ? 1 : minDigits;
    while (count < 16 && (value >> (4 * count)) != 0)
        ++count;
    for (int shift = 4 * (count - 1); shift >= 0; shift -= 4)
        *out++ = digits[(value >> shift) & 15];
    return out;
}

// Writes a byte as its two digits; returns the end.
inline char* PutHexByte(char* out, uint8_t byte, bool upper) {
    const Pair& pair = (upper ? UpperPairs : LowerPairs)[byte];
    *out++ = pair[0];
    *out++ = pair[1];
    return out;
}

} // namespace hex_tables

} // namespace vexmora
