// vexmora-cli unhex: hex text to raw bytes.
#include <cstring>

#include "command.h"
#include "hex_text.h"

int Cli::Unhex(const Invocation& inv) {
    int status = ExitOk;
    std::string input;
    if (!ReadInput(inv.File(), input, status))
        return status;
    const std::string_view text = input;
    const HexNotation notation = DetectHexNotation(text);
    // The whole text is read before any byte is written, to a file or to standard output alike:
    // a bad digit anywhere (HexDigitError) writes nothing, as Save As does.
    std::string bytes(text.size() / 2 + 1, '\0');
    size_t pos = 0;
    const size_t count =
        ReadHexItems(text, notation, pos, reinterpret_cast<uint8_t*>(bytes.data()), bytes.size());
    if (const std::string* output = inv.Find("output")) {
        if (const int error = WriteFileReplacing(*output, bytes.data(), count))
            return Fail(ExitFailed, "cannot write " + *output + ": " + std::strerror(error));
        return ExitOk;
    }
    std::fwrite(bytes.data(), 1, count, out_);
    return Finish();
}
