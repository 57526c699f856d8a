// The large boxes with texts of many lines: the text shown in the view and read back byte for
// byte, keys, mouse, wheel and scroll range in the view, edits in the view, which must land
// where the caret was, and the switch to the editor once an edit leaves a short text.
#include <QApplication>
#include <QClipboard>
#include <QFontMetricsF>
#include <QImage>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>

#include "event_log.h"
#include "line_breaks.h"
#include "text_box.h"
#include "text_view.h"
#include "vexmora_dlg.h"

using namespace vexmora;

namespace {

class QuietDlg : public CVexmoraDlg {
public:
    void ShowMessage(std::string_view, std::string_view) override {}
    std::optional<std::string> AskText(std::string_view, std::string_view,
                                       std::string_view) override {
        return textAnswer;
    }
    std::optional<std::string> textAnswer;
};

// A text like a listing: offset, bytes, a tab, Latin-1 characters and now and then an empty line.
std::string Listing(size_t lines, bool trailingBreak) {
    std::string text;
    text.reserve(lines * 32);
    char row[64];
    for (size_t i = 0; i < lines; ++i) {
        if (i % 1000 != 999) {
            char bytes[4];
            std::snprintf(bytes, sizeof bytes, "%02zx", i & 0xff);
            std::snprintf(row, sizeof row, "%08zx %-22s\t%s", i, bytes,
                          i % 3 ? "NOP" : "MOV EAX,\xe9\xff");
            text += row;
        }
        if (i + 1 < lines || trailingBreak)
            text += "\r\n";
    }
    return text;
}

// Offset of a line and column in a text with "\r\n" line breaks.
size_t CrLfOffset(const std::string& text, size_t line, size_t column) {
    size_t at = 0;
    for (size_t i = 0; i < line; ++i)
        at = text.find("\r\n", at) + 2;
    return at + column;
}

// Offset of the n-th "\n" of a text, counting from 1.
size_t NthLineBreak(const std::string& text, size_t n) {
    size_t at = std::string::npos;
    for (size_t i = 0; i < n; ++i)
        at = text.find('\n', at + 1);
    return at;
}

// Pixels that differ between two images of the same size; -1 when their sizes differ.
int DifferingPixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size())
        return -1;
    int differ = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            differ += a.pixel(x, y) != b.pixel(x, y);
    return differ;
}

constexpr size_t Lines = TextBox::ViewLines + 10000;

class TextViewTest : public testing::Test {
protected:
    void SetUp() override {
        dlg.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
        dlg.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    }

    TextBox* Box() { return dynamic_cast<TextBox*>(dlg.Control(IdcDisassemble)); }
    TextView* View() { return Box()->View(); }
    void Show(const std::string& text) {
        dlg.SetControlText(IdcDisassemble, text);
        Box()->setFocus();
        QApplication::processEvents();
    }
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, int times = 1) {
        for (int i = 0; i < times; ++i)
            QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }
    // Caret to a line and column from the start of the text, by keys.
    void CaretTo(size_t line, size_t column) {
        Key(Qt::Key_Home, Qt::ControlModifier);
        Key(Qt::Key_Down, Qt::NoModifier, static_cast<int>(line));
        Key(Qt::Key_Right, Qt::NoModifier, static_cast<int>(column));
    }
    size_t ViewOffset(size_t line, size_t column) { return View()->LineStart(line) + column; }
    // The middle of a character cell of the view, for a line in sight and a column before any
    // tab.
    QPoint CellPoint(size_t line, size_t column) {
        const QFontMetricsF metrics(View()->font());
        const qreal margin = Box()->document()->documentMargin();
        const int first = View()->verticalScrollBar()->value();
        const qreal row = static_cast<qreal>(line) - first;
        // Lines stand a whole number of pixels apart, below the margin only at the top.
        const qreal height = std::ceil(metrics.ascent() + metrics.descent());
        return QPoint(static_cast<int>(margin + (column + 0.3) * metrics.horizontalAdvance('x')),
                      static_cast<int>((first == 0 ? margin : 0) + (row + 0.5) * height));
    }

    QuietDlg dlg;
};

TEST_F(TextViewTest, LargeTextIsViewedAndReadsBackByteExact) {
    const struct {
        const char* name;
        std::string text;
        std::string readBack;
        size_t lines;
    } cases[] = {
        {"TrailingBreak", Listing(Lines, true), Listing(Lines, true), Lines + 1},
        {"NoTrailingBreak", Listing(Lines, false), Listing(Lines, false), Lines},
        // A carriage return without its line feed is a character; a lone line feed is a line
        // break and reads back as the pair.
        {"LoneBreaks", "a\rb\n" + Listing(Lines, false), "a\rb\r\n" + Listing(Lines, false),
         Lines + 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dlg.SetControlText(IdcDisassemble, c.text);
        ASSERT_TRUE(Box()->IsViewing());
        EXPECT_TRUE(Box()->toPlainText().isEmpty()); // the editor holds nothing meanwhile
        EXPECT_EQ(View()->LineCount(), c.lines);
        EXPECT_FALSE(dlg.ControlTextChanged(IdcDisassemble));
        EXPECT_TRUE(dlg.GetControlText(IdcDisassemble) == c.readBack);
    }

    // One line short of the threshold goes to the editor, as every text did before.
    const std::string small = Listing(TextBox::ViewLines - 1, false);
    dlg.SetControlText(IdcDisassemble, small);
    EXPECT_FALSE(Box()->IsViewing());
    EXPECT_FALSE(View()->isVisible());
    EXPECT_TRUE(View()->Text().empty());
    EXPECT_EQ(Box()->document()->blockCount(), static_cast<int>(TextBox::ViewLines - 1));
    EXPECT_TRUE(dlg.GetControlText(IdcDisassemble) == small);
}

// A listing of hundreds of megabytes is held once: by the box while it shows it, by the state
// again only while a command reads it.
TEST_F(TextViewTest, StateLendsALargeTextToTheBoxThatShowsIt) {
    const std::string text = Listing(Lines, true);
    WindowModel& model = dlg.Model();
    model.m_strDisassemble = text;
    model.UpdateData(false);
    ASSERT_TRUE(Box()->IsViewing());
    EXPECT_TRUE(model.m_strDisassemble.IsLent());
    EXPECT_EQ(View()->Text().size() + View()->LineCount() - 1, text.size());

    // Read for a command, it comes back whole; shown again unchanged, it is lent again without
    // being set into the box anew.
    model.UpdateData(true);
    EXPECT_TRUE(model.m_strDisassemble.Text() == text);
    EXPECT_FALSE(model.m_strDisassemble.IsLent());
    View()->SetSelection(5, 5);
    model.UpdateData(false);
    EXPECT_TRUE(model.m_strDisassemble.IsLent());
    EXPECT_EQ(View()->Caret(), 5u);

    // The user's edit is what the next exchange reads.
    Box()->setFocus();
    QTest::keyClicks(Box(), "z");
    model.UpdateData(true);
    const std::string edited = text.substr(0, 5) + "z" + text.substr(5);
    EXPECT_TRUE(model.m_strDisassemble.Text() == edited);

    // A Disassemble that makes no listing leaves the one shown where it is.
    model.UpdateData(false);
    ASSERT_TRUE(model.m_strDisassemble.IsLent());
    dlg.SetControlText(IdcOpcode, "");
    model.OnDisassemble();
    EXPECT_TRUE(Box()->IsViewing());
    EXPECT_TRUE(dlg.GetControlText(IdcDisassemble) == edited);
}

TEST_F(TextViewTest, CtrlAAndCtrlCThroughTheDialogCopyTheWholeText) {
    const std::string text = Listing(Lines, true);
    Show(text);
    ASSERT_EQ(QApplication::focusWidget(), Box());
    Key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(View()->Anchor(), 0u);
    EXPECT_EQ(View()->Caret(), View()->Text().size());
    // The dialog's handling scrolls to the caret at the end.
    EXPECT_EQ(View()->verticalScrollBar()->value(), View()->verticalScrollBar()->maximum());
    Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(QApplication::clipboard()->text() == ToBoxText(text));
    EXPECT_TRUE(Box()->IsViewing());
    EXPECT_FALSE(dlg.ControlTextChanged(IdcDisassemble));
}

TEST_F(TextViewTest, AltKeysWorkFromABoxShowingTheView) {
    dlg.Model().m_strOpcode = "90";
    dlg.Model().m_strDisassemble = Listing(Lines, false);
    dlg.Model().UpdateData(false);
    ASSERT_TRUE(Box()->IsViewing());
    dlg.Control(IdcOpcode)->setFocus();
    Key(Qt::Key_2, Qt::AltModifier);
    ASSERT_EQ(QApplication::focusWidget(), Box());
    // Disassemble from the listing box: one byte gives a listing of one line.
    Key(Qt::Key_D, Qt::AltModifier);
    EXPECT_EQ(dlg.EventList()->rowCount(), 2);
    EXPECT_FALSE(Box()->IsViewing());
    EXPECT_TRUE(Box()->toPlainText().startsWith("00000000 90"));
}

TEST_F(TextViewTest, EditsApplyInTheViewAtTheCaret) {
    const std::string text = Listing(Lines, false);
    const struct {
        const char* name;
        size_t line;
        size_t column;
        int select;     // characters selected to the right with Shift first
        int removeFrom; // the characters the edit removes, from the caret
        size_t removed;
        std::function<void()> edit;
        std::string inserted;
    } cases[] = {
        {"Type", 40000, 3, 0, 0, 0, [this] { QTest::keyClicks(Box(), "x"); }, "x"},
        {"TypeOverSelection", 2, 1, 4, 0, 4, [this] { QTest::keyClicks(Box(), "y"); }, "y"},
        {"Enter", 3, 8, 0, 0, 0, [this] { Key(Qt::Key_Return); }, "\r\n"},
        {"Backspace", 5, 2, 0, -1, 1, [this] { Key(Qt::Key_Backspace); }, ""},
        {"BackspaceJoinsLines", 5, 0, 0, -2, 2, [this] { Key(Qt::Key_Backspace); }, ""},
        {"Delete", 5, 2, 0, 0, 1, [this] { Key(Qt::Key_Delete); }, ""},
        // Line 5 has 33 characters after column 2: 40 keys take its line break and six more.
        {"DeleteOverLines", 5, 2, 40, 0, 41, [this] { Key(Qt::Key_Delete); }, ""},
        {"CtrlV", 7, 0, 0, 0, 0,
         [this] {
             QApplication::clipboard()->setText("ab\ncd");
             Key(Qt::Key_V, Qt::ControlModifier);
         },
         "ab\r\ncd"},
        {"InputMethod", 11, 6, 0, 0, 0,
         [this] {
             QInputMethodEvent composed;
             composed.setCommitString(QString::fromUtf8("\xc3\xa9"));
             QApplication::sendEvent(Box(), &composed);
         },
         "\xe9"},
        {"CtrlX", 9, 2, 3, 0, 3, [this] { Key(Qt::Key_X, Qt::ControlModifier); }, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Show(text);
        CaretTo(c.line, c.column);
        Key(Qt::Key_Right, Qt::ShiftModifier, c.select);
        ASSERT_TRUE(Box()->IsViewing());
        const int firstLine = View()->verticalScrollBar()->value();
        EXPECT_FALSE(dlg.ControlTextChanged(IdcDisassemble));
        c.edit();
        EXPECT_TRUE(Box()->IsViewing());
        std::string want = text;
        want.replace(CrLfOffset(text, c.line, c.column) + c.removeFrom, c.removed, c.inserted);
        EXPECT_TRUE(dlg.ControlTextChanged(IdcDisassemble));
        EXPECT_TRUE(dlg.GetControlText(IdcDisassemble) == want);
        // Every line start after the edit moved with it.
        const size_t end = CrLfOffset(text, c.line, c.column) + c.removeFrom + c.inserted.size();
        const size_t breaksBefore = std::count(want.begin(), want.begin() + end, '\n');
        EXPECT_EQ(View()->Caret(), end - breaksBefore);
        EXPECT_FALSE(View()->HasSelection());
        const std::string& viewed = View()->Text();
        ASSERT_EQ(View()->LineCount(),
                  static_cast<size_t>(std::count(viewed.begin(), viewed.end(), '\n')) + 1);
        for (size_t line : {c.line, c.line + 1, c.line + 2, size_t{45000}, View()->LineCount() - 1})
            EXPECT_EQ(View()->LineStart(line), line == 0 ? 0 : NthLineBreak(viewed, line) + 1)
                << line;
        EXPECT_EQ(View()->verticalScrollBar()->value(), firstLine);
    }
    EXPECT_EQ(QApplication::clipboard()->text(), text.substr(CrLfOffset(text, 9, 2), 3).c_str());
}

TEST_F(TextViewTest, AnEditThatLeavesAShortTextMovesItToTheEditor) {
    const std::string text = Listing(Lines, false);
    const struct {
        const char* name;
        std::function<void()> edit;
        std::string left;
    } cases[] = {
        {"SelectAllDelete",
         [this] {
             Key(Qt::Key_A, Qt::ControlModifier);
             Key(Qt::Key_Delete);
         },
         ""},
        {"SelectAllPaste",
         [this] {
             QApplication::clipboard()->setText("nop\nint 3");
             Key(Qt::Key_A, Qt::ControlModifier);
             Key(Qt::Key_V, Qt::ControlModifier);
         },
         "nop\r\nint 3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Show(text);
        c.edit();
        EXPECT_FALSE(Box()->IsViewing());
        EXPECT_FALSE(View()->isVisible());
        EXPECT_TRUE(View()->Text().empty());
        EXPECT_TRUE(dlg.ControlTextChanged(IdcDisassemble));
        EXPECT_EQ(dlg.GetControlText(IdcDisassemble), c.left);
        EXPECT_EQ(Box()->textCursor().position(), Box()->document()->characterCount() - 1);
        // The editor goes on from there with every key it has.
        Key(Qt::Key_Z, Qt::ControlModifier);
    }
}

TEST_F(TextViewTest, KeysMoveTheCaretAndShiftSelects) {
    Show(Listing(Lines, false));
    const int page = View()->verticalScrollBar()->pageStep();
    ASSERT_GT(page, 1);
    const size_t lineLength = View()->LineEnd(10) - View()->LineStart(10);
    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        size_t anchor;
        size_t caret;
    } cases[] = {
        {"Up", Qt::Key_Up, Qt::NoModifier, ViewOffset(9, 4), ViewOffset(9, 4)},
        {"Down", Qt::Key_Down, Qt::NoModifier, ViewOffset(11, 4), ViewOffset(11, 4)},
        {"Left", Qt::Key_Left, Qt::NoModifier, ViewOffset(10, 3), ViewOffset(10, 3)},
        {"Home", Qt::Key_Home, Qt::NoModifier, ViewOffset(10, 0), ViewOffset(10, 0)},
        {"End", Qt::Key_End, Qt::NoModifier, ViewOffset(10, lineLength),
         ViewOffset(10, lineLength)},
        {"PageDown", Qt::Key_PageDown, Qt::NoModifier, ViewOffset(10 + page, 4),
         ViewOffset(10 + page, 4)},
        {"PageUp", Qt::Key_PageUp, Qt::NoModifier, ViewOffset(10 > page ? 10 - page : 0, 4),
         ViewOffset(10 > page ? 10 - page : 0, 4)},
        {"CtrlHome", Qt::Key_Home, Qt::ControlModifier, 0, 0},
        {"CtrlEnd", Qt::Key_End, Qt::ControlModifier, View()->Text().size(), View()->Text().size()},
        {"ShiftDown", Qt::Key_Down, Qt::ShiftModifier, ViewOffset(10, 4), ViewOffset(11, 4)},
        {"ShiftCtrlHome", Qt::Key_Home, Qt::ShiftModifier | Qt::ControlModifier, ViewOffset(10, 4),
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CaretTo(10, 4);
        Key(c.key, c.modifiers);
        EXPECT_EQ(View()->Anchor(), c.anchor);
        EXPECT_EQ(View()->Caret(), c.caret);
        const size_t line = View()->LineOf(View()->Caret());
        const auto first = static_cast<size_t>(View()->verticalScrollBar()->value());
        EXPECT_GE(line, first);
        EXPECT_LT(line, first + static_cast<size_t>(page));
    }
    EXPECT_TRUE(Box()->IsViewing());
}

TEST_F(TextViewTest, ScrollRangeCoversEveryLineAndTheWidestLine) {
    std::string text = Listing(Lines, false);
    const std::string wide(500, 'w');
    text.insert(CrLfOffset(text, 30000, 0), wide);
    Show(text);
    QScrollBar* vertical = View()->verticalScrollBar();
    EXPECT_EQ(vertical->maximum() + vertical->pageStep(), static_cast<int>(Lines));
    QScrollBar* horizontal = View()->horizontalScrollBar();
    const qreal wideWidth = 500 * QFontMetricsF(View()->font()).horizontalAdvance('w');
    EXPECT_GE(horizontal->maximum() + View()->viewport()->width(), wideWidth);

    // The wheel scrolls by the application's lines per notch.
    QWheelEvent wheel(QPointF(10, 10), View()->viewport()->mapToGlobal(QPointF(10, 10)), QPoint(),
                      QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(View()->viewport(), &wheel);
    EXPECT_EQ(vertical->value(), QApplication::wheelScrollLines());

    // The last line with text is painted at the bottom of the range.
    vertical->setValue(vertical->maximum());
    const QImage image = View()->viewport()->grab().toImage();
    const QColor base = View()->palette().color(QPalette::Base);
    ASSERT_EQ(View()->LineEnd(Lines - 1), View()->LineStart(Lines - 1));
    const QPoint last = CellPoint(Lines - 2, 0);
    bool inked = false;
    for (int x = 0; x < image.width() / 2 && !inked; ++x)
        inked = image.pixelColor(x, last.y()) != base;
    EXPECT_TRUE(inked);
}

// A text streamed in pieces, its lines found apart from the view, is the text set whole: the
// same bytes, lines and scroll range, also where a piece ends inside a line (the widest line
// here) and while the room made for the stream has its pages readied on another thread.
TEST_F(TextViewTest, StreamedPiecesMakeTheTextSetWhole) {
    std::string tabbed = Listing(Lines, false);
    std::string plain = tabbed;
    std::replace(plain.begin(), plain.end(), '\t', ' ');
    const size_t wideAt = CrLfOffset(tabbed, 30000, 0);
    tabbed.insert(wideAt, std::string(500, 'w'));
    plain.insert(wideAt, std::string(500, 'w'));
    const struct {
        const char* name;
        const std::string& text;
        size_t piece;
        size_t expected;
    } cases[] = {
        {"Tabs", tabbed, 1 << 16, 64u << 20},
        {"NoTabs", plain, 1 << 16, 64u << 20},
        {"OnePiece", plain, SIZE_MAX, 1},
        // Pieces of odd sizes, none ending between "\r" and "\n".
        {"Odd", tabbed, 4099, 64u << 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Show(c.text);
        const int wholeWidth = View()->horizontalScrollBar()->maximum();
        const int wholeHeight = View()->verticalScrollBar()->maximum();
        dlg.SetControlText(IdcDisassemble, "");

        dlg.BeginStreamedText(IdcDisassemble, c.expected);
        // Every case but one piece cuts the wide line in two.
        const size_t wideMiddle = wideAt + 250;
        for (size_t at = 0; at < c.text.size();) {
            size_t n = std::min(c.piece, c.text.size() - at);
            if (at < wideMiddle && at + n > wideMiddle && c.piece != SIZE_MAX)
                n = wideMiddle - at;
            if (c.text[at + n - 1] == '\r')
                ++n;
            dlg.AppendStreamedText(IdcDisassemble, PieceOfLines(c.text.substr(at, n)));
            at += n;
        }
        dlg.EndStreamedText(IdcDisassemble, true);
        QApplication::processEvents();
        EXPECT_EQ(View()->LineCount(), Lines);
        EXPECT_EQ(View()->horizontalScrollBar()->maximum(), wholeWidth);
        EXPECT_EQ(View()->verticalScrollBar()->maximum(), wholeHeight);
        EXPECT_TRUE(dlg.GetControlText(IdcDisassemble) == c.text);
    }
}

TEST_F(TextViewTest, MouseClickPlacesTheCaretAndDragSelects) {
    Show(Listing(Lines, false));
    dlg.Control(IdcOpcode)->setFocus();
    QWidget* viewport = View()->viewport();
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, CellPoint(2, 3));
    EXPECT_EQ(QApplication::focusWidget(), Box());
    EXPECT_EQ(View()->Caret(), ViewOffset(2, 3));
    EXPECT_FALSE(View()->HasSelection());

    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, CellPoint(1, 2));
    QMouseEvent move(QEvent::MouseMove, CellPoint(4, 5), viewport->mapToGlobal(CellPoint(4, 5)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, CellPoint(4, 5));
    EXPECT_EQ(View()->Anchor(), ViewOffset(1, 2));
    EXPECT_EQ(View()->Caret(), ViewOffset(4, 5));

    // Held below the text, the drag goes on selecting downwards.
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, CellPoint(1, 2));
    const QPoint below(CellPoint(1, 2).x(), viewport->height() + 20);
    QMouseEvent out(QEvent::MouseMove, below, viewport->mapToGlobal(below), Qt::NoButton,
                    Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &out);
    const int page = View()->verticalScrollBar()->pageStep();
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return View()->verticalScrollBar()->value() > 2 * page; }, 5000));
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, below);
    const int scrolled = View()->verticalScrollBar()->value();
    QTest::qWait(150);
    EXPECT_EQ(View()->verticalScrollBar()->value(), scrolled);
    EXPECT_EQ(View()->Anchor(), ViewOffset(1, 2));
    EXPECT_GT(View()->LineOf(View()->Caret()), static_cast<size_t>(2 * page));
    View()->verticalScrollBar()->setValue(0);

    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ShiftModifier, CellPoint(6, 1));
    EXPECT_EQ(View()->Anchor(), ViewOffset(1, 2));
    EXPECT_EQ(View()->Caret(), ViewOffset(6, 1));

    QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, CellPoint(3, 2));
    EXPECT_EQ(View()->SelectedText(), "00000003");
    EXPECT_TRUE(Box()->IsViewing());
}

TEST_F(TextViewTest, DropInsertsAtTheDropPoint) {
    const std::string text = Listing(Lines, false);
    Show(text);
    QMimeData data;
    data.setText("zz");
    QDragEnterEvent enter(CellPoint(2, 4), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(View()->viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(CellPoint(2, 4), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(View()->viewport(), &drop);
    EXPECT_TRUE(Box()->IsViewing());
    std::string want = text;
    want.insert(CrLfOffset(text, 2, 4), "zz");
    EXPECT_TRUE(dlg.GetControlText(IdcDisassemble) == want);
}

TEST_F(TextViewTest, SmallTextOrAnEditorChangeEndsTheView) {
    Show(Listing(Lines, false));
    dlg.SetControlText(IdcDisassemble, "nop\r\nint 3");
    EXPECT_FALSE(Box()->IsViewing());
    EXPECT_FALSE(View()->isVisible());
    EXPECT_EQ(Box()->toPlainText(), "nop\nint 3");

    // Code that fills the editor itself shows what it put there.
    Show(Listing(Lines, false));
    ASSERT_TRUE(Box()->IsViewing());
    Box()->setPlainText("abc");
    EXPECT_FALSE(Box()->IsViewing());
    EXPECT_EQ(dlg.GetControlText(IdcDisassemble), "abc");
}

TEST_F(TextViewTest, PaintsTheLinesInSightAsTheEditorDoes) {
    const std::string text = Listing(Lines, false);
    const std::string head = text.substr(0, CrLfOffset(text, 40, 0));
    // Without the focus neither shows a caret, which blinks.
    dlg.Control(IdcOpcode)->setFocus();
    // Sizes whose advance and height are fractions of a pixel, as some fonts have at every
    // size: the view must place each character and line where the editor does.
    for (int pixels : {12, 13, 15, 17}) {
        QFont font = Box()->font();
        font.setPixelSize(pixels);
        Box()->setFont(font);
        for (int first : {0, 5}) {
            SCOPED_TRACE(testing::Message() << pixels << " pixels, first line " << first);
            dlg.SetControlText(IdcDisassemble, head);
            // The editor counts one position per line break, as the view does.
            QTextCursor cursor(Box()->document());
            cursor.setPosition(static_cast<int>(CrLfOffset(text, 6, 3) - 6));
            cursor.setPosition(static_cast<int>(CrLfOffset(text, 8, 5) - 8),
                               QTextCursor::KeepAnchor);
            Box()->setTextCursor(cursor);
            Box()->verticalScrollBar()->setValue(first);
            const QImage editor = Box()->viewport()->grab().toImage();

            dlg.SetControlText(IdcDisassemble, text);
            View()->SetSelection(ViewOffset(6, 3), ViewOffset(8, 5));
            View()->verticalScrollBar()->setValue(first);
            const QImage viewed = View()->viewport()->grab().toImage();
            EXPECT_EQ(DifferingPixels(viewed, editor), 0);
        }
    }
}

// Marks (avoided bytes) are coloured characters, under a selection that covers them, across a
// tab, wherever the editor colours them.
TEST_F(TextViewTest, PaintsMarksAsTheEditorDoes) {
    const std::string text = Listing(Lines, false);
    const std::string head = text.substr(0, CrLfOffset(text, 40, 0));
    dlg.Control(IdcOpcode)->setFocus();
    const std::vector<TextView::Mark> marks = {
        {2, 9, 2}, {4, 29, 5}, {6, 1, 4}, {7, 2, 3}, {9, 0, 8}};
    for (int pixels : {12, 13, 15, 17}) {
        SCOPED_TRACE(testing::Message() << pixels << " pixels");
        QFont font = Box()->font();
        font.setPixelSize(pixels);
        Box()->setFont(font);
        dlg.SetControlText(IdcDisassemble, head);
        QList<QTextEdit::ExtraSelection> selections;
        QTextCharFormat red;
        red.setForeground(Qt::red);
        for (const TextView::Mark& mark : marks) {
            QTextCursor cursor(Box()->document()->findBlockByNumber(static_cast<int>(mark.line)));
            cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor,
                                static_cast<int>(mark.column));
            cursor.movePosition(QTextCursor::Right, QTextCursor::KeepAnchor,
                                static_cast<int>(mark.length));
            selections.push_back({cursor, red});
        }
        Box()->setExtraSelections(selections);
        QTextCursor cursor(Box()->document());
        cursor.setPosition(static_cast<int>(CrLfOffset(text, 6, 3) - 6));
        cursor.setPosition(static_cast<int>(CrLfOffset(text, 8, 5) - 8), QTextCursor::KeepAnchor);
        Box()->setTextCursor(cursor);
        const QImage editor = Box()->viewport()->grab().toImage();
        Box()->setExtraSelections({});

        dlg.SetControlText(IdcDisassemble, text);
        View()->SetMarks(marks, Qt::red);
        View()->SetSelection(ViewOffset(6, 3), ViewOffset(8, 5));
        EXPECT_EQ(DifferingPixels(View()->viewport()->grab().toImage(), editor), 0);
    }

    // An edit drops the marks of its lines and moves those after it with their lines.
    View()->SetSelection(ViewOffset(6, 0), ViewOffset(7, 0));
    View()->ReplaceSelection("a\nb\nc\n");
    ASSERT_EQ(View()->Marks().size(), 3u);
    EXPECT_EQ(View()->Marks()[1].line, 4u);
    EXPECT_EQ(View()->Marks()[2].line, 11u);
    dlg.SetControlText(IdcDisassemble, text);
    EXPECT_TRUE(View()->Marks().empty());
}

// The gutter numbers the lines and shows the notes, and rejected lines lie on a band, in the view
// as in the editor.
TEST_F(TextViewTest, GutterAndBandsPaintAsTheEditorDoes) {
    const std::string text = Listing(Lines, false);
    const std::string head = text.substr(0, CrLfOffset(text, 40, 0));
    dlg.Control(IdcOpcode)->setFocus();
    auto notes = [] {
        LineNotes made;
        for (int line = 1; line <= 40; ++line)
            made.SetLength(line, static_cast<size_t>(line % 16));
        made.AddError(3, 4);
        made.AddError(8, 1);
        return made;
    };
    for (int first : {0, 5}) {
        SCOPED_TRACE(testing::Message() << "first line " << first);
        dlg.SetControlText(IdcDisassemble, head);
        const int plainWidth = Box()->GutterWidth();
        Box()->SetLineNotes(notes());
        EXPECT_GT(Box()->GutterWidth(), plainWidth); // room for the lengths
        Box()->verticalScrollBar()->setValue(first);
        const QImage editor = Box()->viewport()->grab().toImage();
        const QImage editorGutter = Box()->Gutter()->grab().toImage();

        dlg.SetControlText(IdcDisassemble, text);
        ASSERT_TRUE(Box()->Notes().Empty()); // a new text has none
        Box()->SetLineNotes(notes());
        View()->verticalScrollBar()->setValue(first);
        EXPECT_EQ(View()->geometry().left(), Box()->contentsRect().left() + Box()->GutterWidth());
        EXPECT_EQ(DifferingPixels(View()->viewport()->grab().toImage(), editor), 0);
        EXPECT_EQ(DifferingPixels(Box()->Gutter()->grab().toImage(), editorGutter), 0);
        // The band is there to be seen, left of the rejected line's text.
        if (first == 0) {
            EXPECT_NE(editor.pixel(editor.width() / 2, static_cast<int>(View()->LineTop(2)) + 1),
                      Box()->palette().color(QPalette::Base).rgb());
        }
    }
}

// Edits drop the notes of the lines they touch and move the others, by keys in either mode.
TEST_F(TextViewTest, NotesFollowTheLinesThroughEdits) {
    for (const size_t lines : {size_t{200}, Lines}) {
        SCOPED_TRACE(lines);
        Show(Listing(lines, false));
        LineNotes notes;
        notes.SetLength(2, 5);
        notes.SetLength(9, 7);
        notes.AddError(6, 2);
        Box()->SetLineNotes(notes);
        CaretTo(3, 0);
        Key(Qt::Key_Return);
        ASSERT_EQ(Box()->Notes().Errors().size(), 1u);
        EXPECT_EQ(Box()->Notes().Errors()[0].line, 6u);
        EXPECT_EQ(Box()->Notes().Length(1), 5u);
        EXPECT_EQ(Box()->Notes().Length(9), 7u);
        CaretTo(6, 2);
        Key(Qt::Key_X);
        EXPECT_TRUE(Box()->Notes().Errors().empty());
        CaretTo(2, 0);
        Key(Qt::Key_Backspace);
        EXPECT_EQ(Box()->Notes().Length(0), 0u); // the line it joined
        EXPECT_EQ(Box()->Notes().Length(8), 7u);
    }
}

// After an assembly of a source of a few lines or of very many, a double click on its error
// event and Ctrl+L both put the caret on the line, in sight.
TEST_F(TextViewTest, ErrorEventAndCtrlLLeadToTheLine) {
    for (const size_t lines : {size_t{120}, Lines}) {
        SCOPED_TRACE(lines);
        const size_t bad = lines > 1000 ? 4711 : 97;
        std::string source;
        for (size_t line = 1; line <= lines; ++line)
            source += line == bad ? "  mov eax, frob\r\n" : "nop\r\n";
        WindowModel& model = dlg.Model();
        model.m_strDisassemble = source;
        model.UpdateData(false);
        model.OnAssemble();
        QApplication::processEvents();
        EXPECT_EQ(Box()->IsViewing(), lines > TextBox::ViewLines);
        EXPECT_EQ(Box()->Notes().Length(0), 1u);
        EXPECT_TRUE(Box()->Notes().HasError(bad - 1));
        EXPECT_EQ(Box()->Notes().Length(bad - 1), 0u);

        EventLog* log = dlg.EventList();
        int row = log->rowCount() - 1;
        while (row >= 0 && !log->item(row, 1)->text().startsWith("Line "))
            --row;
        ASSERT_GE(row, 0);
        const std::string event = log->item(row, 1)->text().toStdString();
        EXPECT_EQ(event, "Line " + std::to_string(bad) + ", column 12: Unknown identifier");
        dlg.Control(IdcOpcode)->setFocus();
        log->scrollToItem(log->item(row, 1));
        // As a mouse makes it: the second press comes with the double click.
        const QPoint at = log->visualItemRect(log->item(row, 1)).center();
        QTest::mouseClick(log->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mousePress(log->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(log->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(log->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        size_t line = 0;
        size_t column = 0;
        Box()->CaretPlace(line, column);
        EXPECT_EQ(line, bad - 1);
        EXPECT_EQ(column, 11u);
        EXPECT_EQ(QApplication::focusWidget(), Box());
        const int first = Box()->IsViewing() ? static_cast<int>(View()->FirstLineInSight())
                                             : Box()->cursorForPosition(QPoint(0, 0)).blockNumber();
        EXPECT_LT(first, static_cast<int>(bad - 1));
        EXPECT_GT(first + 5, static_cast<int>(bad - 1) - 20);

        dlg.textAnswer = "10:3";
        Key(Qt::Key_L, Qt::ControlModifier);
        Box()->CaretPlace(line, column);
        EXPECT_EQ(line, 9u);
        EXPECT_EQ(column, 2u);
        // A line beyond the text is refused and leaves the caret.
        dlg.textAnswer = std::to_string(lines + 2);
        Key(Qt::Key_L, Qt::ControlModifier);
        Box()->CaretPlace(line, column);
        EXPECT_EQ(line, 9u);
    }
}

} // namespace
