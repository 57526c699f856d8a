// What the commands of vexmora-cli share: the table row of a command, the parsed arguments, and
// the Cli object that runs one command with the readers of its options, inputs and outputs.
// Each command's handler lives in its own file (cmd_NAME.cpp); the table is in cli.cpp.
#pragma once

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli.h"
#include "disasm_factory.h"
#include "disassembly.h"
#include "dump_formats.h"
#include "encoding_choice.h"
#include "executable.h"
#include "file_io.h"
#include "line_breaks.h"
#include "paste_formats.h"

namespace vexmora {

struct OptionSpec {
    char shortName;       // 0 when there is none
    const char* longName; // without the dashes
    bool takesValue;
};

inline constexpr OptionSpec OptMethod{'m', "method", true};
inline constexpr OptionSpec OptCodeOnly{'c', "code-only", false};
inline constexpr OptionSpec OptInitial{'a', "initial-offset", true};
inline constexpr OptionSpec OptStart{'s', "start", true};
inline constexpr OptionSpec OptStyle{0, "style", true};
inline constexpr OptionSpec OptPerLine{'n', "bytes-per-line", true};
inline constexpr OptionSpec OptUpper{'u', "upper", false};
inline constexpr OptionSpec OptOutput{'o', "output", true};
inline constexpr OptionSpec OptCrlf{0, "crlf", false};
inline constexpr OptionSpec OptEach{0, "each", false};
inline constexpr OptionSpec OptMask{0, "mask", false};
inline constexpr OptionSpec OptAddress{0, "address", true};
inline constexpr OptionSpec OptShort{0, "short", false};
inline constexpr OptionSpec OptVariant{0, "variant", true};
inline constexpr OptionSpec OptCount{'k', "count", true};
inline constexpr OptionSpec OptFormat{0, "format", true};
inline constexpr OptionSpec OptProgram{0, "program", false};
inline constexpr OptionSpec OptOrg{0, "org", true};
inline constexpr OptionSpec OptShortest{0, "shortest", false};
inline constexpr OptionSpec OptFirstFit{0, "first-fit", false};
inline constexpr OptionSpec OptAvoid{0, "avoid", true};
inline constexpr OptionSpec OptListing{0, "listing", false};
inline constexpr OptionSpec OptFromListing{0, "from-listing", false};
inline constexpr OptionSpec OptKeepSize{0, "keep-size", false};
inline constexpr OptionSpec OptTimeout{0, "timeout", true};
inline constexpr OptionSpec OptSection{0, "section", true};
inline constexpr OptionSpec OptSymbol{0, "symbol", true};
inline constexpr OptionSpec OptVa{0, "va", true};
inline constexpr OptionSpec OptLength{0, "length", true};
inline constexpr OptionSpec OptSymbols{0, "symbols", false};
inline constexpr OptionSpec OptAt{0, "at", true};
inline constexpr OptionSpec OptOffset{0, "offset", true};
inline constexpr OptionSpec OptExpression{'e', "expression", true};
inline constexpr OptionSpec OptInPlace{0, "in-place", false};
inline constexpr OptionSpec OptDryRun{0, "dry-run", false};
inline constexpr OptionSpec OptFill{0, "fill", true};
inline constexpr OptionSpec OptFrom{0, "from", true};
inline constexpr OptionSpec OptVerbose{'v', "verbose", false};

// One way to call a command, as --help shows it.
struct CommandForm {
    const char* usage;   // the arguments after the command's name
    const char* summary; // what it does
};

class Cli;
struct Invocation;

struct Command {
    const char* name;
    std::initializer_list<CommandForm> forms;
    std::initializer_list<OptionSpec> options;
    int minFiles;
    int maxFiles;
    int (Cli::*run)(const Invocation& inv);
};

struct Invocation {
    const Command* command = nullptr;
    std::vector<std::pair<std::string, std::string>> values; // long name, value
    std::vector<std::string> files;

    const std::string* Find(const char* longName) const {
        for (const auto& [name, value] : values)
            if (name == longName)
                return &value;
        return nullptr;
    }
    bool Has(const char* longName) const { return Find(longName) != nullptr; }
    // The one FILE, where it is optional: "-" when absent.
    std::string File() const { return files.empty() ? "-" : files[0]; }
};

// Reads the arguments after the command's name; the message of a usage error otherwise.
std::optional<std::string> ParseArgs(const std::vector<std::string>& args, const Command& command,
                                     Invocation& inv);

// The one option of `kinds` that names a place, with its value; nothing when none or several
// are given.
std::optional<std::pair<PlaceKind, std::string>>
OnePlace(const Invocation& inv, std::initializer_list<std::pair<const char*, PlaceKind>> kinds);

// What --style or --format asked for: a style of hex text, or a format to paste.
struct OutputFormat {
    int style = HexStyleEscaped;
    std::optional<PasteFormat> paste;
    int perLine = 16;
    bool upper = false;
};

class Cli {
public:
    Cli(std::FILE* in, std::FILE* out, std::FILE* err) : in_(in), out_(out), err_(err) {}

    int Run(const std::vector<std::string>& args);

    // The handlers, one file each.
    int Disasm(const Invocation& inv);
    int Open(const Invocation& inv);
    int Hex(const Invocation& inv);
    int Unhex(const Invocation& inv);
    int Asm(const Invocation& inv);
    int Strip(const Invocation& inv);
    int Info(const Invocation& inv);
    int Patch(const Invocation& inv);

private:
    // Writes "vexmora-cli: MESSAGE" to standard error; returns `status`.
    int Fail(int status, const std::string& message);
    // Flushes standard output: ExitOk, or ExitFailed with a message when the output failed.
    int Finish();

    // Each reader returns false after reporting a bad value, with the exit status in `status`.
    bool ReadInput(const std::string& path, std::string& data, int& status);
    bool ReadHexOption(const Invocation& inv, const char* name, uint32_t& value, int& status);
    bool ReadIntOption(const Invocation& inv, const char* name, int low, int high, int& value,
                       int& status);
    bool ReadSecondsOption(const Invocation& inv, const char* name, double& value, int& status);
    bool ReadFormat(const Invocation& inv, OutputFormat& format, int& status);
    bool ReadChoice(const Invocation& inv, EncodingChoice& choice, int& status);
    // How inputs are read: to their end, "-" from the standard input handed in.
    ReadOptions InputOptions() const { return {.standardInput = ::fileno(in_)}; }

    void WarnIfEngineOptionsUnused(const Invocation& inv, int method);
    int Listing(const uint8_t* bytes, size_t count, const ListingRequest& request);
    int MethodFailed(int method, const std::string& why);
    // Executables: reading one, and the warning for code listed in another mode.
    bool LoadExecutable(const std::string& path, LoadPart part, Executable& executable,
                        int& status);
    void WarnAboutMode(const std::string& path, const Executable& executable, uint64_t address);
    int OpenExecutable(const Invocation& inv, int method, double timeLimit);
    // Reports a text that does not read as FILE:LINE:COLUMN: error: MESSAGE; returns ExitFailed.
    int ReadingFailed(const std::string& path, const TextError& error);
    int Output(const Invocation& inv, const OutputFormat& format, const uint8_t* bytes,
               const uint8_t* mask, size_t count);
    void Write(std::string_view text) { std::fwrite(text.data(), 1, text.size(), out_); }

    int AsmProgram(const Invocation& inv, const OutputFormat& format, const EncodingChoice& choice);

    std::FILE* in_;
    std::FILE* out_;
    std::FILE* err_;
    LineBreaks breaks_ = LineBreaks::Lf;
    CDisasmFactory factory_;
};

} // namespace vexmora
