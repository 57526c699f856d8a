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
#include "listing_chunk.h"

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

char* PutAddress(char* out, uint32_t value) {
    for (int shift = 28; shift >= 0; shift -= 4) {
        *out++ = HexDigits[(value >> shift) & 15];
    }
    *out++ = ' ';
    return out;
}

} // namespace

bool ListWithEngine(const uint8_t* bytes, size_t count, bool codeOnly, uint32_t initialAddress,
                    const ListingSink& sink, std::string* whyFailed, double timeLimit) {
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
            if (codeOnly) {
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
            *out++ = '\r';
            *out++ = '\n';
            chunk.Append(line, static_cast<size_t>(out - line));
        }
    };
    const EngineRunResult run =
        RunEngine(bytes, static_cast<uint32_t>(count), initialAddress, append, timeLimit);
    if (!run.Ok()) {
        if (whyFailed != nullptr) {
            *whyFailed = run.Describe();
        }
        return false;
    }
    chunk.Flush();
    return true;
}

int CDisasmFactory::DisassembleWithEngine(std::string_view opcodeText, std::string& listing,
                                          bool codeOnly, uint32_t initialAddress,
                                          std::string* whyFailed, double timeLimit) {
    std::vector<uint8_t> bytes(opcodeText.size() / 2 + 1);
    const int n = ParseHexText(opcodeText, bytes.data());
    if (n == 0) {
        return 0;
    }
    // Made apart and moved in only when the run is done, so a failed run leaves the listing.
    std::string made;
    made.reserve(static_cast<size_t>(n) * (codeOnly ? 8 : 20));
    if (!ListWithEngine(
            bytes.data(), static_cast<size_t>(n), codeOnly, initialAddress,
            [&made](std::string_view lines) { made.append(lines); }, whyFailed, timeLimit)) {
        return -1;
    }
    listing.swap(made);
    return n;
}
