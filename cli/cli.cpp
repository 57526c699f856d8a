// vexmora-cli's table of commands, its help, and the run of one command.
#include "cli.h"

#include <new>
#include <string_view>

#include "command.h"
#include "hex_text.h"

namespace vexmora {

namespace {

// Lines after the first of a usage or summary are indented to the summary's column.
const Command Commands[] = {
    {"disasm",
     {{"[-m 1|2|3] [-c|--code-only] [-a|--initial-offset HEX] [--timeout SECONDS] [FILE]",
       "hex text to a listing"}},
     {OptMethod, OptCodeOnly, OptInitial, OptTimeout, OptCrlf},
     0,
     1,
     &Cli::Disasm},
    {"open",
     {{"FILE [-s|--start HEX] [-m 1|2|3] [-c] [-a HEX] [--timeout SECONDS]",
       "a binary file, from a start offset, to a listing"},
      {"FILE (--section NAME | --symbol NAME[+OFF] | --va HEX) [--length HEX]\n"
       "      [-m 1|2|3] [-c] [--timeout SECONDS]",
       "an ELF or PE file's code at a section, symbol or virtual address, listed\n"
       "      with its virtual addresses; --length in bytes (default: the symbol's size or\n"
       "      the rest of the section)"}},
     {OptStart, OptMethod, OptCodeOnly, OptInitial, OptTimeout, OptSection, OptSymbol, OptVa,
      OptLength, OptCrlf},
     1,
     1,
     &Cli::Open},
    {"info",
     {{"FILE [--symbols]", "an ELF or PE file's format, machine, entry point, sections and number\n"
                           "      of symbols; --symbols lists them"}},
     {OptSymbols},
     1,
     1,
     &Cli::Info},
    {"patch",
     {{"FILE (--at SYMBOL[+OFF] | --va HEX | --offset HEX) (-e 'LINE; LINE' | SOURCE)\n"
       "      (-o OUT | --in-place | --dry-run) [--fill 90|multi] [-m 1|2|3]",
       "assembles the source as a program at that address and writes it over whole\n"
       "      instructions of the file, the rest of the last one filled with NOPs (90s, or\n"
       "      with --fill multi the multi-byte NOPs); lists the code before and after;\n"
       "      writes a copy (-o) or the file itself (--in-place), nothing on any error;\n"
       "      a patch that would leave its section or write bytes that are not in the\n"
       "      file (.bss) is refused"}},
     {OptAt, OptVa, OptOffset, OptExpression, OptOutput, OptInPlace, OptDryRun, OptFill, OptMethod,
      OptCrlf},
     1,
     2,
     &Cli::Patch},
    {"hex",
     {{"[--style 1|2|3|--format F] [-n|--bytes-per-line N] [-u|--upper] [-o OUT] [FILE]",
       "a binary file to hex text"}},
     {OptStyle, OptFormat, OptPerLine, OptUpper, OptOutput, OptCrlf},
     0,
     1,
     &Cli::Hex},
    {"unhex",
     {{"[--from FORMAT] [-v|--verbose] [-o|--output OUT] [FILE]",
       "hex text or a pasted dump to raw bytes; FORMAT is auto (default), hex, c,\n"
       "      python, nasm, objdump (-d), xxd, hexdump (-C) or gdb (x/xb); -v tells on\n"
       "      standard error which format was read. Any character the format does not\n"
       "      explain is an error at FILE:LINE:COLUMN, and then no byte is written"}},
     {OptFrom, OptVerbose, OptOutput},
     0,
     1,
     &Cli::Unhex},
    {"asm",
     {{"[--style 1|2|3] [-n N] [-u] [--each] [--mask] [--address HEX] [--short]\n"
       "      [--variant N] [FILE]",
       "assembly lines to hex text; rejected lines go to standard error as\n"
       "      FILE:LINE:COLUMN: error: MESSAGE. --each writes one line per input line\n"
       "      (with --mask, the mask of determined bits after \" | \"); --address sets the\n"
       "      address of every line (default 400000), --short allows the short forms,\n"
       "      --variant N takes the N-th fitting form instead of the first"},
      {"--program [--org HEX] [--listing] [FILE]",
       "a program: labels (name:, .local:), $ for the line's address, $$ for the\n"
       "      origin, NAME equ SUM, times N ITEM, db/dw/dd data, org/bits/section lines,\n"
       "      consecutive addresses from --org (default 0), jumps short where they reach;\n"
       "      shortest encodings unless --first-fit asks for table order;\n"
       "      --listing writes ADDRESS  BYTES  SOURCE for every line"},
      {"--from-listing [--keep-size] [FILE]",
       "a listing of any method (ADDRESS BYTES TEXT): each text assembled at its\n"
       "      line's address; --keep-size pads shorter code with NOPs to the old length\n"
       "      and reports longer code"},
      {"... [--shortest] [--avoid HEXLIST] [--format F] [-o OUT]",
       "--shortest takes the shortest encoding of each line, --avoid (e.g. 00,0a,0d)\n"
       "      the shortest without those bytes, or reports the line"}},
     {OptStyle, OptFormat, OptPerLine, OptUpper, OptEach, OptMask, OptAddress, OptShort, OptVariant,
      OptProgram, OptOrg, OptShortest, OptFirstFit, OptAvoid, OptListing, OptFromListing,
      OptKeepSize, OptOutput, OptCrlf},
     0,
     1,
     &Cli::Asm},
    {"strip",
     {{"[-k|--count N] [FILE]",
       "cut N characters (default 32) from the front of every listing line"}},
     {OptCount, OptCrlf},
     0,
     1,
     &Cli::Strip},
};

constexpr const char* UsageHead =
    "usage: vexmora-cli COMMAND [OPTIONS] [FILE]\n"
    "\n"
    "Commands (FILE absent or '-' means standard input where a FILE is optional):\n";

constexpr const char* HelpForm = "\n"
                                 "  COMMAND --help\n"
                                 "      the usage of that command\n";

// What every usage ends with.
constexpr const char* UsageNotes =
    "\n"
    "Methods: 1 the engine component, 2 diStorm, 3 the libdasm layer (default 1); each\n"
    "lists from the initial offset. Method 1 is ended after --timeout seconds (default 10\n"
    "and 2 more per MiB of input). 64-bit code is listed as 32-bit code for now.\n"
    "Styles: 1 \"\\x80\\xff\", 2 80ff, 3 \"80 ff \" (default 1); 16 bytes per line.\n"
    "Formats: escaped, packed, spaced (the styles 1 to 3), c, python, nasm, raw (the bytes\n"
    "themselves; to a terminal only with -o) and pattern (\"8B ?? 04\").\n"
    "HEX values may carry 0x.\n"
    "Texts use \"\\n\" line breaks, hex text one after its last line too; --crlf writes\n"
    "\"\\r\\n\" instead.\n"
    "Exit status: 0 success, 1 a conversion or file operation failed, a source line was\n"
    "rejected, a symbol or address was not found or a patch was refused, 2 usage error.\n";

// The forms of a command, each line led by `lead`.
std::string FormsOf(const Command& command, std::string_view lead) {
    std::string text;
    for (const CommandForm& form : command.forms)
        text.append(lead)
            .append(command.name)
            .append(" ")
            .append(form.usage)
            .append("\n      ")
            .append(form.summary)
            .append("\n");
    return text;
}

std::string Usage() {
    std::string text = UsageHead;
    for (const Command& command : Commands)
        text += FormsOf(command, "  ");
    return text.append(HelpForm).append(UsageNotes);
}

std::string CommandUsage(const Command& command) {
    return "usage:\n" + FormsOf(command, "  vexmora-cli ") + UsageNotes;
}

// Whether the arguments after the command ask for its usage.
bool AsksForHelp(const std::vector<std::string>& args) {
    for (size_t i = 1; i < args.size() && args[i] != "--"; ++i)
        if (args[i] == "--help" || args[i] == "-h")
            return true;
    return false;
}

const Command* FindCommand(std::string_view name) {
    for (const Command& command : Commands)
        if (name == command.name)
            return &command;
    return nullptr;
}

} // namespace

int Cli::Run(const std::vector<std::string>& args) {
    if (args.empty())
        return Fail(ExitUsage, "no command given (try --help)");
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        Write(Usage());
        return Finish();
    }
    const Command* command = FindCommand(args[0]);
    if (command && AsksForHelp(args)) {
        Write(CommandUsage(*command));
        return Finish();
    }
    Invocation inv;
    const std::optional<std::string> error =
        command ? ParseArgs(args, *command, inv) : "unknown command '" + args[0] + "'";
    if (error) {
        std::fprintf(err_, "vexmora-cli: %s\n%s", error->c_str(), Usage().c_str());
        return ExitUsage;
    }
    breaks_ = inv.Has("crlf") ? LineBreaks::CrLf : LineBreaks::Lf;
    try {
        return (this->*command->run)(inv);
    } catch (const HexDigitError&) {
        return Fail(ExitFailed, "Bad digit in Hex value string");
    } catch (const std::bad_alloc&) {
        return Fail(ExitFailed, "out of memory");
    }
}

int RunCli(const std::vector<std::string>& args, std::FILE* in, std::FILE* out, std::FILE* err) {
    return Cli(in, out, err).Run(args);
}

} // namespace vexmora
