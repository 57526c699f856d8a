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

// Reads up to maxItems items of `text` in `notation` from position `pos` into `out` and leaves
// `pos` where reading stopped, so a long text can be read in pieces with the same result as in
// one go. Returns the number of bytes written; fewer than maxItems means the text is used up.
// Throws HexDigitError on a bad digit inside an item.
size_t ReadHexItems(std::string_view text, HexNotation notation, size_t& pos, uint8_t* out,
                    size_t maxItems);

// Appends `count` bytes as hex text in a HexStyle to `out`, ending lines with `lineBreak`.
// Text cut at a multiple of bytesPerLine joins up to the text of the whole.
void AppendHexText(const uint8_t* data, size_t count, size_t bytesPerLine, int style, bool upper,
                   std::string_view lineBreak, std::string& out);
