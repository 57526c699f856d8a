// vexmora-cli unhex: hex text, or a dump pasted from another tool, to raw bytes.
#include <cstring>

#include "command.h"
#include "dump_formats.h"

namespace vexmora {

int Cli::ReadingFailed(const std::string& path, const TextError& error) {
    std::fprintf(err_, "%s:%d:%d: error: %s\n", path == "-" ? "<stdin>" : path.c_str(), error.line,
                 error.column, error.message.c_str());
    std::fflush(err_);
    return ExitFailed;
}

int Cli::Unhex(const Invocation& inv) {
    DumpFormat from = DumpFormat::Auto;
    if (const std::string* name = inv.Find("from")) {
        const std::optional<DumpFormat> format = DumpFormatByName(*name);
        if (!format)
            return Fail(ExitUsage,
                        "--from takes " + std::string(DumpFormatNames) + ", not '" + *name + "'");
        from = *format;
    }
    int status = ExitOk;
    std::string input;
    if (!ReadInput(inv.File(), input, status))
        return status;
    // The whole text is read before any byte is written, to a file or to standard output alike:
    // a text with anything the format does not explain writes nothing.
    const DumpReading reading = ReadDump(input, from);
    if (inv.Has("verbose"))
        std::fprintf(err_, "vexmora-cli: read as %s\n",
                     std::string(DumpFormatName(reading.format)).c_str());
    if (reading.error)
        return ReadingFailed(inv.File(), *reading.error);
    const auto* bytes = reinterpret_cast<const char*>(reading.bytes.data());
    if (const std::string* output = inv.Find("output")) {
        if (const int error = WriteFileReplacing(*output, bytes, reading.bytes.size()))
            return Fail(ExitFailed, "cannot write " + *output + ": " + std::strerror(error));
        return ExitOk;
    }
    std::fwrite(bytes, 1, reading.bytes.size(), out_);
    return Finish();
}

} // namespace vexmora
