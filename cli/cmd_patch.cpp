// vexmora-cli patch: source assembled at a place of an executable, written over whole
// instructions of a copy or of the file itself.
#include "command.h"

#include <sys/stat.h>

#include <cstring>

#include "patch.h"

namespace vexmora {

namespace {

// The lines of -e: every ';' outside quotes ends a line, as a newline would.
std::string ExpressionSource(const Invocation& inv) {
    // Each -e value is scanned on its own and ends with a newline, and the quote state starts
    // afresh for each. Example: -e "db ';'; nop" gives "db ';'" and " nop" as two lines, since the
    // first ';' sits inside quotes.
    std::string source;
    for (const auto& [name, value] : inv.values) {
        if (name != std::string_view("expression"))
            continue;
        char quote = 0;
        for (const char c : value) {
            if (quote != 0)
                quote = c == quote ? 0 : quote;
            else if (c == '\'' || c == '"')
                quote = c;
            source.push_back(quote == 0 && c == ';' ? '\n' : c);
        }
        source.push_back('\n');
    }
    return source;
}

} // namespace

// Validates every option before reading anything, then loads, plans and lists both versions, and
// writes only at the end.
int Cli::Patch(const Invocation& inv) {
    int status = ExitOk;
    int method = MethodEngine;
    if (!ReadIntOption(inv, "method", 1, 3, method, status))
        return status;
    const auto where = OnePlace(
        inv,
        {{"at", PlaceKind::Symbol}, {"va", PlaceKind::Address}, {"offset", PlaceKind::Offset}});
    if (!where)
        return Fail(ExitUsage, "patch takes one of --at, --va and --offset");
    const bool fromExpression = inv.Has("expression");
    // Exactly one source is allowed: -e with just the executable, or a SOURCE file as the second
    // file without -e. Both, or neither, is a usage error.
    if (fromExpression == (inv.files.size() == 2))
        return Fail(ExitUsage, "patch takes its source from -e or from a SOURCE file, one of them");
    const std::string* output = inv.Find("output");
    const bool inPlace = inv.Has("in-place");
    if (output && inPlace)
        return Fail(ExitUsage, "-o and --in-place exclude each other");
    if (!output && !inPlace && !inv.Has("dry-run"))
        return Fail(ExitUsage, "patch writes with -o OUT or --in-place, or nothing with --dry-run");
    // Without --fill the rest of the last replaced instruction is filled with single-byte 90s.
    NopFill fill = NopFill::Single;
    if (const std::string* name = inv.Find("fill")) {
        const auto asked = NopFillByName(*name);
        if (!asked)
            return Fail(ExitUsage, "--fill takes 90 or multi, not '" + *name + "'");
        fill = *asked;
    }

    const std::string& path = inv.files[0];
    std::string source;
    if (fromExpression)
        source = ExpressionSource(inv);
    else if (!ReadInput(inv.files[1], source, status))
        return status;
    Executable executable;
    // The whole file is loaded because Save writes the patched executable back out in full.
    if (!LoadExecutable(path, LoadPart::Whole, executable, status))
        return status;
    CodePlace place;
    std::string why;
    if (!FindCodePlace(executable, where->first, where->second, place, why))
        return Fail(ExitFailed, path + ": " + why);
    PatchPlan plan;
    std::vector<ProgramError> errors;
    // The source's own errors are printed as NAME:LINE:COLUMN lines, named after -e, standard
    // input or the SOURCE path, before the overall reason.
    if (!PlanSourcePatch(executable, place.address, source, fill, plan, errors, why)) {
        const std::string name = fromExpression        ? "<expression>"
                                 : inv.files[1] == "-" ? "<stdin>"
                                                       : inv.files[1];
        for (const ProgramError& e : errors)
            std::fprintf(err_, "%s:%d:%d: error: %s\n", name.c_str(), e.line, e.column,
                         e.message.c_str());
        return Fail(ExitFailed, path + ": " + why);
    }
    // The source was assembled in the file's mode, and is listed in it.
    const int bits = executable.Bits() == 64 ? 64 : 32;
    WarnAboutMode(path, executable, plan.address, bits);
    // Both listings come before any byte is written: a failed listing writes nothing.
    const std::string lineBreak = breaks_ == LineBreaks::CrLf ? "\r\n" : "\n";
    Write("before:" + lineBreak);
    // Listing's status is kept, so a failing method ends the command with its status before
    // anything is written.
    if ((status = Listing(plan.before.data(), plan.before.size(),
                          {.method = method, .initialAddress = plan.address, .bits = bits})) != 0)
        return status;
    Write("after:" + lineBreak);
    if ((status = Listing(plan.after.data(), plan.after.size(),
                          {.method = method, .initialAddress = plan.address, .bits = bits})) != 0)
        return status;
    if (!output && !inPlace)
        return ExitOk;
    // The original's mode is read before saving, so the copy or the rewritten file gets the same
    // mode.
    struct stat st {};
    ::stat(path.c_str(), &st);
    // The patch changes the loaded bytes in memory; only Save puts them on disk, at -o's path or
    // over the input.
    ApplyPatch(executable, plan);
    const std::string& target = output ? *output : path;
    if (const int error = executable.Save(target, st.st_mode))
        return Fail(ExitFailed, "cannot write " + target + ": " + std::strerror(error));
    char line[160];
    std::snprintf(line, sizeof line, "wrote %zu bytes at 0x%llx (file offset 0x%llx, %s) to ",
                  plan.after.size(), static_cast<unsigned long long>(plan.address),
                  static_cast<unsigned long long>(plan.offset), plan.sectionName.c_str());
    Write(std::string(line) + target + lineBreak);
    // The report line also goes through Finish, so a failed standard output still turns into an
    // error status.
    return Finish();
}

} // namespace vexmora
