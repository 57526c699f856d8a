// The boxes' right-click menus with the program commands, and what those commands ask of the
// window: a line of text, the clipboard, marks in the Opcode box.
#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QInputDialog>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextEdit>
#include <QVBoxLayout>

#include "disassembly.h"
#include "text_view.h"
#include "vexmora_dlg.h"

namespace vexmora {

namespace {

// Keys under which SaveMenuChoices stores the menu's choices and RestoreMenuChoices reads them
// back. Both use these same constants, so a key changed here changes for both, and choices saved
// under the old key are no longer found.
constexpr const char* ShortestKey = "assembly/shortest";
constexpr const char* ProgramShortestKey = "assembly/programShortest";
constexpr const char* AvoidKey = "assembly/avoid";
constexpr const char* TimeLimitKey = "disassembly/engineTimeLimit";
constexpr const char* Bits64Key = "code/bits64";
constexpr const char* CommandErrorCaption = "Vexmora";

struct CopyFormat {
    const char* caption;
    PasteFormat format;
};

// Each entry becomes one item of the Copy as submenu, in this order. The ampersand marks the
// item's access key, and the format is passed unchanged to m_model.OnCopyOpcodeAs.
constexpr CopyFormat CopyFormats[] = {
    {"&C Array", PasteFormat::C},
    {"&Python Bytes", PasteFormat::Python},
    {"&NASM db", PasteFormat::Nasm},
    {"&Raw Bytes", PasteFormat::Raw},
    {"Search &Pattern", PasteFormat::Pattern},
};

} // namespace

// Only the Opcode and Disassemble boxes get these entries, by two paths. A right click while the
// box's own editor shows builds a menu through BoxMenu. onViewMenu adds the same program entries
// to the menu the box's large-text view builds for itself.
void CVexmoraDlg::InstallBoxMenus() {
    for (int id : {IdcOpcode, IdcDisassemble}) {
        auto* box = static_cast<TextBox*>(Control(id));
        box->setContextMenuPolicy(Qt::CustomContextMenu);
        // The menu is built anew for each request, so its check marks show the model as it is at
        // that moment. `at` is in viewport coordinates, hence the viewport's mapToGlobal; exec
        // blocks until the menu closes, and the unique_ptr then deletes it.
        connect(box, &QWidget::customContextMenuRequested, this, [this, box, id](QPoint at) {
            const std::unique_ptr<QMenu> menu = BoxMenu(id, at);
            menu->exec(box->viewport()->mapToGlobal(at));
        });
        box->onViewMenu = [this, id](QMenu& menu) { AddProgramEntries(id, menu); };
    }
}

// Starts from Qt's standard editing menu for that point and appends the program entries. The
// caller owns the menu that is returned.
std::unique_ptr<QMenu> CVexmoraDlg::BoxMenu(int id, const QPoint& at) {
    auto* box = static_cast<TextBox*>(Control(id));
    std::unique_ptr<QMenu> menu(box->createStandardContextMenu(at));
    AddProgramEntries(id, *menu);
    return menu;
}

// Both boxes get Go to Line and the 64-bit toggle. The Opcode box then gets its paste, copy,
// time-limit and patch commands and returns early; the other box gets go-to, assembling, encoding
// choices and comparing.
void CVexmoraDlg::AddProgramEntries(int id, QMenu& menu) {
    menu.addSeparator();
    // Commands from the menu report an escaped exception as the buttons do.
    auto run = [this](auto command) {
        try {
            command();
        } catch (const std::exception& error) {
            ShowMessage(error.what(), CommandErrorCaption);
        }
    };
    menu.addAction(QStringLiteral("Go to &Line\u2026\tCtrl+L"), this,
                   [this, run, id] { run([this, id] { m_model.GoToLine(id); }); });
    // The check state is set before toggled is connected, so showing the menu does not call
    // OnBits64; only a click by the user does.
    QAction* bits64 = menu.addAction(QStringLiteral("&64-bit Mode"));
    bits64->setCheckable(true);
    bits64->setChecked(m_model.m_bits == 64);
    connect(bits64, &QAction::toggled, this, [this](bool on) { m_model.OnBits64(on); });
    if (id == IdcOpcode) {
        menu.addAction(QStringLiteral("Paste as &Bytes"), this,
                       [this, run] { run([this] { m_model.OnPasteAsBytes(); }); });
        QMenu* copyAs = menu.addMenu(QStringLiteral("Copy &as"));
        for (const CopyFormat& f : CopyFormats)
            copyAs->addAction(QString::fromLatin1(f.caption), this, [this, run, f] {
                run([this, f] { m_model.OnCopyOpcodeAs(f.format); });
            });
        menu.addAction(QStringLiteral("Engine &Time Limit\u2026"), this,
                       [this, run] { run([this] { m_model.OnEngineTimeLimit(); }); });
        menu.addAction(QStringLiteral("Patch &into File\u2026"), this,
                       [this, run] { run([this] { m_model.OnPatchIntoFile(); }); });
        return;
    }
    menu.addAction(QStringLiteral("&Go to\u2026\tCtrl+G"), this,
                   [this, run] { run([this] { m_model.OnGoTo(); }); });
    menu.addAction(QStringLiteral("Assemble as &Program"), this,
                   [this, run] { run([this] { m_model.OnAssembleProgram(); }); });
    // As with the 64-bit entry, setChecked comes before connect, so building the menu never
    // changes the model.
    QAction* shortest = menu.addAction(QStringLiteral("&Shortest Encodings"));
    shortest->setCheckable(true);
    shortest->setChecked(m_model.m_choice.shortest);
    connect(shortest, &QAction::toggled, this,
            [this](bool on) { m_model.OnShortestEncodings(on); });
    QAction* programShortest = menu.addAction(QStringLiteral("Shortest Encodings in Pro&grams"));
    programShortest->setCheckable(true);
    programShortest->setChecked(m_model.m_programShortest);
    connect(programShortest, &QAction::toggled, this,
            [this](bool on) { m_model.OnShortestInPrograms(on); });
    menu.addAction(QStringLiteral("Bytes to A&void\u2026"), this,
                   [this, run] { run([this] { m_model.OnBytesToAvoid(); }); });
    menu.addAction(QStringLiteral("Compare &Methods"), this,
                   [this, run] { run([this] { m_model.OnCompareMethods(); }); });
}

// Does nothing once m_closing is set. The window is not modal, so several can stay open at once;
// as a child of this dialog it is also deleted with it if still open.
void CVexmoraDlg::ShowTextWindow(std::string_view caption, std::string_view text) {
    if (m_closing)
        return;
    // Its own top-level window, deleted when closed; it lives no longer than the main window.
    auto* window = new QDialog(this, Qt::Window);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setModal(false);
    window->setWindowTitle(
        QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())));
    auto* layout = new QVBoxLayout(window);
    auto* view = new QPlainTextEdit(
        QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), window);
    view->setReadOnly(true);
    view->setLineWrapMode(QPlainTextEdit::NoWrap);
    view->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    view->setMinimumSize(720, 320);
    layout->addWidget(view);
    window->show();
}

// Modal: exec runs a local event loop until OK, Cancel or the window is closed, and only OK yields
// true. While closing it answers false without asking.
bool CVexmoraDlg::Confirm(std::string_view caption, std::string_view question,
                          std::string_view details) {
    if (m_closing)
        return false;
    QDialog dialog(this);
    dialog.setWindowTitle(
        QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())));
    // The layout and the widgets below are children of the stack dialog, so they are freed when
    // the function returns.
    auto* layout = new QVBoxLayout(&dialog);
    auto* label = new QLabel(
        QString::fromUtf8(question.data(), static_cast<qsizetype>(question.size())), &dialog);
    label->setWordWrap(true);
    layout->addWidget(label);
    auto* text = new QPlainTextEdit(
        QString::fromUtf8(details.data(), static_cast<qsizetype>(details.size())), &dialog);
    text->setReadOnly(true);
    text->setLineWrapMode(QPlainTextEdit::NoWrap);
    text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    text->setMinimumSize(560, 240);
    layout->addWidget(text);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    return dialog.exec() == QDialog::Accepted;
}

// Gives nullopt both on Cancel and while closing. An accepted empty line gives an empty string,
// which callers can tell apart from a cancel. The result is UTF-8.
std::optional<std::string> CVexmoraDlg::AskText(std::string_view caption, std::string_view label,
                                                std::string_view current) {
    if (m_closing)
        return std::nullopt;
    bool ok = false;
    const QString text = QInputDialog::getText(
        this, QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())),
        QString::fromUtf8(label.data(), static_cast<qsizetype>(label.size())), QLineEdit::Normal,
        QString::fromUtf8(current.data(), static_cast<qsizetype>(current.size())), &ok);
    if (!ok)
        return std::nullopt;
    return text.toStdString();
}

// Binary data is offered only under the octet-stream type, with no text form. Text is read as
// Latin-1, so each byte becomes one character and bytes above 0x7F keep their values. The
// clipboard takes ownership of the QMimeData.
void CVexmoraDlg::SetClipboard(std::string_view data, bool binary) {
    const QByteArray bytes(data.data(), static_cast<qsizetype>(data.size()));
    auto* mime = new QMimeData;
    if (binary)
        mime->setData(QStringLiteral("application/octet-stream"), bytes);
    else
        mime->setText(QString::fromLatin1(bytes));
    QApplication::clipboard()->setMimeData(mime);
}

// Empty when the clipboard holds no text. The result is UTF-8.
std::string CVexmoraDlg::GetClipboardText() {
    return QApplication::clipboard()->text().toStdString();
}

void CVexmoraDlg::InsertControlText(int id, std::string_view text) {
    static_cast<TextBox*>(Control(id))->InsertText(text);
}

// The same runs are marked in whichever of the two holds the text. In the view case `marks` stays
// empty, so the SetTextMarks call below also clears any marks the editor still had.
void CVexmoraDlg::MarkOpcodeText(const std::vector<TextRun>& runs) {
    auto* box = static_cast<TextBox*>(Control(IdcOpcode));
    QList<QTextEdit::ExtraSelection> marks;
    if (box->IsViewing()) {
        std::vector<TextView::Mark> viewMarks;
        viewMarks.reserve(runs.size());
        for (const TextRun& run : runs)
            viewMarks.push_back({static_cast<size_t>(run.line), static_cast<size_t>(run.column),
                                 static_cast<size_t>(run.length)});
        box->View()->SetMarks(std::move(viewMarks), Qt::red);
    } else {
        QTextCharFormat red;
        red.setForeground(Qt::red);
        const QTextDocument* document = box->document();
        for (const TextRun& run : runs) {
            const QTextBlock block = document->findBlockByNumber(run.line);
            // A run whose line is past the end is skipped. Column and length are not checked
            // against the line here.
            if (!block.isValid())
                continue;
            QTextCursor cursor(block);
            // The anchor goes at the run's start and the position at its end. For example, a block
            // starting at 40 with column 3 and length 4 selects positions 43 to 47.
            cursor.setPosition(block.position() + run.column);
            cursor.setPosition(block.position() + run.column + run.length, QTextCursor::KeepAnchor);
            marks.push_back({cursor, red});
        }
    }
    box->SetTextMarks(marks);
}

// The whole choice is put together before SetEncodingChoice applies it once. The avoid list
// replaces the model's current one only if the stored text parses. Defaults when a key is absent:
// shortest off, shortest in programs on, no time limit, 64-bit off.
void CVexmoraDlg::RestoreMenuChoices(const QSettings& settings) {
    EncodingChoice choice = m_model.m_choice;
    choice.shortest = settings.value(QLatin1String(ShortestKey), false).toBool();
    std::bitset<256> avoid;
    if (ParseByteList(settings.value(QLatin1String(AvoidKey)).toString().toStdString(), avoid))
        choice.avoid = avoid;
    m_model.m_programShortest = settings.value(QLatin1String(ProgramShortestKey), true).toBool();
    m_model.SetEncodingChoice(choice);
    const double seconds = settings.value(QLatin1String(TimeLimitKey), 0.0).toDouble();
    // A stored limit that IsEngineTimeLimit rejects becomes 0.
    m_model.m_engineTimeLimit = IsEngineTimeLimit(seconds) ? seconds : 0;
    m_model.OnBits64(settings.value(QLatin1String(Bits64Key), false).toBool());
}

void CVexmoraDlg::ShowEncodingChoice(std::string_view text) {
    // Read as Latin-1, one character per byte.
    const QString shown = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    // A long list of bytes is cut to the room there is; the whole text is in the tip.
    m_choiceLabel->setText(
        m_choiceLabel->fontMetrics().elidedText(shown, Qt::ElideRight, m_choiceLabel->width()));
    m_choiceLabel->setToolTip(shown);
}

// Writes the same keys RestoreMenuChoices reads. Bits are stored as whether the mode is 64.
void CVexmoraDlg::SaveMenuChoices(QSettings& settings) const {
    settings.setValue(QLatin1String(ShortestKey), m_model.m_choice.shortest);
    settings.setValue(QLatin1String(ProgramShortestKey), m_model.m_programShortest);
    settings.setValue(QLatin1String(AvoidKey),
                      QString::fromStdString(FormatByteList(m_model.m_choice.avoid)));
    settings.setValue(QLatin1String(TimeLimitKey), m_model.m_engineTimeLimit);
    settings.setValue(QLatin1String(Bits64Key), m_model.m_bits == 64);
}

} // namespace vexmora
