// Disassembly method 3: one instruction at a time through the libdasm contract, every byte
// accounted for. A byte that starts no whole instruction within the bytes read becomes a data
// line, so an instruction cut off at the end is never listed, whatever the padding after it.
//
// Listing lines are assembled by hand in a stack buffer and appended once each: the format is
// fixed and this loop runs once per instruction of whole files.

#include "disasm_factory.h"
#include "libdasm.h"

#include <cstring>
#include <vector>

namespace {

constexpr char HexDigits[] = "0123456789abcdef";
constexpr int TextSize = 256;
constexpr int ShownBytes = 11;  // the byte column holds 22 digits
constexpr int TextColumn = 32;  // where the instruction text starts in the full format
constexpr int AddressWidth = 9; // "%.8x "
// Longest line: the prefix up to the text, the text, "\r\n".
constexpr int LineSize = TextColumn + TextSize + 2;

char* PutAddress(char* out, uint32_t value) {
    for (int shift = 28; shift >= 0; shift -= 4) {
        *out++ = HexDigits[(value >> shift) & 15];
    }
    *out++ = ' ';
    return out;
}

char* PutByte(char* out, uint8_t value) {
    *out++ = HexDigits[value >> 4];
    *out++ = HexDigits[value & 15];
    return out;
}

char* PutSpaces(char* out, int count) {
    std::memset(out, ' ', static_cast<size_t>(count));
    return out + count;
}

} // namespace

int CDisasmFactory::DisassembleWithLibdasm(std::string_view opcodeText, std::string& listing,
                                           bool codeOnly, uint32_t) {
    // Zero-filled past the bytes read, because get_instruction is given no length.
    std::vector<uint8_t> bytes(opcodeText.size() / 2 + LIBDASM_MAX_INSTRUCTION_LENGTH);
    const int n = ParseHexText(opcodeText, bytes.data());
    if (n == 0) {
        return 0;
    }

    listing.clear();
    // Typical code runs near 3 bytes per instruction and 55 characters per full line.
    listing.reserve(static_cast<size_t>(n) * (codeOnly ? 8 : 20));

    INSTRUCTION record;
    char line[LineSize];
    int position = 0;
    while (position < n) {
        const uint8_t* at = bytes.data() + position;
        const int length = get_instruction(&record, at, MODE_32);
        char* out = line;
        if (length > 0 && length <= n - position) {
            if (!codeOnly) {
                out = PutAddress(out, static_cast<uint32_t>(position));
                const int shown = length < ShownBytes ? length : ShownBytes;
                for (int i = 0; i < shown; ++i) {
                    out = PutByte(out, at[i]);
                }
                out = PutSpaces(out, TextColumn - AddressWidth - 2 * shown);
            }
            get_instruction_string(&record, FORMAT_INTEL, static_cast<uint32_t>(position), out,
                                   TextSize);
            out += std::strlen(out);
            position += length;
        } else {
            if (codeOnly) {
                ++position;
                continue;
            }
            out = PutAddress(out, static_cast<uint32_t>(position));
            out = PutByte(out, at[0]);
            out = PutSpaces(out, 22);
            std::memcpy(out, "db 0x", 5);
            out = PutByte(out + 5, at[0]);
            ++position;
        }
        *out++ = '\r';
        *out++ = '\n';
        listing.append(line, static_cast<size_t>(out - line));
    }
    return n;
}
