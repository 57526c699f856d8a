/*
 * A plain-text editor that hands its text to a TextView once the text reaches ViewLines lines. The
 * editor and the view never both hold a large text; m_viewing tells which one shows, and most
 * calls branch on it. Text comes in at once through SetText or TakeText, or streamed through
 * BeginStream, AppendStream and EndStream, which stash the earlier text so it can be put back. An
 * edit in the view that leaves it shorter than ViewLines moves the text back to the editor. A
 * LineGutter beside both paints numbers, error bands and lengths from m_notes, whose line indexes
 * follow edits in either place.
 */
#include "text_box.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <cmath>
#include <cstring>

#include "line_breaks.h"
#include "text_view.h"

namespace vexmora {

namespace {

// Text from the clipboard, a drop or an input method as the view holds it: Latin-1 with "\n"
// line breaks, as the editor would take it and the box would read it back.
std::string ToViewText(const QString& text) {
    // Each UTF-16 unit becomes one byte. A CR LF pair, a lone CR or LF, U+2028 and U+2029 each
    // become "\n"; units up to 0xFF stay as they are, and any other unit becomes '?'. For example,
    // "a\r\nb" + U+00E9 + U+4E2D gives "a\nb\xE9?", and a surrogate pair gives two '?'.
    std::string bytes;
    bytes.reserve(static_cast<size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            continue;
        if (c == u'\r' || c == u'\n' || c == 0x2028 || c == 0x2029)
            bytes += '\n';
        else
            bytes += c <= 0xff ? static_cast<char>(c) : '?';
    }
    return bytes;
}

// The editor keeps fewer lines than the view takes over from (but while a paste grows it): five
// digits number them all, so its text does not move aside as lines come and go.
constexpr int GutterDigits = 5;
constexpr int LengthDigits = 2;
const QColor ErrorBand(255, 214, 214);
const QColor ErrorNumber(190, 0, 0);
const QColor NumberColor(128, 128, 128);
const QColor LengthColor(0, 64, 160);

// Decimal digits of n: 0 and 9 give 1, 10 gives 2, 12345 gives 5.
int DigitsOf(size_t n) {
    int digits = 1;
    for (; n >= 10; n /= 10)
        ++digits;
    return digits;
}

// Counts lines as line breaks plus one, but stops at limit, so a huge text is scanned only as far
// as the caller needs. "" gives 1, and "a\nb\n" gives 3.
size_t LinesUpTo(std::string_view text, size_t limit) {
    size_t lines = 1;
    const char* p = text.data();
    const char* const end = p + text.size();
    while (lines < limit &&
           (p = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p))))) {
        ++lines;
        ++p;
    }
    return lines;
}

} // namespace

TextBox::TextBox(QWidget* parent) : QPlainTextEdit(parent) {
    m_gutter = new LineGutter(*this);
    // m_blocks holds the block count from before each change, so that NoteEdit can work out how
    // many lines the change replaced. It is updated even during the box's own swaps, which
    // m_switching otherwise excludes.
    connect(document(), &QTextDocument::contentsChange, this, [this](int position, int, int added) {
        const int blocks = m_blocks;
        m_blocks = document()->blockCount();
        if (m_switching)
            return;
        // Whoever changes the editor's document while the view is up (code that reaches
        // past the box) shows that document: the view's text is then out of date.
        if (m_viewing) {
            LeaveView();
            DropMarks();
            return;
        }
        NoteEdit(position, added, blocks);
    });
    // Keeps the gutter in step with the editor: a scroll moves the gutter's pixels, and any other
    // change repaints only the strip that changed. While the view shows, the view's scroll bar
    // repaints the gutter instead.
    connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect& rect, int dy) {
        if (m_viewing)
            return;
        if (dy != 0)
            m_gutter->scroll(0, dy);
        else
            m_gutter->update(0, rect.y(), m_gutter->width(), rect.height());
    });
    // A new line count may need another digit, and so a wider gutter.
    connect(this, &QPlainTextEdit::blockCountChanged, this, [this] { UpdateGutter(); });
    UpdateGutter();
}

// A text shorter than ViewLines lines goes to the editor, with notes and marks dropped. A longer
// one goes to the view through a copy, since TakeText empties the string it is given.
void TextBox::SetText(std::string_view text) {
    if (LinesUpTo(text, ViewLines) < ViewLines) {
        LeaveView();
        DropMarks();
        setPlainText(ToBoxText(text));
        return;
    }
    std::string copy(text);
    TakeText(copy);
}

// Takes the text only if it is long enough for the view, and then leaves the caller's string
// empty. On false the string is left as it was, for the caller to place elsewhere.
bool TextBox::TakeText(std::string& text) {
    if (LinesUpTo(text, ViewLines) < ViewLines)
        return false;
    ShowInView(std::move(text));
    text.clear();
    return true;
}

// The notes and the current text are stashed before ShowInView clears both: the view's text is
// moved out, the editor's is copied. Streamed text starts without notes and stays read-only until
// EndStream.
void TextBox::BeginStream(size_t expectedSize) {
    m_stash = Stash{};
    m_stash->notes = std::move(m_notes);
    m_notes = LineNotes();
    if (m_viewing)
        m_stash->viewed = m_view->TakeAway();
    else
        m_stash->edited = toPlainText();
    ShowInView(std::string());
    m_view->Reserve(expectedSize);
    setReadOnly(true);
}

void TextBox::AppendStream(LinePiece&& piece) {
    // Ignored unless a stream is open and the view still shows, for example after a change to the
    // editor's document has left the view.
    if (!m_stash || !m_viewing)
        return;
    const size_t lines = m_view->LineCount();
    m_view->AppendLines(std::move(piece));
    if (m_view->LineCount() != lines) {
        UpdateGutter();
        m_gutter->update();
    }
}

// With keep, the streamed text stays and goes to the editor if it is short, and the stashed notes
// are dropped. Without it, the earlier text and its notes come back. m_stash is reset first, so
// the edits made below are not refused as a stream still in progress.
void TextBox::EndStream(bool keep) {
    if (!m_stash)
        return;
    Stash stash = std::move(*m_stash);
    m_stash.reset();
    setReadOnly(false);
    if (m_view)
        m_view->EndReserve();
    if (keep) {
        // A text the editor can lay out goes to it, as a text set at once would.
        if (m_viewing && m_view->LineCount() < ViewLines)
            SetText(m_view->CrLfText());
        return;
    }
    if (stash.viewed) {
        ShowInView(std::string());
        m_view->PutBack(std::move(*stash.viewed));
    } else {
        LeaveView();
        DropMarks();
        // m_switching makes the handler skip this swap, so it is not taken for an edit by the
        // user.
        m_switching = true;
        setPlainText(stash.edited);
        m_switching = false;
    }
    m_notes = std::move(stash.notes);
    UpdateGutter();
    m_gutter->update();
    ShowMarks();
}

// The view is made once, on first use, and kept. Cut and paste go through the box, so the stream's
// read-only rule applies to them. A drop puts the caret at the drop position and inserts there,
// and replaced lines shift m_notes to match.
void TextBox::ShowInView(std::string&& text) {
    if (!m_view) {
        m_view = new TextView(this);
        m_view->hide();
        m_view->onEdit = [this](TextView::Edit edit) {
            if (edit == TextView::Edit::Cut)
                CutText();
            else
                PasteText();
        };
        m_view->onDrop = [this](size_t position, const QString& dropped) {
            m_view->SetSelection(position, position);
            ReplaceInView(ToViewText(dropped));
        };
        m_view->onChanged = [this] {
            UpdateGutter();
            m_gutter->update();
            if (onViewEdited)
                onViewEdited();
        };
        m_view->onLinesReplaced = [this](size_t first, size_t before, size_t after) {
            m_notes.Edited(first, before, after);
        };
        m_view->SetLineNotes(&m_notes, ErrorBand);
        connect(m_view->verticalScrollBar(), &QScrollBar::valueChanged, m_gutter,
                [this] { m_gutter->update(); });
        m_view->onMenu = [this](QMenu& menu) {
            if (onViewMenu)
                onViewMenu(menu);
        };
    }
    // Both let go of their texts first, so that no two large ones are held at once.
    m_view->Clear();
    DropMarks();
    m_switching = true;
    setPlainText(QString());
    m_switching = false;
    // The view copies the editor's scroll policies and layout metrics so that it looks the same.
    m_view->setVerticalScrollBarPolicy(verticalScrollBarPolicy());
    m_view->setHorizontalScrollBarPolicy(horizontalScrollBarPolicy());
    m_view->SetLayout(document()->documentMargin(), tabStopDistance());
    PlaceView();
    m_view->TakeCrLfText(std::move(text));
    // Set once the text is in; show and raise then put the view over the editor's viewport.
    m_viewing = true;
    m_view->show();
    m_view->raise();
    m_view->SetCaretShown(hasFocus());
    UpdateGutter();
    m_gutter->update();
}

// The view hands back CR LF text; the editor's raw text goes through FromBoxText.
std::string TextBox::Text() const {
    if (m_viewing)
        return m_view->CrLfText();
    return FromBoxText(document()->toRawText());
}

void TextBox::SelectAllText() {
    if (m_viewing)
        m_view->SelectAll();
    else
        selectAll();
}

void TextBox::EnsureCaretVisible() {
    if (m_viewing)
        m_view->EnsureCaretVisible();
    else
        ensureCursorVisible();
}

void TextBox::CopyText() {
    if (m_viewing)
        m_view->Copy();
    else
        copy();
}

void TextBox::CutText() {
    if (!m_viewing) {
        cut();
        return;
    }
    // In the view, a cut without a selection does nothing; with one, it copies and then replaces
    // the selection with nothing.
    if (!m_view->HasSelection())
        return;
    m_view->Copy();
    ReplaceInView({});
}

void TextBox::PasteText() {
    if (!m_viewing) {
        paste();
        return;
    }
    // canPaste is false while the editor is read-only, as it is during a stream, and ReplaceInView
    // refuses then too.
    if (canPaste())
        ReplaceInView(ToViewText(QApplication::clipboard()->text()));
}

void TextBox::InsertText(std::string_view text) {
    // The text is read as Latin-1. For the editor, CR LF becomes "\n".
    const QString inserted = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    if (m_viewing)
        ReplaceInView(ToViewText(inserted));
    else
        insertPlainText(QString(inserted).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

// Returns true when the key was used as an edit. False lets keyPressEvent ignore the event, so it
// passes to the parent, for example as a shortcut.
bool TextBox::EditInView(const QKeyEvent* event) {
    if (event->matches(QKeySequence::Paste)) {
        PasteText();
        return true;
    }
    if (event->matches(QKeySequence::Cut)) {
        CutText();
        return true;
    }
    TextView& view = *m_view;
    const size_t caret = view.Caret();
    // Without a selection, a deleting key takes the characters from the caret to `to`.
    auto remove = [&](size_t to) {
        if (!view.HasSelection())
            view.SetSelection(caret, to);
        if (view.HasSelection())
            ReplaceInView({});
        return true;
    };
    const size_t line = view.LineOf(caret);
    if (event->matches(QKeySequence::DeleteStartOfWord))
        return remove(view.PreviousWord(caret));
    if (event->matches(QKeySequence::DeleteEndOfWord))
        return remove(view.NextWord(caret));
    if (event->matches(QKeySequence::DeleteEndOfLine))
        return remove(view.LineEnd(line));
    // Selects the whole line with its break; on the last line, only up to its end. remove(caret)
    // then deletes the selection just made.
    if (event->matches(QKeySequence::DeleteCompleteLine)) {
        const bool last = line + 1 == view.LineCount();
        view.SetSelection(view.LineStart(line),
                          last ? view.LineEnd(line) : view.LineStart(line + 1));
        return remove(caret);
    }
    if (event->matches(QKeySequence::InsertParagraphSeparator) ||
        event->matches(QKeySequence::InsertLineSeparator)) {
        ReplaceInView("\n");
        return true;
    }
    switch (event->key()) {
    case Qt::Key_Backspace:
        // Positions count one per byte, so one step back is one character.
        return remove(caret > 0 ? caret - 1 : 0);
    case Qt::Key_Delete:
        return remove(std::min(caret + 1, view.Text().size()));
    case Qt::Key_Return:
    case Qt::Key_Enter:
        ReplaceInView("\n");
        return true;
    default:
        break;
    }
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    // Ctrl together with Alt is treated as AltGr, which types characters on some keyboards, so it
    // does not count as a shortcut.
    const bool altGr = (modifiers & Qt::ControlModifier) && (modifiers & Qt::AltModifier);
    if ((modifiers & (Qt::ControlModifier | Qt::MetaModifier)) && !altGr)
        return false;
    const QString text = event->text();
    // Empty text and control characters are not typed.
    if (text.isEmpty() || !text.front().isPrint())
        return false;
    ReplaceInView(ToViewText(text));
    return true;
}

void TextBox::ReplaceInView(std::string_view text) {
    // A text still streaming in is read-only.
    if (m_stash)
        return;
    m_view->ReplaceSelection(text);
    // A text short enough for the editor goes there, where the editor's undo and every key work.
    if (m_view->LineCount() < ViewLines)
        MoveToEditor();
}

// Moves the text from the view to the editor, keeping the selection and both scroll positions.
// `viewed` refers to the view's own string, so it is used only inside the braces, before Clear;
// the QString copy is freed at the closing brace, once the editor holds its text.
void TextBox::MoveToEditor() {
    if (!m_viewing)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const size_t anchor = m_view->Anchor();
    const size_t caret = m_view->Caret();
    const int firstLine = m_view->verticalScrollBar()->value();
    const int left = m_view->horizontalScrollBar()->value();
    {
        const std::string& viewed = m_view->Text();
        const QString text =
            QString::fromLatin1(viewed.data(), static_cast<qsizetype>(viewed.size()));
        m_view->Clear();
        m_viewing = false;
        m_switching = true;
        setPlainText(text);
        m_switching = false;
    }
    m_view->hide();
    // The view's positions are the document's: one per byte and one per line break.
    const int last = document()->characterCount() - 1;
    QTextCursor cursor(document());
    cursor.setPosition(static_cast<int>(std::min<size_t>(anchor, last)));
    cursor.setPosition(static_cast<int>(std::min<size_t>(caret, last)), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    // The vertical values are taken over unchanged: the view's value is its first line, as the one
    // kept for the editor is here.
    verticalScrollBar()->setValue(firstLine);
    horizontalScrollBar()->setValue(left);
    ShowMarks();
    UpdateGutter();
    m_gutter->update();
    QApplication::restoreOverrideCursor();
}

void TextBox::keyPressEvent(QKeyEvent* event) {
    if (!m_viewing) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    // The view's own navigation comes first, then editing. A key neither one uses is ignored so
    // that it reaches the parent.
    if (m_view->HandleKey(event) || EditInView(event)) {
        event->accept();
        return;
    }
    event->ignore();
}

void TextBox::inputMethodEvent(QInputMethodEvent* event) {
    if (!m_viewing) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    // What is still being composed is not shown; what is committed is typed.
    if (!event->commitString().isEmpty())
        ReplaceInView(ToViewText(event->commitString()));
    event->accept();
}

void TextBox::focusInEvent(QFocusEvent* event) {
    QPlainTextEdit::focusInEvent(event);
    if (m_viewing)
        m_view->SetCaretShown(true);
}

void TextBox::focusOutEvent(QFocusEvent* event) {
    QPlainTextEdit::focusOutEvent(event);
    // m_view rather than m_viewing: the caret is hidden even when the view is not shown.
    if (m_view)
        m_view->SetCaretShown(false);
}

void TextBox::resizeEvent(QResizeEvent* event) {
    QPlainTextEdit::resizeEvent(event);
    PlaceView();
}

void TextBox::changeEvent(QEvent* event) {
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        UpdateGutter();
}

void TextBox::LeaveView() {
    if (!m_viewing)
        return;
    m_viewing = false;
    m_view->Clear();
    m_view->hide();
    m_view->SetCaretShown(false);
    UpdateGutter();
    m_gutter->update();
}

// The gutter takes the left of the contents rectangle and the view the rest. setViewportMargins in
// UpdateGutter moves the editor's viewport right by the same width.
void TextBox::PlaceView() {
    const QRect room = contentsRect();
    m_gutter->setGeometry(room.left(), room.top(), m_gutterWidth, room.height());
    if (m_view)
        m_view->setGeometry(room.adjusted(m_gutterWidth, 0, 0, 0));
}

size_t TextBox::LineCount() const {
    return m_viewing ? m_view->LineCount() : static_cast<size_t>(document()->blockCount());
}

// In the view the column counts bytes; in the editor it counts characters of the block.
void TextBox::CaretPlace(size_t& line, size_t& column) const {
    if (m_viewing) {
        line = m_view->LineOf(m_view->Caret());
        column = m_view->Caret() - m_view->LineStart(line);
        return;
    }
    const QTextCursor cursor = textCursor();
    line = static_cast<size_t>(cursor.blockNumber());
    column = static_cast<size_t>(cursor.positionInBlock());
}

void TextBox::SetCaretPlace(size_t line, size_t column) {
    // The line is clamped to the last one, and the column to the line's length; block.length() − 1
    // leaves out the separator.
    line = std::min(line, LineCount() - 1);
    if (m_viewing) {
        const size_t start = m_view->LineStart(line);
        const size_t at = start + std::min(column, m_view->LineEnd(line) - start);
        m_view->SetSelection(at, at);
        m_view->CenterCaret();
        return;
    }
    const QTextBlock block = document()->findBlockByNumber(static_cast<int>(line));
    QTextCursor cursor(block);
    cursor.setPosition(block.position() +
                       static_cast<int>(std::min<size_t>(column, block.length() - 1)));
    setTextCursor(cursor);
    centerCursor();
}

void TextBox::SetLineNotes(LineNotes notes) {
    m_notes = std::move(notes);
    ShowMarks();
    UpdateGutter();
    m_gutter->update();
}

void TextBox::SetTextMarks(const QList<QTextEdit::ExtraSelection>& marks) {
    m_textMarks = marks;
    ShowMarks();
}

// Does no work when there is nothing to drop.
void TextBox::DropMarks() {
    if (m_notes.Empty() && m_textMarks.isEmpty())
        return;
    m_notes.Clear();
    m_textMarks.clear();
    ShowMarks();
    UpdateGutter();
    m_gutter->update();
}

void TextBox::NoteEdit(int position, int added, int blocksBefore) {
    if (m_notes.Empty())
        return;
    const QTextBlock first = document()->findBlock(position);
    QTextBlock last = document()->findBlock(position + added);
    if (!last.isValid())
        last = document()->lastBlock();
    const int after = last.blockNumber() - first.blockNumber() + 1;
    const int before = after - (document()->blockCount() - blocksBefore);
    const bool hadErrors = !m_notes.Errors().empty();
    m_notes.Edited(static_cast<size_t>(std::max(first.blockNumber(), 0)),
                   static_cast<size_t>(std::max(before, 1)), static_cast<size_t>(after));
    // The bands of the editor move with their lines; one on an edited line goes.
    if (hadErrors)
        ShowMarks();
    m_gutter->update();
}

// The view paints its notes itself from m_notes, so a repaint is enough there. In the editor each
// error line gets a full-width band, up to the first error whose line the document lacks, and the
// text marks are added after the bands.
void TextBox::ShowMarks() {
    if (m_viewing) {
        m_view->viewport()->update();
        return;
    }
    QList<QTextEdit::ExtraSelection> marks;
    QTextCharFormat band;
    band.setBackground(ErrorBand);
    band.setProperty(QTextFormat::FullWidthSelection, true);
    for (const LineNotes::Error& error : m_notes.Errors()) {
        const QTextBlock block = document()->findBlockByNumber(static_cast<int>(error.line));
        if (!block.isValid())
            break;
        marks.push_back({QTextCursor(block), band});
    }
    marks += m_textMarks;
    setExtraSelections(marks);
}

// Two pads, plus one digit width per digit of the line count, at least GutterDigits. With lengths,
// a gap of one digit and the length column are added. For example, with 8 px digits: pad 6, so
// 1234 lines give 12 + 5 × 8 = 52; lengths up to 7 add 8 × (1 + 2) = 24, giving 76.
void TextBox::UpdateGutter() {
    const QFontMetricsF metrics(font());
    const qreal digit = metrics.horizontalAdvance(QLatin1Char('0'));
    const qreal pad = std::ceil(digit / 2) + 2;
    qreal width = 2 * pad + digit * std::max(GutterDigits, DigitsOf(LineCount()));
    if (m_notes.HasLengths())
        width += digit * (1 + std::max(LengthDigits, DigitsOf(m_notes.Longest())));
    const int pixels = static_cast<int>(std::ceil(width));
    if (pixels == m_gutterWidth)
        return;
    m_gutterWidth = pixels;
    setViewportMargins(pixels, 0, 0, 0);
    PlaceView();
}

void TextBox::PaintGutter(QPaintEvent* event) {
    QPainter painter(m_gutter);
    const QRect area = event->rect();
    const QPalette& colors = palette();
    painter.fillRect(area, colors.color(QPalette::Window));
    painter.setPen(colors.color(QPalette::Mid));
    painter.drawLine(m_gutterWidth - 1, area.top(), m_gutterWidth - 1, area.bottom());
    painter.setFont(font());
    const QFontMetricsF metrics(font());
    const qreal digit = metrics.horizontalAdvance(QLatin1Char('0'));
    const qreal pad = std::ceil(digit / 2) + 2;
    const qreal lengthWidth =
        m_notes.HasLengths() ? digit * std::max(LengthDigits, DigitsOf(m_notes.Longest())) : 0;
    // Numbers end where the length column and its one-digit gap begin; lengths end at the right
    // pad.
    const qreal numberRight = m_gutterWidth - pad - (lengthWidth > 0 ? lengthWidth + digit : 0);
    const qreal lengthRight = m_gutterWidth - pad;
    // One line: its number right-aligned, its length in a column of its own after it.
    auto paintLine = [&](size_t line, qreal top, qreal height, qreal baseline) {
        // Lines outside the area being repainted are skipped.
        if (top > area.bottom() || top + height < area.top())
            return;
        const bool error = m_notes.HasError(line);
        if (error)
            painter.fillRect(QRectF(0, top, m_gutterWidth - 1, height), ErrorBand);
        const QString number = QString::number(line + 1);
        painter.setPen(error ? ErrorNumber : NumberColor);
        painter.drawText(QPointF(numberRight - metrics.horizontalAdvance(number), baseline),
                         number);
        // A length of 0 is not drawn.
        if (const size_t length = m_notes.Length(line)) {
            const QString text = QString::number(length);
            painter.setPen(LengthColor);
            painter.drawText(QPointF(lengthRight - metrics.horizontalAdvance(text), baseline),
                             text);
        }
    };
    const int bottom = m_gutter->height();
    if (m_viewing) {
        const qreal height = m_view->LineHeight();
        // In the view: from the first line in sight, until a line's top is below the gutter.
        for (size_t line = m_view->FirstLineInSight(); line < m_view->LineCount(); ++line) {
            const qreal top = m_view->LineTop(line);
            if (top > bottom)
                break;
            paintLine(line, top, height, m_view->Baseline(line));
        }
        return;
    }
    const QPointF offset = contentOffset();
    // In the editor: each block's geometry, offset by the scroll. The baseline is that of the
    // block's first layout line, and hidden or unlaid blocks are skipped.
    for (QTextBlock block = firstVisibleBlock(); block.isValid(); block = block.next()) {
        const QRectF box = blockBoundingGeometry(block).translated(offset);
        if (box.top() > bottom)
            break;
        const QTextLayout* layout = block.layout();
        if (!block.isVisible() || !layout || layout->lineCount() == 0)
            continue;
        const QTextLine first = layout->lineAt(0);
        paintLine(static_cast<size_t>(block.blockNumber()), box.top(), box.height(),
                  box.top() + layout->position().y() + first.y() + first.ascent());
    }
}

LineGutter::LineGutter(TextBox& box) : QWidget(&box), m_box(box) {
    // PaintGutter fills the whole area it paints, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// The box paints the gutter, because it knows whether the editor or the view is showing.
void LineGutter::paintEvent(QPaintEvent* event) {
    m_box.PaintGutter(event);
}

} // namespace vexmora
