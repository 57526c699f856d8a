// Lines of a text as the large text view keeps them: "\n" alone between lines, and where each
// line starts. Finding them is a pass over every byte; for a streamed text the run's work makes
// that pass, so that the interface thread only adds what it finds.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace vexmora {

// What the view needs to know of a stretch of lines to size its scrolling.
struct LinesFound {
    size_t longest = 0; // bytes of the longest line that starts in the stretch
    bool tabs = false;  // whether one of them holds a tab: it is then measured line by line
};

// Takes the "\r" out of every "\r\n" in `text` from `from` on, in the same buffer, and appends
// where each line after a "\n" there starts to `starts`.
LinesFound CompactLines(std::string& text, size_t from, std::vector<size_t>& starts);

// A piece of a streamed text with its lines found: its first line goes on the last one before.
struct LinePiece {
    std::string text;
    std::vector<size_t> starts; // of the lines after the first, from the piece's start
    LinesFound found;
};

// `text` has "\r\n" (or a lone "\n") between lines.
LinePiece PieceOfLines(std::string text);

// The piece's text with "\r\n" line breaks again.
std::string CrLfText(const LinePiece& piece);

} // namespace vexmora
