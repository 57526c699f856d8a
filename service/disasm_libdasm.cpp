// Disassembly method 3: one instruction at a time through the libdasm contract, every byte
// accounted for. A byte that starts no whole instruction within the bytes read becomes a data
// line, so an instruction cut off at the end is never listed, whatever the padding after it.
//
// Listing lines are assembled by hand in a stack buffer and gathered into pieces for the sink:
// the format is fixed and this loop runs once per instruction of whole files.

#include "disassembly.h"
#include "hex_tables.h"
#include "libdasm.h"
#include "listing_chunk.h"

#include <cstring>

namespace {

constexpr int TextSize = 256;
constexpr int ShownBytes = 11;  // the byte column holds 22 digits
constexpr int TextColumn = 32;  // where the instruction text starts in the full format
constexpr int AddressWidth = 9; // "%.8x "
// Longest line: the prefix up to the text, the text, "\r\n".
constexpr int LineSize = TextColumn + TextSize + 2;

char* PutAddress(char* out, uint32_t value) {
    out = hex_tables::PutHex(out, value, 8, false);
    *out++ = ' ';
    return out;
}

char* PutByte(char* out, uint8_t value) {
    return hex_tables::PutHexByte(out, value, false);
}

char* PutSpaces(char* out, int count) {
    std::memset(out, ' ', static_cast<size_t>(count));
    return out + count;
}

} // namespace

bool ListWithLibdasm(const uint8_t* bytes, size_t count, const ListingRequest& request,
                     const ListingSink& sink) {
    if (count == 0) {
        return true;
    }
    // get_instruction is given no length and reads up to its maximum: the last bytes are read
    // from a copy followed by zeros.
    const size_t tailStart =
        count > LIBDASM_MAX_INSTRUCTION_LENGTH ? count - LIBDASM_MAX_INSTRUCTION_LENGTH : 0;
    uint8_t tail[2 * LIBDASM_MAX_INSTRUCTION_LENGTH] = {};
    std::memcpy(tail, bytes + tailStart, count - tailStart);

    ListingChunk chunk(sink, LineSize);
    INSTRUCTION record;
    char line[LineSize];
    size_t position = 0;
    while (position < count) {
        const uint8_t* at = position < tailStart ? bytes + position : tail + (position - tailStart);
        const int length = get_instruction(&record, at, MODE_32);
        char* out = line;
        // Addresses are 32-bit: past 4 GiB they wrap, as the processor's would.
        const auto address = static_cast<uint32_t>(position);
        if (length > 0 && static_cast<size_t>(length) <= count - position) {
            if (!request.codeOnly) {
                out = PutAddress(out, address);
                const int shown = length < ShownBytes ? length : ShownBytes;
                for (int i = 0; i < shown; ++i) {
                    out = PutByte(out, at[i]);
                }
                out = PutSpaces(out, TextColumn - AddressWidth - 2 * shown);
            }
            get_instruction_string(&record, FORMAT_INTEL, address, out, TextSize);
            out += std::strlen(out);
            position += static_cast<size_t>(length);
        } else {
            if (request.codeOnly) {
                ++position;
                continue;
            }
            out = PutAddress(out, address);
            out = PutByte(out, at[0]);
            out = PutSpaces(out, 22);
            std::memcpy(out, "db 0x", 5);
            out = PutByte(out + 5, at[0]);
            ++position;
        }
        out = PutLineBreak(out, request.breaks);
        chunk.Append(line, static_cast<size_t>(out - line));
    }
    chunk.Flush();
    return true;
}
