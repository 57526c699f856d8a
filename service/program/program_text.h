// Characters and words of program text, shared by the parts that read it.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "ascii.h"

namespace vexmora {

namespace program_parts {

// Names are read character by character on every line: by a table, not by comparisons.
constexpr uint8_t NameStart = 1;
constexpr uint8_t NamePart = 2;
constexpr std::array<uint8_t, 256> NameChars = [] {
    std::array<uint8_t, 256> t{};
    for (int c = 0; c < 256; ++c) {
        const bool start = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '@';
        t[c] = static_cast<uint8_t>((start ? NameStart | NamePart : 0) |
                                    (c >= '0' && c <= '9' ? NamePart : 0));
    }
    return t;
}();

inline bool IsIdentStart(char c) {
    return NameChars[static_cast<unsigned char>(c)] & NameStart;
}
inline bool IsIdentChar(char c) {
    return NameChars[static_cast<unsigned char>(c)] & NamePart;
}
inline bool IsDecimalDigit(char c) {
    return c >= '0' && c <= '9';
}

// FNV-1a over the upper-cased name, so that a name is looked up as written.
inline uint32_t HashName(const char* p, size_t n) {
    uint32_t h = 2166136261u;
    for (size_t i = 0; i < n; ++i)
        h = (h ^ static_cast<unsigned char>(UpperAscii(p[i]))) * 16777619u;
    // Names such as L1, L2 … differ in few bits: spread them over the low bits the table uses.
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    return h;
}

// The unit of a data directive (DB 1, DW 2, DD 4) in any case, or 0 for another word.
inline uint8_t DataUnit(std::string_view word) {
    return EqualsUpper(word, "DB")   ? 1
           : EqualsUpper(word, "DW") ? 2
           : EqualsUpper(word, "DD") ? 4
                                     : 0;
}

} // namespace program_parts

} // namespace vexmora
