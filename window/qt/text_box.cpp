#include "text_box.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <cstring>

#include "line_breaks.h"
#include "text_view.h"

namespace vexmora {

namespace {

// Text from the clipboard, a drop or an input method as the view holds it: Latin-1 with "\n"
// line breaks, as the editor would take it and the box would read it back.
std::string ToViewText(const QString& text) {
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
    std::string copy(text);
    TakeText(copy);
}

bool TextBox::TakeText(std::string& text) {
    if (LinesUpTo(text, ViewLines) < ViewLines)
        return false;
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
            if (onViewEdited)
                onViewEdited();
        };
        m_view->onMenu = [this](QMenu& menu) {
            if (onViewMenu)
                onViewMenu(menu);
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
    m_view->TakeCrLfText(std::move(text));
    text.clear();
    m_viewing = true;
    m_view->show();
    m_view->raise();
    m_view->SetCaretShown(hasFocus());
    return true;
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
    if (!m_viewing) {
        cut();
        return;
    }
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
    if (canPaste())
        ReplaceInView(ToViewText(QApplication::clipboard()->text()));
}

void TextBox::InsertText(std::string_view text) {
    const QString inserted = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    if (m_viewing)
        ReplaceInView(ToViewText(inserted));
    else
        insertPlainText(QString(inserted).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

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
    const bool altGr = (modifiers & Qt::ControlModifier) && (modifiers & Qt::AltModifier);
    if ((modifiers & (Qt::ControlModifier | Qt::MetaModifier)) && !altGr)
        return false;
    const QString text = event->text();
    if (text.isEmpty() || !text.front().isPrint())
        return false;
    ReplaceInView(ToViewText(text));
    return true;
}

void TextBox::ReplaceInView(std::string_view text) {
    m_view->ReplaceSelection(text);
    // A text short enough for the editor goes there, where the editor's undo and every key work.
    if (m_view->LineCount() < ViewLines)
        MoveToEditor();
}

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
    verticalScrollBar()->setValue(firstLine);
    horizontalScrollBar()->setValue(left);
    QApplication::restoreOverrideCursor();
}

void TextBox::keyPressEvent(QKeyEvent* event) {
    if (!m_viewing) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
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

} // namespace vexmora
