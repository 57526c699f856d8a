// The result of program assembly: the code of every line, the lines, the errors.
#include <cstring>

#include "large_memory.h"
#include "program_parts.h"

namespace vexmora {

namespace program_parts {

namespace {

void WriteLines(ProgramSource& source, const Relaxed& relaxed, ProgramResult& result) {
    const std::vector<LineState>& lines = source.lines;
    uint32_t total = 0;
    for (const LineState& line : lines)
        total += line.length;
    ReserveLarge(result.bytes, total);
    ReserveLarge(result.mask, total);
    result.bytes.resize(total);
    result.mask.resize(total);
    ReserveLarge(result.lines, lines.size());
    uint32_t offset = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        const LineState& line = lines[i];
        const bool failed = line.failed || line.fixedFailed;
        // A line without bytes writes none, into what may be no array at all.
        if (!failed && line.length > 0 && line.kind == KindData) {
            // Data, now that every label has its final value.
            source.Load(static_cast<int>(i));
            Values values{&source.labels, relaxed.passes + 1, line.address, relaxed.delta};
            EmitData(source, static_cast<int>(i), values, result.bytes.data() + offset);
            std::memset(result.mask.data() + offset, 0xFF, line.length);
        } else if (!failed && line.length > 0 && line.kind == KindInstruction) {
            std::memcpy(result.bytes.data() + offset, line.code, line.length);
            std::memcpy(result.mask.data() + offset, line.mask, line.length);
        }
        // The line as written, with the blanks in front of it.
        const size_t lead = static_cast<size_t>(line.firstColumn - 1);
        result.lines.push_back(ProgramLine{line.lineNumber, line.textOffset - lead,
                                           line.textLength + lead, line.address, offset,
                                           failed ? 0 : line.length});
        offset += line.length;
    }
}

} // namespace

bool WriteResult(ProgramSource& source, const Relaxed& relaxed, ProgramResult& result) {
    result.passes = relaxed.passes;
    WriteLines(source, relaxed, result);
    if (source.errors.Empty())
        return true;
    result.errors = source.errors.Take();
    result.bytes.clear();
    result.mask.clear();
    for (ProgramLine& line : result.lines)
        line.codeOffset = 0, line.codeLength = 0;
    return false;
}

} // namespace program_parts

} // namespace vexmora
