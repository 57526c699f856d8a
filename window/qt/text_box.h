// A multi-line edit box that stays quick with texts of millions of lines. Such a text is shown
// and edited in a light view laid over the editor, which would take seconds and gigabytes to
// lay out every line; once an edit leaves fewer lines than that, the editor takes the text over
// with the caret where it was. Smaller texts go to the editor as they always have.
//
// A gutter on the left numbers the lines, in either mode, and shows the box's line notes: the
// length of each line's code and the rejected lines of the last assembly, which the text shows
// on a red band.
#pragma once

#include <QPlainTextEdit>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "line_notes.h"
#include "text_view.h"

class QMenu;

namespace vexmora {
class TextView;
class LineGutter;

class TextBox : public QPlainTextEdit {
public:
    // From this many lines on, a text is shown in the view.
    static constexpr size_t ViewLines = 50000;

    explicit TextBox(QWidget* parent);

    // The text with "\r\n" line breaks, in and out.
    void SetText(std::string_view text);
    std::string Text() const;
    // Takes a large text over, leaving `text` empty, and shows it in the view; false, with
    // `text` as it was, for a text the editor shows.
    bool TakeText(std::string& text);

    // A text streamed in while a run makes it: Begin keeps the box's text aside and shows an
    // empty view, read-only; Append adds to it; End keeps the streamed text (in the editor
    // when it is small enough) or shows the text kept aside again, as it was.
    void BeginStream(size_t expectedSize);
    void AppendStream(LinePiece&& piece);
    void EndStream(bool keep);
    bool IsStreaming() const { return m_stash.has_value(); }

    bool IsViewing() const { return m_viewing; }
    // The view, made on the first large text; null before.
    TextView* View() const { return m_view; }

    // The edit box's Ctrl keys and the dialog's select-on-focus, in either mode.
    void SelectAllText();
    void EnsureCaretVisible();
    void CopyText();
    void CutText();
    void PasteText();
    // Puts `text` ("\r\n" between lines) at the caret in place of the selection, as a paste.
    void InsertText(std::string_view text);

    // Lines and columns count from 0; a column is a character of its line.
    size_t LineCount() const;
    void CaretPlace(size_t& line, size_t& column) const;
    // The caret to a place, or as near as the text allows, with that line in the middle.
    void SetCaretPlace(size_t line, size_t column);

    // Notes until the next text; edits move them with their lines.
    void SetLineNotes(LineNotes notes);
    const LineNotes& Notes() const { return m_notes; }
    // Coloured runs of the editor's text, shown with the rejected lines' bands under them.
    void SetTextMarks(const QList<QTextEdit::ExtraSelection>& marks);
    LineGutter* Gutter() const { return m_gutter; }
    int GutterWidth() const { return m_gutterWidth; }

    // After every change the user makes to the text while the view shows it; the editor's
    // document reports its own changes.
    std::function<void()> onViewEdited;
    // Appends the owner's entries to the view's right-click menu, after the edit entries.
    std::function<void(QMenu&)> onViewMenu;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    friend class LineGutter;
    // Applies an edit key to the viewed text as the editor would; false for any other key.
    bool EditInView(const QKeyEvent* event);
    void ReplaceInView(std::string_view text);
    // Takes the viewed text into the editor, with its caret, selection and scroll position.
    void MoveToEditor();
    // Shows `text` in the view, whatever its size.
    void ShowInView(std::string&& text);
    void LeaveView();
    void PlaceView();

    // A new text has no notes and no marks.
    void DropMarks();
    // Moves the notes with an edit of the editor's document.
    void NoteEdit(int position, int added, int blocksBefore);
    void ShowMarks();
    // Fits the gutter to the digits it shows, and the editor and the view beside it.
    void UpdateGutter();
    void PaintGutter(QPaintEvent* event);

    TextView* m_view = nullptr;
    bool m_viewing = false;
    bool m_switching = false; // the box itself is changing the editor's document
    LineNotes m_notes;
    QList<QTextEdit::ExtraSelection> m_textMarks;
    LineGutter* m_gutter = nullptr;
    int m_gutterWidth = 0;
    int m_blocks = 1; // the editor's lines as of the last change
    // The text before a stream, in the view or the editor, with its notes.
    struct Stash {
        std::optional<TextView::Saved> viewed;
        QString edited;
        LineNotes notes;
    };
    std::optional<Stash> m_stash;
};

// The line numbers and notes beside a box's text.
class LineGutter : public QWidget {
public:
    explicit LineGutter(TextBox& box);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TextBox& m_box;
};

} // namespace vexmora
