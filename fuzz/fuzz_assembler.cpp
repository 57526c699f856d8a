// The line assembler on arbitrary lines: it must never crash, never report more than 16 bytes of
// code, and its result, message and code length must agree.
//
// Input: byte 0 picks compactFlags (bits 0-1) and the address (bit 2: 0, else 0x400000; bit 3
// moves it to 0xFFFFFFF0, near the end of the address space); byte 1 picks skipMatches (bits
// 0-1, or 1000 with bit 7). The rest, up to its first NUL, is the line.
//
// With the high four bits of byte 0 all set, the rest is a program instead, assembled whole:
// byte 0 bit 0 asks for the shortest encodings, bit 1 avoids 00 and 0A, bits 2-3 pick the origin
// (0, 0x400000, 0xFFFFFFF0 where addresses wrap); byte 1 bit 0 cuts lines at "\r\n" as the
// window does. No crash, no byte on error, and lengths and addresses that add up.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "line_assembler.h"
#include "program.h"

using namespace vexmora;

namespace {

void AssembleProgramInput(const uint8_t* data, size_t size) {
    ProgramOptions options;
    options.choice.shortest = (data[0] & 1) != 0;
    if (data[0] & 2) {
        options.choice.avoid.set(0x00);
        options.choice.avoid.set(0x0A);
    }
    const uint32_t origins[] = {0, 0x400000, 0xFFFFFFF0u, 0x10};
    options.origin = origins[(data[0] >> 2) & 3];
    options.breaks = (data[1] & 1) ? LineBreaks::CrLf : LineBreaks::Lf;
    // An exactly sized copy, so that a read past the text shows.
    const std::string text(reinterpret_cast<const char*>(data + 2), size - 2);
    std::unique_ptr<char[]> exact(new char[text.size() + 1]);
    std::memcpy(exact.get(), text.data(), text.size());

    ProgramResult result;
    const bool ok = AssembleProgram(std::string_view(exact.get(), text.size()), options, result);
    if (ok != result.errors.empty())
        std::abort();
    if (result.bytes.size() != result.mask.size())
        std::abort();
    if (!ok) {
        if (!result.bytes.empty())
            std::abort(); // no bytes for a program with an error
        for (const ProgramError& e : result.errors)
            if (e.line < 1 || e.column < 1 || e.message.empty())
                std::abort();
        return;
    }
    uint32_t offset = 0;
    for (const ProgramLine& line : result.lines) {
        if (line.codeOffset != offset || line.address != options.origin + offset ||
            line.textOffset + line.textLength > text.size())
            std::abort();
        offset += line.codeLength;
    }
    if (offset != result.bytes.size())
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    if ((data[0] & 0xF0) == 0xF0) {
        AssembleProgramInput(data, size);
        return 0;
    }
    const uint32_t compactFlags = data[0] & 3u;
    const uint32_t address = (data[0] & 8) ? 0xFFFFFFF0u : (data[0] & 4) ? 0u : 0x400000u;
    const int32_t skipMatches = (data[1] & 0x80) ? 1000 : data[1] & 3;
    const int bits = (data[1] & 0x40) ? AsmBits64 : AsmBits32;

    // Exactly sized copies, so that a read past the line or a write past the message shows.
    const size_t length = size - 2;
    std::unique_ptr<char[]> line(new char[length + 1]);
    std::memcpy(line.get(), data + 2, length);
    line[length] = '\0';
    const size_t lineLength = std::strlen(line.get());
    std::unique_ptr<char[]> errorText(new char[AsmErrorTextSize]);
    std::memset(errorText.get(), 'X', AsmErrorTextSize);

    AsmModel model;
    std::memset(&model, 0xA5, sizeof model);
    const int32_t result =
        AssembleLine(line.get(), address, &model, skipMatches, compactFlags, errorText.get(), bits);

    const void* end = std::memchr(errorText.get(), '\0', AsmErrorTextSize);
    if (!end)
        std::abort(); // message not terminated inside its buffer
    const size_t messageLength =
        static_cast<size_t>(static_cast<const char*>(end) - errorText.get());
    if (model.codeLength < 0 || model.codeLength > 16)
        std::abort();
    if (result > 0 && (model.codeLength != result || messageLength != 0))
        std::abort();
    if (result == 0 && (model.codeLength != 0 || messageLength != 0))
        std::abort();
    if (result < 0 && (model.codeLength != 0 || messageLength == 0 || messageLength > 49 ||
                       static_cast<size_t>(-static_cast<int64_t>(result)) > lineLength))
        std::abort();
    return 0;
}
