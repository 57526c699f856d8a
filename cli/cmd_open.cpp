// vexmora-cli open: a binary file, from a start offset, to a listing.
#include <sys/stat.h>

#include "command.h"
#include "disassembly.h"

int Cli::Open(const Invocation& inv) {
    int status = ExitOk;
    int method = MethodEngine;
    uint32_t initial = 0;
    uint32_t start = 0;
    double timeLimit = 0;
    if (!ReadIntOption(inv, "method", 1, 3, method, status) ||
        !ReadHexOption(inv, "initial-offset", initial, status) ||
        !ReadHexOption(inv, "start", start, status) ||
        !ReadSecondsOption(inv, "timeout", timeLimit, status))
        return status;
    WarnIfEngineOptionsUnused(inv, method);
    // A file the method would refuse is refused from its size, before it is read.
    struct stat st {};
    std::string why;
    if (stat(inv.files[0].c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > start &&
        !MethodTakes(method, static_cast<uint64_t>(st.st_size) - start, &why))
        return MethodFailed(method, why);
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
    return Listing(bytes, data.size() - start,
                   {.method = method,
                    .codeOnly = inv.Has("code-only"),
                    .initialAddress = initial,
                    .engineTimeLimit = timeLimit});
}
