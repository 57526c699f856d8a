#include "event_log.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QHelpEvent>
#include <QStyledItemDelegate>
#include <QToolTip>

namespace {

constexpr int TimeColumnWidth = 90;
constexpr int EventColumnWidth = 700;

// Shows a cell's whole text as a tip, but only when its column cuts it off.
class CutOffTipDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override {
        if (event->type() != QEvent::ToolTip)
            return QStyledItemDelegate::helpEvent(event, view, option, index);
        QStyleOptionViewItem cell = option;
        initStyleOption(&cell, index);
        const QWidget* widget = view;
        const QRect textRect =
            widget->style()->subElementRect(QStyle::SE_ItemViewItemText, &cell, widget);
        const int margin =
            widget->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, &cell, widget) + 1;
        if (cell.fontMetrics.horizontalAdvance(cell.text) + 2 * margin > textRect.width())
            QToolTip::showText(event->globalPos(), cell.text, view);
        else
            QToolTip::hideText();
        return true;
    }
};

} // namespace

EventLog::EventLog(const QIcon& rowIcon, QWidget* parent)
    : QTableWidget(0, 2, parent), m_rowIcon(rowIcon) {
    setHorizontalHeaderLabels({QStringLiteral("Time"), QStringLiteral("Event")});
    QHeaderView* header = horizontalHeader();
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setStretchLastSection(false);
    header->setHighlightSections(false);
    header->setSectionsClickable(false);
    header->resizeSection(0, TimeColumnWidth);
    header->resizeSection(1, EventColumnWidth);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(qMax(fontMetrics().height() + 4, 18));
    setShowGrid(true);
    setWordWrap(false);
    setTextElideMode(Qt::ElideRight);
    setIconSize(QSize(16, 16));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSortingEnabled(false);
    setItemDelegate(new CutOffTipDelegate(this));
}

void EventLog::Append(const QString& time, const QString& text) {
    const int row = rowCount();
    insertRow(row);
    auto* timeItem = new QTableWidgetItem(m_rowIcon, time);
    auto* eventItem = new QTableWidgetItem(text);
    const Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    timeItem->setFlags(flags);
    eventItem->setFlags(flags);
    setItem(row, 0, timeItem);
    setItem(row, 1, eventItem);
    scrollToItem(timeItem, QAbstractItemView::EnsureVisible);
}
