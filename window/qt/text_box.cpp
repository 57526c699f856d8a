#include "text_box.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <cstring>

#include "line_breaks.h"
#include "text_view.h"

namespace {

// Keys that change the text in the editor. Anything else a view cannot serve goes on to the
// dialog, as the editor would let it.
bool IsEditKey(const QKeyEvent* event) {
    static constexpr QKeySequence::StandardKey edits[] = {
        QKeySequence::Paste,
        QKeySequence::Cut,
        QKeySequence::Delete,
        QKeySequence::Backspace,
        QKeySequence::DeleteStartOfWord,
        QKeySequence::DeleteEndOfWord,
        QKeySequence::DeleteEndOfLine,
        QKeySequence::DeleteCompleteLine,
        QKeySequence::InsertParagraphSeparator,
        QKeySequence::InsertLineSeparator,
    };
    for (QKeySequence::StandardKey edit : edits)
        if (event->matches(edit))
            return true;
    switch (event->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return true;
    default:
        break;
    }
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const bool altGr = (modifiers & Qt::ControlModifier) && (modifiers & Qt::AltModifier);
    if ((modifiers & (Qt::ControlModifier | Qt::MetaModifier)) && !altGr)
        return false;
    const QString text = event->text();
    return !text.isEmpty() && text.front().isPrint();
}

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
    // Whoever changes the editor's document while the view is up (code that reaches past the
    // box) shows that document: the view's text is then out of date.
    connect(document(), &QTextDocument::contentsChange, this, [this] {
        if (m_viewing && !m_switching)
            LeaveView();
    });
}

void TextBox::SetText(std::string_view text) {
    if (LinesUpTo(text, ViewLines) < ViewLines) {
        LeaveView();
        setPlainText(ToBoxText(text));
        return;
    }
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
            StartEditing();
            insertPlainText(dropped);
        };
    }
    // Both let go of their texts first, so that no two large ones are held at once.
    m_view->Clear();
    m_switching = true;
    setPlainText(QString());
    m_switching = false;
    m_view->setVerticalScrollBarPolicy(verticalScrollBarPolicy());
    m_view->setHorizontalScrollBarPolicy(horizontalScrollBarPolicy());
    m_view->SetLayout(document()->documentMargin(), tabStopDistance());
    PlaceView();
    m_view->SetCrLfText(text);
    m_viewing = true;
    m_view->show();
    m_view->raise();
    m_view->SetCaretShown(hasFocus());
}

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
    if (m_viewing) {
        if (!m_view->HasSelection())
            return;
        StartEditing();
    }
    cut();
}

void TextBox::PasteText() {
    if (m_viewing) {
        if (!canPaste())
            return;
        StartEditing();
    }
    paste();
}

void TextBox::StartEditing() {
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
    verticalScrollBar()->setValue(firstLine);
    horizontalScrollBar()->setValue(left);
    QApplication::restoreOverrideCursor();
}

void TextBox::keyPressEvent(QKeyEvent* event) {
    if (!m_viewing) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    if (m_view->HandleKey(event)) {
        event->accept();
        return;
    }
    if (IsEditKey(event)) {
        StartEditing();
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    event->ignore();
}

void TextBox::inputMethodEvent(QInputMethodEvent* event) {
    if (m_viewing && (!event->commitString().isEmpty() || !event->preeditString().isEmpty()))
        StartEditing();
    QPlainTextEdit::inputMethodEvent(event);
}

void TextBox::focusInEvent(QFocusEvent* event) {
    QPlainTextEdit::focusInEvent(event);
    if (m_viewing)
        m_view->SetCaretShown(true);
}

void TextBox::focusOutEvent(QFocusEvent* event) {
    QPlainTextEdit::focusOutEvent(event);
    if (m_view)
        m_view->SetCaretShown(false);
}

void TextBox::resizeEvent(QResizeEvent* event) {
    QPlainTextEdit::resizeEvent(event);
    PlaceView();
}

void TextBox::LeaveView() {
    if (!m_viewing)
        return;
    m_viewing = false;
    m_view->Clear();
    m_view->hide();
    m_view->SetCaretShown(false);
}

void TextBox::PlaceView() {
    if (m_view)
        m_view->setGeometry(contentsRect());
}
