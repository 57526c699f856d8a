// vexmora-cli compare: where the three methods decode the same bytes differently. The bytes are
// read as disasm reads hex text, or with --file as open reads a file; the listing those commands
// would write is the comparison's report instead (Cli::Listing).
#include "command.h"

namespace vexmora {

int Cli::Compare(const Invocation& inv) {
    const bool binary = inv.Has("file") || inv.Has("start") || inv.Has("section") ||
                        inv.Has("symbol") || inv.Has("va") || inv.Has("length");
    if (!binary)
        return Disasm(inv);
    if (inv.files.empty())
        return Fail(ExitUsage, "--file, -s, --section, --symbol, --va and --length read a binary "
                               "FILE: name one");
    return Open(inv);
}

int Cli::CompareListing(const uint8_t* bytes, size_t count, const ListingRequest& request) {
    const MethodComparison comparison = CompareMethods(
        bytes, count, static_cast<uint32_t>(request.Address()), request.engineTimeLimit);
    if (!comparison.engineRan)
        std::fprintf(err_, "vexmora-cli: method 1 not compared: %s\n",
                     comparison.engineWhy.c_str());
    std::string report = CompareReport(comparison, bytes);
    if (breaks_ == LineBreaks::CrLf) {
        std::string crlf;
        crlf.reserve(report.size() + report.size() / 32);
        for (const char c : report) {
            if (c == '\n')
                crlf += '\r';
            crlf += c;
        }
        report.swap(crlf);
    }
    Write(report);
    return Finish();
}

} // namespace vexmora
