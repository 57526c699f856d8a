// Disassembly method 1: the outside component decodes, this method writes its answers as
// listing lines to a sink. The engine runner loads the component for the run, in a helper process,
// walks the bytes with it and hands back its records; a run that fails leaves the listing as it
// was.
//
// The method trusts the component to move the address, but not to move the index forward, nor
// to end its texts: the runner reads every field no further than its own size.

#include "ascii.h"
#include "disasm_factory.h"
#include "disassembly.h"
#include "engine_runner.h"
#include "hex_tables.h"
#include "listing_chunk.h"

#include <cstring>

namespace vexmora {

namespace {

constexpr int HexColumnWidth = 22;
constexpr int TextWidth = 20;
// Longest line: address (up to 16 digits) and space, the widest hex text, tab, text, ";",
// comment, "\r\n".
constexpr int LineSize = 17 + sizeof(EngineInstruction::hexText) + 1 +
                         sizeof(EngineInstruction::instructionText) + 1 +
                         sizeof(EngineInstruction::comment) + 2;

// Writes `text` left-aligned in `width` columns; a longer text is written whole.
char* PutPadded(char* out, std::string_view text, size_t width) {
    std::memcpy(out, text.data(), text.size());
    out += text.size();
    if (text.size() < width) {
        std::memset(out, ' ', width - text.size());
        out += width - text.size();
    }
    return out;
}

// The instruction text, upper-cased, left-aligned in `width` columns.
char* PutUpperPadded(char* out, std::string_view text, size_t width) {
    for (const char c : text) {
        *out++ = UpperAscii(c);
    }
    if (text.size() < width) {
        std::memset(out, ' ', width - text.size());
        out += width - text.size();
    }
    return out;
}

// At least 8 digits; more where a 64-bit address needs them.
char* PutAddress(char* out, uint64_t value) {
    out = hex_tables::PutHex(out, value, 8, true);
    *out++ = ' ';
    return out;
}

} // namespace

bool ListWithEngine(const uint8_t* bytes, size_t count, const ListingRequest& request,
                    const ListingSink& sink, std::string* whyFailed) {
    if (count == 0) {
        return true;
    }
    if (!MethodTakes(MethodEngine, count, whyFailed)) {
        return false;
    }
    ListingChunk chunk(sink, LineSize);
    char line[LineSize];
    auto append = [&](const EngineLine* lines, size_t n) {
        for (const EngineLine* l = lines; l != lines + n; ++l) {
            char* out = line;
            if (request.codeOnly) {
                out = PutUpperPadded(out, l->instructionText, TextWidth);
            } else {
                out = PutAddress(out, l->address);
                out = PutPadded(out, l->hexText, HexColumnWidth);
                *out++ = '\t';
                out = PutUpperPadded(out, l->instructionText, TextWidth);
                if (!l->comment.empty()) {
                    *out++ = ';';
                    std::memcpy(out, l->comment.data(), l->comment.size());
                    out += l->comment.size();
                }
            }
            out = PutLineBreak(out, request.breaks);
            chunk.Append(line, static_cast<size_t>(out - line));
        }
    };
    const EngineRunResult run =
        RunEngine(bytes, static_cast<uint32_t>(count), request.Address(), append,
                  request.engineTimeLimit, request.bits, request.cancel);
    if (!run.Ok()) {
        if (whyFailed != nullptr) {
            *whyFailed = run.Describe();
        }
        return false;
    }
    chunk.Flush();
    return true;
}

} // namespace vexmora
