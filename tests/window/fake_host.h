// A host that records what the model shows and asks, and answers with what the test set up.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "window_host.h"

using namespace vexmora;

// " hh:mm:ss" with hours 00 to 23, minutes and seconds 00 to 59 (60 for a leap second).
inline bool IsEventTime(const std::string& text) {
    auto digits = [&](size_t at, int max) {
        return text[at] >= '0' && text[at] <= '9' && text[at + 1] >= '0' && text[at + 1] <= '9' &&
               (text[at] - '0') * 10 + (text[at + 1] - '0') <= max;
    };
    return text.size() == 9 && text[0] == ' ' && digits(1, 23) && text[3] == ':' && digits(4, 59) &&
           text[6] == ':' && digits(7, 60);
}

// Line notes as "LINE=LENGTH" and "LINE!COLUMN" items in line order, lines and columns from 1.
inline std::string NotesText(const LineNotes& notes) {
    std::string text;
    const std::vector<LineNotes::Error>& errors = notes.Errors();
    const size_t lines =
        std::max(notes.LinesWithLengths(), errors.empty() ? 0 : errors.back().line + 1);
    for (size_t line = 0, error = 0; line < lines; ++line) {
        if (const size_t length = notes.Length(line))
            text += " " + std::to_string(line + 1) + "=" + std::to_string(length);
        if (error < errors.size() && errors[error].line == line)
            text +=
                " " + std::to_string(line + 1) + "!" + std::to_string(errors[error++].column + 1);
    }
    return text.empty() ? text : text.substr(1);
}

class FakeHost : public WindowHost {
public:
    std::map<int, std::string> texts;
    std::map<int, bool> checks;
    std::set<int> typedInto; // boxes the user changed since the last exchange
    std::string title = "Vexmora";
    struct Row {
        std::string time;
        std::string text;
    };
    std::vector<Row> rows;
    struct Message {
        std::string text;
        std::string caption;
    };
    std::vector<Message> messages;
    int focus = 0;
    bool focusSelectsText = false;
    std::optional<std::string> openAnswer;
    std::optional<std::string> saveAnswer;
    // Every call in order: "get ID", "set ID", "row TEXT", "pump", "title TEXT", "ask open",
    // "ask save", "message TEXT".
    std::vector<std::string> calls;
    std::function<void()> onPump;
    std::optional<std::string> textAnswer;
    std::string clipboard;
    bool clipboardBinary = false;
    std::vector<std::string> marks; // "LINE:COLUMN+LENGTH" of the last MarkOpcodeText
    std::string choiceShown;        // the last ShowEncodingChoice

    // The user types into a control.
    void Type(int id, const std::string& text) {
        texts[id] = text;
        typedInto.insert(id);
    }
    std::vector<std::string> Events() const {
        std::vector<std::string> events;
        for (const Row& row : rows)
            events.push_back(row.text);
        return events;
    }
    int Count(const std::string& call) const {
        int n = 0;
        for (const std::string& c : calls)
            n += c == call;
        return n;
    }

    std::string GetControlText(int id) override {
        calls.push_back("get " + std::to_string(id));
        typedInto.erase(id);
        return texts[id];
    }
    void SetControlText(int id, std::string_view text) override {
        calls.push_back("set " + std::to_string(id));
        typedInto.erase(id);
        texts[id] = std::string(text);
    }
    bool ControlTextChanged(int id) override { return typedInto.count(id) != 0; }
    bool IsChecked(int id) override { return checks[id]; }
    void SetChecked(int id, bool checked) override {
        checks[id] = checked;
        // Checking a radio button unchecks the others of its group.
        const int first = id >= IdcHexEscaped ? IdcHexEscaped : IdcMethodEngine;
        if (checked && id >= IdcMethodEngine && id <= IdcHexSpaced)
            for (int other = first; other < first + 3; ++other)
                if (other != id)
                    checks[other] = false;
    }
    void SetFocusTo(int id, bool selectText) override {
        focus = id;
        focusSelectsText = selectText;
    }
    std::string GetTitle() override { return title; }
    void SetTitle(std::string_view newTitle) override {
        title = std::string(newTitle);
        calls.push_back("title " + title);
    }
    void ShowMessage(std::string_view text, std::string_view caption) override {
        messages.push_back({std::string(text), std::string(caption)});
        calls.push_back("message " + std::string(text));
    }
    std::optional<std::string> AskOpenPath() override {
        calls.push_back("ask open");
        return openAnswer;
    }
    std::optional<std::string> AskSavePath() override {
        calls.push_back("ask save");
        return saveAnswer;
    }
    void AppendEventRow(std::string_view time, std::string_view text) override {
        rows.push_back({std::string(time), std::string(text)});
        calls.push_back("row " + std::string(text));
    }
    std::optional<std::string> AskText(std::string_view caption, std::string_view,
                                       std::string_view current) override {
        calls.push_back("ask text " + std::string(caption) + " [" + std::string(current) + "]");
        return textAnswer;
    }
    void SetClipboard(std::string_view data, bool binary) override {
        clipboard = std::string(data);
        clipboardBinary = binary;
    }
    void MarkOpcodeText(const std::vector<TextRun>& runs) override {
        marks.clear();
        for (const TextRun& run : runs)
            marks.push_back(std::to_string(run.line) + ":" + std::to_string(run.column) + "+" +
                            std::to_string(run.length));
    }
    std::string GetClipboardText() override { return clipboard; }
    void InsertControlText(int id, std::string_view text) override {
        calls.push_back("insert " + std::to_string(id));
        texts[id].insert(insertAt, text);
        typedInto.insert(id);
    }
    size_t insertAt = 0; // where InsertControlText puts its text
    void ShowEncodingChoice(std::string_view text) override { choiceShown = std::string(text); }
    bool Confirm(std::string_view caption, std::string_view question,
                 std::string_view details) override {
        calls.push_back("confirm " + std::string(caption) + ": " + std::string(question));
        confirmDetails = std::string(details);
        return confirmAnswer;
    }
    bool confirmAnswer = true;
    void ShowTextWindow(std::string_view caption, std::string_view text) override {
        calls.push_back("text window " + std::string(caption));
        textWindows.emplace_back(text);
    }
    std::vector<std::string> textWindows; // every text shown in a window of its own
    std::string confirmDetails;           // of the last Confirm
    // The box with the focus, the carets (set by SetCaret or the test) and every box's last
    // notes as NotesText.
    int focusControl = 0;
    std::map<int, TextPlace> carets;
    std::map<int, std::string> notes;
    int GetFocusControl() override { return focusControl; }
    int GetLineCount(int id) override {
        int lines = 1;
        for (size_t at = 0; (at = texts[id].find("\r\n", at)) != std::string::npos; at += 2)
            ++lines;
        return lines;
    }
    TextPlace GetCaret(int id) override { return carets[id]; }
    void SetCaret(int id, TextPlace place) override {
        calls.push_back("caret " + std::to_string(id) + " " + std::to_string(place.line + 1) + ":" +
                        std::to_string(place.column + 1));
        carets[id] = place;
    }
    void ShowLineNotes(int id, LineNotes shown) override { notes[id] = NotesText(shown); }
    // Runs: the work waits in `works` until the test runs it, on the test's thread; its steps
    // wait in `tasks` until the test delivers them.
    std::vector<std::function<void()>> works;
    std::vector<std::function<void()>> tasks;
    std::vector<int> progress; // every permille shown, while a run shows
    bool running = false;
    std::map<int, std::string> keptAside; // a box's text while another streams in
    void StartWork(std::function<void()> work) override {
        calls.push_back("work");
        works.push_back(std::move(work));
    }
    void PostTask(std::function<void()> task) override { tasks.push_back(std::move(task)); }
    void ShowRunProgress(bool on, int permille) override {
        if (on != running)
            calls.push_back(on ? "run shown" : "run gone");
        running = on;
        if (on)
            progress.push_back(permille);
    }
    void BeginStreamedText(int id, size_t) override {
        calls.push_back("begin " + std::to_string(id));
        keptAside[id] = std::move(texts[id]);
        texts[id].clear();
    }
    void AppendStreamedText(int id, LinePiece piece) override { texts[id] += CrLfText(piece); }
    void EndStreamedText(int id, bool keep) override {
        calls.push_back((keep ? "keep " : "restore ") + std::to_string(id));
        if (!keep)
            texts[id] = std::move(keptAside[id]);
        keptAside.erase(id);
        typedInto.erase(id);
    }
    // Runs the works started so far, then delivers up to `count` of the tasks waiting.
    void RunWorks() {
        auto started = std::move(works);
        works.clear();
        for (auto& work : started)
            work();
    }
    void DeliverTasks(size_t count = SIZE_MAX) {
        while (count-- > 0 && !tasks.empty()) {
            auto task = std::move(tasks.front());
            tasks.erase(tasks.begin());
            task();
        }
    }
    void PumpMessages() override {
        calls.push_back("pump");
        if (onPump) {
            auto once = std::move(onPump);
            onPump = nullptr;
            once();
        }
    }
};
