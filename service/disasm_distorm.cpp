#include <algorithm>
#include <cstring>
#include <memory>

#include <distorm.h>

#include "disassembly.h"
#include "hex_tables.h"
#include "instructions.h"

namespace vexmora {

namespace {

constexpr const char* DistormInputError = "Input error, halting!";
constexpr unsigned BatchSize = 1000;
constexpr size_t HexColumn = 22;
// Longest line: 16 offset digits, a space, three texts of the library's size, padding, tab,
// separator and line break.
constexpr size_t MaxLineLength = 16 + 1 + 3 * MAX_TEXT_SIZE + HexColumn + 4;

char* PutText(char* w, const _WString& s) {
    std::memcpy(w, s.p, s.length);
    return w + s.length;
}

char* PutLine(char* w, const _DecodedInst& inst, const ListingRequest& request) {
    if (!request.codeOnly) {
        // Lower-case, zero-padded to at least 8 digits.
        w = hex_tables::PutHex(w, inst.offset, 8, false);
        *w++ = ' ';
        w = PutText(w, inst.instructionHex);
        for (size_t pad = inst.instructionHex.length; pad < HexColumn; ++pad)
            *w++ = ' ';
        *w++ = '\t';
    }
    w = PutText(w, inst.mnemonic);
    if (inst.operands.length != 0) {
        *w++ = ' ';
        w = PutText(w, inst.operands);
    }
    return PutLineBreak(w, request.breaks);
}

// Records a walk over `count` bytes needs at once: no more than there are bytes, so that listing
// a single instruction costs no room for a thousand.
unsigned Capacity(size_t count) {
    return static_cast<unsigned>(std::min<size_t>(BatchSize, std::max<size_t>(count, 1)));
}

// The one walk over the bytes with the library: batches of its records, in order, to `batch`,
// which returns false to end the walk.
template <typename Batch>
bool WalkWithDistorm(const uint8_t* bytes, size_t count, uint64_t address, int bits, Batch&& batch,
                     std::string* whyFailed) {
    if (count == 0)
        return true;
    const unsigned capacity = Capacity(count);
    std::unique_ptr<_DecodedInst[]> records(new _DecodedInst[capacity]);
    uint64_t offset = address;
    const uint8_t* position = bytes;
    size_t remaining = count;
    while (remaining > 0) {
        // The library takes a signed 32-bit length: feed it slices that fit.
        const int sliceLength = remaining > 0x40000000 ? 0x40000000 : static_cast<int>(remaining);
        unsigned filled = 0;
        const _DecodeResult result =
            distorm_decode(offset, position, sliceLength, bits == 64 ? Decode64Bits : Decode32Bits,
                           records.get(), capacity, &filled);
        if (result == DECRES_INPUTERR) {
            if (whyFailed)
                *whyFailed = DistormInputError;
            return false;
        }
        if (!batch(records.get(), filled))
            break;
        if ((result == DECRES_SUCCESS && static_cast<size_t>(sliceLength) == remaining) ||
            filled == 0)
            break;
        const _DecodedInst& last = records[filled - 1];
        const uint64_t step = last.offset + last.size - offset;
        position += step;
        remaining -= step;
        offset += step;
    }
    return true;
}

std::string_view View(const _WString& s) {
    return {reinterpret_cast<const char*>(s.p), s.length};
}

} // namespace

bool ListWithDistorm(const uint8_t* bytes, size_t count, const ListingRequest& request,
                     const ListingSink& sink, std::string* whyFailed) {
    // One batch of lines is formatted here and goes to the sink as one piece.
    std::unique_ptr<char[]> lines(new char[Capacity(count) * MaxLineLength]);
    return WalkWithDistorm(
        bytes, count, request.StartAddress(), request.bits,
        [&](const _DecodedInst* records, unsigned filled) {
            char* w = lines.get();
            for (unsigned i = 0; i < filled; ++i)
                w = PutLine(w, records[i], request);
            sink(std::string_view(lines.get(), static_cast<size_t>(w - lines.get())));
            return true;
        },
        whyFailed);
}

bool DecodeWithDistorm(const uint8_t* bytes, size_t count, uint64_t address, int bits,
                       const InstructionSink& sink, std::string* whyFailed) {
    std::unique_ptr<InstructionRecord[]> out(new InstructionRecord[Capacity(count)]);
    return WalkWithDistorm(
        bytes, count, address, bits,
        [&](const _DecodedInst* records, unsigned filled) {
            for (unsigned i = 0; i < filled; ++i) {
                const _DecodedInst& r = records[i];
                out[i] = {r.offset, static_cast<size_t>(r.offset - address), r.size,
                          View(r.mnemonic), View(r.operands)};
                // The library writes a byte that starts no instruction as one text, "DB 0xf".
                if (r.operands.length == 0)
                    SplitInstructionText(out[i].mnemonic, out[i].mnemonic, out[i].operands);
            }
            return sink(out.get(), filled);
        },
        whyFailed);
}

} // namespace vexmora
