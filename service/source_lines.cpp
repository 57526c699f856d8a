/*
 * Trims source texts, cuts them into lines and joins them back, keeping each line's number and
 * first column so that messages point into the text as the user sees it. SplitLines and the CrLf
 * path of SplitSourceLines both trim the whole text first and cut only at "\r\n". The Lf path cuts
 * at every "\n" and trims each line alone. Trimmed turns a cut line into a SourceLine, moving its
 * column past the blanks it drops.
 */
#include "source_lines.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "large_memory.h"

namespace vexmora {

std::string_view TrimSource(std::string_view text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && IsAsciiBlank(text[begin]))
        ++begin;
    while (end > begin && IsAsciiBlank(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

std::vector<std::string> SplitLines(std::string_view text) {
    const std::string_view rest = TrimSource(text);
    std::vector<std::string> lines;
    size_t start = 0;
    // Each pair ends one line, so "a\r\n\r\nb" gives "a", "", "b". Text after the last pair
    // becomes a final line.
    for (size_t pair; (pair = rest.find("\r\n", start)) != std::string_view::npos; start = pair + 2)
        lines.emplace_back(rest.substr(start, pair - start));
    if (start < rest.size())
        lines.emplace_back(rest.substr(start));
    return lines;
}

namespace {

// Keeps a column past INT_MAX at INT_MAX rather than letting the cast wrap it to a negative
// number.
int ClampToInt(size_t n) {
    return n > static_cast<size_t>(INT_MAX) ? INT_MAX : static_cast<int>(n);
}

SourceLine Trimmed(std::string_view line, int lineNumber, size_t column) {
    const std::string_view text = TrimSource(line);
    // The column moves by the blanks cut from the front: "  x" at column 1 gets firstColumn 3.
    return {text, lineNumber, ClampToInt(column + static_cast<size_t>(text.data() - line.data()))};
}

} // namespace

std::string_view SkipByteOrderMark(std::string_view text) {
    return text.starts_with("\xEF\xBB\xBF") ? text.substr(3) : text;
}

std::vector<SourceLine> SplitSourceLines(std::string_view text, LineBreaks breaks) {
    text = SkipByteOrderMark(text);
    std::vector<SourceLine> lines;
    if (breaks == LineBreaks::Lf) {
        // Sized once: growing by doubling would copy the lines and touch twice the memory.
        size_t feeds = 0;
        // There are at most feeds + 1 lines, so one reservation holds them all.
        for (const char *p = text.data(), *end = p + text.size();
             (p = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p))));
             ++p)
            ++feeds;
        ReserveLarge(lines, feeds + 1);
        int number = 0;
        // The loop stops once start reaches the end, so "a\nb\n" gives two lines, not a third
        // empty one.
        for (size_t start = 0; start < text.size();) {
            const size_t feed = std::min(text.find('\n', start), text.size());
            std::string_view line = text.substr(start, feed - start);
            start = feed + 1;
            if (!line.empty() && line.back() == '\r')
                line.remove_suffix(1);
            lines.push_back(Trimmed(line, ++number, 1));
        }
        return lines;
    }
    // The whole-text trim removes whole lines and the blanks in front of the first line kept:
    // count both, so that positions stay those of the text as the user sees it.
    const std::string_view rest = TrimSource(text);
    int number = 1;
    size_t column = 1;
    // Example: a cut prefix "\r\n  " gives the first kept line number 2 and column 3.
    for (const char* c = text.data(); c < rest.data(); ++c) {
        if (c[0] == '\r' && c + 1 < rest.data() && c[1] == '\n') {
            ++number;
            column = 1;
            ++c;
        } else {
            ++column;
        }
    }
    size_t start = 0;
    for (size_t pair; (pair = rest.find("\r\n", start)) != std::string_view::npos;
         start = pair + 2) {
        // Only the first kept line can start past column 1.
        lines.push_back(Trimmed(rest.substr(start, pair - start), number++, column));
        column = 1;
    }
    if (start < rest.size())
        lines.push_back(Trimmed(rest.substr(start), number, column));
    return lines;
}

std::string StripColumns(std::string_view text, int count, LineBreaks breaks) {
    const std::vector<std::string> lines = SplitLines(text);
    const std::string_view lineBreak = LineBreakText(breaks);
    std::string result;
    size_t size = 0;
    for (const std::string& line : lines)
        size += line.size() + lineBreak.size();
    result.reserve(size);
    const size_t cut = count < 0 ? 0 : static_cast<size_t>(count);
    for (const std::string& line : lines) {
        // This overload appends from index cut onward, so a line of cut characters or fewer adds
        // only its break.
        if (cut < line.size())
            result.append(line, cut);
        result.append(lineBreak);
    }
    return result;
}

size_t PrepareSourceLine(std::string_view line, std::string& work) {
    const std::string_view trimmed = TrimSource(line);
    // One pass that copies and upper-cases.
    work.resize(trimmed.size());
    char* out = work.data();
    // ASCII only: the texts are single-byte, and other bytes are no part of the language.
    for (const char c : trimmed)
        *out++ = UpperAscii(c);
    // The distance from the start of line to the trimmed view is the count of blanks cut from the
    // front.
    return static_cast<size_t>(trimmed.data() - line.data());
}

} // namespace vexmora
