#include "line_notes.h"

#include <algorithm>
#include <limits>

namespace vexmora {

void LineNotes::Clear() {
    std::vector<uint32_t>().swap(m_lengths);
    std::vector<Error>().swap(m_errors);
    m_longest = 0;
}

void LineNotes::SetLength(int lineNumber, size_t length) {
    if (lineNumber < 1 || length == 0)
        return;
    const auto line = static_cast<size_t>(lineNumber - 1);
    if (line >= m_lengths.size())
        m_lengths.resize(line + 1, 0);
    m_lengths[line] =
        static_cast<uint32_t>(std::min<size_t>(length, std::numeric_limits<uint32_t>::max()));
    m_longest = std::max<size_t>(m_longest, m_lengths[line]);
}

void LineNotes::AddError(int lineNumber, int column) {
    if (lineNumber < 1)
        return;
    const Error error{static_cast<size_t>(lineNumber - 1),
                      column > 0 ? static_cast<size_t>(column - 1) : 0};
    // Errors come in line order; one per line is all the text can show.
    const auto at = std::lower_bound(m_errors.begin(), m_errors.end(), error.line,
                                     [](const Error& e, size_t line) { return e.line < line; });
    if (at == m_errors.end() || at->line != error.line)
        m_errors.insert(at, error);
}

bool LineNotes::HasError(size_t line) const {
    const auto at = std::lower_bound(m_errors.begin(), m_errors.end(), line,
                                     [](const Error& e, size_t l) { return e.line < l; });
    return at != m_errors.end() && at->line == line;
}

void LineNotes::Edited(size_t first, size_t before, size_t after) {
    before = std::max<size_t>(before, 1);
    after = std::max<size_t>(after, 1);
    if (first < m_lengths.size()) {
        const size_t end = std::min(first + before, m_lengths.size());
        m_lengths.erase(m_lengths.begin() + static_cast<std::ptrdiff_t>(first),
                        m_lengths.begin() + static_cast<std::ptrdiff_t>(end));
        // Only lines that had a length after them need a place kept.
        if (first < m_lengths.size())
            m_lengths.insert(m_lengths.begin() + static_cast<std::ptrdiff_t>(first), after, 0);
    }
    std::erase_if(m_errors,
                  [&](const Error& e) { return e.line >= first && e.line < first + before; });
    for (Error& error : m_errors)
        if (error.line >= first + before)
            error.line = error.line - before + after;
}

} // namespace vexmora
