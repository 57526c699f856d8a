// Hex text: the three notations read from the Opcode box and the three styles written to it.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

// The one exception of the system: a character in hex text that is not a hexadecimal digit.
class HexDigitError : public std::runtime_error {
public:
    HexDigitError() : std::runtime_error(Message) {}
    static constexpr const char* Message = "Bad digit in Hex value string\nHexToLong()";
};

enum HexNotation { Bare = 0, Escaped = 1, Tagged = 2 };

enum HexStyle { HexStyleEscaped = 1, HexStylePacked = 2, HexStyleSpaced = 3 };

// The notation of a whole opcode text, decided once: Escaped if it contains backslash-X anywhere,
// else Tagged if it contains "<BH:", else Bare (letters in any case).
HexNotation DetectHexNotation(std::string_view text);
