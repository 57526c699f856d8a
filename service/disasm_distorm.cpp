#include <cstring>
#include <memory>

#include <distorm.h>

#include "disassembly.h"
#include "hex_tables.h"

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

} // namespace

bool ListWithDistorm(const uint8_t* bytes, size_t count, const ListingRequest& request,
                     const ListingSink& sink, std::string* whyFailed) {
    if (count == 0)
        return true;
    auto records = std::make_unique<_DecodedInst[]>(BatchSize);
    // One batch of lines is formatted here and goes to the sink as one piece.
    std::unique_ptr<char[]> lines(new char[BatchSize * MaxLineLength]);
    uint64_t offset = 0;
    const uint8_t* position = bytes;
    size_t remaining = count;
    while (remaining > 0) {
        // The library takes a signed 32-bit length: feed it slices that fit.
        const int sliceLength = remaining > 0x40000000 ? 0x40000000 : static_cast<int>(remaining);
        unsigned filled = 0;
        const _DecodeResult result = distorm_decode(offset, position, sliceLength, Decode32Bits,
                                                    records.get(), BatchSize, &filled);
        if (result == DECRES_INPUTERR) {
            if (whyFailed)
                *whyFailed = DistormInputError;
            return false;
        }

        char* w = lines.get();
        for (unsigned i = 0; i < filled; ++i)
            w = PutLine(w, records[i], request);
        sink(std::string_view(lines.get(), static_cast<size_t>(w - lines.get())));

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
