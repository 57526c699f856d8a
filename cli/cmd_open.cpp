// vexmora-cli open: a binary file, from a start offset, to a listing.
#include "command.h"

int Cli::Open(const Invocation& inv) {
    int status = ExitOk;
    int method = MethodEngine;
    uint32_t initial = 0;
    uint32_t start = 0;
    if (!ReadIntOption(inv, "method", 1, 3, method, status) ||
        !ReadHexOption(inv, "initial-offset", initial, status) ||
        !ReadHexOption(inv, "start", start, status))
        return status;
    WarnIfInitialOffsetUnused(inv, method);
    std::string input;
    if (!ReadInput(inv.files[0], input, status))
        return status;
    const std::string_view data = input;
    if (start >= data.size()) {
        char message[128];
        std::snprintf(message, sizeof message,
                      "offset 0x%x is at or past the end of the file (0x%zx bytes)", start,
                      data.size());
        return Fail(ExitFailed, inv.files[0] + ": " + message);
    }
    const auto* bytes = reinterpret_cast<const uint8_t*>(data.data()) + start;
    return Listing(bytes, data.size() - start, method, inv.Has("code-only"), initial);
}
