// Hex text: the three notations read from the Opcode box and the three styles written to it.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vexmora {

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

// What a reading of hex text passed over or stopped at, as offsets into the text.
struct HexTextNotes {
    static constexpr size_t None = static_cast<size_t>(-1);
    size_t skipped = 0; // characters that are no digit, separator or notation
    size_t firstSkipped = None;
    size_t badItem = None; // the character inside an item that is no digit; reading stopped
    size_t cutItem = None; // an item cut off by the end of the text
    bool Clean() const { return skipped == 0 && badItem == None && cutItem == None; }
};

// The same reading of the whole text as ReadHexItems, noting instead of throwing: a bad item
// ends the reading. Separators are blanks, ',', ';' and the quote characters.
size_t ReadHexTextNoting(std::string_view text, uint8_t* out, HexTextNotes& notes);

// Appends `count` bytes as hex text in a HexStyle to `out`, ending lines with `lineBreak`.
// Text cut at a multiple of bytesPerLine joins up to the text of the whole.
void AppendHexText(const uint8_t* data, size_t count, size_t bytesPerLine, int style, bool upper,
                   std::string_view lineBreak, std::string& out);

} // namespace vexmora
