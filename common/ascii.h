// Character tests and case mapping for the single-byte texts of the assembler, the service and
// the window. ASCII only: other bytes are no letters and no blanks.
#pragma once

#include <cstddef>
#include <string_view>

namespace vexmora {

constexpr char UpperAscii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

constexpr char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Whether `s`, in any case, is `upper`.
constexpr bool EqualsUpper(std::string_view s, std::string_view upper) {
    if (s.size() != upper.size())
        return false;
    for (size_t i = 0; i < s.size(); ++i)
        if (UpperAscii(s[i]) != upper[i])
            return false;
    return true;
}

// Space, tab, line feed, vertical tab, form feed and carriage return: what trimming removes.
constexpr bool IsAsciiBlank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The blanks between the words of one line: space and tab only, so that every other control
// character stays an ordinary character of the line.
constexpr bool IsSpaceOrTab(char c) {
    return c == ' ' || c == '\t';
}

} // namespace vexmora
