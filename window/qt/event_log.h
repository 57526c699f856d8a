// The event log: a two-column list, "Time" and "Event", with grid lines, a tip for a text cut
// off by its column and one icon on every row. Rows are only appended.
#pragma once

#include <QIcon>
#include <QTableWidget>

class EventLog : public QTableWidget {
public:
    EventLog(const QIcon& rowIcon, QWidget* parent);

    // Appends a row and scrolls it into full view.
    void Append(const QString& time, const QString& text);

private:
    QIcon m_rowIcon;
};
