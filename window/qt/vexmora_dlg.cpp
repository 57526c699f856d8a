#include "vexmora_dlg.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTextDocument>
#include <QTimer>
#include <chrono>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <sys/resource.h>
#include <unistd.h>

#include <climits>
#include <cstdio>

#include "about_dlg.h"
#include "event_log.h"
#include "template_builder.h"

namespace vexmora {

namespace {

constexpr const char* EditFontFace = "Lucida Console";
constexpr int EditFontPixels = 12;
constexpr const char* CommandErrorCaption = "Vexmora";
// What grows with the window; every other control keeps its place and size.
constexpr int GrowingControls[] = {IdcOpcode, IdcDisassemble, IdcEventLog};
constexpr const char* PlacementKey = "window/geometry";
constexpr const char* FileFolderKey = "files/folder";
// The longest the tasks posted by a run's work keep the event loop at once.
constexpr auto TaskSlice = std::chrono::milliseconds(15);
constexpr auto ProgressStep = std::chrono::milliseconds(150);

// A run hands its texts to the interface thread in pieces of about a megabyte, made on one
// thread and freed on the other. Left to itself the allocator maps and unmaps such blocks, or
// gives the heap's top back, each time, and their fresh pages cost more than the text written
// into them: kept in the heap they are reused.
void KeepPiecesInTheHeap() {
#ifdef __GLIBC__
    static const bool done = [] {
        mallopt(M_MMAP_THRESHOLD, 4 << 20);
        mallopt(M_TRIM_THRESHOLD, 32 << 20);
        return true;
    }();
    (void)done;
#endif
}

const QStringList& FileFilters() {
    static const QStringList filters = {QStringLiteral("EXE Files (*.exe)"),
                                        QStringLiteral("BIN File (*.bin)"),
                                        QStringLiteral("All Files (*)")};
    return filters;
}

QString FromLocal(std::string_view text) {
    return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}

KeyPress KeyPressOf(const QKeyEvent& event) {
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    // Qt's codes of the digit and letter keys are their upper-case characters.
    return KeyPress{event.key(), (modifiers & Qt::ControlModifier) != 0,
                    (modifiers & Qt::AltModifier) != 0, (modifiers & Qt::KeypadModifier) != 0};
}

bool IsEditBox(const QObject* object) {
    return qobject_cast<const QLineEdit*>(object) || qobject_cast<const QPlainTextEdit*>(object);
}

} // namespace

PathDialog::PathDialog(QWidget* parent, AcceptMode mode, const QString& folder)
    : QFileDialog(parent) {
    setAcceptMode(mode);
    setFileMode(mode == AcceptOpen ? ExistingFile : AnyFile);
    if (!folder.isEmpty())
        setDirectory(folder);
    setNameFilters(FileFilters());
    // Programs on Linux have no extension: "All Files" shows them, and names nothing to add.
    selectNameFilter(FileFilters().back());
    if (mode == AcceptSave) {
        // The suffix follows the filter as the user picks one, and as it stands when the name
        // is taken.
        SuffixFor(selectedNameFilter());
        connect(this, &QFileDialog::filterSelected, this, &PathDialog::SuffixFor);
    }
}

void PathDialog::accept() {
    if (acceptMode() == AcceptSave)
        SuffixFor(selectedNameFilter());
    QFileDialog::accept();
}

void PathDialog::SuffixFor(const QString& filter) {
    setDefaultSuffix(filter == FileFilters().front() ? QStringLiteral("exe") : QString());
}

CVexmoraDlg::CVexmoraDlg(QWidget* parent) : QDialog(parent), m_model(*this) {
    // A window of its own with caption, system menu, minimize and maximize boxes; resizable.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    const TemplateResources resources{FixedFacePixelFont(EditFontFace, EditFontPixels),
                                      ApplicationIcon(), EventRowIcon()};
    m_controls = BuildFromTemplate(*this, MainDialogTemplate, resources, GrowingControls);
    AddEncodingChoiceLabel();
    FitToScreen();
    setWindowIcon(resources.windowIcon);
    m_listEvent = static_cast<EventLog*>(Control(IdcEventLog));
    const int boxIds[2] = {IdcOpcode, IdcDisassemble};
    for (int i = 0; i < 2; ++i) {
        Box& box = m_boxes[i];
        box.edit = static_cast<TextBox*>(Control(boxIds[i]));
        connect(box.edit->document(), &QTextDocument::contentsChange, this,
                [&box] { ++box.changes; });
        box.edit->onViewEdited = [&box] { ++box.changes; };
    }
    ConnectControls();
    InstallBoxMenus();
    // An event that names a place in a box takes the user there.
    connect(m_listEvent, &QTableWidget::cellDoubleClicked, this, [this](int row) {
        if (const QTableWidgetItem* item = m_listEvent->item(row, 1))
            m_model.OnEventDoubleClicked(item->text().toLocal8Bit().toStdString());
    });
    // Keys go to the control with the focus first; the filter sees them before it does.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
    installEventFilter(this);
    if (m_model.OnInitDialog())
        Control(IdcOpcode)->setFocus(Qt::OtherFocusReason);
}

CVexmoraDlg::~CVexmoraDlg() {
    // The run's work stops at its next piece; none may outlive the model it reports to.
    m_model.CancelQuietly();
    JoinWorkers(true);
}

void CVexmoraDlg::JoinWorkers(bool all) {
    for (auto worker = m_workers.begin(); worker != m_workers.end();) {
        if (all || *worker->done) {
            worker->thread.join();
            worker = m_workers.erase(worker);
        } else {
            ++worker;
        }
    }
}

bool CVexmoraDlg::WorkGoingOn() const {
    for (const Worker& worker : m_workers)
        if (!*worker.done)
            return true;
    return false;
}

void CVexmoraDlg::StartWork(std::function<void()> work) {
    KeepPiecesInTheHeap();
    JoinWorkers(false);
    auto done = std::make_shared<std::atomic<bool>>(false);
    m_workers.push_back({std::thread([work = std::move(work), done] {
                             // Behind the interface thread when the cores are busy: the window
                             // answers first, the run goes on with what is left.
                             setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 5);
                             work();
                             *done = true;
                         }),
                         done});
}

void CVexmoraDlg::PostTask(std::function<void()> task) {
    bool first;
    {
        const std::lock_guard<std::mutex> lock(m_tasksLock);
        first = m_tasks.empty();
        m_tasks.push_back(std::move(task));
    }
    // Dropped with the window when it goes first.
    if (first)
        QMetaObject::invokeMethod(this, &CVexmoraDlg::RunPostedTasks, Qt::QueuedConnection);
}

void CVexmoraDlg::RunPostedTasks() {
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        std::function<void()> task;
        {
            const std::lock_guard<std::mutex> lock(m_tasksLock);
            if (m_tasks.empty())
                return;
            task = std::move(m_tasks.front());
        }
        try {
            task();
        } catch (const std::exception& error) {
            ShowMessage(error.what(), CommandErrorCaption);
        } catch (...) {
            ShowMessage("Unknown error", CommandErrorCaption);
        }
        const std::lock_guard<std::mutex> lock(m_tasksLock);
        m_tasks.pop_front();
        if (m_tasks.empty())
            return;
        // The rest after the input and the timers that came meanwhile.
        if (std::chrono::steady_clock::now() - start > TaskSlice) {
            QTimer::singleShot(0, this, &CVexmoraDlg::RunPostedTasks);
            return;
        }
    }
}

void CVexmoraDlg::ShowRunProgress(bool running, int permille) {
    if (!m_runBar) {
        m_runBar = new QWidget(this);
        m_runBar->setObjectName(QStringLiteral("runBar"));
        auto* layout = new QHBoxLayout(m_runBar);
        layout->setContentsMargins(2, 2, 2, 2);
        m_progress = new QProgressBar(m_runBar);
        m_progress->setRange(0, 1000);
        m_progress->setTextVisible(false);
        m_cancelButton = new QPushButton(QStringLiteral("Cancel"), m_runBar);
        m_cancelButton->setObjectName(QStringLiteral("cancelRun"));
        layout->addWidget(m_progress, 1);
        layout->addWidget(m_cancelButton);
        m_runBar->setAutoFillBackground(true);
        connect(m_cancelButton, &QAbstractButton::clicked, this,
                [this] { RunCommand(&WindowModel::OnCancelRun); });
        m_runBar->installEventFilter(this);
        m_cancelButton->installEventFilter(this);
    }
    if (running != m_runBar->isVisible()) {
        // The commands wait for the run; the Cancel button and the boxes' scrolling do not.
        for (const ButtonCommand& button : ButtonCommandTable())
            Control(button.button)->setEnabled(!running);
        if (running) {
            PlaceRunBar();
            m_runBar->show();
            m_runBar->raise();
        } else {
            m_runBar->hide();
        }
    }
    // A bar that grows paints itself at once, the whole window behind it: a few times a
    // second is enough to see it move.
    const auto now = std::chrono::steady_clock::now();
    if (running && m_progress->value() != 0 && permille != 0 &&
        now - m_progressShown < ProgressStep)
        return;
    m_progressShown = now;
    m_progress->setValue(permille);
}

void CVexmoraDlg::PlaceRunBar() {
    if (!m_runBar)
        return;
    const QRect box = Control(IdcDisassemble)->geometry();
    const int height = m_runBar->sizeHint().height();
    m_runBar->setGeometry(box.left() + box.width() / 3, box.bottom() - height - 2,
                          box.width() * 2 / 3 - 2, height);
}

void CVexmoraDlg::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    PlaceRunBar();
}

void CVexmoraDlg::BeginStreamedText(int id, size_t expectedSize) {
    if (Box* box = BoxOf(id)) {
        box->agreedBeforeStream = box->changes == box->agreedChanges;
        box->edit->BeginStream(expectedSize);
    }
}

void CVexmoraDlg::AppendStreamedText(int id, LinePiece piece) {
    if (Box* box = BoxOf(id))
        box->edit->AppendStream(std::move(piece));
}

void CVexmoraDlg::EndStreamedText(int id, bool keep) {
    Box* box = BoxOf(id);
    if (!box)
        return;
    box->edit->EndStream(keep);
    if (keep || box->agreedBeforeStream)
        box->agreedChanges = box->changes;
}

void CVexmoraDlg::AddEncodingChoiceLabel() {
    // Beside the group's caption "Assemble", where the user looks when assembling, right-aligned
    // up to the group's edge.
    m_choiceLabel = new QLabel(this);
    m_choiceLabel->setObjectName(QStringLiteral("encodingChoice"));
    m_choiceLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_choiceLabel->setGeometry(DialogUnits(font()).Rect(340, 5, 142, 10));
    static_cast<TemplateLayout*>(layout())->AddControl(m_choiceLabel, false);
}

void CVexmoraDlg::FitToScreen() {
    const QScreen* where = screen();
    if (!where)
        return;
    // Room for the frame and the title bar that the window manager adds around the window.
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth) * 2;
    const QSize room = where->availableGeometry().size() -
                       QSize(frame, style()->pixelMetric(QStyle::PM_TitleBarHeight) + frame);
    resize(size().boundedTo(room).expandedTo(minimumSizeHint()));
}

void CVexmoraDlg::RestorePlacement(const QSettings& settings) {
    const QByteArray placement = settings.value(QLatin1String(PlacementKey)).toByteArray();
    if (!placement.isEmpty())
        restoreGeometry(placement);
}

void CVexmoraDlg::SavePlacement(QSettings& settings) const {
    settings.setValue(QLatin1String(PlacementKey), saveGeometry());
}

void CVexmoraDlg::RestoreSettings(const QSettings& settings) {
    RestorePlacement(settings);
    RestoreMenuChoices(settings);
    m_fileFolder = settings.value(QLatin1String(FileFolderKey)).toString();
}

void CVexmoraDlg::SaveSettings(QSettings& settings) const {
    SavePlacement(settings);
    SaveMenuChoices(settings);
    settings.setValue(QLatin1String(FileFolderKey), m_fileFolder);
}

void CVexmoraDlg::ConnectControls() {
    for (const ButtonCommand& button : ButtonCommandTable())
        connect(static_cast<QAbstractButton*>(Control(button.button)), &QAbstractButton::clicked,
                this, [this, command = button.command] { RunCommand(command); });
    connect(static_cast<QAbstractButton*>(Control(IdcAbout)), &QAbstractButton::clicked, this,
            &CVexmoraDlg::OnAboutButton);

    const struct {
        int id;
        int value;
        bool method;
    } radios[] = {
        {IdcMethodEngine, MethodEngine, true},   {IdcMethodDistorm, MethodDistorm, true},
        {IdcMethodLibdasm, MethodLibdasm, true}, {IdcHexEscaped, HexStyleEscaped, false},
        {IdcHexPacked, HexStylePacked, false},   {IdcHexSpaced, HexStyleSpaced, false},
    };
    for (const auto& radio : radios) {
        auto* button = static_cast<QAbstractButton*>(Control(radio.id));
        if (radio.method)
            connect(button, &QAbstractButton::clicked, this,
                    [this, value = radio.value] { m_model.OnMethodRadio(value); });
        else
            connect(button, &QAbstractButton::clicked, this,
                    [this, value = radio.value] { m_model.OnHexStyleRadio(value); });
    }
}

void CVexmoraDlg::RunCommand(void (WindowModel::*command)()) {
    // While a run goes on, only its Cancel works.
    if (m_model.RunInProgress() && command != &WindowModel::OnCancelRun)
        return;
    try {
        (m_model.*command)();
    } catch (const std::exception& error) {
        ShowMessage(error.what(), CommandErrorCaption);
    } catch (...) {
        ShowMessage("Unknown error", CommandErrorCaption);
    }
}

bool CVexmoraDlg::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride)
        return QDialog::eventFilter(watched, event);
    const KeyBinding* binding =
        TranslateKey(KeyPressOf(*static_cast<QKeyEvent*>(event)), IsEditBox(watched));
    if (!binding)
        return QDialog::eventFilter(watched, event);
    // Claimed before Qt's shortcuts see it, so that a button's own mnemonic for the same key
    // does not press the button as well; the key press follows.
    event->accept();
    if (type == QEvent::KeyPress)
        PerformKey(*binding, qobject_cast<QWidget*>(watched));
    return true;
}

void CVexmoraDlg::PerformKey(const KeyBinding& binding, QWidget* focus) {
    auto* line = qobject_cast<QLineEdit*>(focus);
    auto* box = dynamic_cast<TextBox*>(focus);
    switch (binding.action) {
    case KeyAction::SelectAll:
        if (line) {
            line->selectAll();
        } else if (box) {
            box->SelectAllText();
            box->EnsureCaretVisible();
        }
        break;
    case KeyAction::Copy:
        if (line)
            line->copy();
        else if (box)
            box->CopyText();
        break;
    case KeyAction::Paste:
        if (line)
            line->paste();
        else if (box)
            box->PasteText();
        break;
    case KeyAction::Cut:
        if (line)
            line->cut();
        else if (box)
            box->CutText();
        break;
    case KeyAction::Focus:
        SetFocusTo(binding.control, false);
        break;
    case KeyAction::Command:
        RunCommand(binding.command);
        break;
    }
}

CVexmoraDlg::Box* CVexmoraDlg::BoxOf(int id) {
    for (Box& box : m_boxes)
        if (box.edit == Control(id))
            return &box;
    return nullptr;
}

std::string CVexmoraDlg::GetControlText(int id) {
    if (Box* box = BoxOf(id)) {
        std::string text = box->edit->Text();
        box->agreedChanges = box->changes;
        return text;
    }
    if (auto* line = qobject_cast<QLineEdit*>(Control(id)))
        return line->text().toLatin1().toStdString();
    return {};
}

void CVexmoraDlg::SetControlText(int id, std::string_view text) {
    if (Box* box = BoxOf(id)) {
        box->edit->SetText(text);
        box->agreedChanges = box->changes;
        return;
    }
    // Setting a line's own text again would only lose its selection, such as the one a failed
    // check has just made.
    auto* line = qobject_cast<QLineEdit*>(Control(id));
    const QString newText = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    if (line && line->text() != newText)
        line->setText(newText);
}

bool CVexmoraDlg::AdoptControlText(int id, std::string& text) {
    Box* box = BoxOf(id);
    if (!box || !box->edit->TakeText(text))
        return false;
    box->agreedChanges = box->changes;
    return true;
}

bool CVexmoraDlg::HoldsControlText(int id) {
    const Box* box = BoxOf(id);
    return box && box->edit->IsViewing() && box->changes == box->agreedChanges;
}

bool CVexmoraDlg::ControlTextChanged(int id) {
    const Box* box = BoxOf(id);
    return !box || box->changes != box->agreedChanges;
}

bool CVexmoraDlg::IsChecked(int id) {
    const auto* button = qobject_cast<QAbstractButton*>(Control(id));
    return button && button->isChecked();
}

void CVexmoraDlg::SetChecked(int id, bool checked) {
    if (auto* button = qobject_cast<QAbstractButton*>(Control(id)))
        button->setChecked(checked);
}

void CVexmoraDlg::SetFocusTo(int id, bool selectText) {
    QWidget* widget = Control(id);
    if (!widget)
        return;
    widget->setFocus(Qt::OtherFocusReason);
    if (!selectText)
        return;
    if (auto* line = qobject_cast<QLineEdit*>(widget))
        line->selectAll();
    else if (auto* box = dynamic_cast<TextBox*>(widget))
        box->SelectAllText();
}

std::string CVexmoraDlg::GetTitle() {
    return windowTitle().toLocal8Bit().toStdString();
}

void CVexmoraDlg::SetTitle(std::string_view title) {
    setWindowTitle(FromLocal(title));
}

void CVexmoraDlg::done(int result) {
    m_closing = true;
    // A run going on ends with the window: nothing of it may keep the process.
    m_model.CancelQuietly();
    for (QDialog* open : findChildren<QDialog*>())
        if (open->isVisible())
            open->reject();
    QDialog::done(result);
}

void CVexmoraDlg::ShowMessage(std::string_view text, std::string_view caption) {
    if (m_closing) {
        std::fprintf(stderr, "vexmora: %.*s\n", static_cast<int>(text.size()), text.data());
        return;
    }
    QMessageBox box(QMessageBox::Warning, FromLocal(caption), FromLocal(text), QMessageBox::Ok,
                    this);
    box.exec();
}

std::optional<std::string> CVexmoraDlg::AskOpenPath() {
    return AskPath(QFileDialog::AcceptOpen);
}

std::optional<std::string> CVexmoraDlg::AskSavePath() {
    return AskPath(QFileDialog::AcceptSave);
}

std::optional<std::string> CVexmoraDlg::AskPath(QFileDialog::AcceptMode mode) {
    if (m_closing)
        return std::nullopt;
    PathDialog dialog(this, mode, m_fileFolder);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    const QString path = dialog.selectedFiles().front();
    m_fileFolder = QFileInfo(path).absolutePath();
    return QFile::encodeName(path).toStdString();
}

void CVexmoraDlg::AppendEventRow(std::string_view time, std::string_view text) {
    m_listEvent->Append(FromLocal(time), FromLocal(text));
}

void CVexmoraDlg::PumpMessages() {
    m_listEvent->ShowNewest();
    QCoreApplication::processEvents();
}

int CVexmoraDlg::GetFocusControl() {
    const QWidget* focus = QApplication::focusWidget();
    for (auto control = m_controls.cbegin(); control != m_controls.cend(); ++control)
        if (focus && (control.value() == focus || control.value()->isAncestorOf(focus)))
            return control.key();
    return 0;
}

int CVexmoraDlg::GetLineCount(int id) {
    const Box* box = BoxOf(id);
    return box ? static_cast<int>(std::min<size_t>(box->edit->LineCount(), INT_MAX)) : 0;
}

WindowHost::TextPlace CVexmoraDlg::GetCaret(int id) {
    const Box* box = BoxOf(id);
    if (!box)
        return {0, 0};
    size_t line = 0;
    size_t column = 0;
    box->edit->CaretPlace(line, column);
    return {static_cast<int>(std::min<size_t>(line, INT_MAX)),
            static_cast<int>(std::min<size_t>(column, INT_MAX))};
}

void CVexmoraDlg::SetCaret(int id, TextPlace place) {
    Box* box = BoxOf(id);
    if (!box)
        return;
    box->edit->setFocus(Qt::OtherFocusReason);
    box->edit->SetCaretPlace(static_cast<size_t>(std::max(place.line, 0)),
                             static_cast<size_t>(std::max(place.column, 0)));
}

void CVexmoraDlg::ShowLineNotes(int id, LineNotes notes) {
    if (Box* box = BoxOf(id))
        box->edit->SetLineNotes(std::move(notes));
}

void CVexmoraDlg::OnAboutButton() {
    if (m_closing)
        return;
    CAboutDlg about(this);
    about.exec();
}

} // namespace vexmora
