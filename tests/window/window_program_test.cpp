// The program commands of the boxes' right-click menus: against the fake host, and through the
// Qt binding's menus, clipboard, marks and settings.
#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTest>
#include <QTextBlock>
#include <cstring>
#include <gtest/gtest.h>
#include <tuple>

#include "../temp_folder.h"
#include "fake_host.h"
#include "text_view.h"
#include "vexmora_dlg.h"
#include "window_model.h"

using namespace vexmora;

namespace {

using Events = std::vector<std::string>;

// Each test starts after the window has opened, with the host's call log emptied.
class WindowProgramTest : public testing::Test {
protected:
    void SetUp() override {
        model.OnInitDialog();
        host.calls.clear();
    }

    FakeHost host;
    WindowModel model{host};
};

TEST_F(WindowProgramTest, AssembleAsProgramStartsAtTheInitialOffset) {
    // Labels resolve against the initial offset 401000, and the 'A' data byte follows the code.
    host.Type(IdcDisassemble, "start:\r\n  push 1\r\n  jmp start\r\n  db 'A'");
    host.Type(IdcInitialOffset, "401000");
    model.OnHexStyleRadio(HexStylePacked);
    model.OnAssembleProgram();
    // Programs take the shortest encodings unless the user asks for table order.
    EXPECT_EQ(host.texts[IdcOpcode], "6a01ebfc41");
    // The encoding choice is logged before the total, with the assembly it shaped.
    EXPECT_EQ(host.Events(), (Events{"Encodings: shortest", "Total 5bytes are assembled"}));
    host.rows.clear();
    // With shortest turned off for programs, the choice reads "first fit". No "Encodings" event is
    // logged then, and the program grows to 8 bytes.
    model.OnShortestInPrograms(false);
    EXPECT_EQ(host.choiceShown, "first fit");
    model.OnAssembleProgram();
    // The two adjacent literals join into one 16-digit string, which is the 8 bytes of the total.
    EXPECT_EQ(host.texts[IdcOpcode], "680100000"
                                     "0ebf941");
    EXPECT_EQ(host.Events(), Events{"Total 8bytes are assembled"});

    // The same lines through Assemble: every line on its own, no labels.
    model.OnAssemble();
    EXPECT_EQ(host.Events().back(), "Total 5bytes are assembled");
}

// PUSHA without a size letter keeps its 16-bit bytes and says so once per command, before the
// total, in Assemble and in Assemble as Program alike.
TEST_F(WindowProgramTest, PlainPushaIsOneEventPerAssembly) {
    const std::string pusha = "PUSHA pushes 16-bit registers here; PUSHAD pushes 32-bit ones";
    host.Type(IdcDisassemble, "pusha\r\npusha\r\npushad");
    model.OnHexStyleRadio(HexStylePacked);
    model.OnAssemble();
    // Three lines give 5 bytes, but the note about PUSHA appears once, not once per plain pusha.
    EXPECT_EQ(host.texts[IdcOpcode], "6660666060");
    EXPECT_EQ(host.Events(), (Events{pusha, "Total 5bytes are assembled"}));
    host.rows.clear();
    model.OnAssembleProgram();
    EXPECT_EQ(host.texts[IdcOpcode], "6660666060");
    EXPECT_EQ(host.Events(), (Events{pusha, "Encodings: shortest", "Total 5bytes are assembled"}));
    host.rows.clear();
    host.Type(IdcDisassemble, "pushad\r\npopad");
    model.OnAssemble();
    // Without a plain pusha there is no note, only the total.
    EXPECT_EQ(host.Events(), Events{"Total 2bytes are assembled"});
}

// A failed program leaves no bytes behind that Copy as would take for its own: neither typed
// ones nor the previous program's, nor that program's marks.
TEST_F(WindowProgramTest, ProgramErrorsAreEventsAndEmptyTheOpcodeBox) {
    host.textAnswer = "00";
    // The avoided set becomes {00}.
    model.OnBytesToAvoid();
    host.Type(IdcDisassemble, "db 0, 1");
    model.OnAssembleProgram();
    EXPECT_EQ(host.texts[IdcOpcode], "\"\\x00\\x01\"");
    EXPECT_EQ(host.marks, (std::vector<std::string>{"0:1+4"}));

    host.rows.clear();
    // Three errors. "nowhere" begins at index 6 of "  jmp nowhere", so column 7 counting from 1.
    // Column 11 of "x: mov eax" is just past its ten characters.
    host.Type(IdcDisassemble, "\r\n  jmp nowhere\r\nx: nop\r\nx: mov eax");
    model.OnAssembleProgram();
    EXPECT_EQ(host.texts[IdcOpcode], "");
    EXPECT_TRUE(host.marks.empty());
    // The C copy of the emptied box is an empty array.
    model.OnCopyOpcodeAs(PasteFormat::C);
    EXPECT_EQ(host.clipboard, "unsigned char code[] = {};\n");
    EXPECT_EQ(host.Events(),
              (Events{"Line 2, column 7: Undefined label nowhere",
                      "Line 4, column 1: Label x already defined on line 3",
                      "Line 4, column 11: Too few operands", "Encodings: shortest, avoid 00",
                      "Total 0bytes are assembled"}));
}

TEST_F(WindowProgramTest, ShortestAndAvoidedBytesApplyToAssembleToo) {
    model.OnHexStyleRadio(HexStyleSpaced);
    host.Type(IdcDisassemble, "push 1\r\nadd eax,1");
    // The opening choice is first fit for Assemble and shortest for programs.
    EXPECT_EQ(host.choiceShown, "first fit; programs shortest");
    model.OnShortestEncodings(true);
    EXPECT_EQ(host.choiceShown, "shortest");
    model.OnAssemble();
    EXPECT_EQ(host.texts[IdcOpcode], "6a 01 83 c0 01 ");
    EXPECT_TRUE(host.marks.empty());
    // The choice is logged with the assembly it shaped.
    EXPECT_EQ(host.Events(), (Events{"Encodings: shortest", "Total 5bytes are assembled"}));

    // The answer is read case-insensitively and shown sorted and upper-cased, as "01,C0". The
    // prompt shows the set in force, empty at first.
    host.textAnswer = "c0, 01";
    model.OnBytesToAvoid();
    EXPECT_EQ(host.calls.back(), "ask text Bytes to Avoid []");
    EXPECT_EQ(host.choiceShown, "shortest, avoid 01,C0");
    host.rows.clear();
    model.OnAssemble();
    // Each line fails alone and names the best encoding it found. Nothing is written, so the total
    // is 0.
    EXPECT_EQ(host.Events(),
              (Events{"Line 1, column 1: Every encoding holds byte 01; best: 6A 01",
                      "Line 2, column 1: Every encoding holds byte 01; best: 05 01 00 00 00",
                      "Encodings: shortest, avoid 01,C0", "Total 0bytes are assembled"}));

    host.textAnswer = "c0";
    model.OnBytesToAvoid();
    // The prompt shows the previous set. The answer "c0" replaces it rather than adding to it.
    EXPECT_EQ(host.calls.back(), "ask text Bytes to Avoid [01,C0]");
    host.Type(IdcDisassemble, "push 1\r\nadd eax,1\r\ndb 0c0");
    host.Type(IdcBytesPerLine, "4");
    model.OnAssembleProgram();
    // The data byte cannot move; it is marked like any other.
    EXPECT_EQ(host.texts[IdcOpcode], "6a 01 05 01 \r\n00 00 00 c0 \r\n");
    EXPECT_EQ(host.marks, (std::vector<std::string>{"1:9+2"}));
}

// Every avoided byte is marked; bytes side by side in the text are one run, which stops at the
// end of a line.
TEST_F(WindowProgramTest, EveryAvoidedByteIsMarkedInEveryStyle) {
    using Marks = std::vector<std::string>;
    const struct {
        int style;
        const char* bytesPerLine;
        Marks marks;
    } cases[] = {
        {HexStyleEscaped, "16", {"0:5+12", "0:21+16"}},
        {HexStylePacked, "16", {"0:2+6", "0:10+8"}},
        {HexStyleSpaced, "16", {"0:3+2", "0:6+2", "0:9+2", "0:15+2", "0:18+2", "0:21+2", "0:24+2"}},
        {HexStyleEscaped, "4", {"0:5+12", "1:5+12", "2:1+4"}},
        {HexStylePacked, "3", {"0:2+4", "1:0+2", "1:4+2", "2:0+6"}},
    };
    host.textAnswer = "00,0a,0d";
    model.OnBytesToAvoid();
    host.Type(IdcDisassemble, "db 1,0,0,0,2\r\ndd 0a0d0a0d");
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "style " << c.style << ", " << c.bytesPerLine);
        model.OnHexStyleRadio(c.style);
        host.Type(IdcBytesPerLine, c.bytesPerLine);
        model.OnAssembleProgram();
        EXPECT_EQ(host.marks, c.marks);
    }
}

// A list with a bad entry is refused whole. The set stays 00,0A, and the message names the first
// text that is not a byte.
TEST_F(WindowProgramTest, BadBytesToAvoidKeepTheSetAndSayWhich) {
    host.textAnswer = "00,0a";
    model.OnBytesToAvoid();
    host.textAnswer = "0d,xyz";
    model.OnBytesToAvoid();
    EXPECT_EQ(host.messages.back().text, "Not a byte: xyz");
    EXPECT_EQ(FormatByteList(model.m_choice.avoid), "00,0A");
    host.textAnswer.reset();
    // A cancelled prompt (no answer) also keeps the set.
    model.OnBytesToAvoid(); // cancelled
    EXPECT_EQ(FormatByteList(model.m_choice.avoid), "00,0A");
}

TEST_F(WindowProgramTest, CopyAsTakesAnyNotationAndTheMaskOfTheLastAssembly) {
    host.Type(IdcOpcode, "<BH:31><BH:c0> <BH:50>");
    // Two bytes per line splits the C array over two lines.
    host.Type(IdcBytesPerLine, "2");
    model.OnCopyOpcodeAs(PasteFormat::C);
    EXPECT_EQ(host.clipboard, "unsigned char code[] = {\n    0x31, 0xc0,\n    0x50\n};\n");
    EXPECT_FALSE(host.clipboardBinary);
    model.OnCopyOpcodeAs(PasteFormat::Raw);
    EXPECT_EQ(host.clipboard, "\x31\xC0\x50");
    // Raw bytes go to the clipboard marked as binary rather than as text.
    EXPECT_TRUE(host.clipboardBinary);

    host.Type(IdcDisassemble, "mov eax, CONST");
    host.Type(IdcBytesPerLine, "16");
    model.OnAssemble();
    model.OnCopyOpcodeAs(PasteFormat::Pattern);
    EXPECT_EQ(host.clipboard, "c7 c0 ?? ?? ?? ??\n");
    // Once the box is edited, its text no longer matches the last assembly, so the mask is
    // dropped.
    host.Type(IdcOpcode, "c7 c0 00 00 00 00"); // edited: no mask any more
    model.OnCopyOpcodeAs(PasteFormat::Pattern);
    EXPECT_EQ(host.clipboard, "c7 c0 00 00 00 00\n");
}

TEST_F(WindowProgramTest, PasteAsBytesReadsAnyDumpIntoTheChosenStyle) {
    model.OnHexStyleRadio(HexStyleSpaced);
    host.Type(IdcOpcode, "90 c3 ");
    // Offset 3 is just after "90 ", so the pasted bytes land between 90 and c3, written in the
    // spaced style.
    host.insertAt = 3;
    host.clipboard = "0x8049000 <_start>:\t0x31\t0xc0\t0x50\n";
    model.OnPasteAsBytes();
    EXPECT_EQ(host.texts[IdcOpcode], "90 31 c0 50 c3 ");
    // The event names the dump format the clipboard was read as.
    EXPECT_EQ(host.Events(), Events{"Pasted 3 bytes read as gdb"});

    // A dump that does not read leaves the box as it is.
    host.clipboard = "db 0x31, 0xc0\nxor eax, eax\n";
    model.OnPasteAsBytes();
    EXPECT_EQ(host.texts[IdcOpcode], "90 31 c0 50 c3 ");
    // The failure is reported with the line and column where reading stopped.
    EXPECT_EQ(host.Events().back(),
              "Paste as Bytes: line 2, column 1: only db lines give bytes here");
}

TEST_F(WindowProgramTest, SkippedCharactersOfTheOpcodeTextAreOneEvent) {
    model.OnMethodRadio(MethodDistorm);
    // o, z and z are the 3 skipped characters. The o sits at index 6 of "eb fe o9 zz", so column
    // 7. What remains is 90 90 eb fe 09, the 5 bytes of the total.
    host.Type(IdcOpcode, "90 90\r\neb fe o9 zz");
    model.OnDisassemble();
    // The box is read as it always was: o is passed over and "9 " is 09.
    EXPECT_EQ(host.Events(),
              (Events{"Disassembling is started",
                      "Skipped 3 characters that are not hex digits, first at line 2, column 7",
                      "Total 5bytes are disassembled"}));
    host.rows.clear();
    // Quotes, backslash-x and commas are read as notation, so no characters are reported as
    // skipped.
    host.Type(IdcOpcode, "\"\\x90\\xcc\",\r\n'\\x90'");
    model.OnDisassemble();
    EXPECT_EQ(host.Events(), (Events{"Disassembling is started", "Total 3bytes are disassembled"}));
}

// ---- through the binding ----

class TestDlg : public CVexmoraDlg {
public:
    // The texts the dialog would have shown, captured in order.
    std::vector<std::string> messages;
    // The answer every text prompt gets. An empty optional stands for a cancelled prompt.
    std::optional<std::string> textAnswer;
    void ShowMessage(std::string_view text, std::string_view) override {
        messages.emplace_back(text);
    }
    std::optional<std::string> AskText(std::string_view, std::string_view,
                                       std::string_view) override {
        return textAnswer;
    }
};

// Depth-first search of the menu and all of its submenus for the first action whose text matches
// exactly, including any '&' and tab shortcut text.
QAction* FindAction(QMenu& menu, const QString& text) {
    for (QAction* action : menu.actions()) {
        if (action->text() == text)
            return action;
        if (action->menu())
            if (QAction* inner = FindAction(*action->menu(), text))
                return inner;
    }
    return nullptr;
}

// The entries after a menu's last separator, the program entries: captions, check states and
// submenus.
std::vector<std::string> ProgramEntries(const QMenu& menu) {
    // Steps back from the end until just after the last separator. With no separator, every entry
    // is taken.
    const QList<QAction*> actions = menu.actions();
    auto from = actions.end();
    while (from != actions.begin() && !(*(from - 1))->isSeparator())
        --from;
    std::vector<std::string> entries;
    for (auto action = from; action != actions.end(); ++action) {
        std::string entry = (*action)->text().toStdString();
        if ((*action)->isCheckable())
            entry += (*action)->isChecked() ? " [x]" : " [ ]";
        // A submenu adds its own program entries, each wrapped in braces, to the entry.
        if (QMenu* sub = (*action)->menu())
            for (const std::string& inner : ProgramEntries(*sub))
                entry += " {" + inner + "}";
        entries.push_back(entry);
    }
    return entries;
}

class WindowProgramBindingTest : public testing::Test {
protected:
    // The dialog is shown and exposed before each test, since the pixel test grabs the painted
    // viewport.
    void SetUp() override {
        dlg.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    }
    // Null if the control is not a QPlainTextEdit.
    QPlainTextEdit* Box(int id) { return qobject_cast<QPlainTextEdit*>(dlg.Control(id)); }
    void Trigger(int id, const QString& text) {
        // A new menu is built for each trigger, so that its check states follow the model's
        // current state.
        const std::unique_ptr<QMenu> menu = dlg.BoxMenu(id, {});
        QAction* action = FindAction(*menu, text);
        ASSERT_NE(action, nullptr) << text.toStdString();
        action->trigger();
    }

    TestDlg dlg;
};

TEST_F(WindowProgramBindingTest, MenusExtendTheStandardOnes) {
    const std::unique_ptr<QMenu> source = dlg.BoxMenu(IdcDisassemble, {});
    const std::unique_ptr<QMenu> opcode = dlg.BoxMenu(IdcOpcode, {});
    // Both menus must contain the first entry of the standard edit menu, which shows that the
    // program entries are added to it.
    for (QMenu* menu : {source.get(), opcode.get()})
        EXPECT_NE(
            FindAction(*menu,
                       Box(IdcOpcode)->createStandardContextMenu()->actions().front()->text()),
            nullptr);
    EXPECT_NE(FindAction(*source, "Assemble as &Program"), nullptr);
    EXPECT_NE(FindAction(*source, "Bytes to A&void\u2026"), nullptr);
    EXPECT_EQ(FindAction(*opcode, "Assemble as &Program"), nullptr);

    // Compare Methods opens a window of its own and leaves the main window usable.
    Box(IdcOpcode)->setPlainText("0f 01 ee");
    // The report window is found among the top-level widgets by its title. It must be visible, not
    // modal, and read-only.
    FindAction(*source, "Compare &Methods")->trigger();
    QWidget* shown = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowTitle() == "Compare Methods" && w->isVisible())
            shown = w;
    ASSERT_NE(shown, nullptr);
    EXPECT_FALSE(shown->isModal());
    const auto* report = shown->findChild<QPlainTextEdit*>();
    ASSERT_NE(report, nullptr);
    EXPECT_TRUE(report->isReadOnly());
    EXPECT_TRUE(report->toPlainText().contains("rdpkru")) << report->toPlainText().toStdString();
    shown->close();
    for (const char* format :
         {"&C Array", "&Python Bytes", "&NASM db", "&Raw Bytes", "Search &Pattern"})
        EXPECT_NE(FindAction(*opcode, format), nullptr) << format;
    EXPECT_NE(FindAction(*opcode, "Paste as &Bytes"), nullptr);
    EXPECT_EQ(FindAction(*source, "Paste as &Bytes"), nullptr);
    EXPECT_NE(FindAction(*source, "&Go to\u2026\tCtrl+G"), nullptr);
    EXPECT_NE(FindAction(*opcode, "Patch &into File\u2026"), nullptr);
}

TEST_F(WindowProgramBindingTest, PasteAsBytesInsertsAtTheCaret) {
    Box(IdcOpcode)->setPlainText("\"\\x90\"");
    // The caret is at the end, so the pasted bytes follow the existing piece, as a quoted piece of
    // their own in the escaped style.
    Box(IdcOpcode)->moveCursor(QTextCursor::End);
    QApplication::clipboard()->setText("unsigned char code[] = {\n    0x31, 0xc0\n};\n");
    Trigger(IdcOpcode, "Paste as &Bytes");
    EXPECT_EQ(Box(IdcOpcode)->toPlainText(), "\"\\x90\"\"\\x31\\xc0\"");
}

TEST_F(WindowProgramBindingTest, AssembleAsProgramAvoidMarksAndCopyAs) {
    Box(IdcDisassemble)->setPlainText("top:\n  push 1\n  jmp top\n  db 'x', 0");
    Trigger(IdcDisassemble, "&Shortest Encodings");
    EXPECT_TRUE(dlg.Model().m_choice.shortest);
    dlg.textAnswer = "00";
    Trigger(IdcDisassemble, "Bytes to A&void\u2026");
    Trigger(IdcDisassemble, "Assemble as &Program");
    // The code does without 00; the data's 00 is marked.
    EXPECT_EQ(Box(IdcOpcode)->toPlainText(), "\"\\x6a\\x01\\xeb\\xfc\\x78\\x00\"");
    const QList<QTextEdit::ExtraSelection> marks = Box(IdcOpcode)->extraSelections();
    ASSERT_EQ(marks.size(), 1);
    EXPECT_EQ(marks[0].cursor.selectedText(), "\\x00");
    EXPECT_EQ(marks[0].format.foreground().color(), QColor(Qt::red));

    // A new assembly without bytes to avoid clears the marks.
    dlg.textAnswer = "";
    Trigger(IdcDisassemble, "Bytes to A&void\u2026");
    Trigger(IdcDisassemble, "Assemble as &Program");
    EXPECT_TRUE(Box(IdcOpcode)->extraSelections().isEmpty());

    Trigger(IdcOpcode, "&Python Bytes");
    // The Python format wraps the escaped bytes in b"...".
    EXPECT_EQ(QApplication::clipboard()->text(), "b\"\\x6a\\x01\\xeb\\xfc\\x78\\x00\"\n");
}

// What the user sees: each character of the Opcode box's first line is red where it belongs to an
// avoided byte and black elsewhere, in every style.
TEST_F(WindowProgramBindingTest, EveryAvoidedByteShowsRed) {
    Box(IdcDisassemble)->setPlainText("db 1,0,0,0,2\ndd 0a0d0a0d");
    dlg.textAnswer = "00,0a,0d";
    Trigger(IdcDisassemble, "Bytes to A&void\u2026");
    const struct {
        int style;
        const char* text;
        const char* red;
    } cases[] = {
        {IdcHexEscaped, R"("\x01\x00\x00\x00\x02\x0d\x0a\x0d\x0a")",
         "     ############    ################ "},
        {IdcHexPacked, "01000000020d0a0d0a", "  ######  ########"},
        {IdcHexSpaced, "01 00 00 00 02 0d 0a 0d 0a ", "   ## ## ##    ## ## ## ## "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        qobject_cast<QAbstractButton*>(dlg.Control(c.style))->click();
        Trigger(IdcDisassemble, "Assemble as &Program");
        QPlainTextEdit* box = Box(IdcOpcode);
        ASSERT_EQ(box->toPlainText(), c.text);
        const QImage image = box->viewport()->grab().toImage();
        // Converts logical coordinates into the grabbed image's device pixels.
        const qreal scale = image.devicePixelRatio();
        // A caret at the document's start gives the first column's x and the first line's height.
        const QRect caret = box->cursorRect(QTextCursor(box->document()));
        const qreal width = QFontMetricsF(box->font()).horizontalAdvance(QLatin1Char('0'));
        std::string seen;
        for (int column = 0; column < static_cast<int>(std::strlen(c.text)); ++column) {
            bool red = false;
            for (int x = static_cast<int>((caret.x() + column * width) * scale);
                 x < static_cast<int>((caret.x() + (column + 1) * width) * scale); ++x)
                for (int y = caret.top() * scale; y <= caret.bottom() * scale; ++y) {
                    const QColor pixel = image.pixelColor(x, y);
                    red = red || (pixel.red() > 160 && pixel.green() < 100 && pixel.blue() < 100);
                }
            seen += red ? '#' : ' ';
        }
        EXPECT_EQ(seen, c.red);
    }
}

// A program too long for the editor is shown in the light view, whose menu has the editor's
// program entries, and they work from there; so do the Opcode box's with its marks.
TEST_F(WindowProgramBindingTest, LightViewMenusHaveTheProgramEntries) {
    WindowModel& model = dlg.Model();
    // One byte per line in the packed style makes each byte a line of its own.
    model.m_nBytesPerLine = 1;
    model.m_nHexStyle = HexStylePacked;
    std::string source;
    // ViewLines lines of nop, plus the db line, make the text too long for the editor, so the box
    // switches to its light view.
    for (size_t i = 0; i < TextBox::ViewLines; ++i)
        source += "nop\r\n";
    model.m_strDisassemble = source + "db 'x', 0";
    model.UpdateData(false);
    auto* box = static_cast<TextBox*>(dlg.Control(IdcDisassemble));
    ASSERT_TRUE(box->IsViewing());
    auto viewMenu = [&](int id) {
        return static_cast<TextBox*>(dlg.Control(id))->View()->CreateContextMenu();
    };
    auto trigger = [&](const QString& text) {
        const std::unique_ptr<QMenu> menu = viewMenu(IdcDisassemble);
        QAction* action = FindAction(*menu, text);
        ASSERT_NE(action, nullptr) << text.toStdString();
        action->trigger();
    };

    trigger("&Shortest Encodings");
    EXPECT_TRUE(model.m_choice.shortest);
    EXPECT_EQ(ProgramEntries(*viewMenu(IdcDisassemble)),
              ProgramEntries(*dlg.BoxMenu(IdcDisassemble, {})));
    // The program entries read through the view must be the same as the editor's, eight of them.
    EXPECT_EQ(ProgramEntries(*viewMenu(IdcDisassemble)).size(), 8u);

    dlg.textAnswer = "00";
    trigger("Bytes to A&void\u2026");
    trigger("Assemble as &Program");
    std::string code;
    for (size_t i = 0; i < TextBox::ViewLines; ++i)
        code += "90\r\n";
    EXPECT_TRUE(dlg.GetControlText(IdcOpcode) == code + "78\r\n00\r\n");
    auto* opcode = static_cast<TextBox*>(dlg.Control(IdcOpcode));
    ASSERT_TRUE(opcode->IsViewing());
    ASSERT_EQ(opcode->View()->Marks().size(), 1u);
    const TextView::Mark mark = opcode->View()->Marks()[0];
    EXPECT_EQ(std::tie(mark.line, mark.column, mark.length),
              std::tuple(TextBox::ViewLines + 1, 0u, 2u));

    const std::unique_ptr<QMenu> opcodeMenu = viewMenu(IdcOpcode);
    EXPECT_EQ(ProgramEntries(*opcodeMenu), ProgramEntries(*dlg.BoxMenu(IdcOpcode, {})));
    QAction* nasm = FindAction(*opcodeMenu, "&NASM db");
    ASSERT_NE(nasm, nullptr);
    nasm->trigger();
    // Copy as NASM from the view's menu puts one db line per byte on the clipboard.
    EXPECT_TRUE(QApplication::clipboard()->text().startsWith("db 0x90\ndb 0x90\n"));
}

TEST_F(WindowProgramBindingTest, BadInitialOffsetIsShownAndNothingChanges) {
    dlg.Model().m_strInitialOffset = "zz";
    dlg.Model().UpdateData(false);
    Box(IdcOpcode)->setPlainText("90");
    Box(IdcDisassemble)->setPlainText("nop");
    Trigger(IdcDisassemble, "Assemble as &Program");
    ASSERT_EQ(dlg.messages.size(), 1u);
    // The bad offset is reported and the assembly stops, so the Opcode box keeps "90".
    EXPECT_EQ(dlg.messages[0], "Bad digit in Hex value string\nHexToLong()");
    EXPECT_EQ(Box(IdcOpcode)->toPlainText(), "90");
}

TEST_F(WindowProgramBindingTest, MenuChoicesAreRememberedBetweenRuns) {
    const TempFolder temp("vexmora-settings");
    const QString file = QString::fromStdString(temp.path) + "/vexmora.conf";
    Trigger(IdcDisassemble, "&Shortest Encodings");
    // Turning on shortest for Assemble sets the program choice as well.
    EXPECT_TRUE(dlg.Model().m_programShortest);
    // This turns shortest for programs back off, which is what the reloaded dialog must show.
    Trigger(IdcDisassemble, "Shortest Encodings in Pro&grams");
    dlg.textAnswer = "00,0a,0d";
    Trigger(IdcDisassemble, "Bytes to A&void\u2026");
    // A time limit that is no number of seconds is said so and changes nothing.
    for (const char* bad : {"0", "-1", "1s", "2e6"}) {
        dlg.textAnswer = bad;
        Trigger(IdcOpcode, "Engine &Time Limit\u2026");
    }
    EXPECT_EQ(dlg.messages.size(), 4u);
    EXPECT_EQ(dlg.Model().m_engineTimeLimit, 0);
    // Surrounding spaces are accepted.
    dlg.textAnswer = " 2.5 ";
    Trigger(IdcOpcode, "Engine &Time Limit\u2026");
    {
        QSettings settings(file, QSettings::IniFormat);
        dlg.SaveMenuChoices(settings);
    }
    TestDlg again;
    // A new dialog starts with no choice active until the settings are restored.
    EXPECT_FALSE(again.Model().m_choice.Active());
    QSettings settings(file, QSettings::IniFormat);
    again.RestoreMenuChoices(settings);
    EXPECT_TRUE(again.Model().m_choice.shortest);
    EXPECT_FALSE(again.Model().m_programShortest);
    EXPECT_EQ(FormatByteList(again.Model().m_choice.avoid), "00,0A,0D");
    EXPECT_EQ(again.Model().m_engineTimeLimit, 2.5);
    // Shown beside the assembly controls from the start, whole at least in the tip.
    EXPECT_EQ(again.EncodingChoiceLabel()->toolTip(),
              "shortest, avoid 00,0A,0D; programs first fit");
    const std::unique_ptr<QMenu> menu = again.BoxMenu(IdcDisassemble, {});
    EXPECT_TRUE(FindAction(*menu, "&Shortest Encodings")->isChecked());
}

// One "64-bit Mode" for both boxes: checked in either menu, it shows in the other and in the
// title, decides how Disassemble reads the bytes, and is remembered between runs.
TEST_F(WindowProgramBindingTest, SixtyFourBitModeIsOneCheckInBothMenus) {
    // In both menus the mode is a checkable entry and starts unchecked.
    for (const int id : {IdcOpcode, IdcDisassemble}) {
        const std::unique_ptr<QMenu> menu = dlg.BoxMenu(id, {});
        QAction* mode = FindAction(*menu, "&64-bit Mode");
        ASSERT_NE(mode, nullptr) << id;
        EXPECT_TRUE(mode->isCheckable());
        EXPECT_FALSE(mode->isChecked());
    }
    Trigger(IdcOpcode, "&64-bit Mode");
    EXPECT_EQ(dlg.Model().m_bits, 64);
    // A menu built after the change shows the mode checked, since the model holds one value for
    // both boxes.
    EXPECT_TRUE(FindAction(*dlg.BoxMenu(IdcDisassemble, {}), "&64-bit Mode")->isChecked());
    EXPECT_EQ(dlg.windowTitle(), "Vexmora [64-bit]- No file opened");

    Box(IdcOpcode)->setPlainText("48 89 e5");
    dlg.Model().OnMethodRadio(MethodDistorm);
    dlg.Model().OnDisassemble();
    // In 64-bit mode Distorm reads the three bytes as one MOV on RBP and RSP.
    EXPECT_EQ(Box(IdcDisassemble)->toPlainText(),
              "00000000 4889e5                \tMOV RBP, RSP\n");
    Box(IdcDisassemble)->setPlainText("mov rbp, rsp");
    Trigger(IdcDisassemble, "Assemble as &Program");
    EXPECT_EQ(Box(IdcOpcode)->toPlainText(), "\"\\x48\\x8b\\xec\"");

    const TempFolder temp("vexmora-settings");
    const QString file = QString::fromStdString(temp.path) + "/vexmora.conf";
    {
        QSettings settings(file, QSettings::IniFormat);
        dlg.SaveMenuChoices(settings);
    }
    TestDlg again;
    // A new dialog starts at 32 bits until the saved choice is restored.
    EXPECT_EQ(again.Model().m_bits, 32);
    QSettings settings(file, QSettings::IniFormat);
    again.RestoreMenuChoices(settings);
    EXPECT_EQ(again.Model().m_bits, 64);
    EXPECT_EQ(again.windowTitle(), "Vexmora [64-bit]- No file opened");
    // Triggering the restored check again returns to 32 bits and removes the title's tag.
    FindAction(*again.BoxMenu(IdcDisassemble, {}), "&64-bit Mode")->trigger();
    EXPECT_EQ(again.Model().m_bits, 32);
    EXPECT_EQ(again.windowTitle(), "Vexmora- No file opened");
}

} // namespace
