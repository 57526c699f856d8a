// vexmora-cli's table of commands and the run of one command.
#include "cli.h"

#include <new>
#include <string_view>

#include "command.h"
#include "help.h"
#include "hex_text.h"

namespace vexmora {

namespace {

// Lines after the first of a usage or summary are indented to the summary's column.
const Command Commands[] = {
    {"disasm",
     {{"[-m 1|2|3] [--bits 32|64] [-c|--code-only] [-a|--initial-offset HEX]\n"
       "      [--timeout SECONDS] [FILE]",
       "hex text to a listing"}},
     {OptMethod, OptBits, OptCodeOnly, OptInitial, OptTimeout, OptCrlf},
     0,
     1,
     &Cli::Disasm},
    {"open",
     {{"FILE [-s|--start HEX] [-m 1|2|3] [--bits 32|64] [-c] [-a HEX]\n"
       "      [--timeout SECONDS]",
       "a binary file, from a start offset, to a listing"},
      {"FILE (--section NAME | --symbol NAME[+OFF] | --va HEX) [--length HEX]\n"
       "      [-m 1|2|3] [--bits 32|64] [-c] [--timeout SECONDS]",
       "an ELF or PE file's code at a section, symbol or virtual address, listed\n"
       "      with its virtual addresses; --length in bytes (default: the symbol's size or\n"
       "      the rest of the section)"}},
     {OptStart, OptMethod, OptBits, OptCodeOnly, OptInitial, OptTimeout, OptSection, OptSymbol,
      OptVa, OptLength, OptCrlf},
     1,
     1,
     &Cli::Open},
    {"compare",
     {{"[-a|--initial-offset HEX] [--timeout SECONDS] [FILE]",
       "hex text decoded by the three methods; a line for each place where they\n"
       "      disagree (another length, mnemonic or operand)"},
      {"--file FILE [-s HEX | --section NAME | --symbol NAME[+OFF] | --va HEX]\n"
       "      [--length HEX] [-a HEX] [--timeout SECONDS]",
       "the same for a binary file, read as open reads it"}},
     {OptFile, OptStart, OptInitial, OptTimeout, OptSection, OptSymbol, OptVa, OptLength, OptCrlf},
     0,
     1,
     &Cli::Compare,
     "The first line names the methods; each line after it is ADDRESS BYTES | METHOD 1 | METHOD 2 "
     "| METHOD 3: where the lengths differ, the bytes up to the next address every method "
     "reaches, with each method's instructions there joined by \" ; \". Spellings of one thing "
     "are not disagreements: case, blanks, number notation (8, 0x8), ptr, where the segment is "
     "written, a scale of 1, a zero displacement, the names of one condition (je, jz), the "
     "operands of movsd and its kin, and a size keyword one method leaves to a register. When "
     "method 1 cannot run, methods 2 and 3 are compared and a line says why. The exit status is 0 "
     "whether or not the methods disagree."},
    {"info",
     {{"FILE [--symbols]", "an ELF or PE file's format, machine, entry point, sections and number\n"
                           "      of symbols; --symbols lists them"}},
     {OptSymbols},
     1,
     1,
     &Cli::Info,
     "ELF files (32- and 64-bit) and PE files (PE32, PE32+) are read. Sections are listed with "
     "name, virtual address, file offset, size, permissions and flags; symbols from ELF's .symtab "
     "and .dynsym and PE's exports. A file that is neither is raw bytes, and info says why."},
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
     &Cli::Patch,
     "The patch is assembled as a program placed at that address, with the shortest encodings: "
     "labels, $ and jumps to absolute addresses work. The file is written as a whole or not at "
     "all. 64-bit code is listed and assembled as 32-bit code for now, with a warning; the "
     "instructions a patch replaces are decoded in the file's own mode."},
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
     &Cli::Unhex,
     "The whole text is read first. Address and text columns are never taken as bytes; addresses "
     "must follow on from line to line, and the text column of xxd and hexdump must show the "
     "bytes read, so a lost line or a dump of little-endian words is an error, not other bytes."},
    {"asm",
     {{"[--style 1|2|3] [-n N] [-u] [--each] [--mask] [--address HEX] [--short]\n"
       "      [--variant N] [--bits 32|64] [FILE]",
       "assembly lines to hex text; rejected lines go to standard error as\n"
       "      FILE:LINE:COLUMN: error: MESSAGE. --each writes one line per input line\n"
       "      (with --mask, the mask of determined bits after \" | \"); --address sets the\n"
       "      address of every line (default 400000), --short allows the short forms,\n"
       "      --variant N takes the N-th fitting form instead of the first; --bits 64\n"
       "      assembles 64-bit code (every way of asm takes it)"},
      {"--program [--org HEX] [--first-fit] [--listing] [FILE]",
       "a program: labels (name:, .local:), $ for the line's address, $$ for the\n"
       "      origin, NAME equ SUM, times N ITEM, db/dw/dd data, org/bits/section lines,\n"
       "      consecutive addresses from --org (default 0), jumps short where they reach;\n"
       "      shortest encodings unless --first-fit asks for table order;\n"
       "      --listing writes ADDRESS  BYTES  SOURCE for every line"},
      {"--from-listing [--keep-size] [FILE]",
       "a listing of any method (ADDRESS BYTES TEXT): each text assembled at its\n"
       "      line's address; --keep-size pads shorter code with NOPs to the old length,\n"
       "      reports longer code and keeps the bytes of a line without instruction;\n"
       "      a rejected line gives no code at all"},
      {"... [--shortest] [--avoid HEXLIST] [--format F] [-o OUT]",
       "--shortest takes the shortest encoding of each line, --avoid (e.g. 00,0a,0d)\n"
       "      the shortest without those bytes, or reports the line; -o takes the lines\n"
       "      of --each and --listing too, which no --format, --style, -n or -u shape"}},
     {OptStyle,   OptFormat,      OptPerLine,  OptUpper, OptEach,     OptMask,     OptAddress,
      OptShort,   OptVariant,     OptProgram,  OptOrg,   OptShortest, OptFirstFit, OptAvoid,
      OptListing, OptFromListing, OptKeepSize, OptBits,  OptOutput,   OptCrlf},
     0,
     1,
     &Cli::Asm,
     "Each line is one instruction, assembled on its own; the code of the lines that assemble is "
     "written to standard output even when others are rejected (<stdin> names standard input in "
     "the messages), but with -o a rejected line leaves the file as it was. A listing (--from-"
     "listing) or a program with an error gives no code; every error is reported. A "
     "UTF-8 byte-order mark in front of the text is skipped; a NUL character inside a line is an "
     "error at its column. Numbers "
     "are hexadecimal unless a trailing . marks decimal, and one that does not fit 32 bits (64 "
     "with --bits 64) is an error. PUSHA, POPA, PUSHF, POPF and IRET without a size letter are the "
     "16-bit forms (pusha "
     "is 66 60), PUSHAD and the others with D the 32-bit ones; a run that uses a plain name warns "
     "once on standard error, e.g. \"PUSHA pushes 16-bit registers here; PUSHAD pushes 32-bit "
     "ones\"."},
    {"strip",
     {{"[-k|--count N] [FILE]",
       "cut N characters (default 32) from the front of every listing line"}},
     {OptCount, OptCrlf},
     0,
     1,
     &Cli::Strip},
};

// Whether the arguments after the command ask for its usage.
bool AsksForHelp(const std::vector<std::string>& args) {
    // The scan starts after the command name and stops at "--", so a help word after "--" is left
    // to the command as an ordinary argument. For {"hex", "--", "-h"} it returns false; for
    // {"hex", "-o", "x", "--help"} it returns true.
    for (size_t i = 1; i < args.size() && args[i] != "--"; ++i)
        if (args[i] == "--help" || args[i] == "-h")
            return true;
    // Also reached when only the command name was given.
    return false;
}

// A linear search with an exact, case-sensitive match. The first entry whose name matches is
// returned, and nullptr if none does.
const Command* FindCommand(std::string_view name) {
    for (const Command& command : Commands)
        if (name == command.name)
            return &command;
    return nullptr;
}

} // namespace

// The span views the static table, so it stays valid for the whole program and needs no copy.
std::span<const Command> CommandTable() {
    return Commands;
}

// Checks run in a fixed order: an empty list, then the top-level help and version words, then
// command lookup, then help for the command, then argument parsing, and only then the command
// itself. Each failure before the command runs is a usage error (ExitUsage, 2).
int Cli::Run(const std::vector<std::string>& args) {
    if (args.empty())
        return Fail(ExitUsage, "no command given");
    // "help" has no entry in Commands, so it must be caught here. Otherwise FindCommand would
    // report it as an unknown command. These words count only as the first argument; after a
    // command name, AsksForHelp handles them.
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        Write(Usage());
        return Finish();
    }
    // Only in first position: "disasm --version" goes on to lookup and ParseArgs instead.
    if (args[0] == "--version") {
        Write(VersionText());
        return Finish();
    }
    const Command* command = FindCommand(args[0]);
    if (!command)
        return Fail(ExitUsage, "unknown command '" + args[0] + "'");
    // Stored right after lookup, so it is set on every path that gets past an unknown name,
    // including the help path below.
    command_ = command;
    // Help is checked before ParseArgs. "open -h" therefore prints open's usage even though the
    // rest of the arguments would not parse.
    if (AsksForHelp(args)) {
        Write(CommandUsage(*command));
        return Finish();
    }
    // ParseArgs fills inv against the command's own option list. A returned message means the
    // arguments were rejected, and it becomes the usage error.
    Invocation inv;
    if (const std::optional<std::string> error = ParseArgs(args, *command, inv))
        return Fail(ExitUsage, *error);
    // Set after parsing and before the command runs, so the command writes its text with the
    // chosen breaks. Without --crlf the default is plain "\n".
    breaks_ = inv.Has("crlf") ? LineBreaks::CrLf : LineBreaks::Lf;
    // Only these two exception types are turned into ExitFailed (1) with a message; any other
    // exception leaves Run to its caller.
    try {
        // A call through the member-function pointer stored in the table entry, on this same Cli,
        // so the command sees the streams and state set above.
        return (this->*command->run)(inv);
    } catch (const HexDigitError&) {
        return Fail(ExitFailed, "Bad digit in Hex value string");
    } catch (const std::bad_alloc&) {
        return Fail(ExitFailed, "out of memory");
    }
}

// A fresh Cli is built on the given streams for each call. Nothing such as command_ or breaks_
// carries over from one run to the next.
int RunCli(const std::vector<std::string>& args, std::FILE* in, std::FILE* out, std::FILE* err) {
    return Cli(in, out, err).Run(args);
}

} // namespace vexmora
