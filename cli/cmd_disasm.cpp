// vexmora-cli disasm: hex text to a listing.
#include "command.h"
#include "dump_formats.h"

namespace vexmora {

int Cli::Disasm(const Invocation& inv) {
    int status = ExitOk;
    int method = MethodEngine;
    int bits = DefaultBits;
    uint64_t initial = 0;
    double timeLimit = 0;
    if (!ReadIntOption(inv, "method", 1, 3, method, status) || !ReadBits(inv, bits, status) ||
        !ReadAddressOption(inv, "initial-offset", bits, initial, status) ||
        !ReadSecondsOption(inv, "timeout", timeLimit, status))
        return status;
    WarnIfEngineOptionsUnused(inv, method);
    std::string input;
    if (!ReadInput(inv.File(), input, status))
        return status;
    // Strict, as unhex: a character the notation does not explain is an error, not a byte.
    const DumpReading reading = ReadDump(input, DumpFormat::Hex);
    input = {}; // the text is read: give its memory back before the listing
    if (reading.error)
        return ReadingFailed(inv.File(), *reading.error);
    return Listing(reading.bytes.data(), reading.bytes.size(),
                   {.method = method,
                    .codeOnly = inv.Has("code-only"),
                    .initialAddress = initial,
                    .engineTimeLimit = timeLimit,
                    .bits = bits});
}

} // namespace vexmora
