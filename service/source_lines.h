// Source text to lines and back, shared by the window's Assemble and Strip Genius commands and
// by vexmora-cli.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Space, tab, carriage return, line feed, vertical tab and form feed.
constexpr bool IsSourceBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// `text` without blanks at either end.
std::string_view TrimSource(std::string_view text);

// The text trimmed at both ends and cut at every "\r\n" (only there: a lone line feed or
// carriage return stays inside its line). Adjacent pairs give empty lines; an empty trimmed
// text gives no line.
std::vector<std::string> SplitLines(std::string_view text);

// Cuts `count` characters from the front of every line of SplitLines(text) and joins the rest,
// each line followed by "\r\n". A line of `count` characters or fewer becomes empty; a negative
// count leaves every line whole.
std::string StripColumns(std::string_view text, int count);

// Makes `work` the line as the assembler takes it: trimmed at both ends and upper-cased as a
// whole, character constants included. Reuses the capacity of `work`. Returns the number of
// blanks cut from the front, so that a column in `work` plus it is the column in `line`.
size_t PrepareSourceLine(std::string_view line, std::string& work);
