/*
 * Rewrites a text with "\r\n" or lone "\n" breaks in place so that only "\n" is left, records
 * where each later line starts, and measures those lines; CrLfText restores the "\r\n" breaks.
 */
#include "text_lines.h"

#include <algorithm>
#include <cstring>

namespace vexmora {

LinesFound CompactLines(std::string& text, size_t from, std::vector<size_t>& starts) {
    // Each line moves forward over the carriage returns before it: the text is never held
    // twice. What they free stays as room for edits.
    char* const base = text.data();
    char* out = base + from;
    const char* p = out;
    const char* const end = base + text.size();
    LinesFound found;
    bool first = true;
    for (;;) {
        const auto* const nl =
            static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
        const char* lineEnd = nl ? nl : end;
        // The nl > p test keeps an empty line from reading a byte that lies before the line.
        if (nl && nl > p && nl[-1] == '\r')
            --lineEnd;
        const size_t n = static_cast<size_t>(lineEnd - p);
        if (out != p)
            std::memmove(out, p, n);
        // The first line continues the previous piece's last line, so it is not measured here.
        if (!first) {
            found.longest = std::max(found.longest, n);
            found.tabs = found.tabs || std::memchr(out, '\t', n) != nullptr;
        }
        out += n;
        if (!nl)
            break;
        *out++ = '\n';
        // Offsets are into the compacted text: "ab\r\ncd" becomes "ab\ncd" with start 3.
        starts.push_back(static_cast<size_t>(out - base));
        p = nl + 1;
        first = false;
    }
    text.resize(static_cast<size_t>(out - base));
    return found;
}

LinePiece PieceOfLines(std::string text) {
    LinePiece piece;
    // Each "\n" adds exactly one start.
    piece.starts.reserve(static_cast<size_t>(std::count(text.begin(), text.end(), '\n')));
    piece.found = CompactLines(text, 0, piece.starts);
    piece.text = std::move(text);
    return piece;
}

std::string CrLfText(const LinePiece& piece) {
    std::string text;
    text.reserve(piece.text.size() + piece.starts.size());
    size_t at = 0;
    for (const size_t start : piece.starts) {
        // start - 1 leaves out the "\n": with start 3 in "ab\ncd", "ab" goes first, then "\r\n".
        text.append(piece.text, at, start - 1 - at);
        text += "\r\n";
        at = start;
    }
    text.append(piece.text, at);
    return text;
}

} // namespace vexmora
