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
        total += line.Span();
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
        if (!failed && line.Span() > 0 && line.kind == KindData) {
            // Data, now that every label has its final value; each repetition at its own
            // address where the items name `$`.
            source.Load(static_cast<int>(i));
            const bool moves = source.Line().find('$', line.bodyStart) != std::string::npos;
            for (uint32_t k = 0; k < line.repeat; ++k) {
                uint8_t* out = result.bytes.data() + offset + k * line.length;
                if (k > 0 && !moves) {
                    std::memcpy(out, out - line.length, line.length);
                    continue;
                }
                Values values{&source.labels, &source.equTerms, relaxed.passes + 1,
                              line.address + k * line.length, relaxed.delta};
                if (!EmitData(source, static_cast<int>(i), values, out))
                    break; // one error for the line, not one per repetition
            }
            std::memset(result.mask.data() + offset, 0xFF, line.Span());
        } else if (!failed && line.Span() > 0 && line.kind == KindInstruction) {
            for (uint32_t k = 0; k < line.repeat; ++k) {
                std::memcpy(result.bytes.data() + offset + k * line.length, line.code, line.length);
                std::memcpy(result.mask.data() + offset + k * line.length, line.mask, line.length);
            }
        }
        // The line as written, with the blanks in front of it.
        const size_t lead = static_cast<size_t>(line.firstColumn - 1);
        result.lines.push_back(ProgramLine{line.lineNumber, line.textOffset - lead,
                                           line.textLength + lead, line.address, offset,
                                           failed ? 0 : line.Span()});
        offset += line.Span();
    }
}

// Reports the times lines whose final count is out of range, or that together take more than
// MaxRepeatedBytes; they get no bytes.
void CheckRepeats(ProgramSource& source, const Relaxed& relaxed) {
    uint64_t repeated = 0;
    for (size_t i = 0; i < source.lines.size(); ++i) {
        LineState& line = source.lines[i];
        if (line.repeatAt == 0 || line.failed || line.fixedFailed)
            continue;
        Values values{&source.labels, &source.equTerms, relaxed.passes + 1, line.address,
                      relaxed.delta};
        int64_t count = 0;
        const bool inRange = source.RepeatCount(static_cast<int>(i), values, count);
        repeated += inRange ? uint64_t(count) * line.length : 0;
        if (!inRange || repeated > MaxRepeatedBytes) {
            source.RepeatRangeError(static_cast<int>(i), count);
            line.repeat = 0;
        }
    }
}

} // namespace

bool WriteResult(ProgramSource& source, const Relaxed& relaxed, ProgramResult& result) {
    result.passes = relaxed.passes;
    CheckRepeats(source, relaxed);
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
