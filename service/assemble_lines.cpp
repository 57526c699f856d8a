// Assembles source lines, each on its own at the same address, and reports each line.
#include <algorithm>
#include <climits>

#include "asm_messages.h"
#include "disasm_factory.h"
#include "encoding_choice.h"
#include "line_assembler.h"
#include "line_assembly.h"
#include "source_lines.h"

namespace {

int ClampColumn(long long column) {
    return column > INT_MAX ? INT_MAX : static_cast<int>(column);
}

} // namespace

int AssembleSourceLines(std::span<const SourceLine> lines, const LineAssemblyOptions& options,
                        const AssembledLineReport& report) {
    // One working copy for all lines, sized once for the longest.
    size_t longest = 0;
    for (const SourceLine& line : lines)
        longest = std::max(longest, line.text.size());
    std::string work;
    work.reserve(longest);
    AsmModel model;
    char errorText[ChoiceErrorTextSize];
    int rejected = 0;
    for (const SourceLine& line : lines) {
        AssembledLine result{line.lineNumber, {}, {}, 0, {}};
        // The assembler would stop reading at a NUL and take the rest of the line for absent.
        if (const size_t nul = line.text.find('\0'); nul != std::string_view::npos) {
            result.column =
                ClampColumn(static_cast<long long>(line.firstColumn) + static_cast<long long>(nul));
            result.message = AsmMessageString(MsgNulInLine);
            ++rejected;
            report(result);
            continue;
        }
        PrepareSourceLine(line.text, work);
        errorText[0] = '\0';
        const int32_t length =
            options.choice.Active()
                ? AssembleChosen(work.c_str(), options.address, options.choice, &model, errorText)
                : AssembleLine(work.c_str(), options.address, &model, options.skipMatches,
                               options.compactFlags, errorText);
        if (length > 0) {
            result.bytes = {model.codeBytes, static_cast<size_t>(length)};
            result.mask = {model.codeMask, static_cast<size_t>(length)};
        } else if (errorText[0] != '\0') {
            result.column = ClampColumn(static_cast<long long>(line.firstColumn) - length);
            result.message = errorText;
            ++rejected;
        }
        report(result);
    }
    return rejected;
}

int CDisasmFactory::AssembleLines(const std::vector<std::string>& lines, std::vector<uint8_t>& out,
                                  std::vector<LineRejection>* rejections) {
    std::vector<SourceLine> source;
    source.reserve(lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string_view text = TrimSource(lines[i]);
        const int blanks = static_cast<int>(text.data() - lines[i].data());
        source.push_back({text, static_cast<int>(i + 1), 1 + blanks});
    }
    const size_t start = out.size();
    AssembleSourceLines(source, {}, [&](const AssembledLine& line) {
        out.insert(out.end(), line.bytes.begin(), line.bytes.end());
        if (line.Rejected() && rejections) {
            const int blanks = source[static_cast<size_t>(line.lineNumber - 1)].firstColumn - 1;
            rejections->push_back(LineRejection{line.lineNumber, line.column - blanks,
                                                std::string(line.message), blanks});
        }
    });
    return static_cast<int>(out.size() - start);
}
