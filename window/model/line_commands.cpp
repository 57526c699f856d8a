// Going to a line of a box: Go to Line (Ctrl+L) and a double click on an event that names a
// place in a box.

#include "event_texts.h"
#include "source_lines.h"
#include "window_model.h"

namespace vexmora {

namespace {

constexpr const char* GoToLineCaption = "Go to Line";
constexpr const char* GoToLineLabel = "Line (1 to %d), or LINE:COLUMN:";
constexpr const char* NotALine = "Not a line from 1 to %d: %s";

// A decimal number from 1 up, alone in `text`.
bool ParsePositive(std::string_view text, int& value) {
    text = TrimSource(text);
    if (text.empty() || text.size() > 9)
        return false;
    value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    return value > 0;
}

// "LINE" or "LINE:COLUMN"; the column is 1 when not given.
bool ParseLinePlace(std::string_view text, int& line, int& column) {
    const size_t colon = text.find(':');
    column = 1;
    return ParsePositive(text.substr(0, colon), line) &&
           (colon == std::string_view::npos || ParsePositive(text.substr(colon + 1), column));
}

} // namespace

void WindowModel::OnGoToLine() {
    const int focus = m_host.GetFocusControl();
    GoToLine(focus == IdcOpcode ? IdcOpcode : IdcDisassemble);
}

void WindowModel::GoToLine(int box) {
    const int lines = m_host.GetLineCount(box);
    const WindowHost::TextPlace caret = m_host.GetCaret(box);
    const std::optional<std::string> answer = m_host.AskText(
        GoToLineCaption, Printed(GoToLineLabel, lines), std::to_string(caret.line + 1));
    if (!answer)
        return;
    int line = 0;
    int column = 0;
    if (!ParseLinePlace(*answer, line, column) || line > lines) {
        m_host.ShowMessage(Printed(NotALine, lines, std::string(TrimSource(*answer)).c_str()),
                           GoToLineCaption);
        return;
    }
    m_host.SetCaret(box, {line - 1, column - 1});
}

void WindowModel::OnEventDoubleClicked(std::string_view text) {
    // The box may have changed since the event: the host takes the place as near as it can.
    if (const std::optional<EventPlace> place = PlaceOfEvent(text))
        m_host.SetCaret(place->box, {place->line - 1, place->column - 1});
}

} // namespace vexmora
