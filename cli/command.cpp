// What the commands share: parsing the arguments, reading options and inputs, writing outputs.
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

#include "command.h"
#include "disassembly.h"
#include "hex_text.h"
#include "source_lines.h"

namespace vexmora {

// args[0] is skipped as the command's name. Words that do not start with '-', plus "-" and empty
// words, are files. Everything after "--" is a file too. A long option may carry "=VALUE", and a
// short one takes the rest of its word: "-k8" gives count "8". "-cu" is read as -c with the value
// "u", so it fails as taking no value.
std::optional<std::string> ParseArgs(const std::vector<std::string>& args, const Command& command,
                                     Invocation& inv) {
    inv.command = &command;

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
        // There is no break, so the last matching spec wins. A short option is matched on the
        // first character of its name only.
        for (const OptionSpec& o : inv.command->options)
            if (isLong ? name == o.longName : (o.shortName != 0 && name[0] == o.shortName))
                spec = &o;
        if (!spec)
            return "unknown option '" + arg + "' for " + inv.command->name;
        std::string value;
        if (spec->value) {
            if (inlineValue) {
                value = *inlineValue;
            } else if (i + 1 < args.size()) {
                // The next word is taken even if it starts with '-': "-o -x" writes to a file
                // named "-x".
                value = args[++i];
            } else {
                return "option '" + arg + "' needs a value";
            }
        } else if (inlineValue) {
            return "option '" + arg + "' takes no value";
        }
        // Values are stored under the long name whatever form was typed, so Find("output") also
        // sees -o. Repeats append, Find returns the first, and ExpressionSource reads every -e.
        inv.values.emplace_back(spec->longName, value);
    }
    // The file count is checked only after every option has been consumed, since an option's value
    // can be a separate word.
    const int files = static_cast<int>(inv.files.size());
    if (files < inv.command->minFiles)
        return std::string(inv.command->name) + " needs a FILE";
    if (files > inv.command->maxFiles)
        return std::string("too many files for ") + inv.command->name;
    return std::nullopt;
}

int Cli::Fail(int status, const std::string& message) {
    std::fprintf(err_, "vexmora-cli: %s\n", message.c_str());
    // One line says what is wrong; the whole usage would bury it.
    if (status == ExitUsage)
        std::fprintf(err_, "Try 'vexmora-cli %s--help'\n",
                     command_ ? (std::string(command_->name) + " ").c_str() : "");
    return status;
}

int Cli::Finish() {
    // Write returns nothing, so ferror here also catches earlier failed writes, not just the
    // flush.
    if (std::fflush(out_) != 0 || std::ferror(out_))
        return Fail(ExitFailed, std::string("cannot write the output: ") + std::strerror(errno));
    return ExitOk;
}

bool Cli::ReadInput(const std::string& path, std::string& data, int& status) {
    // "-" reads the standard input handed to the Cli, through InputOptions.
    if (const int error = ReadWholeFile(path, data, InputOptions()); error != 0) {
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
    // The prefix is dropped only when a digit follows, so "0x" alone is passed on as it stands.
    if (rest.size() > 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X'))
        rest.remove_prefix(2);
    std::string digits(rest);
    // The reading wraps at 32 bits, as the window's boxes do; an option is refused instead, so a
    // digit too many never stands for another address. Leading zeros count for nothing.
    const size_t significant =
        digits.size() - std::min(digits.find_first_not_of('0'), digits.size());
    const std::string option = "--" + std::string(name);
    if (digits.empty()) {
        status = Fail(ExitUsage, option + " takes a hexadecimal number, not '" + *text + "'");
        return false;
    }
    try {
        // A bad digit is reported before an over-long number, because the parse runs first.
        value = factory_.HexToLong(digits);
    } catch (const HexDigitError&) {
        status = Fail(ExitUsage, option + " takes a hexadecimal number, not '" + *text + "'");
        return false;
    }
    if (significant > 8) {
        status =
            Fail(ExitUsage, option + " takes a number of at most 32 bits, not '" + *text + "'");
        return false;
    }
    return true;
}

bool Cli::ReadAddressOption(const Invocation& inv, const char* name, int bits, uint64_t& value,
                            int& status) {
    // Other modes go through the 32-bit reader. Starting `low` from `value` keeps the default when
    // the option is absent, though a default above 32 bits is cut to its low 32.
    if (bits != 64) {
        uint32_t low = static_cast<uint32_t>(value); // kept when the option is absent
        if (!ReadHexOption(inv, name, low, status))
            return false;
        value = low;
        return true;
    }
    const std::string* text = inv.Find(name);
    if (!text)
        return true;
    // Read as the 32-bit reading reads: blanks around it, an optional 0x, leading zeros that
    // count for nothing.
    std::string_view digits = TrimSource(*text);
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
        digits.remove_prefix(2);
    // One zero is always kept, so "0x0000" reads as "0" and "0x00000000004010a0" as "4010a0".
    while (digits.size() > 1 && digits[0] == '0')
        digits.remove_prefix(1);
    if (!ParseHexNumber(digits, value)) {
        status = Fail(ExitUsage, "--" + std::string(name) +
                                     " takes a hexadecimal number of at most 64 bits, not '" +
                                     *text + "'");
        return false;
    }
    return true;
}

bool Cli::ReadIntOption(const Invocation& inv, const char* name, int low, int high, int& value,
                        int& status) {
    const std::string* text = inv.Find(name);
    if (!text)
        return true;
    char* end = nullptr;
    errno = 0;
    const long parsed = std::strtol(text->c_str(), &end, 10);
    // The empty check is needed because strtol on "" leaves end at the start, where *end is
    // already '\0'. errno catches values past a long. Example: --method 4 falls outside 1..3.
    if (text->empty() || *end != '\0' || errno != 0 || parsed < low || parsed > high) {
        status = Fail(ExitUsage, "--" + std::string(name) + " takes a number from " +
                                     std::to_string(low) + " to " + std::to_string(high) +
                                     ", not '" + *text + "'");
        return false;
    }
    value = static_cast<int>(parsed);
    return true;
}

bool Cli::ReadFormat(const Invocation& inv, OutputFormat& format, int& status) {
    // Style and line width are read first. --format then replaces the style, or leaves it and sets
    // a paste format.
    if (!ReadIntOption(inv, "style", 1, 3, format.style, status) ||
        !ReadIntOption(inv, "bytes-per-line", 1, 1 << 20, format.perLine, status))
        return false;
    format.upper = inv.Has("upper");
    const std::string* name = inv.Find("format");
    if (!name)
        return true;
    // The conflict matters only when --format is present; --style alone is read above.
    if (inv.Has("style")) {
        status = Fail(ExitUsage, "--style and --format exclude each other");
        return false;
    }
    static constexpr const char* Styles[] = {"escaped", "packed", "spaced"};
    // The names map to styles 1 to 3 by their position in Styles.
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
    // Raw bytes are refused only when standard output is a terminal and no -o is given; a pipe or
    // file takes them.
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
    // Checked after the --avoid list is parsed, so a malformed list is reported first.
    if (choice.Active() && (inv.Has("variant") || inv.Has("short"))) {
        status = Fail(ExitUsage, "--shortest and --avoid choose the form: no --variant or --short");
        return false;
    }
    return true;
}

bool Cli::ReadSecondsOption(const Invocation& inv, const char* name, double& value, int& status) {
    const std::string* text = inv.Find(name);
    if (!text)
        return true;
    char* end = nullptr;
    const double parsed = std::strtod(text->c_str(), &end);
    // strtod accepts "" with end at the start, hence the empty check. IsEngineTimeLimit decides
    // the allowed range.
    if (text->empty() || *end != '\0' || !IsEngineTimeLimit(parsed)) {
        status = Fail(ExitUsage, "--" + std::string(name) +
                                     " takes a number of seconds above 0 (up to 1000000), not '" +
                                     *text + "'");
        return false;
    }
    value = parsed;
    return true;
}

bool Cli::ReadBits(const Invocation& inv, int& bits, int& status) {
    const std::string* text = inv.Find("bits");
    if (!text)
        return true;
    if (*text != "32" && *text != "64") {
        status = Fail(ExitUsage, "--bits takes 32 or 64, not '" + *text + "'");
        return false;
    }
    bits = *text == "64" ? 64 : 32;
    return true;
}

// Methods 2 and 3 run in this process, without a time limit; a silent no would look like a yes.
void Cli::WarnIfEngineOptionsUnused(const Invocation& inv, int method) {
    // Only the option's presence matters here; its value has already been checked, so a malformed
    // --timeout is still a usage error under methods 2 and 3.
    if (method != MethodEngine && inv.Has("timeout"))
        std::fprintf(err_,
                     "vexmora-cli: warning: --timeout is used by method 1 only; method %d "
                     "ignores it\n",
                     method);
}

void Cli::WarnAll(const std::vector<std::string>& warnings) {
    for (const std::string& warning : warnings)
        std::fprintf(err_, "vexmora-cli: warning: %s\n", warning.c_str());
}

int Cli::MethodFailed(int method, const std::string& why) {
    // The reason is appended only when the method gave one.
    return Fail(ExitFailed, "disassembly method " + std::to_string(method) + " failed" +
                                (why.empty() ? "" : ": " + why));
}

// Every method streams: the listing goes out piece by piece and never sits in memory whole.
// The request's line breaks are the command line's.
int Cli::Listing(const uint8_t* bytes, size_t count, const ListingRequest& request) {
    // When the running command is compare, any call to Listing becomes a comparison of the methods
    // on the same bytes.
    if (command_ && command_->run == &Cli::Compare)
        return CompareListing(bytes, count, request);
    std::string why;
    ListingRequest asked = request;
    // The command line's line breaks override whatever the request carried.
    asked.breaks = breaks_;
    asked.scope = AddressScope::AllMethods;
    if (!ListBytes(
            bytes, count, asked, [this](std::string_view lines) { Write(lines); }, &why))
        return MethodFailed(request.method, why);
    return Finish();
}

namespace {

// Ends a non-empty hex text with a line break, as a text for a terminal or a file should end.
// The service's hex text has none after a last line shorter than the others (the window's
// Opcode box shows it so).
void EndWithLineBreak(std::string& text, std::string_view lineBreak) {
    // Checking for '\n' covers both "\n" and "\r\n" endings. An empty text stays empty.
    if (!text.empty() && text.back() != '\n')
        text.append(lineBreak);
}

} // namespace

// Writes the bytes in the asked format to standard output, or with -o to a file.
int Cli::Output(const Invocation& inv, const OutputFormat& format, const uint8_t* bytes,
                const uint8_t* mask, size_t count) {
    std::string text;
    // Paste formats are given the line break to use. Only plain hex text gets its missing last
    // break added here.
    if (format.paste)
        AppendPasteText(bytes, mask, count, static_cast<size_t>(format.perLine), *format.paste,
                        format.upper, LineBreakText(breaks_), text);
    else {
        AppendHexText(bytes, count, static_cast<size_t>(format.perLine), format.style, format.upper,
                      LineBreakText(breaks_), text);
        EndWithLineBreak(text, LineBreakText(breaks_));
    }
    return Deliver(inv, text);
}

int Cli::Deliver(const Invocation& inv, std::string_view text) {
    // With -o, standard output is untouched, so there is nothing for Finish to flush.
    if (const std::string* path = inv.Find("output")) {
        if (const int error = WriteFileReplacing(*path, text.data(), text.size()))
            return Fail(ExitFailed, "cannot write " + *path + ": " + std::strerror(error));
        return ExitOk;
    }
    Write(text);
    return Finish();
}

bool Cli::LoadExecutable(const std::string& path, LoadPart part, Executable& executable,
                         int& status) {
    // Load returns a nonzero error number on failure, which is reported through strerror.
    if (const int error = executable.Load(path, part)) {
        status = Fail(ExitFailed, "cannot read " + path + ": " + std::strerror(error));
        return false;
    }
    return true;
}

// Code listed in the other mode than the file's reads as other instructions; the user must know.
void Cli::WarnAboutMode(const std::string& path, const Executable& executable, uint64_t address,
                        int bits) {
    // Only the first case that applies warns. A 64-bit file listed as 64-bit, or a 32-bit one as
    // 32-bit, gets no warning.
    if (!executable.IsX86())
        std::fprintf(err_, "vexmora-cli: warning: %s holds code for %s; it is listed as x86 code\n",
                     path.c_str(), executable.Machine().c_str());
    else if (executable.Bits() == 64 && bits != 64)
        std::fprintf(err_,
                     "vexmora-cli: warning: %s is a 64-bit file; its code is shown as 32-bit "
                     "code%s\n",
                     path.c_str(), address > UINT32_MAX ? ", addresses by their low 32 bits" : "");
    else if (executable.Bits() == 32 && bits == 64)
        std::fprintf(err_,
                     "vexmora-cli: warning: %s is a 32-bit file; its code is shown as 64-bit "
                     "code\n",
                     path.c_str());
}

std::optional<std::pair<PlaceKind, std::string>>
OnePlace(const Invocation& inv, std::initializer_list<std::pair<const char*, PlaceKind>> kinds) {
    std::optional<std::pair<PlaceKind, std::string>> found;
    // Every given option is counted and found keeps the last one. Example: --at f --va 401000
    // counts two, so nothing is returned.
    int given = 0;
    for (const auto& [name, kind] : kinds)
        if (const std::string* value = inv.Find(name)) {
            found.emplace(kind, *value);
            ++given;
        }
    if (given != 1)
        return std::nullopt;
    return found;
}

} // namespace vexmora
