// A light read-only view of a large text: the text as one Latin-1 buffer with "\n" line breaks
// and the offsets of its line starts. Taking a text in is one pass over its bytes, and only the
// lines in sight are ever painted; the editor instead lays out and keeps every line, which
// costs seconds and gigabytes for a listing of millions of lines.
//
// The view reads, selects, copies and edits in place: an edit moves the bytes after it once and
// shifts the line starts after it, which takes milliseconds where the editor would first lay
// out the whole text. Edits from its menu and drops go to its owner, which decides where they
// apply; the owner may add entries of its own to the menu and mark runs of the text in a colour.
#pragma once

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QColor>
#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "line_notes.h"
#include "page_readier.h"
#include "text_lines.h"

class QKeyEvent;
class QMenu;

namespace vexmora {

class TextView : public QAbstractScrollArea {
public:
    enum class Edit { Cut, Paste };
    // A run of characters of one line, shown in the marks' colour.
    struct Mark {
        size_t line;
        size_t column;
        size_t length;
    };

    explicit TextView(QWidget* parent);

    // Takes a text whose lines end in "\r\n" (or a lone "\n") over and keeps it with "\n"
    // alone; the caret goes to the start and the view scrolls to the top left.
    void TakeCrLfText(std::string&& text);
    // Appends a piece of a streamed text, its lines found already: its first line continues
    // the last line. The caret and the scroll position stay.
    void AppendLines(LinePiece&& piece);
    // Makes room for a text growing to about this size, so that it is moved at most once more.
    void Reserve(size_t bytes);
    // The text grows no more: what was made ready past its end goes back.
    void EndReserve();
    // A text taken out of the view, to be put back as it was.
    struct Saved {
        std::string text;
        std::vector<size_t> lineStarts;
        qreal widest = 0;
        size_t anchor = 0;
        size_t caret = 0;
        int top = 0;
        int left = 0;
    };
    // Takes the text out and leaves the view empty.
    Saved TakeAway();
    void PutBack(Saved&& saved);
    // The text with "\r\n" line breaks.
    std::string CrLfText() const;
    // The text with "\n" line breaks; positions are offsets into it.
    const std::string& Text() const { return m_text; }
    void Clear();

    size_t LineCount() const { return m_lineStarts.size(); }
    size_t LineOf(size_t position) const;
    size_t LineStart(size_t line) const { return m_lineStarts[line]; }
    size_t LineEnd(size_t line) const;

    size_t Anchor() const { return m_anchor; }
    size_t Caret() const { return m_caret; }
    void SetSelection(size_t anchor, size_t caret);
    bool HasSelection() const { return m_anchor != m_caret; }
    std::string_view SelectedText() const;
    void SelectAll();
    void Copy() const;
    // Replaces the selection with `text` (lines separated by "\n") and puts the caret after it.
    void ReplaceSelection(std::string_view text);
    void EnsureCaretVisible();
    // Scrolls the caret's line into the middle of the view.
    void CenterCaret();
    // Where Ctrl with Right or Left moves the caret from a position.
    size_t NextWord(size_t position) const;
    size_t PreviousWord(size_t position) const;
    // The position nearest to a point of the viewport.
    size_t PositionAt(QPoint point) const;

    // Layout the view shares with its editor, so that both show the text alike.
    void SetLayout(qreal margin, qreal tabStop);
    // The caret shows and blinks while the view's owner has the keyboard focus.
    void SetCaretShown(bool shown);
    // Handles a navigation, selection or copy key; false for any other key.
    bool HandleKey(QKeyEvent* event);

    // Marks runs of the text until the next text or an edit of their lines; an empty list
    // clears them. The selection shows over them.
    void SetMarks(std::vector<Mark> marks, const QColor& color);
    const std::vector<Mark>& Marks() const { return m_marks; }
    // The rejected lines of `notes` (the owner's, or null) are painted on a band of `color`.
    void SetLineNotes(const LineNotes* notes, const QColor& color);

    // Where the lines in sight are, for the owner's gutter: the first of them, and a line's top
    // and baseline in the viewport.
    size_t FirstLineInSight() const;
    qreal LineTop(size_t line) const;
    qreal Baseline(size_t line) const { return LineTop(line) + m_ascent; }
    qreal LineHeight() const { return m_lineHeight; }

    // The right-click menu: the edit entries, then the owner's through onMenu.
    std::unique_ptr<QMenu> CreateContextMenu();

    std::function<void(Edit)> onEdit;
    std::function<void(size_t position, const QString& text)> onDrop;
    // Appends the owner's entries to the right-click menu.
    std::function<void(QMenu&)> onMenu;
    // After every change of the text by ReplaceSelection.
    std::function<void()> onChanged;
    // Before onChanged: the change replaced `before` lines from `first` on with `after` lines.
    std::function<void(size_t first, size_t before, size_t after)> onLinesReplaced;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Widens the view for the lines from `line` on, found as `found` tells.
    void NoteWidths(size_t line, const LinesFound& found);
    enum class CaretMove {
        NextChar,
        PreviousChar,
        NextLine,
        PreviousLine,
        NextPage,
        PreviousPage,
        LineStart,
        LineEnd,
        TextStart,
        TextEnd,
        NextWord,
        PreviousWord,
    };
    // The jobs of HandleKey: Select All and Copy, the keys that move the caret, and the keys
    // that scroll.
    bool HandleCommandKey(QKeyEvent* event);
    bool HandleMoveKey(QKeyEvent* event);
    bool HandleScrollKey(QKeyEvent* event);
    // Where a move within the text takes the caret; a line or page move is MoveCaretAcrossLines.
    size_t CaretTarget(CaretMove move, bool select) const;
    // A line or page up or down, keeping the caret's column.
    void MoveCaretAcrossLines(CaretMove move, bool select);

    void UpdateMetrics();
    void UpdateScrollBars();
    int FullLinesInSight() const;
    // Where the first line in sight starts: below the margin only at the top of the text.
    qreal Top() const;
    qreal NextTabStop(qreal x) const;
    // The width of `n` bytes of one line from its start.
    qreal Advance(const char* line, size_t n) const;
    size_t ColumnAt(size_t line, qreal x) const;
    void MoveCaret(size_t position, bool select);
    size_t PositionOnLine(size_t line, qreal x) const;
    // Paints the characters of a line from position `from` to `to` that lie in the painted
    // area.
    void DrawLine(QPainter& painter, size_t line, qreal x, qreal top, qreal left, qreal right,
                  size_t from, size_t to) const;
    void RestartBlink();

    std::string m_text;
    std::vector<size_t> m_lineStarts;
    // Ready the room Reserve made for a streamed text; declared after the buffers, so that
    // they stop before the buffers go.
    PageReadier m_textPages;
    PageReadier m_startPages;
    // Before the buffers are freed, moved or may be moved.
    void StopReadying();
    qreal m_widest = 0; // the widest line in pixels
    size_t m_anchor = 0;
    size_t m_caret = 0;
    std::vector<Mark> m_marks; // by line and column
    QColor m_markColor;
    const LineNotes* m_notes = nullptr;
    QColor m_errorColor;
    qreal m_goalX = -1; // the caret's column kept across lines of other lengths
    qreal m_margin = 4;
    qreal m_tabStop = 80;
    qreal m_charWidth = 8;
    qreal m_lineHeight = 16;
    qreal m_ascent = 12;
    qreal m_lineBreakWidth = 3;
    bool m_caretShown = false;
    bool m_caretOn = false;
    bool m_dragging = false;
    QBasicTimer m_blink;
    // While a drag holds the mouse outside the text, the selection goes on growing that way.
    QBasicTimer m_autoScroll;
    QPoint m_dragPoint;
};

} // namespace vexmora
