// Assembles a list of source lines, each on its own at the same address, and joins their code.
#include <algorithm>

#include "disasm_factory.h"
#include "line_assembler.h"
#include "source_lines.h"

namespace {

// Every line is assembled here, so that a relative jump gives the same bytes on any line.
constexpr uint32_t LineAddress = 0x400000;

} // namespace

int CDisasmFactory::AssembleLines(const std::vector<std::string>& lines, std::vector<uint8_t>& out,
                                  std::vector<LineRejection>* rejections) {
    // One working copy for all lines, sized once for the longest.
    size_t longest = 0;
    for (const std::string& line : lines)
        longest = std::max(longest, line.size());
    std::string work;
    work.reserve(longest);
    AsmModel model;
    char errorText[256];

    const size_t start = out.size();
    for (size_t i = 0; i < lines.size(); ++i) {
        const size_t blanks = PrepareSourceLine(lines[i], work);
        errorText[0] = '\0';
        const int32_t length = AssembleLine(work.c_str(), LineAddress, &model, 0, 0, errorText);
        if (length > 0) {
            out.insert(out.end(), model.codeBytes, model.codeBytes + length);
        } else if (length < 0 && rejections) {
            rejections->push_back(LineRejection{static_cast<int>(i + 1), 1 - length, errorText,
                                                static_cast<int>(blanks)});
        }
    }
    return static_cast<int>(out.size() - start);
}
