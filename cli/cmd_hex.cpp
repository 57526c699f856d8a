// vexmora-cli hex: a binary file to hex text.
#include <cstring>

#include "command.h"
#include "hex_text.h"

namespace vexmora {

int Cli::Hex(const Invocation& inv) {
    int status = ExitOk;
    OutputFormat format;
    if (!ReadFormat(inv, format, status))
        return status;
    const std::string path = inv.File();
    const int style = format.style;
    const int perLine = format.perLine;
    if (format.paste || inv.Has("output")) {
        // The pasted forms have a head and a tail around the bytes: read them whole.
        std::string input;
        if (!ReadInput(path, input, status))
            return status;
        return Output(inv, format, reinterpret_cast<const uint8_t*>(input.data()), nullptr,
                      input.size());
    }
    // Streamed in whole lines, which keeps the text identical to one pass over all bytes and
    // never holds more than a piece of a large file.
    const size_t piece = static_cast<size_t>(perLine) * (1 + 65536 / static_cast<size_t>(perLine));
    const std::string_view lineBreak = LineBreakText(breaks_);
    std::string text;
    bool ended = true; // by a line break, or nothing written
    const int error = ReadFileInPieces(
        path, piece,
        [&](const uint8_t* bytes, size_t count) {
            text.clear();
            AppendHexText(bytes, count, static_cast<size_t>(perLine), style, inv.Has("upper"),
                          lineBreak, text);
            Write(text);
            ended = text.back() == '\n';
        },
        InputOptions());
    if (!ended)
        Write(lineBreak);
    if (error != 0)
        return Fail(ExitFailed, "cannot read " + path + ": " + std::strerror(error));
    return Finish();
}

} // namespace vexmora
