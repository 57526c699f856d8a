#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "source_lines.h"

using namespace vexmora;

namespace {

using Lines = std::vector<std::string>;

TEST(SplitLines, CutsTheTrimmedTextAtCarriageReturnLineFeedOnly) {
    struct Case {
        std::string text;
        Lines lines;
    };
    const Case cases[] = {
        {"", {}},
        {" \t\r\n\v\f ", {}},
        {"NOP", {"NOP"}},
        {"NOP\r\nRET", {"NOP", "RET"}},
        // Blank lines at both ends go with the trim; those in between stay, empty.
        {"\r\n\r\n NOP\r\n\r\n\r\nRET \r\n\r\n", {"NOP", "", "", "RET"}},
        // Blanks inside the text belong to their lines.
        {"NOP  \r\n  RET", {"NOP  ", "  RET"}},
        {"NOP\r\n \t \r\nRET", {"NOP", " \t ", "RET"}},
        // A lone line feed or carriage return does not end a line.
        {"NOP\nRET\rINT3", {"NOP\nRET\rINT3"}},
        {"NOP\r\r\nRET", {"NOP\r", "RET"}},
        {"NOP\r\n\nRET", {"NOP", "\nRET"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitLines(c.text), c.lines) << "text: '" << c.text << "'";
}

// The line diStorm writes for a NOP at 0: address, space, bytes padded to 22, tab, text.
const std::string NopLine = "00000000 90" + std::string(20, ' ') + "\tNOP";

TEST(StripColumns, CutsEveryLineAndEndsEachWithALineBreak) {
    struct Case {
        const char* name;
        std::string text;
        int count;
        std::string result;
    };
    const Case cases[] = {
        {"listing", NopLine + "\r\n" + NopLine + "\r\n", 32, "NOP\r\nNOP\r\n"},
        {"count 0 trims the whole text only", " \r\n NOP \r\n\tRET \r\n", 0, "NOP \r\n\tRET\r\n"},
        // The whole-text trim comes first, so the first line is cut further on.
        {"first line begins with blanks", "   " + NopLine + "\r\n" + NopLine, 32, "NOP\r\nNOP\r\n"},
        {"short lines become empty", "NOP\r\n\r\n" + NopLine, 32, "\r\n\r\nNOP\r\n"},
        {"count 1000", NopLine + "\r\n" + std::string(1000, 'x') + "\r\n" + NopLine, 1000,
         "\r\n\r\n\r\n"},
        {"just past the cut", std::string(1000, 'x') + "y", 1000, "y\r\n"},
        {"negative count keeps lines whole", "AB\r\ncd", -1, "AB\r\ncd\r\n"},
        {"no trim or case change of the rest", "0123  mov eax , 1  \r\nx", 4,
         "  mov eax , 1  \r\n\r\n"},
        {"lone line feeds stay inside", "0123ab\ncd", 4, "ab\ncd\r\n"},
        {"empty", "", 32, ""},
        {"blanks only", " \r\n\t", 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StripColumns(c.text, c.count), c.result) << c.name;
}

TEST(StripColumns, RunningTwiceCutsTwice) {
    EXPECT_EQ(StripColumns(StripColumns("0123456\r\nabcdefg", 2), 2), "456\r\nefg\r\n");
}

// Lines are still cut at "\r\n" only; the ending asked for is what follows each.
TEST(StripColumns, EndsLinesAsAsked) {
    EXPECT_EQ(StripColumns("0123456\r\nab\rcdefg\r\n\r\n0123\nxy", 2, LineBreaks::Lf),
              "23456\n\rcdefg\n\n23\nxy\n");
}

TEST(PrepareSourceLine, TrimsUpperCasesAndCountsLeadingBlanks) {
    struct Case {
        std::string line;
        std::string work;
        size_t leadingBlanks;
    };
    const Case cases[] = {
        {"mov al,'q'", "MOV AL,'Q'", 0},
        {" \t\v\fPush Ebp \r\n", "PUSH EBP", 4},
        {"", "", 0},
        {"   ", "", 3},
        {"nop ; z\xe9", "NOP ; Z\xe9", 0},
    };
    std::string work = "left over from a longer line";
    for (const Case& c : cases) {
        EXPECT_EQ(PrepareSourceLine(c.line, work), c.leadingBlanks) << c.line;
        EXPECT_EQ(work, c.work);
    }
}

// Each line trimmed, with the line number and column of its first character in the text as
// given: what every report of a position is counted from.
TEST(SplitSourceLines, KeepsWhereEachTrimmedLineStands) {
    struct Case {
        const char* name;
        LineBreaks breaks;
        std::string text;
        std::vector<std::string> positions; // "line:column:text"
    };
    const Case cases[] = {
        {"box: blank lines and blanks before the first line",
         LineBreaks::CrLf,
         "\r\n \r\n\t  nop \r\n  int3\r\n\r\n",
         {"3:4:nop", "4:3:int3"}},
        {"box: lone breaks stay inside a line",
         LineBreaks::CrLf,
         "\n\nnop\rret\n",
         {"1:3:nop\rret"}},
        {"box: an empty line between two",
         LineBreaks::CrLf,
         "a\r\n\r\n b",
         {"1:1:a", "2:1:", "3:2:b"}},
        {"box: blanks only", LineBreaks::CrLf, " \r\n\t", {}},
        {"file: every line counts",
         LineBreaks::Lf,
         "\n  nop\r\n\r\n\tret",
         {"1:1:", "2:3:nop", "3:1:", "4:2:ret"}},
        {"file: no line after the last break", LineBreaks::Lf, "nop\n", {"1:1:nop"}},
        {"file: empty", LineBreaks::Lf, "", {}},
        // A UTF-8 byte-order mark in front of the text is no part of line 1; elsewhere it is.
        {"box: byte-order mark",
         LineBreaks::CrLf,
         "\xEF\xBB\xBF  nop\r\nret",
         {"1:3:nop", "2:1:ret"}},
        {"box: byte-order mark before blank lines",
         LineBreaks::CrLf,
         "\xEF\xBB\xBF\r\n nop",
         {"2:2:nop"}},
        {"file: byte-order mark", LineBreaks::Lf, "\xEF\xBB\xBFnop\nret", {"1:1:nop", "2:1:ret"}},
        {"file: byte-order mark alone", LineBreaks::Lf, "\xEF\xBB\xBF", {}},
        {"file: byte-order mark on line 2",
         LineBreaks::Lf,
         "nop\n\xEF\xBB\xBFret",
         {"1:1:nop", "2:1:\xEF\xBB\xBFret"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> positions;
        for (const SourceLine& line : SplitSourceLines(c.text, c.breaks))
            positions.push_back(std::to_string(line.lineNumber) + ":" +
                                std::to_string(line.firstColumn) + ":" + std::string(line.text));
        EXPECT_EQ(positions, c.positions) << c.name;
    }
}

// The box's lines are SplitLines's lines, trimmed, in the same order.
TEST(SplitSourceLines, BoxLinesAreTheTrimmedLinesOfSplitLines) {
    const std::string text = " \r\n mov eax,1 \r\n\r\n\tpush ebp\r\nret \r\n ";
    const Lines split = SplitLines(text);
    const std::vector<SourceLine> lines = SplitSourceLines(text, LineBreaks::CrLf);
    ASSERT_EQ(lines.size(), split.size());
    for (size_t i = 0; i < split.size(); ++i)
        EXPECT_EQ(lines[i].text, TrimSource(split[i])) << i;
}

} // namespace
