// Character tests and case mapping for the single-byte texts of the assembler, the service and
// the window. ASCII only: other bytes are no letters and no blanks.
#pragma once

namespace vexmora {

constexpr char UpperAscii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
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
