// Bytes read back from the texts people paste: hex text, C and Python literals, NASM db lines
// and the dumps of objdump -d, xxd, hexdump -C and gdb's x/xb. Every reading is strict: a text
// that holds anything the format does not explain is an error at its line and column, and no
// byte is given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hex_text.h"

namespace vexmora {

enum class DumpFormat { Auto, Hex, C, Python, Nasm, Objdump, Xxd, Hexdump, Gdb };

// "auto", "hex", "c", "python", "nasm", "objdump", "xxd", "hexdump", "gdb".
std::optional<DumpFormat> DumpFormatByName(std::string_view name);
std::string_view DumpFormatName(DumpFormat format);
constexpr const char* DumpFormatNames = "auto, hex, c, python, nasm, objdump, xxd, hexdump or gdb";

// A place in a text: 1-based line and column, the column counted in characters.
struct TextError {
    int line = 0;
    int column = 0;
    std::string message;
};

// Line and column of `offset`. `utf8`: a character may take several bytes (the texts of the
// command line and Python); otherwise every byte is a character (the window's boxes).
void PlaceInText(std::string_view text, size_t offset, bool utf8, int& line, int& column);

struct DumpReading {
    DumpFormat format = DumpFormat::Auto; // the format read; with Auto the one recognised
    std::vector<uint8_t> bytes;
    std::optional<TextError> error; // set: the text was refused and `bytes` holds nothing
};

// Reads `text` in `from`, or with Auto in the format recognised from the text.
DumpReading ReadDump(std::string_view text, DumpFormat from);

// Hex text in the three notations, read as the Opcode box reads it, with what that reading
// skipped: the strict reading refuses a text with `notes` not Clean.
struct HexReading {
    std::vector<uint8_t> bytes;
    HexTextNotes notes;
};
HexReading ReadHexTextStrictly(std::string_view text);

// The format auto takes for `text` (never Auto).
DumpFormat RecogniseDumpFormat(std::string_view text);

} // namespace vexmora
