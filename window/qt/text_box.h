// A multi-line edit box that stays quick with texts of millions of lines. Such a text is shown
// and edited in a light view laid over the editor, which would take seconds and gigabytes to
// lay out every line; once an edit leaves fewer lines than that, the editor takes the text over
// with the caret where it was. Smaller texts go to the editor as they always have.
#pragma once

#include <QPlainTextEdit>
#include <functional>
#include <string>
#include <string_view>

class QMenu;

namespace vexmora {
class TextView;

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

private:
    // Applies an edit key to the viewed text as the editor would; false for any other key.
    bool EditInView(const QKeyEvent* event);
    void ReplaceInView(std::string_view text);
    // Takes the viewed text into the editor, with its caret, selection and scroll position.
    void MoveToEditor();
    void LeaveView();
    void PlaceView();

    TextView* m_view = nullptr;
    bool m_viewing = false;
    bool m_switching = false; // the box itself is changing the editor's document
};

} // namespace vexmora
