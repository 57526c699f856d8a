#include "event_log.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolTip>

namespace vexmora {

namespace {

constexpr int TimeColumnWidth = 90;
constexpr int EventColumnWidth = 700;

// Draws a cell with narrow margins, so that the time fits its 90 pixels beside the row icon,
// and shows a cell's whole text as a tip, but only when its column cuts it off.
class EventCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem cell = option;
        initStyleOption(&cell, index);
        // A line feed that ends an event stays in its text but would push the line out of the
        // row's middle: the row shows the text without it.
        QString text = cell.text;
        // (The delegate's display text has it as a line separator.)
        while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QChar::LineSeparator))
            text.chop(1);
        const QIcon icon = cell.icon;
        const QRect textRect = TextRect(cell);
        // The style draws the background, selection and focus; text and icon are placed here.
        cell.text.clear();
        cell.icon = QIcon();
        cell.features &= ~(QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasDecoration);
        const QWidget* widget = cell.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);

        const bool selected = cell.state & QStyle::State_Selected;
        if (!icon.isNull()) {
            const QSize size = cell.decorationSize;
            const QRect iconRect(cell.rect.left() + Gap,
                                 cell.rect.top() + (cell.rect.height() - size.height()) / 2,
                                 size.width(), size.height());
            icon.paint(painter, iconRect, Qt::AlignCenter,
                       selected ? QIcon::Selected : QIcon::Normal);
        }
        const QPalette::ColorGroup group =
            !(cell.state & QStyle::State_Enabled) ? QPalette::Disabled
            : (cell.state & QStyle::State_Active) ? QPalette::Active
                                                  : QPalette::Inactive;
        painter->save();
        painter->setFont(cell.font);
        painter->setPen(
            cell.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
        painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          cell.fontMetrics.elidedText(text, Qt::ElideRight, textRect.width()));
        painter->restore();
    }

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override {
        if (event->type() != QEvent::ToolTip)
            return QStyledItemDelegate::helpEvent(event, view, option, index);
        QStyleOptionViewItem cell = option;
        initStyleOption(&cell, index);
        if (cell.fontMetrics.horizontalAdvance(cell.text) > TextRect(cell).width())
            QToolTip::showText(event->globalPos(), cell.text, view);
        else
            QToolTip::hideText();
        return true;
    }

private:
    static constexpr int Gap = 2;

    static QRect TextRect(const QStyleOptionViewItem& cell) {
        QRect rect = cell.rect.adjusted(Gap, 0, -Gap, 0);
        if (!cell.icon.isNull())
            rect.setLeft(rect.left() + cell.decorationSize.width() + Gap);
        return rect;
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
    setItemDelegate(new EventCellDelegate(this));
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
    // Rows of a run come faster than the list can lay itself out for each: it scrolls once,
    // before the run is next seen.
    if (!m_newestPending) {
        m_newestPending = true;
        QMetaObject::invokeMethod(this, &EventLog::ShowNewest, Qt::QueuedConnection);
    }
}

void EventLog::ShowNewest() {
    if (!m_newestPending)
        return;
    m_newestPending = false;
    // The scroll range follows new rows only when the view next lays itself out; scrolling
    // before that stops one row short.
    updateGeometries();
    scrollToItem(item(rowCount() - 1, 0), QAbstractItemView::EnsureVisible);
}

} // namespace vexmora
