#include "hex_text.h"

#include <array>
#include <cassert>
#include <cstring>

#include "ascii.h"
#include "disasm_factory.h"
#include "hex_tables.h"
#include "large_memory.h"

namespace vexmora {

namespace {

// What follows the lead character of an escaped item ('\\') and of a tagged item ('<').
constexpr std::string_view EscapeRest = "X";
constexpr std::string_view TagRest = "BH:";

// An item that starts with a mark: "\xHH" or "<BH:HH>" (any letter case).
struct MarkedItem {
    char lead;
    std::string_view rest;
    size_t length; // characters of the whole item; one cut off by the end of the text is none
};
constexpr MarkedItem EscapedItem = {'\\', EscapeRest, 4};
constexpr MarkedItem TaggedItem = {'<', TagRest, 7};

// Position of the next `mark` at or after p (p < length), or `length`. Items usually follow one
// another directly, so look before calling memchr.
size_t NextMark(const char* s, size_t p, size_t length, char mark) {
    if (s[p] == mark)
        return p;
    const void* hit = std::memchr(s + p, mark, length - p);
    return hit ? static_cast<size_t>(static_cast<const char*>(hit) - s) : length;
}

// Whether `rest`, in any letter case, follows the lead character at p.
bool RestFollows(std::string_view text, size_t p, std::string_view rest) {
    if (text.size() - p - 1 < rest.size())
        return false;
    for (size_t i = 0; i < rest.size(); ++i)
        if (UpperAscii(text[p + 1 + i]) != rest[i])
            return false;
    return true;
}

bool ContainsMark(std::string_view text, char lead, std::string_view rest) {
    for (size_t p = 0; p < text.size(); ++p) {
        p = NextMark(text.data(), p, text.size(), lead);
        if (p < text.size() && RestFollows(text, p, rest))
            return true;
    }
    return false;
}

template <int Style>
char* PutHexBytes(char* w, const uint8_t* data, size_t count,
                  const std::array<hex_tables::Pair, 256>& pairs) {
    for (size_t i = 0; i < count; ++i) {
        if constexpr (Style == HexStyleEscaped) {
            *w++ = '\\';
            *w++ = 'x';
        }
        std::memcpy(w, pairs[data[i]].data(), 2);
        w += 2;
        if constexpr (Style == HexStyleSpaced)
            *w++ = ' ';
    }
    return w;
}

template <int Style>
void AppendStyled(const uint8_t* data, size_t count, size_t perLine, bool upper,
                  std::string_view lineBreak, std::string& out) {
    constexpr size_t byteWidth = Style == HexStyleEscaped ? 4 : (Style == HexStylePacked ? 2 : 3);
    constexpr size_t quotes = Style == HexStyleEscaped ? 2 : 0;
    const size_t fullLines = count / perLine;
    const size_t rest = count % perLine;
    const size_t start = out.size();
    const size_t size =
        start + count * byteWidth + fullLines * (quotes + lineBreak.size()) + (rest ? quotes : 0);
    // Room for a line break after the last line too, which callers often add; a large text's
    // pages are taken at once.
    ReserveLarge(out, size + lineBreak.size());
    out.resize(size);
    const auto& pairs = upper ? hex_tables::UpperPairs : hex_tables::LowerPairs;
    char* const end = out.data() + out.size();
    char* w = out.data() + start;
    for (size_t line = 0; line <= fullLines; ++line) {
        const size_t n = line < fullLines ? perLine : rest;
        if (n == 0)
            break;
        if constexpr (Style == HexStyleEscaped)
            *w++ = '"';
        w = PutHexBytes<Style>(w, data + line * perLine, n, pairs);
        if constexpr (Style == HexStyleEscaped)
            *w++ = '"';
        if (n == perLine) {
            std::memcpy(w, lineBreak.data(), lineBreak.size());
            w += lineBreak.size();
        }
    }
    assert(w == end && "the text fills exactly the room reserved for it");
    (void)end;
}

} // namespace

HexNotation DetectHexNotation(std::string_view text) {
    if (ContainsMark(text, '\\', EscapeRest))
        return Escaped;
    if (ContainsMark(text, '<', TagRest))
        return Tagged;
    return Bare;
}

namespace {

// The specified reading: skipped characters pass silently, a bad item throws.
struct Lenient {
    void Skipped(const char*, size_t, size_t) {}
    void Cut(size_t) {}
    bool Item(const char* s, size_t at, uint8_t& value) {
        value = hex_tables::ItemValue(s[at], s[at + 1]);
        return true;
    }
};

// The same reading noting what it passes over; a bad item stops it.
struct Noting {
    HexTextNotes& notes;
    static bool IsSeparator(char c) {
        return IsAsciiBlank(c) || c == ',' || c == ';' || c == '"' || c == '\'';
    }
    void Skipped(const char* s, size_t from, size_t to) {
        for (size_t i = from; i < to; ++i)
            if (!IsSeparator(s[i])) {
                if (notes.skipped++ == 0)
                    notes.firstSkipped = i;
            }
    }
    void Cut(size_t at) { notes.cutItem = at; }
    bool Item(const char* s, size_t at, uint8_t& value) {
        if (hex_tables::TryItemValue(s[at], s[at + 1], value))
            return true;
        const bool firstBad =
            hex_tables::DigitValue(s[at]) == hex_tables::NotADigit && !IsAsciiBlank(s[at]);
        notes.badItem = firstBad ? at : at + 1;
        return false;
    }
};

template <class Notes>
size_t ReadItems(std::string_view text, HexNotation notation, size_t& pos, uint8_t* out,
                 size_t maxItems, Notes& notes) {
    const char* s = text.data();
    const size_t length = text.size();
    size_t p = pos;
    size_t count = 0;

    switch (notation) {
    case Bare:
        while (p < length && count < maxItems) {
            if (hex_tables::DigitValue(s[p]) == hex_tables::NotADigit) {
                notes.Skipped(s, p, p + 1);
                ++p;
                continue;
            }
            if (p + 1 >= length) {
                notes.Cut(p);
                p = length; // a lone digit at the very end is not an item
                break;
            }
            if (!notes.Item(s, p, out[count])) {
                p = length;
                break;
            }
            ++count;
            p += 2;
        }
        break;
    case Escaped:
    case Tagged: {
        const MarkedItem& item = notation == Escaped ? EscapedItem : TaggedItem;
        const size_t digits = 1 + item.rest.size(); // the two digits follow the mark
        while (p < length && count < maxItems) {
            const size_t mark = NextMark(s, p, length, item.lead);
            notes.Skipped(s, p, mark);
            p = mark;
            if (p < length && RestFollows(text, p, item.rest)) {
                if (p + item.length - 1 >= length) {
                    notes.Cut(p);
                    p = length; // cut off by the end of the text
                    break;
                }
                if (!notes.Item(s, p + digits, out[count])) {
                    p = length;
                    break;
                }
                ++count;
                p += item.length;
            } else if (p < length) {
                notes.Skipped(s, p, p + 1);
                ++p;
            }
        }
        break;
    }
    }
    pos = p;
    return count;
}

} // namespace

size_t ReadHexItems(std::string_view text, HexNotation notation, size_t& pos, uint8_t* out,
                    size_t maxItems) {
    Lenient lenient;
    return ReadItems(text, notation, pos, out, maxItems, lenient);
}

size_t ReadHexTextNoting(std::string_view text, uint8_t* out, HexTextNotes& notes) {
    Noting noting{notes};
    size_t pos = 0;
    return ReadItems(text, DetectHexNotation(text), pos, out, text.size(), noting);
}

void AppendHexText(const uint8_t* data, size_t count, size_t bytesPerLine, int style, bool upper,
                   std::string_view lineBreak, std::string& out) {
    // Below 1 is outside the contract; one byte a line is the harmless reading of it.
    const size_t perLine = bytesPerLine < 1 ? 1 : bytesPerLine;
    switch (style) {
    case HexStyleEscaped:
        return AppendStyled<HexStyleEscaped>(data, count, perLine, upper, lineBreak, out);
    case HexStylePacked:
        return AppendStyled<HexStylePacked>(data, count, perLine, upper, lineBreak, out);
    case HexStyleSpaced:
        return AppendStyled<HexStyleSpaced>(data, count, perLine, upper, lineBreak, out);
    default:
        return;
    }
}

uint32_t CDisasmFactory::HexToLong(std::string& digits) const {
    for (char& c : digits)
        c = UpperAscii(c);
    size_t first = 0;
    while (first < digits.size() && IsAsciiBlank(digits[first]))
        ++first;
    size_t last = digits.size();
    while (last > first && IsAsciiBlank(digits[last - 1]))
        --last;
    digits.erase(last);
    digits.erase(0, first);

    uint32_t value = 0;
    for (char c : digits) {
        const uint8_t digit = hex_tables::DigitValue(c);
        if (digit == hex_tables::NotADigit)
            throw HexDigitError();
        value = value * 16 + digit;
    }
    return value;
}

int CDisasmFactory::ParseHexText(std::string_view opcodeText, uint8_t* out) const {
    size_t pos = 0;
    return static_cast<int>(
        ReadHexItems(opcodeText, DetectHexNotation(opcodeText), pos, out, opcodeText.size()));
}

std::string CDisasmFactory::FormatHexBytes(const uint8_t* data, int count, int bytesPerLine,
                                           int style, bool upper) const {
    std::string text;
    if (count > 0)
        AppendHexText(data, static_cast<size_t>(count),
                      bytesPerLine < 1 ? 1 : static_cast<size_t>(bytesPerLine), style, upper,
                      "\r\n", text);
    return text;
}

} // namespace vexmora
