// The main window on Qt: the template's controls, the model behind them, and the host services
// the model asks for. Slots read nothing themselves: they run the model's command, which reads
// the controls, works and shows the state.
#pragma once

#include <QDialog>
#include <QHash>

#include "keyboard_table.h"
#include "text_box.h"
#include "window_host.h"
#include "window_model.h"

class EventLog;

class CVexmoraDlg : public QDialog, public WindowHost {
public:
    explicit CVexmoraDlg(QWidget* parent = nullptr);
    ~CVexmoraDlg() override;

    WindowModel& Model() { return m_model; }
    QWidget* Control(int id) const { return m_controls.value(id); }
    EventLog* EventList() const { return m_listEvent; }

    // WindowHost. The message box and the file dialogs are virtual for tests and benchmarks,
    // which answer them without a user.
    std::string GetControlText(int id) override;
    void SetControlText(int id, std::string_view text) override;
    bool ControlTextChanged(int id) override;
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

    void OnAboutButton();

protected:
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
    };

    void ConnectControls();
    // Runs a command; an exception that escapes it is shown in a message box, as an unhandled
    // exception of a command is reported, and the window stays usable.
    void RunCommand(void (WindowModel::*command)());
    void PerformKey(const KeyBinding& binding, QWidget* focus);
    Box* BoxOf(int id);

    QHash<int, QWidget*> m_controls;
    EventLog* m_listEvent = nullptr;
    Box m_boxes[2];
    WindowModel m_model;
};
