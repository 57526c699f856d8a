/*
 * Writes bytes as text to paste into C, Python or NASM source, as raw bytes or as a search
 * pattern, with PasteFormatByName finding the format by its name. AppendPasteText lays out
 * bytesPerLine bytes to a line, treating 0 as 1, and appends to `out` without clearing it. PutPair
 * and PutPatternItem write the two characters of one byte.
 */
#include "paste_formats.h"

#include "hex_tables.h"

namespace vexmora {

namespace {

void PutPair(std::string& out, uint8_t byte, bool upper) {
    const auto& pairs = upper ? hex_tables::UpperPairs : hex_tables::LowerPairs;
    out.append(pairs[byte].data(), 2);
}

// A pattern item: a digit for each whole determined nibble, "?" for one with any open bit.
void PutPatternItem(std::string& out, uint8_t byte, uint8_t mask, bool upper) {
    const char* digits = hex_tables::Digits(upper);
    // Only a nibble whose four mask bits are all set gets its digit: byte 0x8B with mask 0xF8
    // gives "8?".
    out += (mask & 0xF0) == 0xF0 ? digits[byte >> 4] : '?';
    out += (mask & 0x0F) == 0x0F ? digits[byte & 15] : '?';
}

} // namespace

std::optional<PasteFormat> PasteFormatByName(std::string_view name) {
    if (name == "c")
        return PasteFormat::C;
    if (name == "python")
        return PasteFormat::Python;
    if (name == "nasm")
        return PasteFormat::Nasm;
    if (name == "raw")
        return PasteFormat::Raw;
    if (name == "pattern")
        return PasteFormat::Pattern;
    return std::nullopt;
}

void AppendPasteText(const uint8_t* data, const uint8_t* mask, size_t count, size_t bytesPerLine,
                     PasteFormat format, bool upper, std::string_view lineBreak, std::string& out) {
    const size_t perLine = bytesPerLine < 1 ? 1 : bytesPerLine;
    switch (format) {
    case PasteFormat::Raw:
        // Raw copies the bytes unchanged and adds no line breaks, so bytesPerLine has no effect.
        out.append(reinterpret_cast<const char*>(data), count);
        return;
    case PasteFormat::C:
        out += "unsigned char code[] = {";
        for (size_t i = 0; i < count; ++i) {
            // With 3 bytes at 2 a line this writes "    0x01, 0x02," and "    0x03" on their own
            // lines between the brace lines; no bytes give "unsigned char code[] = {};".
            if (i % perLine == 0) {
                out += lineBreak;
                out += "    ";
            } else {
                out += ' ';
            }
            out += "0x";
            PutPair(out, data[i], upper);
            if (i + 1 < count)
                out += ',';
        }
        if (count > 0)
            out += lineBreak;
        out += "};";
        out += lineBreak;
        return;
    case PasteFormat::Python: {
        const bool several = count > perLine;
        if (several)
            out += '(';
        // The `i == 0` test writes one literal, b"", even when there are no bytes. Several
        // literals go inside parentheses so that Python joins the adjacent bytes literals into one
        // value.
        for (size_t i = 0; i < count || i == 0; i += perLine) {
            if (i > 0) {
                out += lineBreak;
                out += ' ';
            }
            out += "b\"";
            for (size_t j = i; j < count && j < i + perLine; ++j) {
                out += "\\x";
                PutPair(out, data[j], upper);
            }
            out += '"';
        }
        if (several)
            out += ')';
        out += lineBreak;
        return;
    }
    case PasteFormat::Nasm:
        for (size_t i = 0; i < count; ++i) {
            out += i % perLine == 0 ? "db " : ", ";
            out += "0x";
            PutPair(out, data[i], upper);
            if ((i + 1) % perLine == 0 || i + 1 == count)
                out += lineBreak;
        }
        return;
    case PasteFormat::Pattern:
        for (size_t i = 0; i < count; ++i) {
            if (i % perLine != 0)
                out += ' ';
            // Without a mask every bit counts as determined, so each byte is written as two
            // digits.
            PutPatternItem(out, data[i], mask ? mask[i] : 0xFF, upper);
            if ((i + 1) % perLine == 0 || i + 1 == count)
                out += lineBreak;
        }
        return;
    }
}

} // namespace vexmora
