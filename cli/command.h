// What the commands of vexmora-cli share: the table row of a command, the parsed arguments, and
// the Cli object that runs one command with the readers of its options, inputs and outputs.
// Each command's handler lives in its own file (cmd_NAME.cpp); the table is in cli.cpp.
#pragma once

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli.h"
#include "compare_methods.h"
#include "disasm_factory.h"
#include "disassembly.h"
#include "dump_formats.h"
#include "encoding_choice.h"
#include "executable.h"
#include "file_io.h"
#include "line_breaks.h"
#include "paste_formats.h"

namespace vexmora {

// An option, with what --help and the manual page say about it: both are written from these.
struct OptionSpec {
    char shortName;       // 0 when there is none
    const char* longName; // without the dashes
    const char* value;    // the value's name in the help ("HEX"); nullptr when it takes none
    const char* help;     // what it does, one paragraph
};

inline constexpr OptionSpec OptMethod{
    'm', "method", "1|2|3",
    "the disassembly method: 1 the engine component DisasmEngineDLL.so, run in its helper "
    "vexmora-engine-host (the default), 2 diStorm, 3 the libdasm layer over Zydis; patch lists "
    "the code before and after with it"};
inline constexpr OptionSpec OptBits{
    0, "bits", "32|64",
    "the code's mode: 32-bit code (the default) or 64-bit code, for every method and every way "
    "of asm; with 64, addresses take up to 64 bits and listings write them with as many digits "
    "as they need (at least 8)"};
inline constexpr OptionSpec OptCodeOnly{
    'c', "code-only", nullptr, "the instruction texts alone, without the address and byte columns"};
inline constexpr OptionSpec OptInitial{
    'a', "initial-offset", "HEX", "the address of the first byte, for every method (default 0)"};
inline constexpr OptionSpec OptStart{'s', "start", "HEX",
                                     "the file offset where open starts (default 0)"};
inline constexpr OptionSpec OptStyle{
    0, "style", "1|2|3",
    "the hex text written: 1 escaped items in double quotes (the default), 2 packed pairs, 3 "
    "pairs each followed by a space"};
inline constexpr OptionSpec OptPerLine{'n', "bytes-per-line", "N",
                                       "bytes per line of hex text (default 16)"};
inline constexpr OptionSpec OptUpper{'u', "upper", nullptr, "upper-case hex digits"};
inline constexpr OptionSpec OptOutput{
    'o', "output", "OUT",
    "the file written instead of standard output (for patch, the patched copy, with the "
    "original's mode); it is replaced whole or not at all, so a failed run leaves it as it was"};
inline constexpr OptionSpec OptCrlf{0, "crlf", nullptr,
                                    "end written lines with a carriage return and a line feed"};
inline constexpr OptionSpec OptEach{
    0, "each", nullptr,
    "one output line per input line: the code as hex pairs, an empty line for a line without an "
    "instruction, or \"error: column COLUMN: MESSAGE\" for a rejected line"};
inline constexpr OptionSpec OptMask{0, "mask", nullptr,
                                    "with --each, the mask of determined bits after \" | \""};
inline constexpr OptionSpec OptAddress{0, "address", "HEX",
                                       "the address every line is assembled at (default 400000)"};
inline constexpr OptionSpec OptShort{
    0, "short", nullptr, "allow the short displacement and sign-extended 8-bit immediate forms"};
inline constexpr OptionSpec OptVariant{0, "variant", "N",
                                       "take the N-th fitting form (from 0) instead of the first"};
inline constexpr OptionSpec OptCount{
    'k', "count", "N", "the characters strip cuts from the front of every line (default 32)"};
inline constexpr OptionSpec OptFormat{
    0, "format", "F",
    "escaped, packed, spaced (the styles 1 to 3), c (an unsigned char array), python (a bytes "
    "literal), nasm (db lines), raw (the bytes themselves; to a terminal only with -o) or "
    "pattern (?? for the nibbles an instruction leaves open)"};
inline constexpr OptionSpec OptProgram{
    0, "program", nullptr,
    "assemble the lines as one program: labels (name:, .local:), $ and $$, NAME equ SUM, times "
    "N ITEM, db/dw/dd data, org/bits/section lines, consecutive addresses from --org, jumps short "
    "where they reach, the shortest encodings unless --first-fit"};
inline constexpr OptionSpec OptOrg{0, "org", "HEX",
                                   "the address of a program's first byte (default 0)"};
inline constexpr OptionSpec OptShortest{
    0, "shortest", nullptr,
    "the shortest encoding of each instruction; ties go to the first in table order"};
inline constexpr OptionSpec OptFirstFit{
    0, "first-fit", nullptr,
    "with --program, the first encoding that fits in table order instead of the shortest"};
inline constexpr OptionSpec OptAvoid{
    0, "avoid", "HEXLIST",
    "the shortest encoding without any of the listed bytes (such as 00,0a,0d), or an error on "
    "the line that names the byte and the best encoding found"};
inline constexpr OptionSpec OptListing{
    0, "listing", nullptr, "with --program, one line per source line: ADDRESS  BYTES  SOURCE"};
inline constexpr OptionSpec OptFromListing{
    0, "from-listing", nullptr,
    "read a listing of any method (ADDRESS BYTES TEXT) and assemble each text at its line's "
    "address; an unedited line gives its own bytes back"};
inline constexpr OptionSpec OptKeepSize{
    0, "keep-size", nullptr,
    "with --from-listing, pad code shorter than the bytes it replaces with NOPs to their length, "
    "report code that is longer, and keep the bytes of a line without instruction (an empty "
    "text or a comment), so that no code moves"};
inline constexpr OptionSpec OptTimeout{
    0, "timeout", "SECONDS",
    "the time method 1 may take (above 0, fractions allowed, up to 1000000), after which its "
    "helper is ended and the method fails naming the limit; by default 10 seconds and 2 more "
    "per MiB of code. Methods 2 and 3 ignore it, with a warning"};
inline constexpr OptionSpec OptSection{0, "section", "NAME",
                                       "the code of a section, listed at its virtual addresses"};
inline constexpr OptionSpec OptSymbol{
    0, "symbol", "NAME[+OFF]",
    "the code of a symbol from OFF (hexadecimal) bytes into it, for the symbol's size or to the "
    "end of its section"};
inline constexpr OptionSpec OptVa{
    0, "va", "HEX",
    "a virtual address: open lists from it to the end of its section, patch writes there"};
inline constexpr OptionSpec OptLength{
    0, "length", "HEX",
    "how many bytes open lists from --section, --symbol or --va (default: the symbol's size or "
    "the rest of the section)"};
inline constexpr OptionSpec OptSymbols{
    0, "symbols", nullptr,
    "list every symbol too: address, size, kind and name (ELF .symtab and .dynsym, PE exports)"};
inline constexpr OptionSpec OptAt{0, "at", "SYMBOL[+OFF]",
                                  "patch at a symbol, OFF (hexadecimal) bytes into it"};
inline constexpr OptionSpec OptOffset{0, "offset", "HEX", "patch at a file offset"};
inline constexpr OptionSpec OptExpression{
    'e', "expression", "'LINE; LINE'",
    "the source on the command line, with ; between lines, instead of a SOURCE file"};
inline constexpr OptionSpec OptInPlace{
    0, "in-place", nullptr, "write the patched file over itself (keeping its mode), not a copy"};
inline constexpr OptionSpec OptDryRun{0, "dry-run", nullptr,
                                      "list the code before and after, and write nothing"};
inline constexpr OptionSpec OptFill{
    0, "fill", "90|multi",
    "what fills the rest of the last replaced instruction: 90s (the default) or the "
    "recommended multi-byte NOPs (66 90, 0F 1F 00, 0F 1F 40 00, ...)"};
inline constexpr OptionSpec OptFrom{
    0, "from", "FORMAT",
    "the format unhex reads: auto (the default: recognised from the text), hex, c, python, nasm, "
    "objdump (-d), xxd, hexdump (-C) or gdb (x/xb)"};
inline constexpr OptionSpec OptVerbose{'v', "verbose", nullptr,
                                       "tell on standard error which format unhex read"};
inline constexpr OptionSpec OptFile{
    0, "file", nullptr,
    "FILE holds the bytes themselves, read as open reads it (implied by -s, --section, --symbol, "
    "--va and --length), not hex text"};
// Taken before any other argument is read; listed in the help and the manual page alone.
inline constexpr OptionSpec OptHelp{
    'h', "help", nullptr,
    "the usage of every command, or after a command that command's usage and options; nothing "
    "else is done"};
inline constexpr OptionSpec OptVersion{0, "version", nullptr,
                                       "the program's name and version, alone"};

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
    const char* details = nullptr; // more than the summaries say, for its --help and the manual
};

// Every command, in the order --help lists them.
std::span<const Command> CommandTable();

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
    int Compare(const Invocation& inv);

private:
    // Writes "vexmora-cli: MESSAGE" to standard error, and for a usage error where to read more;
    // returns `status`.
    int Fail(int status, const std::string& message);
    // Flushes standard output: ExitOk, or ExitFailed with a message when the output failed.
    int Finish();

    // Each reader returns false after reporting a bad value, with the exit status in `status`.
    bool ReadInput(const std::string& path, std::string& data, int& status);
    bool ReadHexOption(const Invocation& inv, const char* name, uint32_t& value, int& status);
    // The same for an address of `bits`-bit code: 64 takes up to 16 digits.
    bool ReadAddressOption(const Invocation& inv, const char* name, int bits, uint64_t& value,
                           int& status);
    bool ReadIntOption(const Invocation& inv, const char* name, int low, int high, int& value,
                       int& status);
    bool ReadSecondsOption(const Invocation& inv, const char* name, double& value, int& status);
    // --bits: 32 or 64.
    bool ReadBits(const Invocation& inv, int& bits, int& status);
    bool ReadFormat(const Invocation& inv, OutputFormat& format, int& status);
    bool ReadChoice(const Invocation& inv, EncodingChoice& choice, int& status);
    // How inputs are read: to their end, "-" from the standard input handed in.
    ReadOptions InputOptions() const { return {.standardInput = ::fileno(in_)}; }

    void WarnIfEngineOptionsUnused(const Invocation& inv, int method);
    // The dialect's warnings about the lines assembled, one line each on standard error.
    void WarnAll(const std::vector<std::string>& warnings);
    // The listing of the bytes, or for compare the comparison of the methods on them.
    int Listing(const uint8_t* bytes, size_t count, const ListingRequest& request);
    int CompareListing(const uint8_t* bytes, size_t count, const ListingRequest& request);
    int MethodFailed(int method, const std::string& why);
    // Executables: reading one, and the warning for code listed in another mode.
    bool LoadExecutable(const std::string& path, LoadPart part, Executable& executable,
                        int& status);
    void WarnAboutMode(const std::string& path, const Executable& executable, uint64_t address,
                       int bits = 32);
    int OpenExecutable(const Invocation& inv, int method, double timeLimit, int bits);
    // Reports a text that does not read as FILE:LINE:COLUMN: error: MESSAGE; returns ExitFailed.
    int ReadingFailed(const std::string& path, const TextError& error);
    int Output(const Invocation& inv, const OutputFormat& format, const uint8_t* bytes,
               const uint8_t* mask, size_t count);
    // Writes a whole text to standard output, or with -o to the file, replaced whole.
    int Deliver(const Invocation& inv, std::string_view text);
    void Write(std::string_view text) { std::fwrite(text.data(), 1, text.size(), out_); }

    int AsmProgram(const Invocation& inv, const OutputFormat& format, const EncodingChoice& choice,
                   int bits);

    std::FILE* in_;
    std::FILE* out_;
    std::FILE* err_;
    const Command* command_ = nullptr; // the command being run, once it is known
    LineBreaks breaks_ = LineBreaks::Lf;
    CDisasmFactory factory_;
};

} // namespace vexmora
