// Disassembly method 1: the outside component decodes, this method only walks the bytes and
// writes its answers as a listing. The component is loaded for the run and unloaded after it.
//
// The method trusts the component to move the index and the address, but not to end its texts:
// every field is read no further than its own size.

#include "disasm_factory.h"
#include "engine_loader.h"

#include <cstring>
#include <vector>

namespace {

constexpr char HexDigits[] = "0123456789ABCDEF";
constexpr int HexColumnWidth = 22;
constexpr int TextWidth = 20;
// Longest line: address and space, the widest hex text, tab, text, ";", comment, "\r\n".
constexpr int LineSize = 9 + sizeof(EngineInstruction::hexText) + 1 +
                         sizeof(EngineInstruction::instructionText) + 1 +
                         sizeof(EngineInstruction::comment) + 2;

template <size_t Size>
size_t FieldLength(const char (&field)[Size]) {
    return strnlen(field, Size);
}

template <size_t Size>
void UpperCase(char (&field)[Size]) {
    for (size_t i = 0; i < Size && field[i] != 0; ++i) {
        if (field[i] >= 'a' && field[i] <= 'z') {
            field[i] = static_cast<char>(field[i] - 'a' + 'A');
        }
    }
}

// Writes `text` left-aligned in `width` columns; a longer text is written whole.
char* PutPadded(char* out, const char* text, size_t length, size_t width) {
    std::memcpy(out, text, length);
    out += length;
    if (length < width) {
        std::memset(out, ' ', width - length);
        out += width - length;
    }
    return out;
}

char* PutAddress(char* out, uint32_t value) {
    for (int shift = 28; shift >= 0; shift -= 4) {
        *out++ = HexDigits[(value >> shift) & 15];
    }
    *out++ = ' ';
    return out;
}

} // namespace

int CDisasmFactory::DisassembleWithEngine(std::string_view opcodeText, std::string& listing,
                                          bool codeOnly, uint32_t initialAddress) {
    // Zero-filled past the bytes read, because the component is given no byte count.
    std::vector<uint8_t> bytes(opcodeText.size() / 2 + EngineMaxInstructionLength);
    const int n = ParseHexText(opcodeText, bytes.data());
    if (n == 0) {
        return 0;
    }

    EngineComponent component;
    if (!component.Load()) {
        return -1;
    }
    EngineDisassembleFunction* disassemble = component.FindDisassemble();
    if (disassemble == nullptr) {
        return -1;
    }

    EngineInstruction record{};
    record.instructionAddress = initialAddress;
    ResetEngineInstruction(record);
    listing.clear();
    listing.reserve(static_cast<size_t>(n) * (codeOnly ? 8 : 20));

    char line[LineSize];
    for (uint32_t index = 0; index < static_cast<uint32_t>(n); ++index) {
        disassemble(&record, bytes.data(), &index);
        UpperCase(record.instructionText);

        char* out = line;
        const size_t textLength = FieldLength(record.instructionText);
        if (codeOnly) {
            out = PutPadded(out, record.instructionText, textLength, TextWidth);
        } else {
            out = PutAddress(out, record.instructionAddress);
            out = PutPadded(out, record.hexText, FieldLength(record.hexText), HexColumnWidth);
            *out++ = '\t';
            out = PutPadded(out, record.instructionText, textLength, TextWidth);
            const size_t commentLength = FieldLength(record.comment);
            if (commentLength > 0) {
                *out++ = ';';
                std::memcpy(out, record.comment, commentLength);
                out += commentLength;
            }
        }
        *out++ = '\r';
        *out++ = '\n';
        listing.append(line, static_cast<size_t>(out - line));

        record.instructionAddress += record.step + record.extraStep;
        ResetEngineInstruction(record);
    }
    return n;
}
