/*
 * Shows and edits a text held as one byte string with '\n' line breaks, plus a sorted vector of
 * line start offsets whose first entry is 0. Every byte advances one fixed character width, except
 * a tab, which goes to the next tab stop, so drawing and hit-testing touch only the lines in sight
 * and millions of lines need no layout. The vertical scroll bar counts lines and the horizontal
 * one counts pixels, sized by m_widest, a bound on the longest line's width. Text comes in whole
 * through TakeCrLfText, or in pieces through Reserve, AppendLines and EndReserve, and goes out
 * through CrLfText or TakeAway and PutBack. ReplaceSelection edits it and reports through
 * onLinesReplaced and onChanged; the owner feeds keys to HandleKey and gets Cut, Paste and drops
 * back through onEdit and onDrop.
 */
#include "text_view.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "ascii.h"

namespace vexmora {

namespace {

constexpr int AutoScrollMilliseconds = 50;

// memchr over [from, end); null when the byte is absent, and also for an empty range.
const char* Find(const char* from, const char* end, char c) {
    return static_cast<const char*>(std::memchr(from, c, static_cast<size_t>(end - from)));
}

// Casting to unsigned char keeps std::isalnum defined for bytes of 0x80 and above; those from 0xc0
// up also count as word bytes.
bool IsWordByte(char c) {
    const auto u = static_cast<unsigned char>(c);
    return std::isalnum(u) || c == '_' || u >= 0xc0;
}

// One QChar per byte, so offsets into the text and into the string stay equal.
QString Latin1(std::string_view text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

// The constructor runs before any text arrives, so the single start of 0 makes the empty text one
// empty line, as every other method expects.
TextView::TextView(QWidget* parent) : QAbstractScrollArea(parent) {
    // The owner keeps the keyboard focus; the view only shows what the keys do.
    setFocusPolicy(Qt::NoFocus);
    viewport()->setFocusPolicy(Qt::NoFocus);
    verticalScrollBar()->setFocusPolicy(Qt::NoFocus);
    horizontalScrollBar()->setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::NoFrame);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setAcceptDrops(true);
    m_lineStarts.push_back(0);
    UpdateMetrics();
}

void TextView::TakeCrLfText(std::string&& text) {
    Clear();
    m_text = std::move(text);
    size_t breaks = 0;
    for (const char *q = m_text.data(), *end = q + m_text.size(); (q = Find(q, end, '\n')); ++q)
        ++breaks;
    m_lineStarts.reserve(breaks + 1);
    NoteWidths(0, CompactLines(m_text, 0, m_lineStarts));
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
}

// `piece.starts` are offsets within the piece, so each one is shifted by the old text size. `line`
// is the last line before the append, which the piece's first bytes may lengthen. When the text or
// the starts are about to outgrow their room, the page followers are stopped first, because the
// append reallocates the buffer they follow.
void TextView::AppendLines(LinePiece&& piece) {
    const size_t base = m_text.size();
    if (base + piece.text.size() > m_text.capacity())
        m_textPages.Stop();
    m_text.append(piece.text);
    // Swapping with an empty string frees the piece's buffer rather than only clearing it.
    std::string().swap(piece.text);
    const size_t line = m_lineStarts.size() - 1;
    if (m_lineStarts.size() + piece.starts.size() > m_lineStarts.capacity())
        m_startPages.Stop();
    for (const size_t start : piece.starts)
        m_lineStarts.push_back(base + start);
    m_textPages.Written(m_text.size());
    m_startPages.Written(m_lineStarts.size() * sizeof(size_t));
    NoteWidths(line, piece.found);
}

// Without tabs, the byte count is enough: a longest line of 80 bytes at 7.5 px per character
// bounds the width at 600 px. With tabs, every new line is measured.
void TextView::NoteWidths(size_t line, const LinesFound& found) {
    // The first line may go on one there was; the others are as long as their bytes unless a
    // tab stands in one of them.
    qreal widest = std::max(
        m_widest, Advance(m_text.data() + m_lineStarts[line], LineEnd(line) - m_lineStarts[line]));
    if (found.tabs) {
        for (size_t i = line + 1; i < m_lineStarts.size(); ++i)
            widest = std::max(
                widest, Advance(m_text.data() + m_lineStarts[i], LineEnd(i) - m_lineStarts[i]));
    } else {
        widest = std::max(widest, static_cast<qreal>(found.longest) * m_charWidth);
    }
    m_widest = widest;
    UpdateScrollBars();
    viewport()->update();
}

// One start is reserved for every 24 bytes: 240 MB reserves 10,000,001 starts. Call it before
// appending pieces and EndReserve after.
void TextView::Reserve(size_t bytes) {
    // Moving millions of line starts, and the pages they take at once, would hold the window.
    StopReadying();
    m_text.reserve(bytes);
    m_lineStarts.reserve(bytes / 24 + 1);
    m_textPages.Follow(m_text.data(), m_text.capacity());
    m_startPages.Follow(m_lineStarts.data(), m_lineStarts.capacity() * sizeof(size_t));
}

void TextView::EndReserve() {
    m_textPages.Release();
    m_startPages.Release();
}

void TextView::StopReadying() {
    m_textPages.Stop();
    m_startPages.Stop();
}

// Scroll positions are saved so PutBack can restore the view as it was. Clear then restores the
// single zero start.
TextView::Saved TextView::TakeAway() {
    StopReadying();
    Saved saved{std::move(m_text),
                std::move(m_lineStarts),
                m_widest,
                m_anchor,
                m_caret,
                verticalScrollBar()->value(),
                horizontalScrollBar()->value()};
    Clear();
    UpdateScrollBars();
    viewport()->update();
    return saved;
}

// The scroll bar ranges are updated before the saved values are set, since setValue clamps to the
// current range. A text left empty by a move gets back its zero start.
void TextView::PutBack(Saved&& saved) {
    Clear();
    m_text = std::move(saved.text);
    m_lineStarts = std::move(saved.lineStarts);
    if (m_lineStarts.empty())
        m_lineStarts.push_back(0);
    m_widest = saved.widest;
    m_anchor = std::min(saved.anchor, m_text.size());
    m_caret = std::min(saved.caret, m_text.size());
    UpdateScrollBars();
    verticalScrollBar()->setValue(saved.top);
    horizontalScrollBar()->setValue(saved.left);
    viewport()->update();
}

// Each start after the first stands for one '\n', which gains a '\r'. So "a\nb", with 2 starts,
// needs 3 + 1 = 4 bytes.
std::string TextView::CrLfText() const {
    std::string text(m_text.size() + m_lineStarts.size() - 1, '\0');
    char* out = text.data();
    const char* p = m_text.data();
    const char* const end = p + m_text.size();
    for (;;) {
        const char* const nl = Find(p, end, '\n');
        const size_t n = static_cast<size_t>((nl ? nl : end) - p);
        std::memcpy(out, p, n);
        out += n;
        if (!nl)
            break;
        *out++ = '\r';
        *out++ = '\n';
        p = nl + 1;
    }
    return text;
}

// Swapping in fresh containers releases their memory, which clear() would keep. m_goalX of -1
// means there is no column to keep across line moves.
void TextView::Clear() {
    StopReadying();
    std::string().swap(m_text);
    std::vector<Mark>().swap(m_marks);
    std::vector<size_t>(1, 0).swap(m_lineStarts);
    m_widest = 0;
    m_anchor = m_caret = 0;
    m_goalX = -1;
    m_dragging = false;
    UpdateScrollBars();
    viewport()->update();
}

size_t TextView::LineOf(size_t position) const {
    return static_cast<size_t>(
               std::upper_bound(m_lineStarts.begin(), m_lineStarts.end(), position) -
               m_lineStarts.begin()) -
           1;
}

// The end is the offset of the line's '\n', or the text size for the last line.
size_t TextView::LineEnd(size_t line) const {
    return line + 1 < m_lineStarts.size() ? m_lineStarts[line + 1] - 1 : m_text.size();
}

// Both ends are clamped to the text, and the goal column is dropped.
void TextView::SetSelection(size_t anchor, size_t caret) {
    m_anchor = std::min(anchor, m_text.size());
    m_caret = std::min(caret, m_text.size());
    m_goalX = -1;
    RestartBlink();
    viewport()->update();
}

std::string_view TextView::SelectedText() const {
    const size_t from = std::min(m_anchor, m_caret);
    return std::string_view(m_text).substr(from, std::max(m_anchor, m_caret) - from);
}

void TextView::SelectAll() {
    SetSelection(0, m_text.size());
}

void TextView::Copy() const {
    if (HasSelection())
        QApplication::clipboard()->setText(Latin1(SelectedText()));
}

// Worked case: "abc\ndefg\nhi" has starts {0, 4, 9}. Replacing 2..6 ("c\nde") with "X\nY" gives
// added {4}. The erase and insert leave {0, 4, 9}, and grown = 3 − 4 = −1 turns 9 into 8, matching
// "abX\nYfg\nhi".
void TextView::ReplaceSelection(std::string_view text) {
    StopReadying();
    const size_t from = std::min(m_anchor, m_caret);
    const size_t to = std::max(m_anchor, m_caret);
    const size_t firstLine = LineOf(from);
    const size_t lastLine = LineOf(to);
    // Growing past the buffer's room would copy the whole text into a buffer twice its size.
    const size_t size = m_text.size() - (to - from) + text.size();
    // Reserving 1/16 more keeps the next few edits from reallocating: growing a 160 MB text past
    // its room reserves 170 MB.
    if (size > m_text.capacity())
        m_text.reserve(size + size / 16);
    m_text.replace(from, to - from, text);

    // The starts of the lines the selection joined go; the inserted line breaks add theirs; the
    // starts after it move by what the text grew.
    std::vector<size_t> added;
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n')
            added.push_back(from + i + 1);
    const auto firstGone = m_lineStarts.begin() + static_cast<std::ptrdiff_t>(firstLine) + 1;
    const auto afterGone = m_lineStarts.begin() + static_cast<std::ptrdiff_t>(lastLine) + 1;
    // `next` points at the first start after the inserted ones, the first that must shift by
    // `grown`.
    const auto next =
        m_lineStarts.insert(m_lineStarts.erase(firstGone, afterGone), added.begin(), added.end()) +
        static_cast<std::ptrdiff_t>(added.size());
    const auto grown =
        static_cast<std::ptrdiff_t>(text.size()) - static_cast<std::ptrdiff_t>(to - from);
    for (auto start = next; start != m_lineStarts.end(); ++start)
        *start = static_cast<size_t>(static_cast<std::ptrdiff_t>(*start) + grown);

    // Marks on the lines the edit touched go; those after it move with their lines.
    std::erase_if(
        m_marks, [&](const Mark& mark) { return mark.line >= firstLine && mark.line <= lastLine; });
    // Lines after the edit renumber by the line breaks removed and added.
    for (Mark& mark : m_marks)
        if (mark.line > lastLine)
            mark.line = mark.line - (lastLine - firstLine) + added.size();

    // The widest line is kept as a bound: a shorter line leaves a little more to scroll.
    for (size_t line = firstLine; line <= firstLine + added.size(); ++line)
        m_widest = std::max(m_widest, Advance(m_text.data() + m_lineStarts[line],
                                              LineEnd(line) - m_lineStarts[line]));
    m_anchor = m_caret = from + text.size();
    m_goalX = -1;
    UpdateScrollBars();
    EnsureCaretVisible();
    RestartBlink();
    viewport()->update();
    // Reports the first line, how many old lines were replaced and how many new lines replace
    // them: 0, 2 and 2 in the example above.
    if (onLinesReplaced)
        onLinesReplaced(firstLine, lastLine - firstLine + 1, added.size() + 1);
    if (onChanged)
        onChanged();
}

// setValue clamps near either end of the text. EnsureCaretVisible then fixes the horizontal
// position.
void TextView::CenterCaret() {
    const int line = static_cast<int>(LineOf(m_caret));
    verticalScrollBar()->setValue(line - FullLinesInSight() / 2);
    EnsureCaretVisible();
}

size_t TextView::FirstLineInSight() const {
    return static_cast<size_t>(verticalScrollBar()->value());
}

// The top margin shows only when the view is scrolled to the first line.
qreal TextView::LineTop(size_t line) const {
    return Top() +
           (static_cast<qreal>(line) - static_cast<qreal>(FirstLineInSight())) * m_lineHeight;
}

// Only the pointer is kept, and each paint reads the notes through it, so the notes must outlive
// the view or be replaced first.
void TextView::SetLineNotes(const LineNotes* notes, const QColor& color) {
    m_notes = notes;
    m_errorColor = color;
    viewport()->update();
}

// A caret below the last full line in sight is brought up to be that last line. Horizontally, room
// for one more character is kept after the caret.
void TextView::EnsureCaretVisible() {
    const size_t line = LineOf(m_caret);
    QScrollBar* vertical = verticalScrollBar();
    const int lines = FullLinesInSight();
    if (line < static_cast<size_t>(vertical->value()))
        vertical->setValue(static_cast<int>(line));
    else if (line >= static_cast<size_t>(vertical->value()) + static_cast<size_t>(lines))
        vertical->setValue(static_cast<int>(line) - lines + 1);
    const size_t start = m_lineStarts[line];
    const qreal x = m_margin + Advance(m_text.data() + start, m_caret - start);
    QScrollBar* horizontal = horizontalScrollBar();
    const qreal width = viewport()->width();
    if (x - m_margin < horizontal->value())
        horizontal->setValue(static_cast<int>(std::floor(x - m_margin)));
    else if (x + m_charWidth > horizontal->value() + width)
        horizontal->setValue(static_cast<int>(std::ceil(x + m_charWidth - width)));
}

// The row may be negative or past the text when the point is outside the viewport; the line is
// clamped to the text's lines.
size_t TextView::PositionAt(QPoint point) const {
    const qreal row = std::floor((point.y() - Top()) / m_lineHeight);
    const qreal line = std::clamp(verticalScrollBar()->value() + row, 0.0,
                                  static_cast<qreal>(m_lineStarts.size() - 1));
    return PositionOnLine(static_cast<size_t>(line),
                          point.x() + horizontalScrollBar()->value() - m_margin);
}

// Unchanged settings return early, because UpdateMetrics measures every line.
void TextView::SetLayout(qreal margin, qreal tabStop) {
    if (margin == m_margin && tabStop == m_tabStop)
        return;
    m_margin = margin;
    m_tabStop = tabStop;
    UpdateMetrics();
}

void TextView::SetCaretShown(bool shown) {
    m_caretShown = shown;
    RestartBlink();
}

// The first handler that takes the key stops the others.
bool TextView::HandleKey(QKeyEvent* event) {
    return HandleCommandKey(event) || HandleMoveKey(event) || HandleScrollKey(event);
}

bool TextView::HandleCommandKey(QKeyEvent* event) {
    if (event->matches(QKeySequence::SelectAll)) {
        SelectAll();
        return true;
    }
    if (event->matches(QKeySequence::Copy)) {
        Copy();
        return true;
    }
    return false;
}

// The select sequence is tested first so Shift combinations extend the selection. Lines never wrap
// here, so a block is a line. Line and page moves keep a goal column, while the rest only need a
// target position.
bool TextView::HandleMoveKey(QKeyEvent* event) {
    using K = QKeySequence;
    static const struct {
        K::StandardKey move;
        K::StandardKey select;
        CaretMove caretMove;
    } moves[] = {
        {K::MoveToNextChar, K::SelectNextChar, CaretMove::NextChar},
        {K::MoveToPreviousChar, K::SelectPreviousChar, CaretMove::PreviousChar},
        {K::MoveToNextLine, K::SelectNextLine, CaretMove::NextLine},
        {K::MoveToPreviousLine, K::SelectPreviousLine, CaretMove::PreviousLine},
        {K::MoveToNextPage, K::SelectNextPage, CaretMove::NextPage},
        {K::MoveToPreviousPage, K::SelectPreviousPage, CaretMove::PreviousPage},
        {K::MoveToStartOfLine, K::SelectStartOfLine, CaretMove::LineStart},
        {K::MoveToStartOfBlock, K::SelectStartOfBlock, CaretMove::LineStart},
        {K::MoveToEndOfLine, K::SelectEndOfLine, CaretMove::LineEnd},
        {K::MoveToEndOfBlock, K::SelectEndOfBlock, CaretMove::LineEnd},
        {K::MoveToStartOfDocument, K::SelectStartOfDocument, CaretMove::TextStart},
        {K::MoveToEndOfDocument, K::SelectEndOfDocument, CaretMove::TextEnd},
        {K::MoveToNextWord, K::SelectNextWord, CaretMove::NextWord},
        {K::MoveToPreviousWord, K::SelectPreviousWord, CaretMove::PreviousWord},
    };
    for (const auto& move : moves) {
        const bool select = event->matches(move.select);
        if (!select && !event->matches(move.move))
            continue;
        switch (move.caretMove) {
        case CaretMove::NextLine:
        case CaretMove::PreviousLine:
        case CaretMove::NextPage:
        case CaretMove::PreviousPage:
            MoveCaretAcrossLines(move.caretMove, select);
            break;
        default:
            MoveCaret(CaretTarget(move.caretMove, select), select);
            break;
        }
        return true;
    }
    return false;
}

// Line and page moves never reach here, so the default returns the caret unchanged.
size_t TextView::CaretTarget(CaretMove move, bool select) const {
    const size_t line = LineOf(m_caret);
    switch (move) {
    case CaretMove::NextChar:
        // Without Shift, a selection collapses to its end first.
        return !select && HasSelection() ? std::max(m_anchor, m_caret)
                                         : std::min(m_caret + 1, m_text.size());
    case CaretMove::PreviousChar:
        return !select && HasSelection() ? std::min(m_anchor, m_caret)
                                         : (m_caret > 0 ? m_caret - 1 : 0);
    case CaretMove::LineStart:
        return m_lineStarts[line];
    case CaretMove::LineEnd:
        return LineEnd(line);
    case CaretMove::TextStart:
        return 0;
    case CaretMove::TextEnd:
        return m_text.size();
    case CaretMove::NextWord:
        return NextWord(m_caret);
    case CaretMove::PreviousWord:
        return PreviousWord(m_caret);
    default:
        return m_caret;
    }
}

// Worked case: from column 30, moving down to a 10-character line puts the caret at column 10, but
// m_goalX keeps 30 character widths so a longer line after it returns to column 30.
void TextView::MoveCaretAcrossLines(CaretMove move, bool select) {
    const size_t line = LineOf(m_caret);
    const size_t start = m_lineStarts[line];
    // The column the caret keeps across lines of other lengths.
    const qreal x = m_goalX >= 0 ? m_goalX : Advance(m_text.data() + start, m_caret - start);
    const size_t last = m_lineStarts.size() - 1;
    size_t to = m_caret;
    bool keepGoal = true;
    if (move == CaretMove::NextLine) {
        // Down from the last line goes to the end of the text and drops the goal.
        to = line < last ? PositionOnLine(line + 1, x) : m_text.size();
        keepGoal = line < last;
    } else if (move == CaretMove::PreviousLine) {
        to = line > 0 ? PositionOnLine(line - 1, x) : 0;
        keepGoal = line > 0;
    } else {
        // A page: the caret and the view move by the lines in sight.
        const bool down = move == CaretMove::NextPage;
        const size_t page = static_cast<size_t>(FullLinesInSight());
        to =
            PositionOnLine(down ? std::min(line + page, last) : (line > page ? line - page : 0), x);
        QScrollBar* vertical = verticalScrollBar();
        // The scroll bar clamps the value at either end, and MoveCaret afterwards keeps the caret
        // in sight.
        vertical->setValue(vertical->value() + (down ? 1 : -1) * static_cast<int>(page));
    }
    // MoveCaret resets m_goalX, so the goal is set only after it.
    MoveCaret(to, select);
    if (keepGoal)
        m_goalX = x;
}

// The keypad bit is ignored, so Ctrl must be the only other modifier.
bool TextView::HandleScrollKey(QKeyEvent* event) {
    // Ctrl with Up or Down scrolls a line and leaves the caret where it is.
    if ((event->key() != Qt::Key_Up && event->key() != Qt::Key_Down) ||
        (event->modifiers() & ~Qt::KeypadModifier) != Qt::ControlModifier)
        return false;
    verticalScrollBar()->triggerAction(event->key() == Qt::Key_Up
                                           ? QAbstractSlider::SliderSingleStepSub
                                           : QAbstractSlider::SliderSingleStepAdd);
    return true;
}

// Lines are painted from the top one in sight until one starts below the damaged area. Each line
// gets its error band, its text in runs of plain and marked colour, then its selection. The caret
// is painted last.
void TextView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    painter.setFont(font());
    const QRect area = event->rect();
    const QPalette& colors = palette();
    const size_t first = static_cast<size_t>(verticalScrollBar()->value());
    const qreal x = m_margin - horizontalScrollBar()->value();
    const size_t selectionStart = std::min(m_anchor, m_caret);
    const size_t selectionEnd = std::max(m_anchor, m_caret);
    // As in the editor, a selection shows in the inactive colours without the focus.
    const QPalette::ColorGroup group = m_caretShown ? QPalette::Active : QPalette::Inactive;
    for (size_t line = first; line < m_lineStarts.size(); ++line) {
        const qreal top = Top() + static_cast<qreal>(line - first) * m_lineHeight;
        if (top > area.bottom())
            break;
        if (top + m_lineHeight < area.top())
            continue;
        const size_t start = m_lineStarts[line];
        const size_t end = LineEnd(line);
        // From where the line starts to where the editor ends a full-width selection: its
        // right margin stays clean, but for the width of a caret.
        if (m_notes && m_notes->HasError(line)) {
            const qreal left = std::max<qreal>(x, area.left());
            const qreal right =
                std::min<qreal>(area.right() + 1,
                                x + std::max<qreal>(viewport()->width(), m_widest + 2 * m_margin) -
                                    2 * m_margin + 2);
            painter.fillRect(QRectF(left, top, right - left, m_lineHeight), m_errorColor);
        }
        // Marked characters are painted once, in their colour, as the editor paints a run of
        // another format; the selection is painted over both.
        const auto marked = std::lower_bound(
            m_marks.begin(), m_marks.end(), line,
            [](const Mark& mark, size_t markLine) { return mark.line < markLine; });
        size_t painted = start;
        for (auto mark = marked; mark != m_marks.end() && mark->line == line; ++mark) {
            const size_t from = std::max(painted, start + std::min(mark->column, end - start));
            const size_t to = std::min(start + mark->column + mark->length, end);
            if (from >= to)
                continue;
            painter.setPen(colors.color(QPalette::Text));
            DrawLine(painter, line, x, top, area.left(), area.right() + 1, painted, from);
            painter.setPen(m_markColor);
            DrawLine(painter, line, x, top, area.left(), area.right() + 1, from, to);
            painted = to;
        }
        painter.setPen(colors.color(QPalette::Text));
        DrawLine(painter, line, x, top, area.left(), area.right() + 1, painted, end);
        // Skips a line the selection misses. A selection ending exactly at this line's start only
        // covers the previous line's break.
        if (selectionStart >= selectionEnd || selectionStart > end || selectionEnd <= start)
            continue;
        const size_t from = std::max(selectionStart, start);
        const size_t to = std::min(selectionEnd, end);
        const qreal left = x + Advance(m_text.data() + start, from - start);
        const qreal right = x + Advance(m_text.data() + start, to - start);
        // The editor widens the characters' part to whole pixels, and marks a selected line
        // break by the pixels whose centres lie in the quarter of a line height after the text.
        qreal pixelLeft = std::floor(left);
        qreal pixelRight = std::ceil(right);
        // The line's '\n' is selected. Pixel i has its centre at i + 0.5, so the pixels with
        // centres in [right, right + w) run from ceil(right − 0.5) to ceil(right + w − 0.5) − 1.
        // With right at 10.3 and w at 4, that is pixels 10 to 13.
        if (selectionEnd > end) {
            // Only the break is selected, as on an empty line, so the band starts at the break's
            // pixels.
            if (from == to)
                pixelLeft = std::ceil(right - 0.5);
            pixelRight = std::max(pixelRight, std::ceil(right + m_lineBreakWidth - 0.5));
        }
        const QRectF selected(pixelLeft, top, pixelRight - pixelLeft, m_lineHeight);
        painter.fillRect(selected, colors.brush(group, QPalette::Highlight));
        painter.save();
        painter.setClipRect(selected);
        painter.setPen(colors.color(group, QPalette::HighlightedText));
        // The whole line is redrawn in the highlighted colour, clipped to the selected pixels.
        DrawLine(painter, line, x, top, std::max<qreal>(pixelLeft, area.left()),
                 std::min<qreal>(pixelRight, area.right() + 1), start, end);
        painter.restore();
    }
    if (m_caretShown && m_caretOn) {
        const size_t line = LineOf(m_caret);
        // Only a caret above the view is skipped; one below is painted outside the viewport.
        if (line >= first) {
            const qreal top = Top() + static_cast<qreal>(line - first) * m_lineHeight;
            const size_t start = m_lineStarts[line];
            const qreal caretX = x + Advance(m_text.data() + start, m_caret - start);
            painter.fillRect(QRectF(caretX, top, 1, m_lineHeight), colors.color(QPalette::Text));
        }
    }
}

// Draws the bytes from `from` to `to` (clipped to the line) between `left` and `right`. It walks
// from the line's start because tabs before `from` decide where its characters stand.
void TextView::DrawLine(QPainter& painter, size_t line, qreal x, qreal top, qreal left, qreal right,
                        size_t from, size_t to) const {
    const char* p = m_text.data() + m_lineStarts[line];
    const char* const first = m_text.data() + from;
    const char* const end = m_text.data() + std::min(to, LineEnd(line));
    const qreal baseline = top + m_ascent;
    qreal segmentX = x;
    while (p < end && segmentX < right) {
        const char* const tab = Find(p, end, '\t');
        const char* const segmentEnd = tab ? tab : end;
        const qreal n = static_cast<qreal>(segmentEnd - p);
        // Only the characters in the painted area, one more on each side for overhangs.
        qreal firstChar = std::max<qreal>(0, std::floor((left - segmentX) / m_charWidth) - 1);
        if (first > p)
            firstChar = std::max(firstChar, static_cast<qreal>(first - p));
        const qreal lastChar = std::min(n, std::ceil((right - segmentX) / m_charWidth) + 1);
        if (firstChar < lastChar)
            painter.drawText(QPointF(segmentX + firstChar * m_charWidth, baseline),
                             QString::fromLatin1(p + static_cast<size_t>(firstChar),
                                                 static_cast<qsizetype>(lastChar - firstChar)));
        segmentX += n * m_charWidth;
        if (!tab)
            break;
        // A tab's width depends on where it starts, so each segment after one begins at the next
        // stop.
        segmentX = x + NextTabStop(segmentX - x);
        p = tab + 1;
    }
}

void TextView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
}

void TextView::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        UpdateMetrics();
}

// While a drag is held outside the viewport, each tick maps the drag point, still outside, to a
// line past the edge, so moving the caret there scrolls further. The timer stops itself once the
// drag has ended.
void TextView::timerEvent(QTimerEvent* event) {
    if (event->timerId() == m_autoScroll.timerId()) {
        if (m_dragging)
            MoveCaret(PositionAt(m_dragPoint), true);
        else
            m_autoScroll.stop();
        return;
    }
    if (event->timerId() != m_blink.timerId()) {
        QAbstractScrollArea::timerEvent(event);
        return;
    }
    m_caretOn = !m_caretOn;
    viewport()->update();
}

// The view takes no focus, so a click hands it to the owner, which feeds the keys back. Any button
// gives focus, but only the left one moves the caret.
void TextView::mousePressEvent(QMouseEvent* event) {
    if (QWidget* owner = parentWidget())
        owner->setFocus(Qt::MouseFocusReason);
    if (event->button() != Qt::LeftButton)
        return;
    const bool extend = (event->modifiers() & Qt::ShiftModifier) != 0;
    MoveCaret(PositionAt(event->position().toPoint()), extend);
    m_dragging = true;
}

// Auto-scroll runs only while the pointer is outside the viewport.
void TextView::mouseMoveEvent(QMouseEvent* event) {
    if (!m_dragging || !(event->buttons() & Qt::LeftButton))
        return;
    m_dragPoint = event->position().toPoint();
    MoveCaret(PositionAt(m_dragPoint), true);
    if (viewport()->rect().contains(m_dragPoint))
        m_autoScroll.stop();
    else if (!m_autoScroll.isActive())
        m_autoScroll.start(AutoScrollMilliseconds, this);
}

void TextView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    m_dragging = false;
    m_autoScroll.stop();
}

// Extends over word bytes both ways from the click. A click between two non-word bytes selects
// nothing but moves the caret there.
void TextView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    const size_t at = PositionAt(event->position().toPoint());
    size_t from = at;
    size_t to = at;
    while (from > 0 && IsWordByte(m_text[from - 1]))
        --from;
    while (to < m_text.size() && IsWordByte(m_text[to]))
        ++to;
    SetSelection(from, to);
    // The release of a double click must not be taken as the end of a drag.
    m_dragging = false;
}

// The order by line then column is what paintEvent's lower_bound and its left-to-right painting
// rely on.
void TextView::SetMarks(std::vector<Mark> marks, const QColor& color) {
    std::sort(marks.begin(), marks.end(), [](const Mark& a, const Mark& b) {
        return a.line != b.line ? a.line < b.line : a.column < b.column;
    });
    m_marks = std::move(marks);
    m_markColor = color;
    viewport()->update();
}

// Cut and Paste change the text, so they go to the owner through onEdit. Copy and Select All need
// nothing beyond the view. Text after '\t' shows in the menu's shortcut column.
std::unique_ptr<QMenu> TextView::CreateContextMenu() {
    auto menu = std::make_unique<QMenu>(this);
    const bool selected = HasSelection();
    auto shortcut = [](QKeySequence::StandardKey key) {
        return QStringLiteral("\t") + QKeySequence(key).toString(QKeySequence::NativeText);
    };
    menu->addAction(QStringLiteral("Cu&t") + shortcut(QKeySequence::Cut), this,
                    [this] {
                        if (onEdit)
                            onEdit(Edit::Cut);
                    })
        ->setEnabled(selected);
    menu->addAction(QStringLiteral("&Copy") + shortcut(QKeySequence::Copy), this,
                    [this] { Copy(); })
        ->setEnabled(selected);
    const QMimeData* clip = QApplication::clipboard()->mimeData();
    menu->addAction(QStringLiteral("&Paste") + shortcut(QKeySequence::Paste), this,
                    [this] {
                        if (onEdit)
                            onEdit(Edit::Paste);
                    })
        ->setEnabled(clip && clip->hasText());
    menu->addSeparator();
    menu->addAction(QStringLiteral("Select All") + shortcut(QKeySequence::SelectAll), this,
                    [this] { SelectAll(); });
    if (onMenu)
        onMenu(*menu);
    return menu;
}

void TextView::contextMenuEvent(QContextMenuEvent* event) {
    // The menu lives only for the exec call.
    CreateContextMenu()->exec(event->globalPos());
}

void TextView::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasText())
        event->acceptProposedAction();
}

void TextView::dragMoveEvent(QDragMoveEvent* event) {
    if (event->mimeData()->hasText())
        event->acceptProposedAction();
}

// Without onDrop, a drop is not accepted.
void TextView::dropEvent(QDropEvent* event) {
    if (!event->mimeData()->hasText() || !onDrop)
        return;
    event->acceptProposedAction();
    onDrop(PositionAt(event->position().toPoint()), event->mimeData()->text());
}

// Every character is taken to be as wide as 'x', and a floor of 1 px keeps the divisions in
// ColumnAt and DrawLine finite. Every line is re-measured because tab stops and character widths
// change with the font.
void TextView::UpdateMetrics() {
    const QFontMetricsF metrics(font());
    m_charWidth = std::max<qreal>(1, metrics.horizontalAdvance(QLatin1Char('x')));
    // The editor's lines stand a whole number of pixels apart: its line height is the font's
    // ascent and descent rounded up. Characters advance by the font's fractional width there,
    // as they do here.
    m_lineHeight = std::max<qreal>(1, std::ceil(metrics.ascent() + metrics.descent()));
    m_ascent = metrics.ascent();
    m_lineBreakWidth = m_lineHeight / 4;
    qreal widest = 0;
    for (size_t line = 0; line < m_lineStarts.size(); ++line)
        widest = std::max(widest, Advance(m_text.data() + m_lineStarts[line],
                                          LineEnd(line) - m_lineStarts[line]));
    m_widest = widest;
    UpdateScrollBars();
    viewport()->update();
}

// Worked case: the vertical range counts top lines, so 100 lines with 20 in sight give 0..80.
// Horizontally, a widest line of 600 px with 4 px margins and 7.5 px characters needs ceil(615.5)
// = 616 px, so a 500 px viewport scrolls 0..116.
void TextView::UpdateScrollBars() {
    const int lines = FullLinesInSight();
    QScrollBar* vertical = verticalScrollBar();
    vertical->setRange(0, std::max(0, static_cast<int>(m_lineStarts.size()) - lines));
    vertical->setPageStep(lines);
    vertical->setSingleStep(1);
    QScrollBar* horizontal = horizontalScrollBar();
    const int width = viewport()->width();
    const int content = static_cast<int>(std::ceil(m_widest + 2 * m_margin + m_charWidth));
    horizontal->setRange(0, std::max(0, content - width));
    horizontal->setPageStep(width);
    horizontal->setSingleStep(static_cast<int>(std::ceil(m_charWidth)) * 2);
}

qreal TextView::Top() const {
    return verticalScrollBar()->value() == 0 ? m_margin : 0;
}

// Worked case: a 300 px viewport with a 4 px margin and 15 px lines holds 19 full lines. At least
// 1 is returned so paging always moves.
int TextView::FullLinesInSight() const {
    return std::max(1, static_cast<int>((viewport()->height() - m_margin) / m_lineHeight));
}

// A tab stop below 1 px counts as unset and becomes 8 characters. The next stop is strictly after
// x: with 60 px stops, 59 goes to 60 and 60 goes to 120.
qreal TextView::NextTabStop(qreal x) const {
    const qreal stop = m_tabStop >= 1 ? m_tabStop : 8 * m_charWidth;
    return (std::floor(x / stop) + 1) * stop;
}

qreal TextView::Advance(const char* line, size_t n) const {
    const char* p = line;
    const char* const end = line + n;
    qreal x = 0;
    for (;;) {
        const char* const tab = Find(p, end, '\t');
        if (!tab)
            return x + static_cast<qreal>(end - p) * m_charWidth;
        x = NextTabStop(x + static_cast<qreal>(tab - p) * m_charWidth);
        p = tab + 1;
    }
}

// Adds the column nearest x to the line's start offset.
size_t TextView::PositionOnLine(size_t line, qreal x) const {
    return m_lineStarts[line] + ColumnAt(line, x);
}

// Rounds to the nearest character boundary: with 10 px characters, x 24 gives column 2 and x 26
// gives 3. Inside a tab, the first half places the position before it and the second half after
// it. An x past the line gives the line's end.
size_t TextView::ColumnAt(size_t line, qreal x) const {
    const char* const begin = m_text.data() + m_lineStarts[line];
    const char* const end = m_text.data() + LineEnd(line);
    const char* p = begin;
    qreal segmentX = 0;
    while (p < end) {
        const char* const tab = Find(p, end, '\t');
        const char* const segmentEnd = tab ? tab : end;
        const qreal n = static_cast<qreal>(segmentEnd - p);
        const qreal column = std::floor((x - segmentX) / m_charWidth + 0.5);
        if (column <= n)
            return static_cast<size_t>(p - begin) + static_cast<size_t>(std::max<qreal>(0, column));
        if (!tab)
            break;
        const qreal tabStart = segmentX + n * m_charWidth;
        segmentX = NextTabStop(tabStart);
        if (x < (tabStart + segmentX) / 2)
            return static_cast<size_t>(tab - begin);
        p = tab + 1;
    }
    return static_cast<size_t>(end - begin);
}

// Without `select`, the anchor follows, which collapses the selection.
void TextView::MoveCaret(size_t position, bool select) {
    m_caret = std::min(position, m_text.size());
    if (!select)
        m_anchor = m_caret;
    m_goalX = -1;
    EnsureCaretVisible();
    RestartBlink();
    viewport()->update();
}

// A line break is a stop of its own. Otherwise a run of word bytes, or one other byte, is passed,
// then the spaces and tabs after it: in "foo  bar", position 0 goes to 5.
size_t TextView::NextWord(size_t position) const {
    const size_t size = m_text.size();
    if (position >= size)
        return size;
    if (m_text[position] == '\n')
        return position + 1;
    if (IsWordByte(m_text[position]))
        while (position < size && IsWordByte(m_text[position]))
            ++position;
    else if (!IsSpaceOrTab(m_text[position]))
        ++position;
    while (position < size && IsSpaceOrTab(m_text[position]))
        ++position;
    return position;
}

// The mirror of NextWord, which never crosses a line break: in "foo  bar", 8 goes to 5 and 5 goes
// to 0.
size_t TextView::PreviousWord(size_t position) const {
    if (position == 0)
        return 0;
    if (m_text[position - 1] == '\n')
        return position - 1;
    while (position > 0 && IsSpaceOrTab(m_text[position - 1]))
        --position;
    if (position > 0 && IsWordByte(m_text[position - 1])) {
        while (position > 0 && IsWordByte(m_text[position - 1]))
            --position;
    } else if (position > 0 && m_text[position - 1] != '\n') {
        --position;
    }
    return position;
}

// The caret is turned on at each restart, so it shows right after a move. Each phase lasts half
// the platform's flash time, and a flash time of 0 leaves a shown caret steady.
void TextView::RestartBlink() {
    m_caretOn = m_caretShown;
    const int flash = QApplication::cursorFlashTime();
    if (m_caretShown && flash > 0)
        m_blink.start(flash / 2, this);
    else
        m_blink.stop();
    viewport()->update();
}

} // namespace vexmora
