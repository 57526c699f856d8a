// Disassembly method 3: one instruction at a time through the libdasm contract, every byte
// accounted for. A byte that starts no whole instruction within the bytes read becomes a data
// line, so an instruction cut off at the end is never listed, whatever the padding after it.
//
// Listing lines are assembled by hand in a stack buffer and gathered into pieces for the sink:
// the format is fixed and this loop runs once per instruction of whole files.

#include "disassembly.h"
#include "hex_tables.h"
#include "instructions.h"
#include "libdasm.h"
#include "listing_chunk.h"

#include <cstring>
#include <memory>

namespace vexmora {

namespace {

constexpr int TextSize = 256;
constexpr int TextColumn = 32;  // where the instruction text starts in the full format
constexpr int AddressWidth = 9; // "%.8x "
// Longest line: the prefix up to the text (an address of 16 digits is 8 wider), the text, "\r\n".
constexpr int LineSize = TextColumn + 8 + TextSize + 2;

// At least 8 digits; more where a 64-bit address needs them.
char* PutAddress(char* out, uint64_t value) {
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

// The address of the byte at `position` from `start`: 32-bit addresses wrap past 4 GiB, as the
// processor's would.
uint64_t AddressAt(uint64_t start, size_t position, int bits) {
    const uint64_t address = start + position;
    return bits == 64 ? address : static_cast<uint32_t>(address);
}

// The one walk over the bytes through the contract: calls `step(position, at, length)` for
// every instruction (length > 0) and every byte that starts no whole instruction within the
// bytes (length 0), in order, until it returns false. `record` then holds the instruction.
template <typename Step>
void WalkWithLibdasm(const uint8_t* bytes, size_t count, int bits, INSTRUCTION& record,
                     Step&& step) {
    const Mode mode = bits == 64 ? MODE_64 : MODE_32;
    if (count == 0) {
        return;
    }
    // get_instruction is given no length and reads up to its maximum: the last bytes are read
    // from a copy followed by zeros.
    const size_t tailStart =
        count > LIBDASM_MAX_INSTRUCTION_LENGTH ? count - LIBDASM_MAX_INSTRUCTION_LENGTH : 0;
    uint8_t tail[2 * LIBDASM_MAX_INSTRUCTION_LENGTH] = {};
    std::memcpy(tail, bytes + tailStart, count - tailStart);
    size_t position = 0;
    while (position < count) {
        const uint8_t* at = position < tailStart ? bytes + position : tail + (position - tailStart);
        int length = get_instruction(&record, at, mode);
        if (length <= 0 || static_cast<size_t>(length) > count - position) {
            length = 0;
        }
        if (!step(position, at, length)) {
            return;
        }
        position += length > 0 ? static_cast<size_t>(length) : 1;
    }
}

} // namespace

bool ListWithLibdasm(const uint8_t* bytes, size_t count, const ListingRequest& request,
                     const ListingSink& sink) {
    ListingChunk chunk(sink, LineSize);
    INSTRUCTION record;
    char line[LineSize];
    WalkWithLibdasm(
        bytes, count, request.bits, record, [&](size_t position, const uint8_t* at, int length) {
            char* out = line;
            const uint64_t address = AddressAt(request.StartAddress(), position, request.bits);
            if (length > 0) {
                if (!request.codeOnly) {
                    out = PutAddress(out, address);
                    const int shown = length < LibdasmShownBytes ? length : LibdasmShownBytes;
                    for (int i = 0; i < shown; ++i) {
                        out = PutByte(out, at[i]);
                    }
                    out = PutSpaces(out, TextColumn - AddressWidth - 2 * shown);
                }
                get_instruction_string64(&record, FORMAT_INTEL, address, out, TextSize);
                out += std::strlen(out);
            } else {
                if (request.codeOnly) {
                    return true;
                }
                out = PutAddress(out, address);
                out = PutByte(out, at[0]);
                out = PutSpaces(out, 22);
                std::memcpy(out, "db 0x", 5);
                out = PutByte(out + 5, at[0]);
            }
            out = PutLineBreak(out, request.breaks);
            chunk.Append(line, static_cast<size_t>(out - line));
            return true;
        });
    chunk.Flush();
    return true;
}

bool DecodeWithLibdasm(const uint8_t* bytes, size_t count, uint64_t address, int bits,
                       const InstructionSink& sink) {
    constexpr size_t Batch = 1024;
    std::unique_ptr<InstructionRecord[]> records(new InstructionRecord[Batch]);
    // The texts of a batch, one slot per record.
    std::unique_ptr<char[]> texts(new char[Batch * TextSize]);
    size_t filled = 0;
    bool going = true;
    INSTRUCTION record;
    WalkWithLibdasm(bytes, count, bits, record,
                    [&](size_t position, const uint8_t* at, int length) {
                        char* text = texts.get() + filled * TextSize;
                        const uint64_t here = AddressAt(address, position, bits);
                        InstructionRecord& r = records[filled];
                        r.address = here;
                        r.offset = position;
                        if (length > 0) {
                            get_instruction_string64(&record, FORMAT_INTEL, here, text, TextSize);
                            r.length = static_cast<uint32_t>(length);
                            SplitInstructionText(text, r.mnemonic, r.operands);
                        } else {
                            std::memcpy(text, "db 0x", 5);
                            PutByte(text + 5, at[0]);
                            r.length = 1;
                            r.mnemonic = std::string_view(text, 2);
                            r.operands = std::string_view(text + 3, 4);
                        }
                        if (++filled == Batch) {
                            going = sink(records.get(), filled);
                            filled = 0;
                        }
                        return going;
                    });
    if (going && filled > 0) {
        sink(records.get(), filled);
    }
    return true;
}

} // namespace vexmora
