// The event log: a two-column list, "Time" and "Event", with grid lines, a tip for a text cut
// off by its column and one icon on every row. Rows are only appended.
#pragma once

#include <QIcon>
#include <QTableWidget>

namespace vexmora {

class EventLog : public QTableWidget {
public:
    EventLog(const QIcon& rowIcon, QWidget* parent);

    // Appends a row; it is scrolled into full view by ShowNewest, at the latest when the event
    // loop next runs.
    void Append(const QString& time, const QString& text);
    // Scrolls the newest row into full view, if rows came since the last time.
    void ShowNewest();

private:
    QIcon m_rowIcon;
    bool m_newestPending = false;
};

} // namespace vexmora
