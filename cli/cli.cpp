#include "cli.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include <unistd.h>

#include "disasm_factory.h"
#include "disassembly.h"
#include "dump_formats.h"
#include "encoding_choice.h"
#include "file_io.h"
#include "line_assembler.h"
#include "line_assembly.h"
#include "paste_formats.h"
#include "program.h"
#include "source_lines.h"

namespace {

constexpr const char* UsageText =
    "usage: vexmora-cli COMMAND [OPTIONS] [FILE]\n"
    "\n"
    "Commands (FILE absent or '-' means standard input where a FILE is optional):\n"
    "  disasm [-m 1|2|3] [-c|--code-only] [-a|--initial-offset HEX] [FILE]\n"
    "      hex text to a listing\n"
    "  open FILE [-s|--start HEX] [-m 1|2|3] [-c] [-a HEX]\n"
    "      a binary file, from a start offset, to a listing\n"
    "  hex [--style 1|2|3|--format F] [-n|--bytes-per-line N] [-u|--upper] [-o OUT] [FILE]\n"
    "      a binary file to hex text\n"
    "  unhex [--from FORMAT] [-v|--verbose] [-o|--output OUT] [FILE]\n"
    "      hex text or a pasted dump to raw bytes; FORMAT is auto (default), hex, c,\n"
    "      python, nasm, objdump (-d), xxd, hexdump (-C) or gdb (x/xb); -v tells on\n"
    "      standard error which format was read. Any character the format does not\n"
    "      explain is an error at FILE:LINE:COLUMN, and then no byte is written\n"
    "  asm [--style 1|2|3] [-n N] [-u] [--each] [--mask] [--address HEX] [--short]\n"
    "      [--variant N] [FILE]\n"
    "      assembly lines to hex text; rejected lines go to standard error as\n"
    "      FILE:LINE:COLUMN: error: MESSAGE. --each writes one line per input line\n"
    "      (with --mask, the mask of determined bits after \" | \"); --address sets the\n"
    "      address of every line (default 400000), --short allows the short forms,\n"
    "      --variant N takes the N-th fitting form instead of the first\n"
    "  asm --program [--org HEX] [--listing] [FILE]\n"
    "      a program: labels (name:), $ for the line's address, db/dw/dd data,\n"
    "      consecutive addresses from --org (default 0), jumps short where they reach;\n"
    "      --listing writes ADDRESS  BYTES  SOURCE for every line\n"
    "  asm --from-listing [--keep-size] [FILE]\n"
    "      a listing of any method (ADDRESS BYTES TEXT): each text assembled at its\n"
    "      line's address; --keep-size pads shorter code with NOPs to the old length\n"
    "      and reports longer code\n"
    "  asm ... [--shortest] [--avoid HEXLIST] [--format F] [-o OUT]\n"
    "      --shortest takes the shortest encoding of each line, --avoid (e.g. 00,0a,0d)\n"
    "      the shortest without those bytes, or reports the line\n"
    "  strip [-k|--count N] [FILE]\n"
    "      cut N characters (default 32) from the front of every listing line\n"
    "\n"
    "  COMMAND --help\n"
    "      the usage of that command\n"
    "\n"
    "Methods: 1 the engine component, 2 diStorm, 3 the libdasm layer (default 1); only\n"
    "method 1 uses the initial offset.\n"
    "Styles: 1 \"\\x80\\xff\", 2 80ff, 3 \"80 ff \" (default 1); 16 bytes per line.\n"
    "Formats: escaped, packed, spaced (the styles 1 to 3), c, python, nasm, raw (the bytes\n"
    "themselves; to a terminal only with -o) and pattern (\"8B ?? 04\").\n"
    "HEX values may carry 0x.\n"
    "Texts use \"\\n\" line breaks, hex text one after its last line too; --crlf writes\n"
    "\"\\r\\n\" instead.\n"
    "Exit status: 0 success, 1 a conversion or file operation failed or a source line was\n"
    "rejected, 2 usage error.\n";

struct OptionSpec {
    char shortName;       // 0 when there is none
    const char* longName; // without the dashes
    bool takesValue;
};

struct CommandSpec {
    const char* name;
    std::initializer_list<OptionSpec> options;
    int minFiles;
    int maxFiles;
};

const OptionSpec OptMethod{'m', "method", true};
const OptionSpec OptCodeOnly{'c', "code-only", false};
const OptionSpec OptInitial{'a', "initial-offset", true};
const OptionSpec OptStart{'s', "start", true};
const OptionSpec OptStyle{0, "style", true};
const OptionSpec OptPerLine{'n', "bytes-per-line", true};
const OptionSpec OptUpper{'u', "upper", false};
const OptionSpec OptOutput{'o', "output", true};
const OptionSpec OptCrlf{0, "crlf", false};
const OptionSpec OptEach{0, "each", false};
const OptionSpec OptMask{0, "mask", false};
const OptionSpec OptAddress{0, "address", true};
const OptionSpec OptShort{0, "short", false};
const OptionSpec OptVariant{0, "variant", true};
const OptionSpec OptCount{'k', "count", true};
const OptionSpec OptFormat{0, "format", true};
const OptionSpec OptProgram{0, "program", false};
const OptionSpec OptOrg{0, "org", true};
const OptionSpec OptShortest{0, "shortest", false};
const OptionSpec OptAvoid{0, "avoid", true};
const OptionSpec OptListing{0, "listing", false};
const OptionSpec OptFromListing{0, "from-listing", false};
const OptionSpec OptKeepSize{0, "keep-size", false};
const OptionSpec OptFrom{0, "from", true};
const OptionSpec OptVerbose{'v', "verbose", false};

const CommandSpec Commands[] = {
    {"disasm", {OptMethod, OptCodeOnly, OptInitial, OptCrlf}, 0, 1},
    {"open", {OptStart, OptMethod, OptCodeOnly, OptInitial, OptCrlf}, 1, 1},
    {"hex", {OptStyle, OptFormat, OptPerLine, OptUpper, OptOutput, OptCrlf}, 0, 1},
    {"unhex", {OptFrom, OptVerbose, OptOutput}, 0, 1},
    {"asm",
     {OptStyle, OptFormat, OptPerLine, OptUpper, OptEach, OptMask, OptAddress, OptShort, OptVariant,
      OptProgram, OptOrg, OptShortest, OptAvoid, OptListing, OptFromListing, OptKeepSize, OptOutput,
      OptCrlf},
     0,
     1},
    {"strip", {OptCount, OptCrlf}, 0, 1},
};

// The usage of one command: its lines of UsageText and the notes at its end.
std::string CommandUsage(std::string_view command) {
    const std::string_view text = UsageText;
    const std::string prefix = "  " + std::string(command) + " ";
    std::string usage = "usage:\n";
    bool inBlock = false;
    for (size_t start = 0; start < text.size();) {
        const size_t end = text.find('\n', start) + 1;
        const std::string_view line = text.substr(start, end - start);
        start = end;
        if (line.starts_with("  ") && line[2] != ' ')
            inBlock = line.starts_with(prefix);
        else if (!line.starts_with("      "))
            inBlock = false;
        if (inBlock)
            usage.append(line.starts_with(prefix) ? "  vexmora-cli " + std::string(line.substr(2))
                                                  : std::string(line));
    }
    return usage.append(text.substr(text.rfind("\n\n") + 1));
}

// Whether the arguments after the command ask for its usage.
bool AsksForHelp(const std::vector<std::string>& args) {
    for (size_t i = 1; i < args.size() && args[i] != "--"; ++i)
        if (args[i] == "--help" || args[i] == "-h")
            return true;
    return false;
}

// What --style or --format asked for: a style of hex text, or a format to paste.
struct OutputFormat {
    int style = HexStyleEscaped;
    std::optional<PasteFormat> paste;
    int perLine = 16;
    bool upper = false;
};

struct Invocation {
    const CommandSpec* command = nullptr;
    std::vector<std::pair<std::string, std::string>> values; // long name, value
    std::vector<std::string> files;

    const std::string* Find(const char* longName) const {
        for (const auto& [name, value] : values)
            if (name == longName)
                return &value;
        return nullptr;
    }
    bool Has(const char* longName) const { return Find(longName) != nullptr; }
};

class Cli {
public:
    Cli(std::FILE* in, std::FILE* out, std::FILE* err) : in_(in), out_(out), err_(err) {}

    int Run(const std::vector<std::string>& args);

private:
    int Fail(int status, const std::string& message) {
        std::fprintf(err_, "vexmora-cli: %s\n", message.c_str());
        return status;
    }
    std::optional<std::string> ParseArgs(const std::vector<std::string>& args, Invocation& inv);
    bool ReadInput(const std::string& path, std::string& data, int& status);
    bool ReadHexOption(const Invocation& inv, const char* name, uint32_t& value, int& status);
    bool ReadIntOption(const Invocation& inv, const char* name, int low, int high, int& value,
                       int& status);
    void Write(std::string_view text);
    int Finish();
    void WarnIfInitialOffsetUnused(const Invocation& inv, int method);
    bool ReadFormat(const Invocation& inv, OutputFormat& format, int& status);
    bool ReadChoice(const Invocation& inv, EncodingChoice& choice, int& status);
    int Output(const Invocation& inv, const OutputFormat& format, const uint8_t* bytes,
               const uint8_t* mask, size_t count);
    int AsmProgram(const Invocation& inv, const OutputFormat& format, const EncodingChoice& choice);

    int Disasm(const Invocation& inv);
    int Open(const Invocation& inv);
    int Hex(const Invocation& inv);
    int Unhex(const Invocation& inv);
    int Asm(const Invocation& inv);
    int Strip(const Invocation& inv);
    int Listing(const uint8_t* bytes, size_t count, int method, bool codeOnly, uint32_t initial);
    int ReadingFailed(const std::string& path, const TextError& error);

    std::FILE* in_;
    std::FILE* out_;
    std::FILE* err_;
    bool crlf_ = false;
    std::string lineBuffer_;
    CDisasmFactory factory_;
};

std::optional<std::string> Cli::ParseArgs(const std::vector<std::string>& args, Invocation& inv) {
    for (const CommandSpec& c : Commands)
        if (args[0] == c.name)
            inv.command = &c;
    if (!inv.command)
        return "unknown command '" + args[0] + "'";

    bool onlyFiles = false;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (onlyFiles || arg == "-" || arg.empty() || arg[0] != '-') {
            inv.files.push_back(arg);
            continue;
        }
        if (arg == "--") {
            onlyFiles = true;
            continue;
        }
        const bool isLong = arg.compare(0, 2, "--") == 0;
        std::string name = isLong ? arg.substr(2) : arg.substr(1, 1);
        std::optional<std::string> inlineValue;
        if (isLong) {
            if (const size_t eq = name.find('='); eq != std::string::npos) {
                inlineValue = name.substr(eq + 1);
                name.erase(eq);
            }
        } else if (arg.size() > 2) {
            inlineValue = arg.substr(2);
        }
        const OptionSpec* spec = nullptr;
        for (const OptionSpec& o : inv.command->options)
            if (isLong ? name == o.longName : (o.shortName != 0 && name[0] == o.shortName))
                spec = &o;
        if (!spec)
            return "unknown option '" + arg + "' for " + inv.command->name;
        std::string value;
        if (spec->takesValue) {
            if (inlineValue) {
                value = *inlineValue;
            } else if (i + 1 < args.size()) {
                value = args[++i];
            } else {
                return "option '" + arg + "' needs a value";
            }
        } else if (inlineValue) {
            return "option '" + arg + "' takes no value";
        }
        inv.values.emplace_back(spec->longName, value);
    }
    const int files = static_cast<int>(inv.files.size());
    if (files < inv.command->minFiles)
        return std::string(inv.command->name) + " needs a FILE";
    if (files > inv.command->maxFiles)
        return std::string("too many files for ") + inv.command->name;
    return std::nullopt;
}

bool Cli::ReadInput(const std::string& path, std::string& data, int& status) {
    int error = 0;
    if (path == "-" && in_ != stdin) {
        // In-process callers (the tests) hand their own standard input.
        error = ReadWholeStream(in_, data);
    } else {
        error = ReadWholeFile(path, data);
    }
    if (error != 0) {
        const std::string name = path == "-" ? "standard input" : path;
        status = Fail(ExitFailed, "cannot read " + name + ": " + std::strerror(error));
        return false;
    }
    return true;
}

bool Cli::ReadHexOption(const Invocation& inv, const char* name, uint32_t& value, int& status) {
    const std::string* text = inv.Find(name);
    if (!text)
        return true;
    // An optional 0x, as scripts and other tools write addresses.
    std::string_view rest = TrimSource(*text);
    if (rest.size() > 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X'))
        rest.remove_prefix(2);
    std::string digits(rest);
    try {
        value = factory_.HexToLong(digits);
        return true;
    } catch (const HexDigitError&) {
        status = Fail(ExitUsage, "--" + std::string(name) + " takes a hexadecimal number, not '" +
                                     *text + "'");
        return false;
    }
}

bool Cli::ReadIntOption(const Invocation& inv, const char* name, int low, int high, int& value,
                        int& status) {
    const std::string* text = inv.Find(name);
    if (!text)
        return true;
    char* end = nullptr;
    errno = 0;
    const long parsed = std::strtol(text->c_str(), &end, 10);
    if (text->empty() || *end != '\0' || errno != 0 || parsed < low || parsed > high) {
        status = Fail(ExitUsage, "--" + std::string(name) + " takes a number from " +
                                     std::to_string(low) + " to " + std::to_string(high) +
                                     ", not '" + *text + "'");
        return false;
    }
    value = static_cast<int>(parsed);
    return true;
}

void Cli::Write(std::string_view text) {
    if (crlf_) {
        std::fwrite(text.data(), 1, text.size(), out_);
        return;
    }
    // The service's texts break lines with "\r\n"; scripts want "\n".
    lineBuffer_.resize(text.size());
    char* w = lineBuffer_.data();
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end) {
        const char* cr =
            static_cast<const char*>(std::memchr(p, '\r', static_cast<size_t>(end - p)));
        const char* stop = cr ? cr : end;
        std::memcpy(w, p, static_cast<size_t>(stop - p));
        w += stop - p;
        p = stop;
        if (cr) {
            if (cr + 1 < end && cr[1] == '\n')
                ++p; // drop the carriage return of a line break
            else
                *w++ = *p++;
        }
    }
    std::fwrite(lineBuffer_.data(), 1, static_cast<size_t>(w - lineBuffer_.data()), out_);
}

int Cli::Finish() {
    if (std::fflush(out_) != 0 || std::ferror(out_))
        return Fail(ExitFailed, std::string("cannot write the output: ") + std::strerror(errno));
    return ExitOk;
}

// Methods 2 and 3 list from address 0 whatever -a says; a silent no would look like a yes.
void Cli::WarnIfInitialOffsetUnused(const Invocation& inv, int method) {
    if (method != MethodEngine && inv.Has("initial-offset"))
        std::fprintf(err_,
                     "vexmora-cli: warning: --initial-offset is used by method 1 only; method %d "
                     "ignores it\n",
                     method);
}

// Every method streams: the listing goes out piece by piece and never sits in memory whole.
int Cli::Listing(const uint8_t* bytes, size_t count, int method, bool codeOnly, uint32_t initial) {
    std::string why;
    if (!ListBytes(
            method, bytes, count, codeOnly, initial,
            [this](std::string_view lines) { Write(lines); }, &why)) {
        if (method == MethodDistorm)
            return Fail(ExitFailed, why);
        return Fail(ExitFailed, "disassembly method " + std::to_string(method) + " failed" +
                                    (why.empty() ? "" : ": " + why));
    }
    return Finish();
}

bool Cli::ReadFormat(const Invocation& inv, OutputFormat& format, int& status) {
    if (!ReadIntOption(inv, "style", 1, 3, format.style, status) ||
        !ReadIntOption(inv, "bytes-per-line", 1, 1 << 20, format.perLine, status))
        return false;
    format.upper = inv.Has("upper");
    const std::string* name = inv.Find("format");
    if (!name)
        return true;
    if (inv.Has("style")) {
        status = Fail(ExitUsage, "--style and --format exclude each other");
        return false;
    }
    static constexpr const char* Styles[] = {"escaped", "packed", "spaced"};
    for (int style = 1; style <= 3; ++style)
        if (*name == Styles[style - 1]) {
            format.style = style;
            return true;
        }
    format.paste = PasteFormatByName(*name);
    if (!format.paste) {
        status = Fail(ExitUsage, "--format takes escaped, packed, spaced, c, python, nasm, raw or "
                                 "pattern, not '" +
                                     *name + "'");
        return false;
    }
    if (*format.paste == PasteFormat::Raw && !inv.Has("output") && ::isatty(::fileno(out_))) {
        status = Fail(ExitUsage, "raw bytes go to a terminal only with -o");
        return false;
    }
    return true;
}

bool Cli::ReadChoice(const Invocation& inv, EncodingChoice& choice, int& status) {
    choice.shortest = inv.Has("shortest");
    if (const std::string* list = inv.Find("avoid")) {
        std::string bad;
        if (!ParseByteList(*list, choice.avoid, &bad)) {
            status = Fail(ExitUsage,
                          "--avoid takes hexadecimal bytes such as 00,0a,0d, not '" + bad + "'");
            return false;
        }
    }
    if (choice.Active() && (inv.Has("variant") || inv.Has("short"))) {
        status = Fail(ExitUsage, "--shortest and --avoid choose the form: no --variant or --short");
        return false;
    }
    return true;
}

// Ends a non-empty hex text with a line break, as a text for a terminal or a file should end.
// The service's hex text has none after a last line shorter than the others (the window's
// Opcode box shows it so).
void EndWithLineBreak(std::string& text, std::string_view lineBreak) {
    if (!text.empty() && text.back() != '\n')
        text.append(lineBreak);
}

// Writes the bytes in the asked format to standard output, or with -o to a file.
int Cli::Output(const Invocation& inv, const OutputFormat& format, const uint8_t* bytes,
                const uint8_t* mask, size_t count) {
    std::string text;
    if (format.paste)
        AppendPasteText(bytes, mask, count, static_cast<size_t>(format.perLine), *format.paste,
                        format.upper, crlf_ ? "\r\n" : "\n", text);
    else {
        AppendHexText(bytes, count, static_cast<size_t>(format.perLine), format.style, format.upper,
                      crlf_ ? "\r\n" : "\n", text);
        EndWithLineBreak(text, crlf_ ? "\r\n" : "\n");
    }
    if (const std::string* path = inv.Find("output")) {
        if (const int error = WriteFileReplacing(*path, text.data(), text.size()))
            return Fail(ExitFailed, "cannot write " + *path + ": " + std::strerror(error));
        return ExitOk;
    }
    std::fwrite(text.data(), 1, text.size(), out_);
    return Finish();
}

int Cli::AsmProgram(const Invocation& inv, const OutputFormat& format,
                    const EncodingChoice& choice) {
    int status = ExitOk;
    ProgramOptions options;
    options.choice = choice;
    if (!ReadHexOption(inv, "org", options.origin, status))
        return status;
    if (inv.Has("each") || inv.Has("address") || inv.Has("variant") || inv.Has("short"))
        return Fail(ExitUsage, "--program takes --org, --shortest and --avoid; not --each, "
                               "--address, --variant or --short");
    const std::string path = inv.files.empty() ? "-" : inv.files[0];
    std::string input;
    if (!ReadInput(path, input, status))
        return status;
    const std::string name = path == "-" ? "<stdin>" : path;
    ProgramResult result;
    if (!AssembleProgram(input, options, result)) {
        for (const ProgramError& e : result.errors)
            std::fprintf(err_, "%s:%d:%d: error: %s\n", name.c_str(), e.line, e.column,
                         e.message.c_str());
        std::fflush(err_);
        return ExitFailed;
    }
    if (!inv.Has("listing"))
        return Output(inv, format, result.bytes.data(), result.mask.data(), result.bytes.size());

    // ADDRESS  BYTES  SOURCE, ten bytes to a line; longer code goes on below its line.
    constexpr uint32_t PerRow = 10;
    std::string text;
    char head[16];
    const char* lineBreak = crlf_ ? "\r\n" : "\n";
    for (const ProgramLine& line : result.lines) {
        for (uint32_t done = 0; done == 0 || done < line.codeLength; done += PerRow) {
            std::snprintf(head, sizeof head, "%08X  ", line.address + done);
            text += head;
            const uint32_t n = std::min(PerRow, line.codeLength - done);
            std::string bytes;
            AppendPasteText(result.bytes.data() + line.codeOffset + done,
                            result.mask.data() + line.codeOffset + done, n, PerRow,
                            PasteFormat::Pattern, true, "", bytes);
            bytes.erase(std::remove(bytes.begin(), bytes.end(), ' '), bytes.end());
            if (done + n < line.codeLength)
                bytes += '-';
            text += bytes;
            if (done == 0) {
                text.append(2 * PerRow + 3 - bytes.size(), ' ');
                text.append(input, line.textOffset, line.textLength);
            }
            while (!text.empty() && text.back() == ' ')
                text.pop_back();
            text += lineBreak;
        }
        if (text.size() >= (1 << 16)) {
            std::fwrite(text.data(), 1, text.size(), out_);
            text.clear();
        }
    }
    std::fwrite(text.data(), 1, text.size(), out_);
    return Finish();
}

int Cli::Disasm(const Invocation& inv) {
    int status = ExitOk;
    int method = MethodEngine;
    uint32_t initial = 0;
    if (!ReadIntOption(inv, "method", 1, 3, method, status) ||
        !ReadHexOption(inv, "initial-offset", initial, status))
        return status;
    WarnIfInitialOffsetUnused(inv, method);
    std::string input;
    if (!ReadInput(inv.files.empty() ? "-" : inv.files[0], input, status))
        return status;
    DumpReading reading = ReadDump(input, DumpFormat::Hex);
    input = {}; // the text is read: give its memory back before the listing
    if (reading.error)
        return ReadingFailed(inv.files.empty() ? "-" : inv.files[0], *reading.error);
    return Listing(reading.bytes.data(), reading.bytes.size(), method, inv.Has("code-only"),
                   initial);
}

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

int Cli::Hex(const Invocation& inv) {
    int status = ExitOk;
    OutputFormat format;
    if (!ReadFormat(inv, format, status))
        return status;
    const std::string path = inv.files.empty() ? "-" : inv.files[0];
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
    std::FILE* file = path == "-" ? in_ : std::fopen(path.c_str(), "rb");
    if (!file)
        return Fail(ExitFailed, "cannot read " + path + ": " + std::strerror(errno));
    // Streamed in whole lines, which keeps the text identical to one pass over all bytes and
    // never holds more than a piece of a large file.
    const size_t piece = static_cast<size_t>(perLine) * (1 + 65536 / static_cast<size_t>(perLine));
    std::unique_ptr<uint8_t[]> bytes(new uint8_t[piece]);
    std::string text;
    size_t got;
    bool ended = true; // by a line break, or nothing written
    while ((got = std::fread(bytes.get(), 1, piece, file)) > 0) {
        text.clear();
        AppendHexText(bytes.get(), got, static_cast<size_t>(perLine), style, inv.Has("upper"),
                      crlf_ ? "\r\n" : "\n", text);
        std::fwrite(text.data(), 1, text.size(), out_);
        ended = text.back() == '\n';
    }
    if (!ended)
        std::fputs(crlf_ ? "\r\n" : "\n", out_);
    const bool readFailed = std::ferror(file) != 0;
    const int error = errno;
    if (file != in_)
        std::fclose(file);
    if (readFailed)
        return Fail(ExitFailed, "cannot read " + path + ": " + std::strerror(error));
    return Finish();
}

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
    const std::string path = inv.files.empty() ? "-" : inv.files[0];
    std::string input;
    if (!ReadInput(path, input, status))
        return status;
    // The whole text is read before any byte is written, to a file or to standard output alike:
    // a text with anything the format does not explain writes nothing.
    const DumpReading reading = ReadDump(input, from);
    if (inv.Has("verbose"))
        std::fprintf(err_, "vexmora-cli: read as %s\n",
                     std::string(DumpFormatName(reading.format)).c_str());
    if (reading.error)
        return ReadingFailed(path, *reading.error);
    const auto* bytes = reinterpret_cast<const char*>(reading.bytes.data());
    if (const std::string* output = inv.Find("output")) {
        if (const int error = WriteFileReplacing(*output, bytes, reading.bytes.size()))
            return Fail(ExitFailed, "cannot write " + *output + ": " + std::strerror(error));
        return ExitOk;
    }
    std::fwrite(bytes, 1, reading.bytes.size(), out_);
    return Finish();
}

// Appends bytes as upper-case hex pairs separated by single spaces.
void AppendSpacedHex(std::span<const uint8_t> bytes, std::string& out) {
    static constexpr char Digits[] = "0123456789ABCDEF";
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i > 0)
            out.push_back(' ');
        out.push_back(Digits[bytes[i] >> 4]);
        out.push_back(Digits[bytes[i] & 15]);
    }
}

int Cli::Asm(const Invocation& inv) {
    int status = ExitOk;
    int variant = 0;
    uint32_t address = 0x400000;
    OutputFormat format;
    EncodingChoice choice;
    if (!ReadFormat(inv, format, status) || !ReadChoice(inv, choice, status))
        return status;
    if (inv.Has("program"))
        return AsmProgram(inv, format, choice);
    if (inv.Has("org") || inv.Has("listing"))
        return Fail(ExitUsage, "--org and --listing need --program");
    const bool fromListing = inv.Has("from-listing");
    if (inv.Has("keep-size") && !fromListing)
        return Fail(ExitUsage, "--keep-size needs --from-listing");
    if (fromListing && inv.Has("address"))
        return Fail(ExitUsage, "--from-listing takes each line's own address; not --address");
    if (!ReadHexOption(inv, "address", address, status) ||
        !ReadIntOption(inv, "variant", 0, INT_MAX, variant, status))
        return status;
    const bool each = inv.Has("each");
    const bool mask = inv.Has("mask");
    if (mask && !each)
        return Fail(ExitUsage, "--mask needs --each");
    const uint32_t compactFlags = inv.Has("short") ? CompactDisplacement | CompactImmediate : 0;
    const std::string path = inv.files.empty() ? "-" : inv.files[0];
    std::string input;
    if (!ReadInput(path, input, status))
        return status;
    const std::string name = path == "-" ? "<stdin>" : path;
    const char* lineBreak = crlf_ ? "\r\n" : "\n";

    // Lines end at "\n", with or without a "\r" before it, as in the files scripts write. The
    // window's splitting (trim the whole text, cut at "\r\n" only) would misnumber lines here.
    const LineAssemblyOptions options{
        .address = address, .compactFlags = compactFlags, .skipMatches = variant, .choice = choice};
    std::vector<uint8_t> code;
    std::vector<uint8_t> codeMask; // only Output reads it
    const bool keepMask = format.paste || inv.Has("output");
    std::string lines; // --each output, written in pieces
    const auto onLine = [&](const AssembledLine& line) {
        if (line.Rejected()) {
            std::fprintf(err_, "%s:%d:%d: error: %.*s\n", name.c_str(), line.lineNumber,
                         line.column, static_cast<int>(line.message.size()), line.message.data());
            if (each)
                lines.append("error: column ")
                    .append(std::to_string(line.column))
                    .append(": ")
                    .append(line.message);
        } else if (each) {
            AppendSpacedHex(line.bytes, lines);
            if (mask) {
                lines.append(" | ");
                AppendSpacedHex(line.mask, lines);
            }
        } else {
            code.insert(code.end(), line.bytes.begin(), line.bytes.end());
            if (keepMask)
                codeMask.insert(codeMask.end(), line.mask.begin(), line.mask.end());
        }
        if (each) {
            lines.append(lineBreak);
            if (lines.size() >= (1 << 16)) {
                std::fwrite(lines.data(), 1, lines.size(), out_);
                lines.clear();
            }
        }
    };
    const int rejected =
        fromListing ? AssembleListingLines(SplitListingLines(input, LineBreaks::Lf), options,
                                           inv.Has("keep-size"), onLine)
                    : AssembleSourceLines(SplitSourceLines(input, LineBreaks::Lf), options, onLine);
    if (each) {
        std::fwrite(lines.data(), 1, lines.size(), out_);
        status = Finish();
    } else if (keepMask) {
        status = Output(inv, format, code.data(), codeMask.data(), code.size());
    } else {
        std::string text = factory_.FormatHexBytes(code.data(), static_cast<int>(code.size()),
                                                   format.perLine, format.style, format.upper);
        EndWithLineBreak(text, "\r\n");
        Write(text);
        status = Finish();
    }
    return status == ExitOk && rejected > 0 ? ExitFailed : status;
}

int Cli::Strip(const Invocation& inv) {
    int status = ExitOk;
    int count = 32;
    if (!ReadIntOption(inv, "count", 0, INT_MAX, count, status))
        return status;
    std::string input;
    if (!ReadInput(inv.files.empty() ? "-" : inv.files[0], input, status))
        return status;
    // The window's box holds its lines with "\r\n" between them; a file here may use "\n".
    // Turned into the box's form, the text is cut exactly as the window would cut it.
    const std::string_view data = input;
    std::string text;
    text.reserve(data.size() + data.size() / 16);
    for (size_t i = 0; i < data.size(); ++i) {
        if (data[i] == '\n' && (i == 0 || data[i - 1] != '\r'))
            text.push_back('\r');
        text.push_back(data[i]);
    }
    Write(StripColumns(text, count));
    return Finish();
}

int Cli::Run(const std::vector<std::string>& args) {
    if (args.empty())
        return Fail(ExitUsage, "no command given (try --help)");
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        std::fputs(UsageText, out_);
        return Finish();
    }
    for (const CommandSpec& c : Commands)
        if (args[0] == c.name && AsksForHelp(args)) {
            std::fputs(CommandUsage(c.name).c_str(), out_);
            return Finish();
        }
    Invocation inv;
    if (auto error = ParseArgs(args, inv)) {
        std::fprintf(err_, "vexmora-cli: %s\n%s", error->c_str(), UsageText);
        return ExitUsage;
    }
    crlf_ = inv.Has("crlf");
    try {
        const std::string_view name = inv.command->name;
        if (name == "disasm")
            return Disasm(inv);
        if (name == "open")
            return Open(inv);
        if (name == "hex")
            return Hex(inv);
        if (name == "asm")
            return Asm(inv);
        if (name == "strip")
            return Strip(inv);
        return Unhex(inv);
    } catch (const HexDigitError&) {
        return Fail(ExitFailed, "Bad digit in Hex value string");
    } catch (const std::bad_alloc&) {
        return Fail(ExitFailed, "out of memory");
    }
}

} // namespace

int RunCli(const std::vector<std::string>& args, std::FILE* in, std::FILE* out, std::FILE* err) {
    return Cli(in, out, err).Run(args);
}
