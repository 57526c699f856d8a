// What a box's gutter shows beside its line numbers after an assembly of the box's text: the
// number of bytes each source line gave, and the lines the assembler rejected, which the text
// marks too. The notes follow the lines through edits: an edit drops the notes of the lines it
// touched and moves those after it with their lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vexmora {

class LineNotes {
public:
    struct Error {
        size_t line;   // 0-based, as the box counts its lines
        size_t column; // 0-based, in that line
    };

    bool Empty() const { return m_lengths.empty() && m_errors.empty(); }
    void Clear();

    // From an assembly: lines are numbered from 1 as the assembler reports them, columns too.
    // A line of no bytes has no length.
    void SetLength(int lineNumber, size_t length);
    void AddError(int lineNumber, int column);

    // 0 when the line has none.
    size_t Length(size_t line) const { return line < m_lengths.size() ? m_lengths[line] : 0; }
    bool HasLengths() const { return m_longest > 0; }
    // The lines up to the last one with a length.
    size_t LinesWithLengths() const { return m_lengths.size(); }
    // The largest length there was, for the width of the gutter's column.
    size_t Longest() const { return m_longest; }
    bool HasError(size_t line) const;
    // In line order.
    const std::vector<Error>& Errors() const { return m_errors; }

    // An edit replaced `before` lines from `first` on by `after` lines (both at least 1: the
    // line the edit starts in).
    void Edited(size_t first, size_t before, size_t after);

private:
    std::vector<uint32_t> m_lengths; // per line; dense, as nearly every line of a listing has one
    std::vector<Error> m_errors;
    size_t m_longest = 0;
};

} // namespace vexmora
