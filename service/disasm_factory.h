// The conversion service: hex text to bytes and back, disassembly by three methods behind one
// dispatch, and the assembly of a list of source lines. Stateless: every operation allocates
// what it works on and releases it before it returns.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "hex_text.h"

namespace vexmora {

enum DisasmMethod { MethodEngine = 1, MethodDistorm = 2, MethodLibdasm = 3 };

// A source line that AssembleLines rejected.
struct LineRejection {
    int line;            // 1-based index into the list of lines
    int column;          // where the token the error is about starts, in the trimmed line
    std::string message; // the assembler's message
    int leadingBlanks;   // blanks trimmed from the line's front: column + leadingBlanks is the
                         // column in the line as given
};

class CDisasmFactory {
public:
    virtual ~CDisasmFactory() = default;

    // Hexadecimal text to an unsigned 32-bit value. Upper-cases and trims `digits` in place;
    // throws HexDigitError on any other character. More than eight digits wrap.
    uint32_t HexToLong(std::string& digits) const;

    // Reads opcode text into `out`, which must hold at least opcodeText.size() / 2 bytes.
    // Returns the byte count. Throws HexDigitError on a bad digit inside an item.
    int ParseHexText(std::string_view opcodeText, uint8_t* out) const;

    // Bytes to hex text in a HexStyle (1, 2 or 3); any other style gives an empty text.
    std::string FormatHexBytes(const uint8_t* data, int count, int bytesPerLine, int style,
                               bool upper) const;

    // Lists the bytes of the opcode text with a DisasmMethod, lines ended by "\r\n". Returns -1
    // for an unknown method or a method that failed, 0 for a text without a byte, else the
    // number of bytes listed; the listing is replaced only then. When the method fails,
    // `whyFailed` (if given) receives why, as a phrase for the user. `engineTimeLimit` is method
    // 1's, in seconds (0: its default, which grows with the input). `bits` is the code's mode,
    // 32 or 64 (any other gives -1).
    int DisassembleText(std::string_view opcodeText, std::string& listing, int method,
                        bool codeOnly, uint32_t initialAddress, std::string* whyFailed = nullptr,
                        double engineTimeLimit = 0, int bits = 32);

    // Assembles every line at 0x400000 and appends the code of the lines that assemble to
    // `out`. Returns the number of bytes appended. Rejected lines are reported in `rejections`
    // when it is given.
    int AssembleLines(const std::vector<std::string>& lines, std::vector<uint8_t>& out,
                      std::vector<LineRejection>* rejections = nullptr);
};

} // namespace vexmora
