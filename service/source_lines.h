// Source text to lines and back, shared by the window's Assemble and Strip Genius commands and
// by vexmora-cli.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "ascii.h"
#include "line_breaks.h"

namespace vexmora {

// `text` without blanks at either end.
std::string_view TrimSource(std::string_view text);

// One line of a source text: trimmed at both ends, with where it stands in the text, so that a
// position found after reading n characters of `text` is column firstColumn + n.
struct SourceLine {
    std::string_view text; // a view into the source text
    int lineNumber;        // 1-based, counted in the text as given
    int firstColumn;       // 1-based column of text's first character in its line
};

// Cuts a source text into its lines once, keeping their positions. CrLf (the window's boxes)
// trims the whole text, then cuts at every "\r\n" only: exactly the lines of SplitLines, each
// trimmed. Lf (files) ends a line at every "\n", dropping a "\r" before it, and gives one more
// line for characters after the last break.
// A UTF-8 byte-order mark at the start of the text is skipped: columns count after it.
std::vector<SourceLine> SplitSourceLines(std::string_view text, LineBreaks breaks);

// `text` without a UTF-8 byte-order mark at its start, which editors may write in front of a
// source file and which is no part of its first line.
std::string_view SkipByteOrderMark(std::string_view text);

// The text trimmed at both ends and cut at every "\r\n" (only there: a lone line feed or
// carriage return stays inside its line). Adjacent pairs give empty lines; an empty trimmed
// text gives no line.
std::vector<std::string> SplitLines(std::string_view text);

// Cuts `count` characters from the front of every line of SplitLines(text) and joins the rest,
// each line followed by the break of `breaks`. A line of `count` characters or fewer becomes
// empty; a negative count leaves every line whole.
std::string StripColumns(std::string_view text, int count, LineBreaks breaks = LineBreaks::CrLf);

// Makes `work` the line as the assembler takes it: trimmed at both ends and upper-cased as a
// whole, character constants included. Reuses the capacity of `work`. Returns the number of
// blanks cut from the front, so that a column in `work` plus it is the column in `line`.
size_t PrepareSourceLine(std::string_view line, std::string& work);

} // namespace vexmora
