// vexmora-cli disasm: hex text to a listing.
#include <memory>

#include "command.h"
#include "hex_text.h"

int Cli::Disasm(const Invocation& inv) {
    int status = ExitOk;
    int method = MethodEngine;
    uint32_t initial = 0;
    double timeLimit = 0;
    if (!ReadIntOption(inv, "method", 1, 3, method, status) ||
        !ReadHexOption(inv, "initial-offset", initial, status) ||
        !ReadSecondsOption(inv, "timeout", timeLimit, status))
        return status;
    WarnIfEngineOptionsUnused(inv, method);
    std::string input;
    if (!ReadInput(inv.File(), input, status))
        return status;
    const std::string_view text = input;
    // Every item takes at least two characters.
    std::unique_ptr<uint8_t[]> bytes(new uint8_t[text.size() / 2 + 1]);
    size_t pos = 0;
    const size_t count =
        ReadHexItems(text, DetectHexNotation(text), pos, bytes.get(), text.size() / 2 + 1);
    input = {}; // the text is read: give its memory back before the listing
    return Listing(bytes.get(), count,
                   {.method = method,
                    .codeOnly = inv.Has("code-only"),
                    .initialAddress = initial,
                    .engineTimeLimit = timeLimit});
}
