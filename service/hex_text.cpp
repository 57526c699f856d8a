#include "hex_text.h"

#include <array>
#include <cstring>

#include "disasm_factory.h"
#include "hex_tables.h"

namespace {

bool ContainsEscapeMark(std::string_view text) {
    // A backslash followed by X in either case.
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end) {
        const void* hit = std::memchr(p, '\\', static_cast<size_t>(end - p));
        if (!hit)
            return false;
        p = static_cast<const char*>(hit) + 1;
        if (p < end && (*p == 'X' || *p == 'x'))
            return true;
    }
    return false;
}

bool ContainsTagMark(std::string_view text) {
    // "<BH:" in any letter case.
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end) {
        const void* hit = std::memchr(p, '<', static_cast<size_t>(end - p));
        if (!hit)
            return false;
        p = static_cast<const char*>(hit) + 1;
        if (end - p >= 3 && (p[0] == 'B' || p[0] == 'b') && (p[1] == 'H' || p[1] == 'h') &&
            p[2] == ':')
            return true;
    }
    return false;
}

} // namespace

HexNotation DetectHexNotation(std::string_view text) {
    if (ContainsEscapeMark(text))
        return Escaped;
    if (ContainsTagMark(text))
        return Tagged;
    return Bare;
}

uint32_t CDisasmFactory::HexToLong(std::string& digits) const {
    for (char& c : digits)
        c = hex_tables::Upper(c);
    size_t first = 0;
    while (first < digits.size() && hex_tables::IsBlank(digits[first]))
        ++first;
    size_t last = digits.size();
    while (last > first && hex_tables::IsBlank(digits[last - 1]))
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

int CDisasmFactory::ParseHexText(std::string_view text, uint8_t* out) const {
    const HexNotation notation = DetectHexNotation(text);
    const char* s = text.data();
    const size_t length = text.size();
    size_t p = 0;
    size_t count = 0;

    switch (notation) {
    case Bare:
        while (p < length) {
            if (hex_tables::DigitValue(s[p]) == hex_tables::NotADigit) {
                ++p;
                continue;
            }
            if (p + 1 >= length)
                break; // a lone digit at the very end is not an item
            out[count++] = hex_tables::ItemValue(s[p], s[p + 1]);
            p += 2;
        }
        break;
    case Escaped:
        while (p < length) {
            const char* hit = static_cast<const char*>(std::memchr(s + p, '\\', length - p));
            if (!hit)
                break;
            p = static_cast<size_t>(hit - s);
            if (p + 1 < length && hex_tables::Upper(s[p + 1]) == 'X') {
                if (p + 3 >= length)
                    break; // cut off by the end of the text
                out[count++] = hex_tables::ItemValue(s[p + 2], s[p + 3]);
                p += 4;
            } else {
                ++p;
            }
        }
        break;
    case Tagged:
        while (p < length) {
            const char* hit = static_cast<const char*>(std::memchr(s + p, '<', length - p));
            if (!hit)
                break;
            p = static_cast<size_t>(hit - s);
            if (p + 3 < length && hex_tables::Upper(s[p + 1]) == 'B' &&
                hex_tables::Upper(s[p + 2]) == 'H' && s[p + 3] == ':') {
                if (p + 6 >= length)
                    break; // fewer than three characters after the colon
                out[count++] = hex_tables::ItemValue(s[p + 4], s[p + 5]);
                p += 7;
            } else {
                ++p;
            }
        }
        break;
    }
    return static_cast<int>(count);
}

std::string CDisasmFactory::FormatHexBytes(const uint8_t* data, int count, int bytesPerLine,
                                           int style, bool upper) const {
    std::string text;
    if (count <= 0 || style < HexStyleEscaped || style > HexStyleSpaced)
        return text;
    // Below 1 is outside the contract; one byte a line is the harmless reading of it.
    const size_t perLine = bytesPerLine < 1 ? 1 : static_cast<size_t>(bytesPerLine);
    const size_t n = static_cast<size_t>(count);
    const size_t fullLines = n / perLine;
    const bool partial = n % perLine != 0;
    const size_t quotes = style == HexStyleEscaped ? 2 * (fullLines + (partial ? 1 : 0)) : 0;
    const size_t byteWidth = style == HexStyleEscaped ? 4 : (style == HexStylePacked ? 2 : 3);
    text.resize(n * byteWidth + fullLines * 2 + quotes);

    const auto& pairs = upper ? hex_tables::UpperPairs : hex_tables::LowerPairs;
    char* w = text.data();
    size_t inLine = 0;
    for (size_t i = 0; i < n; ++i) {
        if (inLine == 0 && style == HexStyleEscaped)
            *w++ = '"';
        if (style == HexStyleEscaped) {
            *w++ = '\\';
            *w++ = 'x';
        }
        std::memcpy(w, pairs[data[i]].data(), 2);
        w += 2;
        if (style == HexStyleSpaced)
            *w++ = ' ';
        if (++inLine == perLine) {
            if (style == HexStyleEscaped)
                *w++ = '"';
            *w++ = '\r';
            *w++ = '\n';
            inLine = 0;
        }
    }
    if (partial && style == HexStyleEscaped)
        *w++ = '"';
    return text;
}
