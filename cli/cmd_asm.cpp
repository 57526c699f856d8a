// vexmora-cli asm: assembly lines, a program or a listing to code.
#include <algorithm>
#include <climits>
#include <span>

#include "command.h"
#include "hex_tables.h"
#include "large_memory.h"
#include "line_assembler.h"
#include "line_assembly.h"
#include "program.h"
#include "source_lines.h"

namespace vexmora {

namespace {

// Appends bytes as upper-case hex pairs separated by single spaces.
void AppendSpacedHex(std::span<const uint8_t> bytes, std::string& out) {
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i > 0)
            out.push_back(' ');
        out.append(hex_tables::UpperPairs[bytes[i]].data(), 2);
    }
}

} // namespace

int Cli::Asm(const Invocation& inv) {
    int status = ExitOk;
    int variant = 0;
    int bits = DefaultBits;
    uint64_t address = 0x400000;
    OutputFormat format;
    EncodingChoice choice;
    if (!ReadFormat(inv, format, status) || !ReadChoice(inv, choice, status) ||
        !ReadBits(inv, bits, status))
        return status;
    // --each and --listing write lines of text, which no hex format shapes.
    if ((inv.Has("each") || inv.Has("listing")) &&
        (inv.Has("format") || inv.Has("style") || inv.Has("bytes-per-line") || inv.Has("upper")))
        return Fail(ExitUsage, "--each and --listing write their own lines; not --format, --style, "
                               "--bytes-per-line or --upper");
    if (inv.Has("program"))
        return AsmProgram(inv, format, choice, bits);
    if (inv.Has("org") || inv.Has("listing") || inv.Has("first-fit"))
        return Fail(ExitUsage, "--org, --listing and --first-fit need --program");
    const bool fromListing = inv.Has("from-listing");
    if (inv.Has("keep-size") && !fromListing)
        return Fail(ExitUsage, "--keep-size needs --from-listing");
    if (fromListing && inv.Has("address"))
        return Fail(ExitUsage, "--from-listing takes each line's own address; not --address");
    if (!ReadAddressOption(inv, "address", bits, address, status) ||
        !ReadIntOption(inv, "variant", 0, INT_MAX, variant, status))
        return status;
    const bool each = inv.Has("each");
    const bool mask = inv.Has("mask");
    if (mask && !each)
        return Fail(ExitUsage, "--mask needs --each");
    const uint32_t compactFlags = inv.Has("short") ? CompactDisplacement | CompactImmediate : 0;
    const std::string path = inv.File();
    std::string input;
    if (!ReadInput(path, input, status))
        return status;
    const std::string name = path == "-" ? "<stdin>" : path;
    const std::string_view lineBreak = LineBreakText(breaks_);

    // Lines end at "\n", with or without a "\r" before it, as in the files scripts write. The
    // window's splitting (trim the whole text, cut at "\r\n" only) would misnumber lines here.
    const LineAssemblyOptions options{.address = address,
                                      .compactFlags = compactFlags,
                                      .skipMatches = variant,
                                      .choice = choice,
                                      .bits = bits};
    std::vector<uint8_t> code;
    std::vector<uint8_t> codeMask; // only Output reads it
    const bool toFile = inv.Has("output");
    const bool keepMask = format.paste || toFile;
    // Room for a quarter of the text, about what a listing's code takes, grown when more is
    // needed; --each writes lines instead.
    if (!each) {
        ReserveLarge(code, input.size() / 4);
        if (keepMask)
            ReserveLarge(codeMask, input.size() / 4);
    }
    std::string lines; // --each output, written in pieces to standard output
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
            if (!toFile && lines.size() >= (1 << 16)) {
                Write(lines);
                lines.clear();
            }
        }
    };
    DialectNotes notes;
    const int rejected =
        fromListing
            ? AssembleListingLines(SplitListingLines(input, LineBreaks::Lf, bits), options,
                                   inv.Has("keep-size"), onLine, &notes)
            : AssembleSourceLines(SplitSourceLines(input, LineBreaks::Lf), options, onLine, &notes);
    WarnAll(notes.Warnings());
    // A file is replaced only by the code of every line, and a listing comes back whole or not
    // at all: code with a line missing would put everything after it at other addresses. Lines
    // on standard output (--each, or plain lines) still show what did assemble.
    if (rejected > 0 && (toFile || (fromListing && !each)))
        return ExitFailed;
    if (each)
        status = Deliver(inv, lines);
    else
        status =
            Output(inv, format, code.data(), keepMask ? codeMask.data() : nullptr, code.size());
    return status == ExitOk && rejected > 0 ? ExitFailed : status;
}

int Cli::AsmProgram(const Invocation& inv, const OutputFormat& format, const EncodingChoice& choice,
                    int bits) {
    int status = ExitOk;
    ProgramOptions options;
    options.choice = choice;
    options.bits = bits;
    // Programs take the short forms every assembler picks, unless table order is asked for.
    if (inv.Has("first-fit") && inv.Has("shortest"))
        return Fail(ExitUsage, "--first-fit and --shortest ask for opposite choices");
    options.choice.shortest = !inv.Has("first-fit");
    if (!ReadHexOption(inv, "org", options.origin, status))
        return status;
    options.originGiven = inv.Has("org");
    if (inv.Has("each") || inv.Has("address") || inv.Has("variant") || inv.Has("short"))
        return Fail(ExitUsage,
                    "--program takes --org, --shortest, --first-fit and --avoid; not --each, "
                    "--address, --variant or --short");
    const std::string path = inv.File();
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
    WarnAll(result.warnings);
    if (!inv.Has("listing"))
        return Output(inv, format, result.bytes.data(), result.mask.data(), result.bytes.size());

    // ADDRESS  BYTES  SOURCE, ten bytes to a line; longer code goes on below its line.
    constexpr uint32_t PerRow = 10;
    std::string text;
    char head[16] = {};
    const std::string_view lineBreak = LineBreakText(breaks_);
    const bool toFile = inv.Has("output");
    for (const ProgramLine& line : result.lines) {
        for (uint32_t done = 0; done == 0 || done < line.codeLength; done += PerRow) {
            char* end = hex_tables::PutHex(head, line.address + done, 8, true);
            *end++ = ' ';
            *end++ = ' ';
            text.append(head, end);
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
        if (!toFile && text.size() >= (1 << 16)) {
            Write(text);
            text.clear();
        }
    }
    return Deliver(inv, text);
}

} // namespace vexmora
