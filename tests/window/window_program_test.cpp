// The program commands of the boxes' right-click menus: against the fake host, and through the
// Qt binding's menus, clipboard, marks and settings.
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTest>
#include <gtest/gtest.h>
#include <tuple>

#include "../temp_folder.h"
#include "fake_host.h"
#include "text_view.h"
#include "vexmora_dlg.h"
#include "window_model.h"

namespace {

using Events = std::vector<std::string>;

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
    host.Type(IdcDisassemble, "start:\r\n  push 1\r\n  jmp start\r\n  db 'A'");
    host.Type(IdcInitialOffset, "401000");
    model.OnHexStyleRadio(HexStylePacked);
    model.OnAssembleProgram();
    EXPECT_EQ(host.texts[IdcOpcode], "680100000"
                                     "0ebf941");
    EXPECT_EQ(host.Events(), Events{"Total 8bytes are assembled"});

    // The same lines through Assemble: every line on its own, no labels.
    model.OnAssemble();
    EXPECT_EQ(host.Events().back(), "Total 5bytes are assembled");
}

TEST_F(WindowProgramTest, ProgramErrorsAreEventsAndTheOpcodeBoxKeepsItsText) {
    host.Type(IdcOpcode, "90");
    host.Type(IdcDisassemble, "\r\n  jmp nowhere\r\nx: nop\r\nx: mov eax");
    model.OnAssembleProgram();
    EXPECT_EQ(host.texts[IdcOpcode], "90");
    EXPECT_EQ(host.Events(),
              (Events{"Line 2, column 7: Undefined label nowhere",
                      "Line 4, column 1: Label x already defined on line 3",
                      "Line 4, column 11: Too few operands", "Total 0bytes are assembled"}));
}

TEST_F(WindowProgramTest, ShortestAndAvoidedBytesApplyToAssembleToo) {
    model.OnHexStyleRadio(HexStyleSpaced);
    host.Type(IdcDisassemble, "push 1\r\nadd eax,1");
    model.OnShortestEncodings(true);
    model.OnAssemble();
    EXPECT_EQ(host.texts[IdcOpcode], "6a 01 83 c0 01 ");
    EXPECT_TRUE(host.marks.empty());

    host.textAnswer = "c0, 01";
    model.OnBytesToAvoid();
    EXPECT_EQ(host.calls.back(), "ask text Bytes to Avoid []");
    model.OnAssemble();
    EXPECT_EQ(host.Events().back(), "Total 0bytes are assembled");
    EXPECT_EQ(host.Events()[1], "Line 1, column 1: Every encoding holds byte 01; best: 6A 01");

    host.textAnswer = "c0";
    model.OnBytesToAvoid();
    EXPECT_EQ(host.calls.back(), "ask text Bytes to Avoid [01,C0]");
    host.Type(IdcDisassemble, "push 1\r\nadd eax,1\r\ndb 0c0");
    host.Type(IdcBytesPerLine, "4");
    model.OnAssembleProgram();
    // The data byte cannot move; it is marked like any other.
    EXPECT_EQ(host.texts[IdcOpcode], "6a 01 05 01 \r\n00 00 00 c0 \r\n");
    EXPECT_EQ(host.marks, (std::vector<std::string>{"1:9+2"}));
}

TEST_F(WindowProgramTest, BadBytesToAvoidKeepTheSetAndSayWhich) {
    host.textAnswer = "00,0a";
    model.OnBytesToAvoid();
    host.textAnswer = "0d,xyz";
    model.OnBytesToAvoid();
    EXPECT_EQ(host.messages.back().text, "Not a byte: xyz");
    EXPECT_EQ(FormatByteList(model.m_choice.avoid), "00,0A");
    host.textAnswer.reset();
    model.OnBytesToAvoid(); // cancelled
    EXPECT_EQ(FormatByteList(model.m_choice.avoid), "00,0A");
}

TEST_F(WindowProgramTest, CopyAsTakesAnyNotationAndTheMaskOfTheLastAssembly) {
    host.Type(IdcOpcode, "<BH:31><BH:c0> <BH:50>");
    host.Type(IdcBytesPerLine, "2");
    model.OnCopyOpcodeAs(PasteFormat::C);
    EXPECT_EQ(host.clipboard, "unsigned char code[] = {\n    0x31, 0xc0,\n    0x50\n};\n");
    EXPECT_FALSE(host.clipboardBinary);
    model.OnCopyOpcodeAs(PasteFormat::Raw);
    EXPECT_EQ(host.clipboard, "\x31\xC0\x50");
    EXPECT_TRUE(host.clipboardBinary);

    host.Type(IdcDisassemble, "mov eax, CONST");
    host.Type(IdcBytesPerLine, "16");
    model.OnAssemble();
    model.OnCopyOpcodeAs(PasteFormat::Pattern);
    EXPECT_EQ(host.clipboard, "c7 c0 ?? ?? ?? ??\n");
    host.Type(IdcOpcode, "c7 c0 00 00 00 00"); // edited: no mask any more
    model.OnCopyOpcodeAs(PasteFormat::Pattern);
    EXPECT_EQ(host.clipboard, "c7 c0 00 00 00 00\n");
}

// ---- through the binding ----

class TestDlg : public CVexmoraDlg {
public:
    std::vector<std::string> messages;
    std::optional<std::string> textAnswer;
    void ShowMessage(std::string_view text, std::string_view) override {
        messages.emplace_back(text);
    }
    std::optional<std::string> AskText(std::string_view, std::string_view,
                                       std::string_view) override {
        return textAnswer;
    }
};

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
    const QList<QAction*> actions = menu.actions();
    auto from = actions.end();
    while (from != actions.begin() && !(*(from - 1))->isSeparator())
        --from;
    std::vector<std::string> entries;
    for (auto action = from; action != actions.end(); ++action) {
        std::string entry = (*action)->text().toStdString();
        if ((*action)->isCheckable())
            entry += (*action)->isChecked() ? " [x]" : " [ ]";
        if (QMenu* sub = (*action)->menu())
            for (const std::string& inner : ProgramEntries(*sub))
                entry += " {" + inner + "}";
        entries.push_back(entry);
    }
    return entries;
}

class WindowProgramBindingTest : public testing::Test {
protected:
    void SetUp() override {
        dlg.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    }
    QPlainTextEdit* Box(int id) { return qobject_cast<QPlainTextEdit*>(dlg.Control(id)); }
    void Trigger(int id, const QString& text) {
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
    for (QMenu* menu : {source.get(), opcode.get()})
        EXPECT_NE(
            FindAction(*menu,
                       Box(IdcOpcode)->createStandardContextMenu()->actions().front()->text()),
            nullptr);
    EXPECT_NE(FindAction(*source, "Assemble as &Program"), nullptr);
    EXPECT_NE(FindAction(*source, "Bytes to A&void\u2026"), nullptr);
    EXPECT_EQ(FindAction(*opcode, "Assemble as &Program"), nullptr);
    for (const char* format :
         {"&C Array", "&Python Bytes", "&NASM db", "&Raw Bytes", "Search &Pattern"})
        EXPECT_NE(FindAction(*opcode, format), nullptr) << format;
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
    EXPECT_EQ(QApplication::clipboard()->text(), "b\"\\x6a\\x01\\xeb\\xfc\\x78\\x00\"\n");
}

// A program too long for the editor is shown in the light view, whose menu has the editor's
// program entries, and they work from there; so do the Opcode box's with its marks.
TEST_F(WindowProgramBindingTest, LightViewMenusHaveTheProgramEntries) {
    WindowModel& model = dlg.Model();
    model.m_nBytesPerLine = 1;
    model.m_nHexStyle = HexStylePacked;
    std::string source;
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
    EXPECT_EQ(ProgramEntries(*viewMenu(IdcDisassemble)).size(), 3u);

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
    EXPECT_TRUE(QApplication::clipboard()->text().startsWith("db 0x90\ndb 0x90\n"));
}

TEST_F(WindowProgramBindingTest, BadInitialOffsetIsShownAndNothingChanges) {
    dlg.Model().m_strInitialOffset = "zz";
    dlg.Model().UpdateData(false);
    Box(IdcOpcode)->setPlainText("90");
    Box(IdcDisassemble)->setPlainText("nop");
    Trigger(IdcDisassemble, "Assemble as &Program");
    ASSERT_EQ(dlg.messages.size(), 1u);
    EXPECT_EQ(dlg.messages[0], "Bad digit in Hex value string\nHexToLong()");
    EXPECT_EQ(Box(IdcOpcode)->toPlainText(), "90");
}

TEST_F(WindowProgramBindingTest, MenuChoicesAreRememberedBetweenRuns) {
    const TempFolder temp("vexmora-settings");
    const QString file = QString::fromStdString(temp.path) + "/vexmora.conf";
    Trigger(IdcDisassemble, "&Shortest Encodings");
    dlg.textAnswer = "00,0a,0d";
    Trigger(IdcDisassemble, "Bytes to A&void\u2026");
    // A time limit that is no number of seconds is said so and changes nothing.
    for (const char* bad : {"0", "-1", "1s", "2e6"}) {
        dlg.textAnswer = bad;
        Trigger(IdcOpcode, "Engine &Time Limit\u2026");
    }
    EXPECT_EQ(dlg.messages.size(), 4u);
    EXPECT_EQ(dlg.Model().m_engineTimeLimit, 0);
    dlg.textAnswer = " 2.5 ";
    Trigger(IdcOpcode, "Engine &Time Limit\u2026");
    {
        QSettings settings(file, QSettings::IniFormat);
        dlg.SaveMenuChoices(settings);
    }
    TestDlg again;
    EXPECT_FALSE(again.Model().m_choice.Active());
    QSettings settings(file, QSettings::IniFormat);
    again.RestoreMenuChoices(settings);
    EXPECT_TRUE(again.Model().m_choice.shortest);
    EXPECT_EQ(FormatByteList(again.Model().m_choice.avoid), "00,0A,0D");
    EXPECT_EQ(again.Model().m_engineTimeLimit, 2.5);
    const std::unique_ptr<QMenu> menu = again.BoxMenu(IdcDisassemble, {});
    EXPECT_TRUE(FindAction(*menu, "&Shortest Encodings")->isChecked());
}

} // namespace
