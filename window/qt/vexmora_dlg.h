// The main window on Qt: the template's controls, the model behind them, and the host services
// the model asks for. Slots read nothing themselves: they run the model's command, which reads
// the controls, works and shows the state.
#pragma once

#include <QDialog>
#include <QFileDialog>
#include <QHash>
#include <QMenu>
#include <QSettings>
#include <atomic>
#include <chrono>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "keyboard_table.h"
#include "text_box.h"
#include "window_host.h"
#include "window_model.h"

class QLabel;
class QProgressBar;
class QAbstractButton;

namespace vexmora {

class EventLog;

// The file dialogs of Open and Save As, started in `folder` (the working folder when empty) with
// "All Files" selected. Open takes the name as typed: most programs on Linux have no extension.
// Save As adds ".exe" to a name without an extension only while the user has "EXE Files"
// selected.
class PathDialog : public QFileDialog {
public:
    PathDialog(QWidget* parent, AcceptMode mode, const QString& folder = {});

    void accept() override;

private:
    void SuffixFor(const QString& filter);
};

class CVexmoraDlg : public QDialog, public WindowHost {
public:
    explicit CVexmoraDlg(QWidget* parent = nullptr);
    ~CVexmoraDlg() override;

    WindowModel& Model() { return m_model; }
    QWidget* Control(int id) const { return m_controls.value(id); }
    QLabel* EncodingChoiceLabel() const { return m_choiceLabel; }
    EventLog* EventList() const { return m_listEvent; }

    // WindowHost. The message box and the file dialogs are virtual for tests and benchmarks,
    // which answer them without a user.
    std::string GetControlText(int id) override;
    void SetControlText(int id, std::string_view text) override;
    bool ControlTextChanged(int id) override;
    bool AdoptControlText(int id, std::string& text) override;
    bool HoldsControlText(int id) override;
    bool IsChecked(int id) override;
    void SetChecked(int id, bool checked) override;
    void SetFocusTo(int id, bool selectText) override;
    std::string GetTitle() override;
    void SetTitle(std::string_view title) override;
    void ShowMessage(std::string_view text, std::string_view caption) override;
    std::optional<std::string> AskOpenPath() override;
    std::optional<std::string> AskSavePath() override;
    void AppendEventRow(std::string_view time, std::string_view text) override;
    void PumpMessages() override;
    std::optional<std::string> AskText(std::string_view caption, std::string_view label,
                                       std::string_view current) override;
    void SetClipboard(std::string_view data, bool binary) override;
    void MarkOpcodeText(const std::vector<TextRun>& runs) override;
    std::string GetClipboardText() override;
    void InsertControlText(int id, std::string_view text) override;
    void ShowEncodingChoice(std::string_view text) override;
    bool Confirm(std::string_view caption, std::string_view question,
                 std::string_view details) override;
    void ShowTextWindow(std::string_view caption, std::string_view text) override;
    int GetFocusControl() override;
    int GetLineCount(int id) override;
    TextPlace GetCaret(int id) override;
    void SetCaret(int id, TextPlace place) override;
    void ShowLineNotes(int id, LineNotes notes) override;
    void StartWork(std::function<void()> work) override;
    void PostTask(std::function<void()> task) override;
    void ShowRunProgress(bool running, int permille) override;
    void BeginStreamedText(int id, size_t expectedSize) override;
    void AppendStreamedText(int id, LinePiece piece) override;
    void EndStreamedText(int id, bool keep) override;
    // The progress bar and its Cancel button, shown over the foot of the Disassemble box while
    // a run is going on.
    QWidget* RunBar() const { return m_runBar; }
    QAbstractButton* CancelButton() const { return m_cancelButton; }
    // Whether a run's work is still going on, cancelled or not.
    bool WorkGoingOn() const;

    // The right-click menu of the Opcode or the Disassemble box: the box's standard menu with
    // the program commands added (program_menus.cpp). The light view of a large text adds the
    // same commands to its own menu.
    std::unique_ptr<QMenu> BoxMenu(int id, const QPoint& at);
    // What the boxes' menus set, between runs: the encoding choice and method 1's time limit.
    void RestoreMenuChoices(const QSettings& settings);
    void SaveMenuChoices(QSettings& settings) const;

    void OnAboutButton();

    // The window's size and place between runs. The window opens at the template's size, made
    // smaller where the screen is smaller; a placement saved before replaces that.
    void RestorePlacement(const QSettings& settings);
    void SavePlacement(QSettings& settings) const;
    // Everything the window keeps between runs: placement, encoding choice and the folder of
    // the file last opened or saved, where the file dialogs start.
    void RestoreSettings(const QSettings& settings);
    void SaveSettings(QSettings& settings) const;

    // Closing: ends the dialogs the window has open, so that no nested event loop outlives the
    // window, and from then on answers every question as cancelled without showing anything. A
    // command running inside an event pump when the window closes goes on to its end unasked.
    void done(int result) override;
    bool IsClosing() const { return m_closing; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    // Sees every key press of the window's controls before they and the dialog handle it, and
    // acts on the keys of the keyboard table there.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A large box and the count of its changes, to know whether it still holds the text it was
    // last given or read from.
    struct Box {
        TextBox* edit = nullptr;
        quint64 changes = 0;
        quint64 agreedChanges = 0;
        bool agreedBeforeStream = false;
    };
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    void PlaceRunBar();
    // Waits for the works that have ended, or for all.
    void JoinWorkers(bool all);

    void ConnectControls();
    void InstallBoxMenus();
    void AddEncodingChoiceLabel();
    // Appends the program commands of a box to a menu of that box.
    void AddProgramEntries(int id, QMenu& menu);
    void FitToScreen();
    // Runs a command; an exception that escapes it is shown in a message box, as an unhandled
    // exception of a command is reported, and the window stays usable.
    void RunCommand(void (WindowModel::*command)());
    void PerformKey(const KeyBinding& binding, QWidget* focus);
    std::optional<std::string> AskPath(QFileDialog::AcceptMode mode);
    Box* BoxOf(int id);

    QHash<int, QWidget*> m_controls;
    EventLog* m_listEvent = nullptr;
    bool m_closing = false;
    QString m_fileFolder;            // of the file last opened or saved
    QLabel* m_choiceLabel = nullptr; // the encoding choice, on the Assemble group's caption line
    Box m_boxes[2];
    QWidget* m_runBar = nullptr;
    QProgressBar* m_progress = nullptr;
    std::chrono::steady_clock::time_point m_progressShown;
    QAbstractButton* m_cancelButton = nullptr;
    std::vector<Worker> m_workers;
    // Tasks posted from the works, run in slices so that input is handled between them.
    void RunPostedTasks();
    std::mutex m_tasksLock;
    std::deque<std::function<void()>> m_tasks;
    WindowModel m_model;
};

} // namespace vexmora
