// vexmora-cli info: an executable's format, machine, entry point, sections and symbols.
#include "command.h"

namespace vexmora {

// Info loads only the headers (LoadPart::Headers). It reads the first named file, and on a load
// failure it returns the status LoadExecutable set.
int Cli::Info(const Invocation& inv) {
    const std::string& path = inv.files[0];
    int status = ExitOk;
    Executable executable;
    if (!LoadExecutable(path, LoadPart::Headers, executable, status))
        return status;
    std::string text;
    char line[256];
    // A file read as raw bytes gets only its size and the reason. No section or symbol lines
    // follow.
    if (executable.IsRaw()) {
        std::snprintf(line, sizeof line, "format       raw bytes, %llu of them\nnote         %s\n",
                      static_cast<unsigned long long>(executable.FileSize()),
                      executable.WhyRaw().c_str());
        Write(line);
        return Finish();
    }
    // Addresses are padded to 16 hex digits for 64-bit files and to 8 otherwise. For example, a
    // 32-bit entry point of 0x401000 prints as 0x00401000. The header's address column uses width
    // + 2 to make room for the "0x".
    const int width = executable.Bits() == 64 ? 16 : 8;
    std::snprintf(line, sizeof line,
                  "format       %s\nmachine      %s\nentry point  0x%0*llx\nsections     %zu\n",
                  ExecutableFormatName(executable.Format()), executable.Machine().c_str(), width,
                  static_cast<unsigned long long>(executable.EntryPoint()),
                  executable.Sections().size());
    text += line;
    std::snprintf(line, sizeof line, "  %-20s %-*s  %-10s  %-10s  %-4s %s\n", "name", width + 2,
                  "address", "offset", "size", "perm", "flags");
    text += line;
    for (const ExecutableSection& s : executable.Sections()) {
        std::snprintf(line, sizeof line, "  %-20s 0x%0*llx  0x%08llx  0x%08llx  %-4s 0x%llx\n",
                      s.name.c_str(), width, static_cast<unsigned long long>(s.address),
                      static_cast<unsigned long long>(s.offset),
                      static_cast<unsigned long long>(s.size), s.Permissions().c_str(),
                      static_cast<unsigned long long>(s.flags));
        text += line;
    }
    std::snprintf(line, sizeof line, "symbols      %zu\n", executable.Symbols().size());
    text += line;
    if (inv.Has("symbols")) {
        std::snprintf(line, sizeof line, "  %-*s  %-10s  %-8s %s\n", width + 2, "address", "size",
                      "kind", "name");
        text += line;
        // The symbol's kind, cast to int, indexes this array: 0 is function, 1 is object and 2 is
        // other.
        static constexpr const char* Kinds[] = {"function", "object", "other"};
        for (const ExecutableSymbol& s : executable.Symbols()) {
            std::snprintf(line, sizeof line, "  0x%0*llx  0x%08llx  %-8s ", width,
                          static_cast<unsigned long long>(s.address),
                          static_cast<unsigned long long>(s.size), Kinds[static_cast<int>(s.kind)]);
            // The name is appended after the snprintf rather than formatted into the 256-byte
            // buffer, so a long name is never cut. These lines end in "\n" whatever breaks_ holds.
            text.append(line).append(s.name).append("\n");
            // Text is written out at every 65536 bytes, so a file with many symbols never builds
            // one large string. The Write after the loop sends what remains.
            if (text.size() >= (1 << 16)) {
                Write(text);
                text.clear();
            }
        }
    }
    Write(text);
    return Finish();
}

} // namespace vexmora
