// A multi-line edit box that stays quick with texts of millions of lines. Such a text is shown
// in a read-only view laid over the editor; the editor takes the whole text only when the user
// first tries to change it, and then applies that change where the caret was. Smaller texts go
// to the editor as they always have.
#pragma once

#include <QPlainTextEdit>
#include <string>
#include <string_view>

class TextView;

class TextBox : public QPlainTextEdit {
public:
    // From this many lines on, a text is shown in the view.
    static constexpr size_t ViewLines = 50000;

    explicit TextBox(QWidget* parent);

    // The text with "\r\n" line breaks, in and out.
    void SetText(std::string_view text);
    std::string Text() const;

    bool IsViewing() const { return m_viewing; }
    // The view, made on the first large text; null before.
    TextView* View() const { return m_view; }

    // The edit box's Ctrl keys and the dialog's select-on-focus, in either mode.
    void SelectAllText();
    void EnsureCaretVisible();
    void CopyText();
    void CutText();
    void PasteText();

    // Takes the viewed text into the editor, with its caret, selection and scroll position.
    void StartEditing();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void LeaveView();
    void PlaceView();

    TextView* m_view = nullptr;
    bool m_viewing = false;
    bool m_switching = false; // the box itself is changing the editor's document
};
