// vexmora-cli open: a binary file, from a start offset, to a listing; or an executable's code
// at a section, symbol or virtual address.
#include <sys/stat.h>

#include <cstring>

#include "command.h"
#include "disassembly.h"

namespace vexmora {

// Lists disassembly either of a plain file, from a hex start offset, or of an executable's code
// when --section, --symbol, --va or --length is given. Open reads the options both paths share
// first: method, bits and timeout. It then hands them to OpenExecutable, so both paths list with
// the same method, mode and time limit. For a plain file it checks the size against the method
// before reading, then passes Listing the bytes from the start offset to the end, numbered from
// --initial-offset. OpenExecutable loads the file's headers, finds the place, checks an optional
// --length against it, warns about a mode mismatch and lists the bytes read there.
int Cli::Open(const Invocation& inv) {
    int status = ExitOk;
    int method = MethodEngine;
    int bits = DefaultBits;
    uint64_t initial = 0;
    uint32_t start = 0;
    double timeLimit = 0;
    if (!ReadIntOption(inv, "method", 1, 3, method, status) || !ReadBits(inv, bits, status) ||
        !ReadSecondsOption(inv, "timeout", timeLimit, status))
        return status;
    // Runs before the branch, so both paths give the warning about --timeout under methods 2 and
    // 3.
    WarnIfEngineOptionsUnused(inv, method);
    // --start and --initial-offset are read only after this branch, so on the executable path they
    // are refused by OpenExecutable rather than parsed.
    if (inv.Has("section") || inv.Has("symbol") || inv.Has("va") || inv.Has("length"))
        return OpenExecutable(inv, method, timeLimit, bits);
    // The address gets the mode: with --bits 64 it may take up to 16 hex digits, otherwise at most
    // 8.
    if (!ReadAddressOption(inv, "initial-offset", bits, initial, status) ||
        !ReadHexOption(inv, "start", start, status))
        return status;
    // A file the method would refuse is refused from its size, before it is read.
    struct stat st {};
    std::string why;
    // Checked only when stat sees a regular file longer than start; pipes and failed stats are
    // read whole first. Example: a 0x1000-byte file with --start 0x400 asks MethodTakes about
    // 0xc00 bytes.
    if (stat(inv.files[0].c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > start &&
        !MethodTakes(method, static_cast<uint64_t>(st.st_size) - start, &why))
        return MethodFailed(method, why);
    std::string input;
    if (!ReadInput(inv.files[0], input, status))
        return status;
    const std::string_view data = input;
    // Example: a 0x200-byte file with --start 0x200 fails here rather than listing zero bytes.
    if (start >= data.size()) {
        char message[128];
        std::snprintf(message, sizeof message,
                      "offset 0x%x is at or past the end of the file (0x%zx bytes)", start,
                      data.size());
        return Fail(ExitFailed, inv.files[0] + ": " + message);
    }
    // Byte `start` is listed at address `initial`, not at initial + start.
    const auto* bytes = reinterpret_cast<const uint8_t*>(data.data()) + start;
    return Listing(bytes, data.size() - start,
                   {.method = method,
                    .codeOnly = inv.Has("code-only"),
                    .initialAddress = initial,
                    .engineTimeLimit = timeLimit,
                    .bits = bits});
}

int Cli::OpenExecutable(const Invocation& inv, int method, double timeLimit, int bits) {
    if (inv.Has("start") || inv.Has("initial-offset"))
        return Fail(ExitUsage, "--section, --symbol and --va find the offset and address "
                               "themselves: no --start or --initial-offset");
    // --length given alone finds no place and fails here, as does more than one place option.
    const auto where = OnePlace(inv, {{"section", PlaceKind::Section},
                                      {"symbol", PlaceKind::Symbol},
                                      {"va", PlaceKind::Address}});
    if (!where)
        return Fail(ExitUsage, "open takes one of --section, --symbol and --va");
    uint64_t length = 0;
    const std::string* lengthText = inv.Find("length");
    // A length of zero is refused like a malformed one.
    if (lengthText && (!ParseHexNumber(*lengthText, length) || length == 0))
        return Fail(ExitUsage,
                    "--length takes a hexadecimal number of bytes, not '" + *lengthText + "'");
    const std::string& path = inv.files[0];
    int status = ExitOk;
    Executable executable;
    if (!LoadExecutable(path, LoadPart::Headers, executable, status))
        return status;
    CodePlace place;
    std::string why;
    if (!FindCodePlace(executable, where->first, where->second, place, why))
        return Fail(ExitFailed, path + ": " + why);
    // Without --length the read takes place.length; an explicit --length may reach as far as
    // place.available.
    if (lengthText && length > place.available)
        return Fail(ExitFailed, path + ": --length " + HexText(length) + " runs past the end of " +
                                    place.sectionName + " (" + HexText(place.available) +
                                    " bytes from " + HexText(place.address) + ")");
    WarnAboutMode(path, executable, place.address, bits);
    std::vector<uint8_t> code;
    if (!executable.ReadContent(place.offset, lengthText ? length : place.length, code))
        return Fail(ExitFailed, "cannot read " + path + " at " + HexText(place.offset));
    return Listing(code.data(), code.size(),
                   {.method = method,
                    .codeOnly = inv.Has("code-only"),
                    .initialAddress = place.address,
                    .engineTimeLimit = timeLimit,
                    .bits = bits});
}

} // namespace vexmora
