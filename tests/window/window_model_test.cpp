// The window model against a fake host: the opening, the exchange with its checks, the event
// rows; and the keyboard table.
#include <cstdlib>
#include <gtest/gtest.h>

#include "ascii.h"
#include "dialog_template.h"
#include "fake_host.h"
#include "keyboard_table.h"
#include "text_lines.h"
#include "window_model.h"

using namespace vexmora;

namespace {

// Each test starts just after the window has opened. The host's call log is emptied so that
// assertions about calls see only the test's own calls.
class WindowModelTest : public testing::Test {
protected:
    void SetUp() override {
        model.OnInitDialog();
        // Clearing comes after OnInitDialog. Otherwise every call list would begin with the
        // opening's own gets and sets.
        host.calls.clear();
    }

    FakeHost host;
    WindowModel model{host};
};

// A piece of a streamed text as the view keeps it: "\r\n" and a lone "\n" end lines, a lone
// "\r" is a character; the longest line and the tabs count from the second line on, the first
// going on the text before. The piece gives its text back with "\r\n".
TEST(TextLinesTest, PieceOfLinesFindsTheLinesAndGivesTheTextBack) {
    // Each row holds the streamed text, the stored text with line ends folded to "\n", where each
    // line after the first starts, the longest of those lines, whether any of them holds a tab,
    // and the text rebuilt with "\r\n". For example, "abcdef\r\nab\r\n" stores "abcdef\nab\n". Its
    // lines start at 7 and 10, because the trailing line end opens an empty line. The longest is
    // 2, because the six-character first line is not counted.
    const struct {
        std::string text;
        std::string lines;
        std::vector<size_t> starts;
        size_t longest;
        bool tabs;
        std::string back;
    } cases[] = {
        {"", "", {}, 0, false, ""},
        {"abc", "abc", {}, 0, false, "abc"},
        {"abcdef\r\nab\r\n", "abcdef\nab\n", {7, 10}, 2, false, "abcdef\r\nab\r\n"},
        {"a\nbcd\r\nef", "a\nbcd\nef", {2, 6}, 3, false, "a\r\nbcd\r\nef"},
        {"a\rb\r\n\r\n", "a\rb\n\n", {4, 5}, 0, false, "a\rb\r\n\r\n"},
        {"\tfirst\r\nab", "\tfirst\nab", {7}, 2, false, "\tfirst\r\nab"},
        {"x\r\ny\tz\r\n", "x\ny\tz\n", {2, 6}, 3, true, "x\r\ny\tz\r\n"},
        {"\r", "\r", {}, 0, false, "\r"},
    };
    for (const auto& c : cases) {
        // Prints the row's input so that a failure names the row.
        SCOPED_TRACE(testing::PrintToString(c.text));
        const LinePiece piece = PieceOfLines(c.text);
        EXPECT_EQ(piece.text, c.lines);
        EXPECT_EQ(piece.starts, c.starts);
        EXPECT_EQ(piece.found.longest, c.longest);
        EXPECT_EQ(piece.found.tabs, c.tabs);
        EXPECT_EQ(CrLfText(piece), c.back);
    }
}

TEST_F(WindowModelTest, OpeningShowsEveryDefaultAndTheNoFileTitle) {
    // The title is the base title followed by "- No file opened".
    EXPECT_EQ(host.title, "Vexmora- No file opened");
    EXPECT_EQ(model.m_strBaseTitle, "Vexmora");
    EXPECT_EQ(host.texts[IdcOpcode], "");
    EXPECT_EQ(host.texts[IdcDisassemble], "");
    EXPECT_EQ(host.texts[IdcBytesPerLine], "16");
    EXPECT_EQ(host.texts[IdcStripColumns], "32");
    EXPECT_EQ(host.texts[IdcInitialOffset], "00000000");
    EXPECT_EQ(host.texts[IdcStartFrom], "00000000");
    EXPECT_FALSE(host.checks[IdcCodeOnly]);
    EXPECT_FALSE(host.checks[IdcMakeUpper]);
    EXPECT_TRUE(host.checks[IdcMethodEngine]);
    EXPECT_TRUE(host.checks[IdcHexEscaped]);
    EXPECT_EQ(model.m_nMethod, 1);
    EXPECT_EQ(model.m_nHexStyle, 1);
    EXPECT_TRUE(host.rows.empty());
    EXPECT_TRUE(host.messages.empty());
}

// The radio handlers change only the model and make no call on the host.
TEST_F(WindowModelTest, RadioHandlersSetOnlyTheirValue) {
    model.OnMethodRadio(3);
    model.OnHexStyleRadio(2);
    EXPECT_EQ(model.m_nMethod, 3);
    EXPECT_EQ(model.m_nHexStyle, 2);
    EXPECT_TRUE(host.calls.empty());
}

// One exchange from the controls to the state with "Make Upper" ticked, both offsets "1234"
// and the two integer fields as given.
struct ExchangeCase {
    const char* name;
    const char* bytesPerLine;
    const char* stripColumns;
    // A non-empty message is the text the host must show. The exchange must then return false.
    const char* message; // empty: the exchange succeeds
    // The control that must get the focus after the failed check.
    int focus;
    int wantBytesPerLine;
    // Make Upper is ticked before the exchange, so 1 here shows that the exchange reached that
    // control before stopping.
    int wantMakeUpper;
    int wantStripColumns;
    // The expected value of both offsets. It stays "00000000" wherever a check fails before the
    // offsets are read.
    const char* wantOffsets;
};

// Lets gtest print a row by its name instead of by its raw bytes.
void PrintTo(const ExchangeCase& c, std::ostream* os) {
    *os << c.name;
}

// The rows show how far the exchange gets. A number out of range is still stored before the check
// fails (0, 1001, -5). A text that does not parse leaves the old 16. The StripColumns rows keep 8
// and Make Upper 1 but not the offsets. So bytes per line is read first, then Make Upper, then
// strip columns, then the offsets.
const ExchangeCase ExchangeCases[] = {
    {"InRange", " 12 ", "0", "", 0, 12, 1, 0, "1234"},
    {"Limits", "1000", "1000", "", 0, 1000, 1, 1000, "1234"},
    {"BytesPerLineZero", "0", "5", "Please enter an integer between 1 and 1000.", IdcBytesPerLine,
     0, 0, 32, "00000000"},
    {"BytesPerLineAbove", "1001", "5", "Please enter an integer between 1 and 1000.",
     IdcBytesPerLine, 1001, 0, 32, "00000000"},
    {"BytesPerLineNegative", "-5", "5", "Please enter an integer between 1 and 1000.",
     IdcBytesPerLine, -5, 0, 32, "00000000"},
    {"BytesPerLineEmpty", "", "5", "Please enter an integer.", IdcBytesPerLine, 16, 0, 32,
     "00000000"},
    {"BytesPerLineNotANumber", "1x", "5", "Please enter an integer.", IdcBytesPerLine, 16, 0, 32,
     "00000000"},
    {"BytesPerLineTooLong", "99999999999", "5", "Please enter an integer.", IdcBytesPerLine, 16, 0,
     32, "00000000"},
    {"StripColumnsAbove", "8", "1001", "Please enter an integer between 0 and 1000.",
     IdcStripColumns, 8, 1, 1001, "00000000"},
    {"StripColumnsNegative", "8", "-1", "Please enter an integer between 0 and 1000.",
     IdcStripColumns, 8, 1, -1, "00000000"},
};

// Combines the opened-window fixture with one exchange row per test.
class WindowExchangeTest : public WindowModelTest,
                           public testing::WithParamInterface<ExchangeCase> {};

TEST_P(WindowExchangeTest, StopsAtTheFirstFailedCheck) {
    const ExchangeCase& c = GetParam();
    host.checks[IdcMakeUpper] = true;
    host.Type(IdcBytesPerLine, c.bytesPerLine);
    host.Type(IdcStripColumns, c.stripColumns);
    host.Type(IdcInitialOffset, "1234");
    host.Type(IdcStartFrom, "1234");

    const bool ok = model.UpdateData(true);

    // The exchange succeeds exactly when the row expects no message.
    EXPECT_EQ(ok, *c.message == '\0');
    if (*c.message) {
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0].text, c.message);
        EXPECT_EQ(host.messages[0].caption, "Vexmora");
        // After a failure the focus returns to the field that failed, with its text selected so
        // that the user can type over it.
        EXPECT_EQ(host.focus, c.focus);
        EXPECT_TRUE(host.focusSelectsText);
    } else {
        EXPECT_TRUE(host.messages.empty());
    }
    EXPECT_EQ(model.m_nBytesPerLine, c.wantBytesPerLine);
    EXPECT_EQ(model.m_bMakeUpper, c.wantMakeUpper);
    EXPECT_EQ(model.m_nStripColumns, c.wantStripColumns);
    EXPECT_EQ(model.m_strInitialOffset, c.wantOffsets);
    EXPECT_EQ(model.m_strStartFrom, c.wantOffsets);
}

// Each instance is named after its row.
INSTANTIATE_TEST_SUITE_P(WindowModel, WindowExchangeTest, testing::ValuesIn(ExchangeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Edit marks both large-box strings as changed, so the write-back sets them too. The log then
// shows one fixed order of the six controls, the same for reading and for writing.
TEST_F(WindowModelTest, ExchangeGoesInTemplateOrderBothWays) {
    host.Type(IdcOpcode, "90");
    host.Type(IdcDisassemble, "nop");
    model.UpdateData(true);
    model.m_strOpcode.Edit();
    model.m_strDisassemble.Edit();
    model.UpdateData(false);
    const std::vector<std::string> want = {"get 1000", "get 1001", "get 1019", "get 1023",
                                           "get 1024", "get 1025", "set 1000", "set 1001",
                                           "set 1019", "set 1023", "set 1024", "set 1025"};
    EXPECT_EQ(host.calls, want);
}

// The large boxes are copied only when a side changed. Writing the edited Opcode text sets only
// 1000, not 1001. A read followed by a write with nothing new touches neither.
TEST_F(WindowModelTest, LargeBoxesAreCopiedOnlyWhenOneSideChanged) {
    model.m_strOpcode = "90\r\n90";
    model.UpdateData(false);
    EXPECT_EQ(host.texts[IdcOpcode], "90\r\n90");
    EXPECT_EQ(host.Count("set 1000"), 1);
    EXPECT_EQ(host.Count("set 1001"), 0);

    host.calls.clear();
    model.UpdateData(true);
    model.UpdateData(false);
    EXPECT_EQ(host.Count("get 1000") + host.Count("set 1000"), 0);

    // The user edits the box: the next reading takes the new text.
    host.Type(IdcOpcode, "cc\r\ncc");
    model.UpdateData(true);
    EXPECT_EQ(model.m_strOpcode.Text(), "cc\r\ncc");
    host.calls.clear();
    model.UpdateData(false);
    // The text just read came from the box, so writing it back would change nothing and is
    // skipped.
    EXPECT_EQ(host.Count("set 1000"), 0);

    // The state changes and the box has been edited as well: showing the state wins.
    model.m_strOpcode = "aa";
    host.Type(IdcOpcode, "bb");
    model.UpdateData(false);
    EXPECT_EQ(host.texts[IdcOpcode], "aa");

    // The state changes but is read over before it is shown: the box's text wins.
    model.m_strOpcode = "dd";
    // The box still holds "aa", shown by the last write. Reading replaces the unshown "dd" with
    // it.
    model.UpdateData(true);
    EXPECT_EQ(model.m_strOpcode.Text(), "aa");
}

// AddEvent first hands the host a row with its time, then pumps, in that order.
TEST_F(WindowModelTest, AddEventAppendsTheRowThenPumps) {
    model.AddEvent("3 bytes are saved as x file\n");
    ASSERT_EQ(host.rows.size(), 1u);
    EXPECT_EQ(host.rows[0].text, "3 bytes are saved as x file\n");
    EXPECT_TRUE(IsEventTime(host.rows[0].time)) << host.rows[0].time;
    const std::vector<std::string> want = {"row 3 bytes are saved as x file\n", "pump"};
    EXPECT_EQ(host.calls, want);
}

// TZ is forced to UTC so that local time equals UTC. 14 * 3600 + 5 * 60 + 9 = 50709 seconds then
// reads 14:05:09. A time of -1 gives an empty text.
TEST(WindowEventTime, FormatsLocalTimeWithALeadingSpace) {
    const char* oldTz = std::getenv("TZ");
    // Copies the value, since the pointer getenv returns may be overwritten by the later setenv.
    const std::string saved = oldTz ? oldTz : "";
    setenv("TZ", "UTC", 1);
    tzset();
    EXPECT_EQ(EventTimeText(14 * 3600 + 5 * 60 + 9), " 14:05:09");
    EXPECT_EQ(EventTimeText(0), " 00:00:00");
    EXPECT_EQ(EventTimeText(static_cast<std::time_t>(-1)), "");
    // Restores the caller's zone, or removes TZ if it had none, so later tests see the original
    // local time.
    if (oldTz)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

// One key press and what the window does with it before its standard handling.
struct KeyCase {
    const char* name;
    KeyPress press;
    bool inEditBox;
    bool handled;
    // The expected binding when handled; the remaining fields are ignored otherwise.
    KeyAction action;
    int control;
    // Expected only for KeyAction::Command rows; null everywhere else.
    void (WindowModel::*command)();
};

void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << c.name;
}

// Named constants so that each table row reads as words. Both sets are plain true and false.
constexpr bool Ctrl = true, Alt = true, Keypad = true, InEdit = true, Handled = true;
constexpr bool NoCtrl = false, NoAlt = false, NoKeypad = false, Elsewhere = false, Standard = false;

// Ctrl+A, C, V and X map to edit actions only inside an edit box, and Ctrl+Z is left alone. Alt+1
// and Alt+2 move the focus wherever the key is pressed. Alt letters run commands. Alt with the
// keypad 1, and Alt+B, fall through.
const KeyCase KeyCases[] = {
    {"CtrlASelectsAll",
     {'A', Ctrl, NoAlt, NoKeypad},
     InEdit,
     Handled,
     KeyAction::SelectAll,
     0,
     nullptr},
    {"CtrlCCopies", {'C', Ctrl, NoAlt, NoKeypad}, InEdit, Handled, KeyAction::Copy, 0, nullptr},
    {"CtrlVPastes", {'V', Ctrl, NoAlt, NoKeypad}, InEdit, Handled, KeyAction::Paste, 0, nullptr},
    {"CtrlXCuts", {'X', Ctrl, NoAlt, NoKeypad}, InEdit, Handled, KeyAction::Cut, 0, nullptr},
    {"CtrlZIsStandard", {'Z', Ctrl, NoAlt, NoKeypad}, InEdit, Standard, {}, 0, nullptr},
    {"CtrlAOutsideAnEditBox", {'A', Ctrl, NoAlt, NoKeypad}, Elsewhere, Standard, {}, 0, nullptr},
    // Ctrl comes first: with Alt held as well the key never runs a command.
    {"CtrlAltAInAnEditBox",
     {'A', Ctrl, Alt, NoKeypad},
     InEdit,
     Handled,
     KeyAction::SelectAll,
     0,
     nullptr},
    {"CtrlAltAElsewhere", {'A', Ctrl, Alt, NoKeypad}, Elsewhere, Standard, {}, 0, nullptr},
    {"Alt1",
     {'1', NoCtrl, Alt, NoKeypad},
     Elsewhere,
     Handled,
     KeyAction::Focus,
     IdcOpcode,
     nullptr},
    {"Alt2",
     {'2', NoCtrl, Alt, NoKeypad},
     InEdit,
     Handled,
     KeyAction::Focus,
     IdcDisassemble,
     nullptr},
    {"AltA",
     {'A', NoCtrl, Alt, NoKeypad},
     InEdit,
     Handled,
     KeyAction::Command,
     0,
     &WindowModel::OnAssemble},
    {"AltD",
     {'D', NoCtrl, Alt, NoKeypad},
     Elsewhere,
     Handled,
     KeyAction::Command,
     0,
     &WindowModel::OnDisassemble},
    {"AltO",
     {'O', NoCtrl, Alt, NoKeypad},
     Elsewhere,
     Handled,
     KeyAction::Command,
     0,
     &WindowModel::OnOpen},
    {"AltR",
     {'R', NoCtrl, Alt, NoKeypad},
     Elsewhere,
     Handled,
     KeyAction::Command,
     0,
     &WindowModel::OnReload},
    {"AltS",
     {'S', NoCtrl, Alt, NoKeypad},
     Elsewhere,
     Handled,
     KeyAction::Command,
     0,
     &WindowModel::OnSaveAs},
    {"AltT",
     {'T', NoCtrl, Alt, NoKeypad},
     Elsewhere,
     Handled,
     KeyAction::Command,
     0,
     &WindowModel::OnStripGenius},
    // The buttons' own letters are the standard handling's.
    {"AltBIsTheAboutButtons", {'B', NoCtrl, Alt, NoKeypad}, Elsewhere, Standard, {}, 0, nullptr},
    {"AltKeypad1", {'1', NoCtrl, Alt, Keypad}, Elsewhere, Standard, {}, 0, nullptr},
    {"PlainA", {'A', NoCtrl, NoAlt, NoKeypad}, InEdit, Standard, {}, 0, nullptr},
};

class WindowKeyTest : public testing::TestWithParam<KeyCase> {};

TEST_P(WindowKeyTest, TranslatesBeforeTheStandardHandling) {
    const KeyCase& c = GetParam();
    const KeyBinding* binding = TranslateKey(c.press, c.inEditBox);
    // Asserts, so that a missing binding stops the test before it is dereferenced.
    ASSERT_EQ(binding != nullptr, c.handled);
    if (!binding)
        return;
    EXPECT_EQ(binding->action, c.action);
    EXPECT_EQ(binding->control, c.control);
    EXPECT_TRUE(binding->command == c.command);
}

INSTANTIATE_TEST_SUITE_P(WindowModel, WindowKeyTest, testing::ValuesIn(KeyCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The Alt key of a button's command is the letter its caption underlines, so that the caption
// tells the user the key.
TEST(WindowButtonCommands, AltKeyIsTheButtonsCaptionMnemonic) {
    // For each button command, the control with the same id is looked up in the dialog template.
    // If ids repeat, the last one found is used.
    for (const ButtonCommand& button : ButtonCommandTable()) {
        const ControlTemplate* control = nullptr;
        for (const ControlTemplate& c : MainDialogTemplate.controls)
            if (c.id == button.button)
                control = &c;
        ASSERT_NE(control, nullptr) << button.button;
        const std::string caption = control->caption;
        // The letter after the first '&' is the one the caption underlines. It is upper-cased
        // before comparing with the table's key.
        const size_t amp = caption.find('&');
        ASSERT_LT(amp + 1, caption.size()) << caption;
        EXPECT_EQ(UpperAscii(caption[amp + 1]), button.key) << caption;
    }
}

} // namespace

// The Opcode box holds 5 bytes and starts at offset 400. The nop takes 1 byte, so the next
// instruction is reported at 00000401.
TEST_F(WindowModelTest, CompareMethodsShowsTheReportInAWindowOfItsOwn) {
    model.OnInitDialog();
    // rdpkru, where the methods part, between a nop and a ret that all read alike.
    host.Type(IdcOpcode, "90 0f 01 ee\r\nc3");
    host.Type(IdcInitialOffset, "400");
    host.calls.clear();
    model.OnCompareMethods();
    ASSERT_EQ(host.textWindows.size(), 1u);
    const std::string& report = host.textWindows[0];
    // The report must begin with its column header.
    EXPECT_EQ(report.find("address  bytes"), 0u) << report;
    EXPECT_NE(report.find("\n00000401 0f01ee "), std::string::npos) << report;
    EXPECT_NE(report.find("| rdpkru\n"), std::string::npos) << report;
    EXPECT_NE(std::find(host.calls.begin(), host.calls.end(), "text window Compare Methods"),
              host.calls.end());
    ASSERT_FALSE(host.rows.empty());
    EXPECT_NE(host.rows.back().text.find("Compare Methods: 1 disagreement in 5 bytes"),
              std::string::npos)
        << host.rows.back().text;

    // No byte: an event, and no window.
    host.Type(IdcOpcode, "");
    model.OnCompareMethods();
    // An empty box opens no new window; the count stays at the earlier one.
    EXPECT_EQ(host.textWindows.size(), 1u);
    EXPECT_NE(host.rows.back().text.find("the Opcode box holds no byte"), std::string::npos);
}
