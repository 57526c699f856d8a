// The column of a rejected line, as users see it on the command line, in the window's events and
// in Python: the first character of the token the error is about, for single lines and programs
// alike; a missing operand is at the end of the line.
#include <gtest/gtest.h>

#include <string>

#include "line_assembly.h"
#include "program.h"
#include "source_lines.h"

using namespace vexmora;

namespace {

struct Case {
    const char* line;
    int column;
    const char* message;
    // In a program, where it differs: names are labels where a number may stand.
    const char* programMessage = nullptr;
};

const Case Cases[] = {
    // Tokens the scanner refuses
    {"push '//sh'", 6, "Unterminated character constant"},
    {"mov eax, 0xg1", 10, "Hexadecimal digits after 0x... expected"},
    {"mov eax, 1.5", 10, "Floating-point numbers are not allowed in command"},
    // Reading the line
    {"mvo al, 0b", 1, "Unrecognized command"},
    {"mov eax ebx", 9, "Extra input after operand"},
    {"lock lock nop", 6, "Duplicated LOCK prefix"},
    {"mov eax, [ebx", 14, "Syntax error"},
    {"    mov eax, [ebx+ax]", 19, "Sorry, 16-bit addressing is not supported"},
    // Matching and encoding
    {"mov eax", 8, "Too few operands"},
    {"mov eax, ebx, ecx", 15, "Too many operands"},
    {"enter 1, 1000", 10, "Constant out of expected range"},
    {"mov al, 100", 9, "Constant does not fit into operand"},
    {"mov [eax], 1", 5, "Please specify operand size"},
    {"jmp short 1000000", 5, "Relative jump out of range, use JMP LONG form"},
    // Names: labels only where a number may stand
    {"mov eax, nowhere", 10, "Unknown identifier", "Undefined label nowhere"},
    {"mov eax, [ebx+nowhere]", 15, "Unknown identifier", "Undefined label nowhere"},
    // A name glued to a non-ASCII letter is no label, as a whole or in part.
    {"caf\xC3\xA9: nop", 4, "Unrecognized operand"},
    {"jmp caf\xC3\xA9", 5, "Unknown identifier"},
};

TEST(ErrorColumns, AreTheTokenStartInSingleLines) {
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.line);
        const std::vector<SourceLine> lines = SplitSourceLines(c.line, LineBreaks::Lf);
        int reports = 0;
        AssembleSourceLines(lines, {}, [&](const AssembledLine& line) {
            ++reports;
            EXPECT_EQ(line.column, c.column);
            EXPECT_EQ(line.message, c.message);
        });
        EXPECT_EQ(reports, 1);
    }
}

TEST(ErrorColumns, AreTheTokenStartInPrograms) {
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.line);
        ProgramResult result;
        // A line after a label shows the same columns, counted in the line as given.
        for (const std::string prefix : {"", "start: "}) {
            const std::string source = "nop\n" + prefix + c.line;
            EXPECT_FALSE(AssembleProgram(source, {}, result)) << source;
            ASSERT_EQ(result.errors.size(), 1u) << source;
            const ProgramError& e = result.errors[0];
            EXPECT_EQ(e.line, 2);
            EXPECT_EQ(e.column, static_cast<int>(prefix.size()) + c.column);
            EXPECT_EQ(e.message, c.programMessage ? c.programMessage : c.message);
        }
    }
}

// A program takes the first "name:" for a label and hands the rest to the line assembler, whose
// message stands, at the token it is about.
TEST(ErrorColumns, OfALineAfterALabelCountInTheLineAsGiven) {
    AssembleSourceLines(SplitSourceLines("a: b: nop", LineBreaks::Lf), {},
                        [](const AssembledLine& line) {
                            EXPECT_EQ(line.column, 2);
                            EXPECT_EQ(line.message, "Unrecognized operand");
                        });
    ProgramResult result;
    EXPECT_FALSE(AssembleProgram("a: b: nop", {}, result));
    ASSERT_EQ(result.errors.size(), 1u);
    EXPECT_EQ(result.errors[0].column, 5);
    EXPECT_EQ(result.errors[0].message, "Unrecognized operand");
}

} // namespace
