// The Qt binding on the offscreen platform: the window as it opens, the radio buttons, a failed
// check, commands through the real buttons and keys, the line breaks of the boxes, the About box.
#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QStyle>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QToolTip>
#include <cstdio>
#include <gtest/gtest.h>
#include <unistd.h>

#include "../temp_folder.h"
#include "dialog_template.h"
#include "dialog_units.h"
#include "event_log.h"
#include "fake_host.h"
#include "line_breaks.h"
#include "vexmora_dlg.h"

using namespace vexmora;

namespace {

// The window with its message box and file dialog answered by the test.
class TestDlg : public CVexmoraDlg {
public:
    // One message the window would have shown, kept so a test can check both its text and its
    // caption.
    struct Message {
        std::string text;
        std::string caption;
    };
    // ShowMessage appends here in call order, so tests check the count first and then index 0.
    std::vector<Message> messages;
    // AskOpenPath returns this unchanged on every call; left empty, it returns no path.
    std::optional<std::string> openAnswer;
    std::optional<std::string> saveAnswer;
    // Counts AskSavePath calls, so a test can tell whether a command got as far as asking for a
    // save path.
    int saveAsked = 0;

    // Records the text and caption instead of opening anything, so a command that reports a
    // problem returns at once and needs no click.
    void ShowMessage(std::string_view text, std::string_view caption) override {
        messages.push_back({std::string(text), std::string(caption)});
    }
    std::optional<std::string> AskOpenPath() override { return openAnswer; }
    // The count goes up before the answer is returned, so a call is counted even when saveAnswer
    // is empty.
    std::optional<std::string> AskSavePath() override {
        ++saveAsked;
        return saveAnswer;
    }
};

// Each test gets a fresh TestDlg, and SetUp shows it and waits until it is exposed before the test
// body runs.
class WindowBindingTest : public testing::Test {
protected:
    void SetUp() override {
        dlg.show();
        // An ASSERT in SetUp ends the test here, so no test drives a window that never appeared.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    }

    // qobject_cast gives nullptr when the control of that id is another kind of widget. TypeInto
    // relies on this to tell a one-line field from a plain text box.
    QLineEdit* Line(int id) { return qobject_cast<QLineEdit*>(dlg.Control(id)); }
    QPlainTextEdit* Box(int id) { return qobject_cast<QPlainTextEdit*>(dlg.Control(id)); }
    QAbstractButton* Button(int id) { return qobject_cast<QAbstractButton*>(dlg.Control(id)); }
    // A real mouse click at the button's centre, so the command runs through the same signals a
    // user's click would fire.
    void Click(int id) { QTest::mouseClick(Button(id), Qt::LeftButton); }
    // Types over the whole current text. Focus comes first, then select-all, so keyClicks replaces
    // the selection. For example, "16" in Bytes per line followed by "0" leaves "0".
    void TypeInto(int id, const QString& text) {
        QWidget* widget = dlg.Control(id);
        widget->setFocus();
        if (auto* line = Line(id))
            line->selectAll();
        else
            Box(id)->selectAll();
        QTest::keyClicks(widget, text);
    }
    // Reads column 1, the event text, of each row from top to bottom. Column 0 holds the time.
    std::vector<std::string> Events() {
        std::vector<std::string> events;
        for (int row = 0; row < dlg.EventList()->rowCount(); ++row)
            events.push_back(dlg.EventList()->item(row, 1)->text().toStdString());
        return events;
    }

    TestDlg dlg;
};

// Checks the state the window starts in: method and hex-style radios, check boxes, field defaults,
// empty boxes, the log's columns, and where the focus is.
TEST_F(WindowBindingTest, OpensWithDefaultsEmptyLogAndFocusInTheOpcodeBox) {
    EXPECT_EQ(dlg.windowTitle(), "Vexmora- No file opened");
    EXPECT_TRUE(Button(IdcMethodEngine)->isChecked());
    EXPECT_FALSE(Button(IdcMethodDistorm)->isChecked());
    EXPECT_FALSE(Button(IdcMethodLibdasm)->isChecked());
    EXPECT_TRUE(Button(IdcHexEscaped)->isChecked());
    EXPECT_FALSE(Button(IdcHexPacked)->isChecked());
    EXPECT_FALSE(Button(IdcHexSpaced)->isChecked());
    EXPECT_FALSE(Button(IdcCodeOnly)->isChecked());
    EXPECT_FALSE(Button(IdcMakeUpper)->isChecked());
    EXPECT_EQ(Line(IdcBytesPerLine)->text(), "16");
    EXPECT_EQ(Line(IdcStripColumns)->text(), "32");
    EXPECT_EQ(Line(IdcInitialOffset)->text(), "00000000");
    EXPECT_EQ(Line(IdcStartFrom)->text(), "00000000");
    EXPECT_TRUE(Box(IdcOpcode)->toPlainText().isEmpty());
    EXPECT_TRUE(Box(IdcDisassemble)->toPlainText().isEmpty());

    EventLog* log = dlg.EventList();
    ASSERT_EQ(log->columnCount(), 2);
    EXPECT_EQ(log->horizontalHeaderItem(0)->text(), "Time");
    EXPECT_EQ(log->horizontalHeaderItem(1)->text(), "Event");
    // Column widths are exact pixel counts, so any change to the log's header layout shows up
    // here.
    EXPECT_EQ(log->horizontalHeader()->sectionSize(0), 90);
    EXPECT_EQ(log->horizontalHeader()->sectionSize(1), 700);
    EXPECT_TRUE(log->showGrid());
    EXPECT_EQ(log->rowCount(), 0);

    // The opcode box must hold the focus once the window is shown, before any key is pressed.
    EXPECT_EQ(dlg.focusWidget(), dlg.Control(IdcOpcode));
}

TEST_F(WindowBindingTest, TabOrderIsTheTemplateOrderWithoutDefaultButton) {
    // The expected order is every template control whose kind takes a tab stop, in template order.
    std::vector<int> want;
    for (const ControlTemplate& control : MainDialogTemplate.controls)
        if (HasTabStop(control.kind))
            want.push_back(control.id);
    // Maps a widget back to its id among the expected ones. Any other widget that takes Tab gives
    // 0, which makes the two orders differ.
    auto idOf = [&](QWidget* widget) {
        for (int id : want)
            if (dlg.Control(id) == widget)
                return id;
        return 0;
    };
    std::vector<int> order;
    // Walks the focus chain once round, from the opcode box back to it, counting only widgets that
    // accept Tab focus. The expected order must therefore start with the opcode box.
    QWidget* first = dlg.Control(IdcOpcode);
    QWidget* widget = first;
    do {
        if (widget->focusPolicy() & Qt::TabFocus)
            order.push_back(idOf(widget));
        widget = widget->nextInFocusChain();
    } while (widget != first);
    EXPECT_EQ(order, want);
    // No push button may be default or autoDefault, so Enter in a field presses nothing. The
    // button's caption is added to the failure message.
    for (QPushButton* button : dlg.findChildren<QPushButton*>())
        EXPECT_FALSE(button->isDefault() || button->autoDefault()) << button->text().toStdString();
}

TEST_F(WindowBindingTest, RadioClickChangesOnlyTheMethod) {
    WindowModel& model = dlg.Model();
    // Takes every other model field as one tuple, so a single comparison shows that the click
    // touched nothing else.
    const auto before = std::make_tuple(
        model.m_strOpcode.Text(), model.m_strDisassemble.Text(), model.m_bCodeOnly,
        model.m_nBytesPerLine, model.m_bMakeUpper, model.m_nStripColumns, model.m_strInitialOffset,
        model.m_strStartFrom, model.m_nHexStyle, model.m_strFilePath);
    // The Libdasm radio stores 3 in m_nMethod, and the hex-style group stays on Escaped.
    Click(IdcMethodLibdasm);
    EXPECT_EQ(model.m_nMethod, 3);
    EXPECT_TRUE(Button(IdcMethodLibdasm)->isChecked());
    EXPECT_FALSE(Button(IdcMethodEngine)->isChecked());
    EXPECT_TRUE(Button(IdcHexEscaped)->isChecked());
    const auto after = std::make_tuple(
        model.m_strOpcode.Text(), model.m_strDisassemble.Text(), model.m_bCodeOnly,
        model.m_nBytesPerLine, model.m_bMakeUpper, model.m_nStripColumns, model.m_strInitialOffset,
        model.m_strStartFrom, model.m_nHexStyle, model.m_strFilePath);
    EXPECT_EQ(before, after);
    // A radio click runs no command, so the log stays empty.
    EXPECT_EQ(dlg.EventList()->rowCount(), 0);

    // A hex-style click sets m_nHexStyle to 3 and leaves the method at 3, so the two radio groups
    // move independently.
    Click(IdcHexSpaced);
    EXPECT_EQ(model.m_nHexStyle, 3);
    EXPECT_EQ(model.m_nMethod, 3);
    EXPECT_TRUE(Button(IdcMethodLibdasm)->isChecked());
}

TEST_F(WindowBindingTest, BytesPerLineZeroShowsTheMessageAndTakesTheFocus) {
    TypeInto(IdcBytesPerLine, "0");
    // Checked without a click, so only the exchange into the model could carry this value.
    Button(IdcMakeUpper)->setChecked(true);
    Click(IdcDisassembleButton);
    // One message, then the focus goes back to the bad field with its text selected, ready to be
    // typed over.
    ASSERT_EQ(dlg.messages.size(), 1u);
    EXPECT_EQ(dlg.messages[0].text, "Please enter an integer between 1 and 1000.");
    EXPECT_EQ(dlg.messages[0].caption, "Vexmora");
    EXPECT_EQ(dlg.focusWidget(), dlg.Control(IdcBytesPerLine));
    EXPECT_EQ(Line(IdcBytesPerLine)->selectedText(), "0");
    // The exchange stopped before "Make Upper"; the command went on without it.
    EXPECT_EQ(dlg.Model().m_bMakeUpper, 0);
    // The command still runs, with nothing to disassemble, and logs both its start and a 0-byte
    // total.
    EXPECT_EQ(Events(), (std::vector<std::string>{"Disassembling is started",
                                                  "Total 0bytes are disassembled"}));
}

TEST_F(WindowBindingTest, DisassembleButtonFillsTheListingAndTheLog) {
    // Return between the two typings puts a line feed in the box, giving two lines of opcode text.
    TypeInto(IdcOpcode, "90 90");
    QTest::keyClick(Box(IdcOpcode), Qt::Key_Return);
    QTest::keyClicks(Box(IdcOpcode), "cc");
    Click(IdcMethodDistorm);
    Click(IdcDisassembleButton);

    // ASSERT, so the row loop below never reads a row that isn't there.
    ASSERT_EQ(Events(), (std::vector<std::string>{"Disassembling is started",
                                                  "Total 3bytes are disassembled"}));
    // Each row's time cell must pass IsEventTime and carry an icon.
    for (int row = 0; row < 2; ++row) {
        QTableWidgetItem* time = dlg.EventList()->item(row, 0);
        EXPECT_TRUE(IsEventTime(time->text().toStdString()));
        EXPECT_FALSE(time->icon().isNull());
    }
    // The model keeps CR LF even though the box shows a bare line feed.
    EXPECT_EQ(dlg.Model().m_strOpcode.Text(), "90 90\r\ncc");
    const QString listing = Box(IdcDisassemble)->toPlainText();
    // Three lines for three bytes, 90, 90 and cc, and each line ends in a line feed.
    EXPECT_EQ(listing.count('\n'), 3);
    EXPECT_TRUE(listing.startsWith("00000000 90"));
    EXPECT_TRUE(listing.endsWith("\tINT 3\n"));
    // The first line feed in the model's listing comes straight after a CR, so its line breaks are
    // CR LF as well.
    EXPECT_EQ(dlg.Model().m_strDisassemble.Text().find('\n'),
              dlg.Model().m_strDisassemble.Text().find("\r\n") + 1);
}

TEST_F(WindowBindingTest, EscapedExceptionIsShownAndTheWindowStaysUsable) {
    TypeInto(IdcOpcode, "90");
    // "zz" is not hex, so the exception's text, ending in the function name, becomes the message.
    TypeInto(IdcInitialOffset, "zz");
    Click(IdcMethodDistorm);
    Click(IdcDisassembleButton);
    ASSERT_EQ(dlg.messages.size(), 1u);
    EXPECT_EQ(dlg.messages[0].text, "Bad digit in Hex value string\nHexToLong()");
    EXPECT_EQ(dlg.messages[0].caption, "Vexmora");
    // The run stopped after its start event, and the bad field keeps its text rather than being
    // reset.
    EXPECT_EQ(Events(), (std::vector<std::string>{"Disassembling is started"}));
    EXPECT_EQ(Line(IdcInitialOffset)->text(), "zz");

    // Once the field is corrected, the same button works. Three rows: the failed run's start, plus
    // this run's start and total.
    TypeInto(IdcInitialOffset, "0");
    Click(IdcDisassembleButton);
    EXPECT_EQ(dlg.EventList()->rowCount(), 3);
    EXPECT_TRUE(Box(IdcDisassemble)->toPlainText().endsWith("\tNOP\n"));
}

// UpdateData(true) reads the boxes into the model, turning each line feed into CR LF.
// UpdateData(false) shows the model, turning CR LF back into a line feed, trailing ones included.
TEST_F(WindowBindingTest, BoxesExchangeCrLfAsLineFeeds) {
    TypeInto(IdcDisassemble, "nop");
    QTest::keyClick(Box(IdcDisassemble), Qt::Key_Return);
    QTest::keyClicks(Box(IdcDisassemble), "int 3");
    dlg.Model().UpdateData(true);
    EXPECT_EQ(dlg.Model().m_strDisassemble.Text(), "nop\r\nint 3");

    dlg.Model().m_strOpcode = "90\r\ncc\r\n";
    dlg.Model().UpdateData(false);
    EXPECT_EQ(Box(IdcOpcode)->toPlainText(), "90\ncc\n");
}

TEST_F(WindowBindingTest, UnchangedBoxIsNotSetAgain) {
    int changes = 0;
    // Any setPlainText on the box raises contentsChange, so this count shows whether the window
    // rewrote the box.
    QObject::connect(Box(IdcOpcode)->document(), &QTextDocument::contentsChange,
                     [&changes] { ++changes; });
    dlg.Model().m_strOpcode = "90 90";
    // The first show must change the box, otherwise the later comparisons would prove nothing.
    dlg.Model().UpdateData(false);
    const int afterShow = changes;
    EXPECT_GT(afterShow, 0);
    dlg.Model().UpdateData(true);
    // A read followed by a write of the same state leaves the box alone: the write skips a box
    // that already shows what the model would put there.
    dlg.Model().UpdateData(false);
    EXPECT_EQ(changes, afterShow);

    // An edit by the user is read, and the state it gives is not shown again.
    QTest::keyClicks(Box(IdcOpcode), " cc");
    dlg.Model().UpdateData(true);
    // The typed " cc" lands before "90 90", because the cursor is at the start once the text has
    // been set.
    EXPECT_EQ(dlg.Model().m_strOpcode.Text(), " cc90 90");
    const int afterEdit = changes;
    // Showing the state that was just read from the box does not set the box again.
    dlg.Model().UpdateData(false);
    EXPECT_EQ(changes, afterEdit);
}

TEST_F(WindowBindingTest, OpenThroughTheButtonWithADisassembleInsideTheLogPump) {
    // mkstemp replaces the XXXXXX with a unique name and creates the file. Three bytes are then
    // written to it.
    char path[] = "/tmp/vexmora-window-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, "\x90\x90\xcc", 3), 3);
    close(fd);
    dlg.openAnswer = path;
    Click(IdcMethodDistorm);
    TypeInto(IdcOpcode, "cc");
    // A click that waits in the queue runs inside the load's first row.
    QMetaObject::invokeMethod(Button(IdcDisassembleButton), &QAbstractButton::click,
                              Qt::QueuedConnection);
    // The load pumps events while it logs, and the queued click runs in that pump. The click's
    // 1-byte run is therefore logged between the load's start and its 3-byte total.
    Click(IdcOpen);
    // Click returns only after the load has finished, so the file can be removed now.
    std::remove(path);

    EXPECT_EQ(Events(), (std::vector<std::string>{
                            "Disassembling is started", "Disassembling is started",
                            "Total 1bytes are disassembled",
                            "Total 3 bytes of " + std::string(path) + " file are disassembled"}));
    EXPECT_EQ(dlg.windowTitle(), "Vexmora- " + QString(path));
    // With the default Escaped style, the opcode box shows the file's bytes as one quoted escaped
    // string.
    EXPECT_EQ(Box(IdcOpcode)->toPlainText(), "\"\\x90\\x90\\xcc\"");
    EXPECT_EQ(Box(IdcDisassemble)->toPlainText().count('\n'), 3);
    // The newest row is in view.
    const QRect lastRow = dlg.EventList()->visualItemRect(dlg.EventList()->item(3, 0));
    EXPECT_TRUE(dlg.EventList()->viewport()->rect().contains(lastRow));
}

TEST_F(WindowBindingTest, EnterLeavesTheWindowOpenAndEscapeClosesIt) {
    // Return in each one-line field presses nothing, because no button is default. No message
    // appears and no event is logged.
    for (int id : {IdcBytesPerLine, IdcStripColumns, IdcInitialOffset, IdcStartFrom}) {
        Line(id)->setFocus();
        QTest::keyClick(Line(id), Qt::Key_Return);
    }
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_TRUE(dlg.messages.empty());
    EXPECT_EQ(dlg.EventList()->rowCount(), 0);

    Box(IdcOpcode)->setFocus();
    QTest::keyClick(Box(IdcOpcode), Qt::Key_Return);
    // In the opcode box, Return inserts a line feed instead of running anything.
    EXPECT_EQ(Box(IdcOpcode)->toPlainText(), "\n");

    // Enter presses the push button that has the focus.
    Button(IdcDisassembleButton)->setFocus();
    QTest::keyClick(Button(IdcDisassembleButton), Qt::Key_Return);
    // Two rows, the start and the total, from the one run that Return started.
    EXPECT_EQ(dlg.EventList()->rowCount(), 2);

    // Escape rejects the dialog, which hides it and sets the Rejected result.
    QTest::keyClick(&dlg, Qt::Key_Escape);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
}

TEST_F(WindowBindingTest, TemplateIsTheLayoutAndTheBoxesAndTheLogGrowWithTheWindow) {
    // Converts template dialog units to pixels using the window's own font.
    const DialogUnits units(dlg.font());
    const QSize templateSize(units.X(MainDialogTemplate.cx), units.Y(MainDialogTemplate.cy));
    // The start fits the screen: the offscreen one is 800 by 600.
    EXPECT_LE(dlg.height(), dlg.screen()->availableGeometry().height());
    // The minimum height must stay below 672 pixels.
    EXPECT_LT(dlg.minimumSize().height(), 768 - 2 * 48);

    // At exactly the template size, every control should sit where the template puts it. Each
    // direct child's geometry is recorded for the comparisons below.
    dlg.resize(templateSize);
    QList<QWidget*> controls = dlg.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    QHash<QWidget*, QRect> atTemplate;
    for (QWidget* control : controls)
        atTemplate.insert(control, control->geometry());
    for (const ControlTemplate& control : MainDialogTemplate.controls) {
        // Every Edit control with a real id must match its template rectangle to the pixel.
        if (control.kind == ControlKind::Edit && control.id != IdcStatic) {
            EXPECT_EQ(dlg.Control(control.id)->geometry(),
                      units.Rect(control.x, control.y, control.cx, control.cy))
                << control.id;
        }
    }

    // The window grows by 120 pixels in width and 163 in height.
    const QSize gain(120, 163);
    dlg.resize(templateSize + gain);
    QWidget* opcode = dlg.Control(IdcOpcode);
    QWidget* listing = dlg.Control(IdcDisassemble);
    QWidget* log = dlg.Control(IdcEventLog);
    const int opcodeGain = opcode->height() - atTemplate[opcode].height();
    const int listingGain = listing->height() - atTemplate[listing].height();
    const int logGain = log->height() - atTemplate[log].height();
    // All 163 extra pixels of height go to the three growing controls, and none is lost to
    // rounding.
    EXPECT_EQ(opcodeGain + listingGain + logGain, gain.height());
    // The opcode box takes 101/326 of the growth: 163 * 101 / 326 is 50 in integer division, with
    // 1 allowed either way. The log takes 163 * 70 / 326 = 35, and the listing gets the rest.
    EXPECT_NEAR(opcodeGain, gain.height() * 101 / 326, 1);
    EXPECT_NEAR(logGain, gain.height() * 70 / 326, 1);
    for (QWidget* control : controls) {
        const QRect before = atTemplate[control];
        const QRect now = control->geometry();
        const bool grows = control == opcode || control == listing || control == log;
        // Only the three growing controls widen, by the full 120. Every other control keeps its
        // width and height, and no control's left edge moves.
        EXPECT_EQ(now.width(), before.width() + (grows ? gain.width() : 0));
        if (!grows) {
            EXPECT_EQ(now.height(), before.height());
        }
        EXPECT_EQ(now.left(), before.left());
        // Below a box, a control moves down by what the boxes above it grew.
        const int moved = before.top() > atTemplate[listing].bottom()  ? opcodeGain + listingGain
                          : before.top() > atTemplate[opcode].bottom() ? opcodeGain
                                                                       : 0;
        EXPECT_EQ(now.top(), before.top() + moved);
    }
    // The margin below the log stays the same as at the template size.
    EXPECT_EQ(dlg.height() - log->geometry().bottom(),
              templateSize.height() - atTemplate[log].bottom());
}

TEST_F(WindowBindingTest, SizeAndPlaceAreRememberedBetweenRuns) {
    const TempFolder temp("vexmora-settings");
    const QString file = QString::fromStdString(temp.path) + "/vexmora.conf";
    // Placed a little above the minimum size so the window does not clamp it.
    const QRect placed(30, 20, dlg.minimumSize().width() + 10, dlg.minimumSize().height() + 20);
    dlg.setGeometry(placed);
    {
        QSettings settings(file, QSettings::IniFormat);
        dlg.SavePlacement(settings);
    }
    // A separate window restores the placement before it is shown, and must come up at exactly the
    // saved rectangle.
    TestDlg again;
    QSettings settings(file, QSettings::IniFormat);
    again.RestorePlacement(settings);
    again.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&again));
    EXPECT_EQ(again.geometry(), placed);
}

TEST_F(WindowBindingTest, PushButtonsLeaveTheStylesMarginAroundTheirCaptions) {
    for (int id : {IdcOpen, IdcSaveAs, IdcAssemble, IdcDisassembleButton, IdcReload, IdcAbout,
                   IdcStripGenius}) {
        QAbstractButton* button = Button(id);
        // TextShowMnemonic measures the caption as drawn, so the '&' marker adds no width.
        const int caption =
            button->fontMetrics().size(Qt::TextShowMnemonic, button->text()).width();
        EXPECT_GE(button->width() - caption,
                  button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button))
            << button->text().toStdString();
    }
}

TEST_F(WindowBindingTest, NewestEventRowIsInFullViewAfterEveryAppend) {
    EventLog* log = dlg.EventList();
    // True when the last row's rectangle lies wholly inside the viewport; a row that is only
    // partly visible fails.
    auto newestInView = [log] {
        const QRect row = log->visualRect(log->model()->index(log->rowCount() - 1, 0));
        return log->viewport()->rect().contains(row);
    };
    // Past the log's height one by one, as the commands' events come, and in runs of rows that
    // arrive without a pump in between.
    Box(IdcOpcode)->setPlainText("90");
    // Twelve runs, each logging its rows with pumps in between, checked after every run.
    for (int i = 0; i < 12; ++i) {
        dlg.Model().OnDisassemble();
        ASSERT_TRUE(newestInView()) << "after command " << i;
    }
    // Forty rows added with no pump between them. Only the pump that follows has to bring the
    // newest one into view.
    for (int i = 0; i < 40; ++i)
        dlg.Model().AddEventInRun("rejected " + std::to_string(i));
    dlg.PumpMessages();
    EXPECT_TRUE(newestInView());
    // Rows appended without a pump are in view once the event loop runs.
    dlg.AppendEventRow(" 00:00:00", "one more");
    // A row appended directly is scrolled into view once queued events run.
    QApplication::processEvents();
    EXPECT_TRUE(newestInView());
}

TEST_F(WindowBindingTest, EventEndingInALineFeedShowsLikeOneWithout) {
    EventLog* log = dlg.EventList();
    dlg.AppendEventRow(" 12:00:00", "Disassembling is started");
    dlg.AppendEventRow(" 12:00:00", "Error creating file (error 28)");
    dlg.AppendEventRow(" 12:00:00", "Error creating file (error 28)\n");
    // The cell keeps the trailing line feed in its text.
    EXPECT_EQ(log->item(2, 1)->text(), "Error creating file (error 28)\n");
    // Grabs the pixels of one event cell, so two rows can be compared as they are drawn.
    auto cell = [log](int row) {
        return log->viewport()->grab(log->visualRect(log->model()->index(row, 1))).toImage();
    };
    EXPECT_EQ(cell(1), cell(2));
}

TEST_F(WindowBindingTest, EventTipShowsOnlyTextsCutOffByTheirColumn) {
    EventLog* log = dlg.EventList();
    log->Append(" 12:00:00", "Disassembling is started");
    // More than 200 characters, long enough to be cut off by the event column.
    const QString longText = "Total 1 bytes of /" + QString(200, 'x') + " file are disassembled";
    log->Append(" 12:00:01", longText);
    // Hides any earlier tip, sends a ToolTip help event at the cell's centre, and returns the
    // tip's text, or an empty string when no tip shows.
    auto tipAt = [&](int row, int column) {
        QToolTip::hideText();
        const QPoint at = log->visualItemRect(log->item(row, column)).center();
        QHelpEvent event(QEvent::ToolTip, at, log->viewport()->mapToGlobal(at));
        QApplication::sendEvent(log->viewport(), &event);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    // A text that fits its column and the time column both show no tip; the cut-off text shows in
    // full.
    EXPECT_EQ(tipAt(0, 1), "");
    EXPECT_EQ(tipAt(1, 0), "");
    EXPECT_EQ(tipAt(1, 1), longText);
    QToolTip::hideText();
}

TEST_F(WindowBindingTest, CaptionMnemonicsAreTheirAltShortcuts) {
    // The keys themselves are driven in the shortcut tests; this checks what the captions bind.
    EXPECT_EQ(Button(IdcAbout)->shortcut(), QKeySequence(Qt::ALT | Qt::Key_B));
    EXPECT_EQ(Button(IdcOpen)->shortcut(), QKeySequence(Qt::ALT | Qt::Key_O));
    EXPECT_EQ(Button(IdcStripGenius)->shortcut(), QKeySequence(Qt::ALT | Qt::Key_T));
    // The labels' "&1" and "&2" bind Alt+1 and Alt+2 to their buddies, which is how those keys
    // move the focus to the two boxes.
    for (QLabel* label : dlg.findChildren<QLabel*>()) {
        if (label->text() == "Opcode(&1)") {
            EXPECT_EQ(label->buddy(), dlg.Control(IdcOpcode));
        }
        if (label->text() == "Disassemble(&2)") {
            EXPECT_EQ(label->buddy(), dlg.Control(IdcDisassemble));
        }
    }
}

TEST_F(WindowBindingTest, AboutBoxShowsVersionAndCreditsAndClosesWithEnter) {
    QStringList texts;
    bool closed = false;
    // Click opens a modal box and blocks until it closes. This zero timer runs inside that box's
    // loop, reads the box's texts and presses Return.
    QTimer::singleShot(0, [&] {
        QWidget* about = QApplication::activeModalWidget();
        // Without a modal widget, `closed` stays false and the test fails instead of waiting.
        if (!about)
            return;
        texts.append(about->windowTitle());
        for (QLabel* label : about->findChildren<QLabel*>())
            texts.append(label->text());
        QTest::keyClick(about, Qt::Key_Return);
        closed = !about->isVisible();
    });
    Click(IdcAbout);
    EXPECT_TRUE(closed);
    EXPECT_TRUE(texts.contains("About Vexmora"));
    EXPECT_TRUE(texts.contains("Vexmora Version 0.1, 2008-12-12"));
    // Labels are joined with line feeds, so the credit lines can be found in order.
    const QString credits = texts.join('\n');
    EXPECT_TRUE(credits.contains("o Libraries (Special Thanks)\n  - diStorm3"));
    // The toolkit disassembles nothing: it stands apart from the libraries.
    const qsizetype toolkit = credits.indexOf("o Toolkit\n  - Qt");
    EXPECT_GT(toolkit, credits.indexOf("  - Zydis"));
    EXPECT_GT(toolkit, credits.indexOf("  - Capstone"));
    // Exactly four "  - " entries in all.
    EXPECT_EQ(credits.count("  - "), 4);
}

// The file dialogs as a user types into them: the name a user types, the filter selected.
TEST(WindowPathDialog, OpenTakesTheTypedNameAndSaveAddsExeOnlyForExeFiles) {
    const TempFolder temp("vexmora-dialog");
    const QString dir = QString::fromStdString(temp.path);
    // A program file with no extension, which the open case must accept as typed.
    temp.MakeFile("crackme", "MZ");
    // Each case gives the dialog mode, the filter selected, the name typed and the file expected.
    // Only the EXE filter in save mode adds ".exe", and only to a name without an extension.
    const struct {
        const char* name;
        QFileDialog::AcceptMode mode;
        const char* filter;
        const char* typed;
        const char* chosen;
    } cases[] = {
        {"OpenWithoutExtension", QFileDialog::AcceptOpen, "EXE Files (*.exe)", "crackme",
         "crackme"},
        {"SaveExeFiles", QFileDialog::AcceptSave, "EXE Files (*.exe)", "out", "out.exe"},
        {"SaveExeFilesWithExtension", QFileDialog::AcceptSave, "EXE Files (*.exe)", "out.bin",
         "out.bin"},
        {"SaveBinFile", QFileDialog::AcceptSave, "BIN File (*.bin)", "out", "out"},
        {"SaveAllFiles", QFileDialog::AcceptSave, "All Files (*)", "out", "out"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PathDialog dialog(nullptr, c.mode);
        // The non-native dialog, so accept() runs QFileDialog's own name handling on the offscreen
        // platform.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setDirectory(dir);
        dialog.selectNameFilter(c.filter);
        dialog.selectFile(c.typed);
        // A refused name would open a message box: close it, so the test fails instead of
        // waiting. The timer goes with the case: left pending, it would close a later dialog.
        QTimer closer;
        closer.setSingleShot(true);
        QObject::connect(&closer, &QTimer::timeout, [] {
            if (QWidget* box = QApplication::activeModalWidget())
                box->close();
        });
        closer.start(0);
        dialog.accept();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        // value(0) yields an empty string when nothing was selected, so a refused name fails the
        // comparison instead of reading past the list.
        EXPECT_EQ(dialog.selectedFiles().value(0), dir + "/" + c.chosen);
    }
}

// The dialogs as the window opens them: "All Files" selected, so that a program without an
// extension shows, and the other filters listed; started in the folder of the file last opened
// or saved, which the window keeps between runs.
TEST(WindowPathDialog, StartInTheLastFolderWithAllFilesSelected) {
    const TempFolder opened("vexmora-open");
    const TempFolder saved("vexmora-save");
    const TempFolder config("vexmora-settings");
    // The literal is split so that the \x escape ends at "7f" and "ELF" stays separate characters.
    // Left joined, the escape would take in the hex digits E and F.
    const std::string program = opened.MakeFile("crackme", "\x7f"
                                                           "ELF");
    // What the last file dialog showed when the timer reached it.
    struct Shown {
        QString folder;
        QString filter;
        QStringList filters;
    } shown;
    // Answers the next file dialog with `name` as a user who types it, or cancels it.
    auto answer = [&shown](const QString& name) {
        QTimer::singleShot(0, [&shown, name] {
            auto* dialog = dynamic_cast<PathDialog*>(QApplication::activeModalWidget());
            if (!dialog) {
                if (QWidget* other = QApplication::activeModalWidget())
                    other->close();
                return;
            }
            shown = {dialog->directory().absolutePath(), dialog->selectedNameFilter(),
                     dialog->nameFilters()};
            if (name.isEmpty()) {
                dialog->reject();
                return;
            }
            dialog->selectFile(name);
            dialog->accept();
        });
    };
    const QString configFile = QString::fromStdString(config.path) + "/vexmora.conf";
    {
        CVexmoraDlg dlg;
        // The settings file does not exist yet, so the window starts with nothing restored.
        QSettings none(configFile, QSettings::IniFormat);
        dlg.RestoreSettings(none);
        answer(QString::fromStdString(program));
        // The open dialog returns the typed path unchanged, with All Files selected and the three
        // filters in this order.
        EXPECT_EQ(dlg.AskOpenPath(), program);
        EXPECT_EQ(shown.filter, "All Files (*)");
        EXPECT_EQ(shown.filters,
                  QStringList({"EXE Files (*.exe)", "BIN File (*.bin)", "All Files (*)"}));

        answer(QString::fromStdString(saved.path) + "/out");
        EXPECT_EQ(dlg.AskSavePath(), saved.path + "/out"); // no ".exe" the user did not ask for
        // The save dialog starts in the folder of the file opened just before.
        EXPECT_EQ(shown.folder, QString::fromStdString(opened.path));
        EXPECT_EQ(shown.filter, "All Files (*)");
        QSettings settings(configFile, QSettings::IniFormat);
        // Stores the last folder. The following scope end writes the file before the second window
        // reads it.
        dlg.SaveSettings(settings);
    }
    CVexmoraDlg again;
    QSettings settings(configFile, QSettings::IniFormat);
    // A new window restores from that file, so its open dialog starts in the folder last saved to.
    // Cancelling yields no path.
    again.RestoreSettings(settings);
    answer({});
    EXPECT_EQ(again.AskOpenPath(), std::nullopt);
    EXPECT_EQ(shown.folder, QString::fromStdString(saved.path));
}

// A close that arrives inside the event pump of a running command ends the window's event loop:
// the command goes on to its end without asking anything (here the bad "Bytes per line" it would
// show a message for), nothing is left waiting and the window reports its end at once.
TEST(WindowClosing, CloseDuringARunEndsTheWindow) {
    CVexmoraDlg dlg;
    dlg.SetControlText(IdcOpcode, "90 90");
    // A Bytes per line of 0 would normally stop the run with a message.
    dlg.SetControlText(IdcBytesPerLine, "0");
    int finished = 0;
    // finished must fire exactly once.
    QObject::connect(&dlg, &QDialog::finished, [&] { ++finished; });
    bool leftWaiting = false;
    // Ten seconds after the start, the watchdog marks the run as left waiting, closes every modal
    // widget and rejects the window, so a hang becomes a failure rather than a stuck test.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        leftWaiting = true;
        while (QWidget* open = QApplication::activeModalWidget())
            open->close();
        dlg.reject();
    });
    watchdog.start(10000);
    // Runs once exec has started. The close is queued before the click, so it is delivered in the
    // first pump the command makes.
    QTimer::singleShot(0, &dlg, [&] {
        QTimer::singleShot(0, &dlg, &QWidget::close); // comes in the command's first pump
        static_cast<QAbstractButton*>(dlg.Control(IdcDisassembleButton))->click();
    });
    dlg.exec();
    EXPECT_FALSE(leftWaiting);
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(dlg.IsClosing());
    EXPECT_FALSE(dlg.isVisible());
    // The run got at least as far as logging its start.
    ASSERT_GE(dlg.EventList()->rowCount(), 1);
    EXPECT_EQ(dlg.EventList()->item(0, 1)->text(), "Disassembling is started");
    // Asked after the close, every question is cancelled without a dialog.
    EXPECT_EQ(dlg.AskOpenPath(), std::nullopt);
    EXPECT_EQ(dlg.AskText("Bytes to Avoid", "", ""), std::nullopt);
}

// Closing the window while a run works in the background: the window's loop ends at once, the
// settings are saved, the run's work stops and nothing of it outlives the window.
TEST(WindowClosing, CloseDuringABackgroundRunEndsTheRunAndSavesTheSettings) {
    TempFolder temp{"vexmora-close"};
    // 8 << 20 bytes, filled with varied values from i times a constant, shifted, so the background
    // run lasts long enough to be closed partway through.
    std::string code(8 << 20, '\0');
    for (size_t i = 0; i < code.size(); ++i)
        code[i] = static_cast<char>(i * 2654435761u >> 13);
    const std::string path = temp.MakeFile("code.bin", code);
    const QString configFile = QString::fromStdString(temp.path + "/settings.ini");
    bool ended = false;
    {
        TestDlg dlg;
        dlg.openAnswer = path;
        dlg.Model().OnMethodRadio(MethodDistorm);
        dlg.Model().m_backgroundFrom = 0;
        QSettings settings(configFile, QSettings::IniFormat);
        // Saves and syncs on finished, so the file is on disk before the checks that come after
        // the window is gone.
        QObject::connect(&dlg, &QDialog::finished, &dlg, [&] {
            dlg.SaveSettings(settings);
            settings.sync();
        });
        bool sawRun = false;
        QTimer watch;
        // Polls every 5 ms, and closes the window only once the run bar is visible and the listing
        // has begun.
        QObject::connect(&watch, &QTimer::timeout, &dlg, [&] {
            // Closed once the listing has begun to show.
            if (dlg.RunBar() && dlg.RunBar()->isVisible() &&
                !dlg.GetControlText(IdcDisassemble).empty()) {
                sawRun = true;
                watch.stop();
                dlg.close();
            }
        });
        // The Open click runs from inside exec's loop, and polling starts right after it.
        QTimer::singleShot(0, &dlg, [&] {
            static_cast<QAbstractButton*>(dlg.Control(IdcOpen))->click();
            watch.start(5);
        });
        QTimer::singleShot(20000, &dlg, [&] { dlg.reject(); }); // a watchdog, not a timing
        dlg.exec();
        EXPECT_TRUE(sawRun);
        // After exec returns, no run is in progress and the run bar is hidden.
        EXPECT_FALSE(dlg.Model().RunInProgress());
        EXPECT_FALSE(dlg.RunBar()->isVisible());
        // The boxes are as before the run: empty.
        EXPECT_EQ(dlg.GetControlText(IdcOpcode), "");
        ended = true;
    } // the window waits for the run's work here
    EXPECT_TRUE(ended);
    // A fresh QSettings reads the file that the finished handler synced.
    QSettings saved(configFile, QSettings::IniFormat);
    EXPECT_TRUE(saved.contains(QStringLiteral("window/geometry")));
}

// The window as the user's keys find it: active, keys going to the control with the focus.
class WindowKeysTest : public WindowBindingTest {
protected:
    // The window must also be active, so that keys and their shortcuts reach the widget that holds
    // the application's focus.
    void SetUp() override {
        WindowBindingTest::SetUp();
        dlg.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    }

    QWidget* Focus() { return QApplication::focusWidget(); }
    // Sends the key to whatever widget has the focus, as a user's key press would.
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers) {
        QTest::keyClick(Focus(), key, modifiers);
    }
    void Alt(Qt::Key key) { Key(key, Qt::AltModifier); }
    void Ctrl(Qt::Key key) { Key(key, Qt::ControlModifier); }
    // Time for anything a key could have set off later, such as a button's animated click.
    static void Settle() { QTest::qWait(250); }

    // Members are initialised in declaration order, so `temp` exists before `dir` copies its path.
    TempFolder temp{"vexmora-keys"};
    const std::string dir = temp.path;
};

TEST_F(WindowKeysTest, AltKeysMoveTheFocusFromAnywhere) {
    Line(IdcBytesPerLine)->setFocus();
    // Alt+1 and Alt+2 reach the boxes from a field, from the log and from a button.
    Alt(Qt::Key_1);
    EXPECT_EQ(Focus(), dlg.Control(IdcOpcode));
    dlg.EventList()->setFocus();
    Alt(Qt::Key_2);
    EXPECT_EQ(Focus(), dlg.Control(IdcDisassemble));
    Button(IdcAbout)->setFocus();
    Alt(Qt::Key_1);
    EXPECT_EQ(Focus(), dlg.Control(IdcOpcode));
}

TEST_F(WindowKeysTest, AltKeysRunTheirCommandsOnceEach) {
    const std::string path = dir + "/code.bin";
    // Save and open use the same path, so Open and Reload read what Save As wrote.
    dlg.saveAnswer = path;
    dlg.openAnswer = path;
    Click(IdcMethodDistorm);
    // With the Packed style, the assembled bytes appear as "90cc" without spaces.
    Click(IdcHexPacked);
    TypeInto(IdcDisassemble, "nop");
    QTest::keyClick(Box(IdcDisassemble), Qt::Key_Return);
    QTest::keyClicks(Box(IdcDisassemble), "int3");

    Alt(Qt::Key_A); // Assemble, from the Disassemble box
    EXPECT_EQ(Box(IdcOpcode)->toPlainText(), "90cc");
    Alt(Qt::Key_S); // Save As
    EXPECT_EQ(dlg.saveAsked, 1);
    Line(IdcStartFrom)->setFocus();
    Alt(Qt::Key_D); // Disassemble, from a field
    // Each listing line has the offset, the bytes padded to a column, a tab and the instruction.
    EXPECT_EQ(Box(IdcDisassemble)->toPlainText(),
              "00000000 90                    \tNOP\n00000001 cc                    \tINT 3\n");
    Alt(Qt::Key_T); // Strip Genius
    // Strip Genius leaves only the instructions, and its warning is the only message of the test.
    EXPECT_EQ(Box(IdcDisassemble)->toPlainText(), "NOP\nINT 3\n");
    Button(IdcAbout)->setFocus();
    Alt(Qt::Key_O); // Open, from a button
    Alt(Qt::Key_R); // Reload
    // Lets any later animated click finish, so a command that ran twice would show up in the
    // events.
    Settle();

    const std::string loaded = "Total 2 bytes of " + path + " file are disassembled";
    // Eight rows: one assemble, one save, one disassemble, and an Open and a Reload that each load
    // the 2-byte file.
    EXPECT_EQ(Events(),
              (std::vector<std::string>{
                  "Total 2bytes are assembled", "2 bytes are saved as " + path + " file",
                  "Disassembling is started", "Total 2bytes are disassembled",
                  "Disassembling is started", loaded, "Disassembling is started", loaded}));
    ASSERT_EQ(dlg.messages.size(), 1u);
    EXPECT_EQ(dlg.messages[0].text, "Strip Genius is not perfect.\nUse it on your own risk.");
    EXPECT_EQ(dlg.messages[0].caption, "Warning");
    EXPECT_EQ(dlg.windowTitle(), "Vexmora- " + QString::fromStdString(path));
    // Still 1, so neither Open nor Reload asked for a save path.
    EXPECT_EQ(dlg.saveAsked, 1);
}

TEST_F(WindowKeysTest, HeldAltKeyRepeatsItsCommand) {
    TypeInto(IdcDisassemble, "nop");
    Alt(Qt::Key_A);
    // The last argument marks the press as auto-repeat; a held key must run Assemble again.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_A, Qt::AltModifier, QString(), true);
    QApplication::sendEvent(Focus(), &repeat);
    Settle();
    EXPECT_EQ(Events(), (std::vector<std::string>{"Total 1bytes are assembled",
                                                  "Total 1bytes are assembled"}));
}

TEST_F(WindowKeysTest, AltKeyCommandShowsAnEscapedExceptionLikeItsButton) {
    const std::string path = dir + "/code.bin";
    dlg.saveAnswer = path;
    // "9z" is not hex, so Save As fails while reading the opcode, before it asks for a path.
    TypeInto(IdcOpcode, "90 9z");
    Alt(Qt::Key_S);
    ASSERT_EQ(dlg.messages.size(), 1u);
    EXPECT_EQ(dlg.messages[0].text, "Bad digit in Hex value string\nHexToLong()");
    EXPECT_EQ(dlg.saveAsked, 0);
    // access gives -1 when the file does not exist, so nothing was written.
    EXPECT_EQ(access(path.c_str(), F_OK), -1);
    EXPECT_EQ(dlg.EventList()->rowCount(), 0);
}

TEST_F(WindowKeysTest, AltBPressesTheAboutButtonByItsMnemonic) {
    bool shown = false;
    QTimer closer;
    // A repeating 20 ms timer closes any modal box it finds. The box opens only after Alt returns,
    // because the button's click is animated.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QWidget* about = QApplication::activeModalWidget()) {
            shown = about->windowTitle() == "About Vexmora";
            about->close();
        }
    });
    closer.start(20);
    Box(IdcOpcode)->setFocus();
    Alt(Qt::Key_B);
    // Waits up to two seconds for the box to appear.
    QTRY_VERIFY_WITH_TIMEOUT(shown, 2000);
}

TEST_F(WindowKeysTest, CtrlKeysSelectCopyCutAndPasteInEveryEditBox) {
    QPlainTextEdit* opcode = Box(IdcOpcode);
    opcode->setPlainText("90 90\ncc");
    opcode->setFocus();
    opcode->moveCursor(QTextCursor::Start);
    Ctrl(Qt::Key_A);
    EXPECT_EQ(opcode->textCursor().selectionStart(), 0);
    // "90 90\ncc" is 8 characters, so Ctrl+A selects 0 to 8.
    EXPECT_EQ(opcode->textCursor().selectionEnd(), 8);

    Line(IdcBytesPerLine)->setFocus();
    // Cleared first, so the selection seen afterwards comes from Ctrl+A.
    Line(IdcBytesPerLine)->deselect();
    Ctrl(Qt::Key_A);
    EXPECT_EQ(Line(IdcBytesPerLine)->selectedText(), "16");

    Line(IdcInitialOffset)->setFocus();
    Line(IdcInitialOffset)->setText("401000");
    Ctrl(Qt::Key_A);
    Ctrl(Qt::Key_C);
    EXPECT_EQ(QApplication::clipboard()->text(), "401000");
    Line(IdcStartFrom)->setFocus();
    Ctrl(Qt::Key_A);
    // Paste replaces the selected default text with the copied text.
    Ctrl(Qt::Key_V);
    EXPECT_EQ(Line(IdcStartFrom)->text(), "401000");

    opcode->setFocus();
    Ctrl(Qt::Key_A);
    // Cut empties the opcode box, and its text pastes into the listing box.
    Ctrl(Qt::Key_X);
    EXPECT_TRUE(opcode->toPlainText().isEmpty());
    Box(IdcDisassemble)->setFocus();
    Ctrl(Qt::Key_V);
    EXPECT_EQ(Box(IdcDisassemble)->toPlainText(), "90 90\ncc");

    Line(IdcStripColumns)->setFocus();
    Ctrl(Qt::Key_A);
    Ctrl(Qt::Key_X);
    EXPECT_EQ(Line(IdcStripColumns)->text(), "");
    // Cut on a field empties it and puts its old text on the clipboard.
    EXPECT_EQ(QApplication::clipboard()->text(), "32");
    Settle();
    // None of these keys logs an event.
    EXPECT_EQ(dlg.EventList()->rowCount(), 0);
}

TEST_F(WindowKeysTest, EscapeInABoxClosesTheWindow) {
    Box(IdcDisassemble)->setFocus();
    // The plain text box lets Escape through to the dialog, which rejects and hides.
    Key(Qt::Key_Escape, Qt::NoModifier);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
}

// One round-trip case: its name, the model's bytes, and the text the box shows for them.
struct LineBreakCase {
    const char* name;
    std::string model;
    QString box;
};

// gtest prints only the case name when a parameter fails.
void PrintTo(const LineBreakCase& c, std::ostream* os) {
    *os << c.name;
}

class WindowLineBreakTest : public testing::TestWithParam<LineBreakCase> {};

TEST_P(WindowLineBreakTest, ShowsAndReadsBack) {
    const LineBreakCase& c = GetParam();
    // Both directions must hold, so each case has to be exact in each direction.
    EXPECT_EQ(ToBoxText(c.model), c.box);
    EXPECT_EQ(FromBoxText(c.box), c.model);
}

// The Latin1 case maps one model byte above 0x7F to one box character and back to the same byte.
// The last lambda names each instance after its case.
INSTANTIATE_TEST_SUITE_P(WindowBinding, WindowLineBreakTest,
                         testing::Values(LineBreakCase{"Empty", "", ""},
                                         LineBreakCase{"TwoLines", "90 90\r\ncc", "90 90\ncc"},
                                         LineBreakCase{"TrailingBreaks", "a\r\n\r\n", "a\n\n"},
                                         LineBreakCase{"Latin1", "caf\xe9",
                                                       QString::fromUtf8("caf\xc3\xa9")}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WindowLineBreaks, LoneCarriageReturnIsKeptAndSeparatorsReadAsCrLf) {
    // A lone CR is not a CR LF, so it is shown unchanged.
    EXPECT_EQ(ToBoxText("a\rb\r"), "a\rb\r");
    // The two separator characters, given in UTF-8, each read back as CR LF.
    EXPECT_EQ(FromBoxText(QString::fromUtf8("a\xe2\x80\xa9"
                                            "b\xe2\x80\xa8"
                                            "c")),
              "a\r\nb\r\nc");
    // The last input, one character given as three UTF-8 bytes, reads back as a single '?'.
    EXPECT_EQ(FromBoxText(QString::fromUtf8("\xe2\x82\xac")), "?");
}

} // namespace
