// Lines of the boxes against a fake host: the notes an assembly leaves for the Disassemble box's
// gutter, how edits move them, the events that lead to a line, and Go to Line.
#include <gtest/gtest.h>

#include "fake_host.h"
#include "line_notes.h"
#include "window_model.h"

using namespace vexmora;

namespace {

class WindowLinesTest : public testing::Test {
protected:
    void SetUp() override {
        model.OnInitDialog();
        host.calls.clear();
    }
    std::vector<std::string> Carets() const {
        std::vector<std::string> carets;
        for (const std::string& call : host.calls)
            if (call.starts_with("caret "))
                carets.push_back(call);
        return carets;
    }

    FakeHost host;
    WindowModel model{host};
};

struct NotesCase {
    const char* name;
    bool program; // Assemble as Program, else Assemble
    const char* source;
    const char* notes; // NotesText of the Disassemble box after the assembly
};

const NotesCase NotesCases[] = {
    // Lines are the box's: blank lines and lines without code count, and have no length.
    {"LengthsPerLine", false, "nop\r\nmov eax, 1\r\n\r\n; note\r\npush ebx", "1=1 2=6 5=1"},
    {"LeadingBlankLinesCount", false, "\r\n\r\n   nop\r\n", "3=1"},
    {"RejectedLinesHaveTheirColumn", false, "nop\r\n  frob eax\r\nmov eax, ebx, 7\r\nret",
     "1=1 2!3 3!15 4=1"},
    {"ProgramLengthsOfCodeAndData", true, "start:\r\n  jmp start\r\ndb 1, 2, 3\r\ntimes 4 nop",
     "2=2 3=3 4=4"},
    // A program with an error has no code: only the errors are shown.
    {"ProgramWithAnErrorShowsOnlyErrors", true, "nop\r\njmp nowhere\r\nfrob", "2!5 3!1"},
};

class WindowNotesTest : public WindowLinesTest, public testing::WithParamInterface<NotesCase> {};

TEST_P(WindowNotesTest, AssemblyLeavesNotesForTheGutter) {
    const NotesCase& c = GetParam();
    host.Type(IdcDisassemble, c.source);
    if (c.program)
        model.OnAssembleProgram();
    else
        model.OnAssemble();
    ASSERT_TRUE(host.notes.count(IdcDisassemble));
    EXPECT_EQ(host.notes[IdcDisassemble], c.notes);
    EXPECT_FALSE(host.notes.count(IdcOpcode));
}

INSTANTIATE_TEST_SUITE_P(WindowModel, WindowNotesTest, testing::ValuesIn(NotesCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The notes belong to the text that was assembled: a command run inside the events that puts
// another text in the box leaves the new text without them.
TEST_F(WindowLinesTest, NotesAreNotShownForATextReplacedMeanwhile) {
    host.Type(IdcDisassemble, "nop\r\nfrob");
    host.onPump = [this] {
        host.Type(IdcOpcode, "c3");
        model.OnDisassemble();
    };
    model.OnAssemble();
    EXPECT_FALSE(host.notes.count(IdcDisassemble)) << host.notes[IdcDisassemble];
}

// Every error event of an assembly leads to its line and column, as does the Opcode box's
// passed-over characters; other events lead nowhere.
TEST_F(WindowLinesTest, ErrorEventsOfAnAssemblyLeadToTheirPlace) {
    host.Type(IdcDisassemble, "nop\r\n  frob eax\r\n\r\nmov eax, ebx, 7");
    model.OnAssemble();
    host.calls.clear();
    for (const std::string& event : host.Events())
        model.OnEventDoubleClicked(event);
    EXPECT_EQ(Carets(), (std::vector<std::string>{"caret 1001 2:3", "caret 1001 4:15"}));
}

struct EventCase {
    const char* text;
    const char* caret; // the SetCaret call, empty for none
};

const EventCase EventCases[] = {
    {"Line 3, column 22: Unknown identifier", "caret 1001 3:22"},
    {"Line 4711, column 1: ", "caret 1001 4711:1"},
    {"Skipped 3 characters that are not hex digits, first at line 2, column 7", "caret 1000 2:7"},
    // The clipboard's lines, and texts that only look like a place.
    {"Paste as Bytes: line 2, column 3: not a byte", ""},
    {"Line 0, column 1: x", ""},
    {"Line 3, column 0: x", ""},
    {"Line 3, column 22", ""},
    {"Line 3x, column 2: x", ""},
    {"Line -3, column 2: x", ""},
    {"Line 99999999999, column 2: x", ""},
    {"Skipped 3 characters that are not hex digits, first at line 2, column 7 more", ""},
    {"Total 5bytes are disassembled", ""},
    {"", ""},
};

TEST_F(WindowLinesTest, DoubleClickedEventsLeadOnlyToPlacesTheyName) {
    for (const EventCase& c : EventCases) {
        SCOPED_TRACE(c.text);
        host.calls.clear();
        model.OnEventDoubleClicked(c.text);
        EXPECT_EQ(Carets(),
                  *c.caret ? std::vector<std::string>{c.caret} : std::vector<std::string>{});
    }
}

struct GoToLineCase {
    int focus;
    const char* answer; // nullptr: cancelled
    const char* result; // the SetCaret call or the message; empty for neither
};

const GoToLineCase GoToLineCases[] = {
    {IdcOpcode, "2", "caret 1000 2:1"},
    {IdcDisassemble, "4", "caret 1001 4:1"},
    {IdcBytesPerLine, " 3 : 4 ", "caret 1001 3:4"},
    {0, "1:99", "caret 1001 1:99"},
    {IdcDisassemble, "5", "message Not a line from 1 to 4: 5"},
    {IdcDisassemble, "0", "message Not a line from 1 to 4: 0"},
    {IdcDisassemble, "2:0", "message Not a line from 1 to 4: 2:0"},
    {IdcDisassemble, "-1", "message Not a line from 1 to 4: -1"},
    {IdcDisassemble, "two", "message Not a line from 1 to 4: two"},
    {IdcDisassemble, "", "message Not a line from 1 to 4: "},
    {IdcDisassemble, nullptr, ""},
};

TEST_F(WindowLinesTest, GoToLineAsksForALineOfTheBoxWithTheFocus) {
    host.Type(IdcOpcode, "90\r\n90");
    host.Type(IdcDisassemble, "nop\r\nnop\r\n\r\nret");
    for (const GoToLineCase& c : GoToLineCases) {
        SCOPED_TRACE(c.answer ? c.answer : "(cancelled)");
        host.carets[IdcOpcode] = {0, 0};
        host.carets[IdcDisassemble] = {2, 0};
        host.calls.clear();
        host.focusControl = c.focus;
        host.textAnswer = c.answer ? std::optional<std::string>(c.answer) : std::nullopt;
        model.OnGoToLine();
        // The line the caret is on is offered.
        std::vector<std::string> calls = host.calls;
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.front(),
                  c.focus == IdcOpcode ? "ask text Go to Line [1]" : "ask text Go to Line [3]");
        calls.erase(calls.begin());
        EXPECT_EQ(calls,
                  *c.result ? std::vector<std::string>{c.result} : std::vector<std::string>{});
    }
}

struct EditCase {
    const char* name;
    size_t first, before, after;
    const char* notes;
};

// Lines 1 to 6 of lengths 1 to 6, errors on lines 3 and 6 instead.
const EditCase EditCases[] = {
    {"TypingInALineDropsItsNote", 1, 1, 1, "1=1 3!1 4=4 5=5 6!1"},
    {"TypingInARejectedLineDropsItsMark", 2, 1, 1, "1=1 2=2 4=4 5=5 6!1"},
    {"ABreakMovesTheLinesAfter", 0, 1, 2, "3=2 4!1 5=4 6=5 7!1"},
    {"JoiningLinesMovesThemBack", 1, 3, 1, "1=1 3=5 4!1"},
    {"AnEditAfterTheNotesChangesNothing", 9, 1, 3, "1=1 2=2 3!1 4=4 5=5 6!1"},
    {"ReplacingTheLastLines", 4, 2, 1, "1=1 2=2 3!1 4=4"},
};

class LineNotesEditTest : public testing::TestWithParam<EditCase> {};

TEST_P(LineNotesEditTest, EditsDropTheNotesOfTheirLinesAndMoveTheOthers) {
    const EditCase& c = GetParam();
    LineNotes notes;
    for (int line = 1; line <= 6; ++line)
        if (line == 3 || line == 6)
            notes.AddError(line, 1);
        else
            notes.SetLength(line, static_cast<size_t>(line));
    ASSERT_EQ(NotesText(notes), "1=1 2=2 3!1 4=4 5=5 6!1");
    notes.Edited(c.first, c.before, c.after);
    EXPECT_EQ(NotesText(notes), c.notes);
}

INSTANTIATE_TEST_SUITE_P(WindowModel, LineNotesEditTest, testing::ValuesIn(EditCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
