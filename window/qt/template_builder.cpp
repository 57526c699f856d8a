/*
 * Turns a dialog template into Qt widgets. BuildFromTemplate measures the template's units through
 * DialogUnits and creates each control with MakeControl in template order. It then widens check
 * boxes, radio buttons and push buttons whose captions need more room, puts radio buttons into
 * exclusive groups, links labels to their buddies, and returns the widgets by identifier. When
 * some identifiers are named as growing, a TemplateLayout takes over every direct child and
 * spreads size changes over them. Icons come from compiled-in resources, which EnsureResources
 * registers before the first lookup.
 */
#include "template_builder.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <algorithm>

#include "event_log.h"
#include "text_box.h"

// Resources compiled into a static library are registered by hand, from the global namespace
// the registration function lives in.
static void RegisterResources() {
    // Q_INIT_RESOURCE has to be expanded outside any namespace, hence this wrapper at global
    // scope.
    Q_INIT_RESOURCE(vexmora);
}

namespace vexmora {

namespace {

constexpr int IconSize = 32;

void EnsureResources() {
    // A function-local static is initialized only once, even with several threads, so the
    // resources are registered on the first call only.
    static const bool registered = (RegisterResources(), true);
    (void)registered;
}

// The multi-line style gives a TextBox with no wrapping and both scroll bars always shown; any
// other edit is a single-line QLineEdit. The number style there admits only digits, including an
// empty line and no sign.
QWidget* MakeEdit(const ControlTemplate& control, QWidget* parent,
                  const TemplateResources& resources) {
    if (control.style & StyleMultiline) {
        auto* box = new TextBox(parent);
        box->setFont(resources.editFont);
        box->setLineWrapMode(QPlainTextEdit::NoWrap);
        box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        // In a dialog, Tab moves on to the next control.
        box->setTabChangesFocus(true);
        return box;
    }
    auto* line = new QLineEdit(parent);
    if (control.style & StyleNumber)
        line->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), line));
    if (control.style & StyleRight)
        line->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return line;
}

QWidget* MakeControl(const ControlTemplate& control, QWidget* parent,
                     const TemplateResources& resources) {
    // Captions are read as Latin-1. A kind not listed in the switch leaves it and gives nullptr.
    const QString caption = QString::fromLatin1(control.caption);
    switch (control.kind) {
    case ControlKind::Edit:
        return MakeEdit(control, parent, resources);
    case ControlKind::Label: {
        auto* label = new QLabel(caption, parent);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        return label;
    }
    case ControlKind::PushButton: {
        // A plain push button is never the default. The default kind is a QPushButton made
        // default, so Enter anywhere in the dialog presses it.
        auto* button = new DialogButton(caption, parent);
        return button;
    }
    case ControlKind::DefaultPushButton: {
        auto* button = new QPushButton(caption, parent);
        button->setAutoDefault(true);
        button->setDefault(true);
        return button;
    }
    case ControlKind::CheckBox:
        return new QCheckBox(caption, parent);
    case ControlKind::RadioButton: {
        auto* radio = new QRadioButton(caption, parent);
        // Radio buttons take the focus when clicked but have no tab stop.
        radio->setFocusPolicy(Qt::ClickFocus);
        return radio;
    }
    case ControlKind::GroupBox: {
        auto* group = new QGroupBox(caption, parent);
        group->setFocusPolicy(Qt::NoFocus);
        // Only a frame: clicks go to the controls it surrounds, which lie above it.
        group->setAttribute(Qt::WA_TransparentForMouseEvents);
        return group;
    }
    case ControlKind::ListView:
        // The list-view kind becomes an EventLog that shows the row icon on its rows.
        return new EventLog(resources.rowIcon, parent);
    case ControlKind::Icon: {
        auto* icon = new QLabel(parent);
        icon->setPixmap(resources.windowIcon.pixmap(IconSize, IconSize));
        icon->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        return icon;
    }
    }
    return nullptr;
}

// The width that shows a button's caption with the style's margins and frame around it.
int CaptionWidth(const QPushButton& button) {
    // TextShowMnemonic measures the caption without its access-key ampersand. For example, text 60
    // px wide with a 6 px margin and a 2 px frame gives 60 + 6 + 4 = 70.
    const QStyle* style = button.style();
    const int text = button.fontMetrics().size(Qt::TextShowMnemonic, button.text()).width();
    return text + style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, &button) +
           2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &button);
}

} // namespace

// Not auto-default either, so taking the focus does not make it the default button.
DialogButton::DialogButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {
    setAutoDefault(false);
    setDefault(false);
}

// Only Return or Enter with no modifier clicks the button; the keypad's Enter carries
// KeypadModifier, which is masked off. Any other key goes to the base class.
void DialogButton::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

// No margins, so the template's rectangles map directly onto the dialog.
TemplateLayout::TemplateLayout(QWidget* dialog, QSize templateSize)
    : QLayout(dialog), m_templateSize(templateSize) {
    setContentsMargins(0, 0, 0, 0);
}

// The layout owns the QLayoutItems made by AddControl and addItem. Deleting a QWidgetItem does not
// delete its widget, which stays a child of the dialog.
TemplateLayout::~TemplateLayout() {
    for (const Control& control : m_controls)
        delete control.item;
}

void TemplateLayout::AddControl(QWidget* control, bool grows) {
    // The control's present geometry is taken as its template rectangle, so the widget must
    // already sit at its template place. invalidate asks for a new setGeometry.
    m_controls.push_back({new QWidgetItem(control), control->geometry(), grows});
    invalidate();
}

void TemplateLayout::addItem(QLayoutItem* item) {
    // Items added this way never grow, and they keep the geometry they have when added.
    m_controls.push_back({item, item->geometry(), false});
}

QLayoutItem* TemplateLayout::itemAt(int index) const {
    return index >= 0 && index < count() ? m_controls[static_cast<size_t>(index)].item : nullptr;
}

// The caller then owns the item it takes.
QLayoutItem* TemplateLayout::takeAt(int index) {
    if (index < 0 || index >= count())
        return nullptr;
    QLayoutItem* item = m_controls[static_cast<size_t>(index)].item;
    m_controls.erase(m_controls.begin() + index);
    return item;
}

int TemplateLayout::count() const {
    return static_cast<int>(m_controls.size());
}

// The dialog may shrink by (1 − SmallestShare) of the growing controls' total template height; its
// width never goes below the template's. For example, a template 300 high with growing controls of
// 100 and 50 gives 150 × 0.6 = 90, so a minimum height of 210.
QSize TemplateLayout::minimumSize() const {
    int growing = 0;
    for (const Control& control : m_controls)
        if (control.grows)
            growing += control.rect.height();
    const int spare = static_cast<int>(growing * (1 - SmallestShare));
    return QSize(m_templateSize.width(), m_templateSize.height() - spare);
}

void TemplateLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    // dx and dy are negative when the dialog is smaller than the template, down to minimumSize.
    const int dx = rect.width() - m_templateSize.width();
    const int dy = rect.height() - m_templateSize.height();
    // The growing controls from top to bottom, each with its share of dy; the shares are
    // rounded so that together they make dy exactly.
    std::vector<const Control*> growing;
    int total = 0;
    for (const Control& control : m_controls)
        if (control.grows) {
            growing.push_back(&control);
            total += control.rect.height();
        }
    std::sort(growing.begin(), growing.end(),
              [](const Control* a, const Control* b) { return a->rect.top() < b->rect.top(); });
    // Each share is the difference of two cumulative, truncated proportions, so the shares add up
    // to exactly dy. For example, heights 100 and 50 with dy 31: 100 × 31 / 150 = 20, then 150 ×
    // 31 / 150 = 31, giving 20 and 11. long long keeps the products from overflowing.
    std::vector<int> grown(growing.size(), 0);
    long long above = 0;
    for (size_t i = 0; i < growing.size(); ++i) {
        const long long before = total ? above * dy / total : 0;
        above += growing[i]->rect.height();
        grown[i] = static_cast<int>((total ? above * dy / total : 0) - before);
    }
    // Each control moves down by what every growing control lying wholly above it grew. Growing
    // controls also take the whole of dx in width. No control moves across.
    for (const Control& control : m_controls) {
        QRect placed = control.rect;
        for (size_t i = 0; i < growing.size(); ++i)
            if (growing[i]->rect.bottom() < control.rect.top())
                placed.translate(0, grown[i]);
        if (control.grows) {
            // The control's place in the sorted list, which is where its share lies in grown.
            const size_t own = static_cast<size_t>(
                std::find(growing.begin(), growing.end(), &control) - growing.begin());
            placed.setWidth(placed.width() + dx);
            placed.setHeight(placed.height() + grown[own]);
        }
        // The template's rectangles are relative to the dialog, so the layout's own origin is
        // added.
        placed.translate(rect.topLeft());
        if (QWidget* widget = control.item->widget())
            widget->setGeometry(placed);
        else
            control.item->setGeometry(placed);
    }
}

// EnsureResources must run first, or the ":/" paths are not found.
QIcon ApplicationIcon() {
    EnsureResources();
    QIcon icon;
    icon.addFile(QStringLiteral(":/icons/vexmora-16.png"), QSize(16, 16));
    icon.addFile(QStringLiteral(":/icons/vexmora-32.png"), QSize(32, 32));
    return icon;
}

QIcon EventRowIcon() {
    EnsureResources();
    return QIcon(QStringLiteral(":/icons/event-16.png"));
}

QHash<int, QWidget*> BuildFromTemplate(QDialog& dialog, const DialogTemplate& dialogTemplate,
                                       const TemplateResources& resources,
                                       std::span<const int> growing) {
    // The font is set first, because DialogUnits measures the template's units from it.
    const QFont font = FixedFaceFont(dialogTemplate.fontFace, dialogTemplate.pointSize);
    dialog.setFont(font);
    dialog.setWindowTitle(QString::fromLatin1(dialogTemplate.caption));
    const DialogUnits units(font);
    const QSize size(units.X(dialogTemplate.cx), units.Y(dialogTemplate.cy));
    // With no growing controls the dialog stays at the template's size. Otherwise it starts at
    // that size and can be resized.
    if (growing.empty())
        dialog.setFixedSize(size);
    else
        dialog.resize(size);

    QHash<int, QWidget*> byId;
    QList<QPair<QLabel*, int>> buddies;
    QButtonGroup* radioGroup = nullptr;
    for (const ControlTemplate& control : dialogTemplate.controls) {
        QWidget* widget = MakeControl(control, &dialog, resources);
        widget->setGeometry(units.Rect(control.x, control.y, control.cx, control.cy));
        // The icon control is always 32 by 32, whatever size the template gives it.
        if (control.kind == ControlKind::Icon)
            widget->resize(IconSize, IconSize);
        // This style's check marks are wider than the classic ones the template was laid out
        // for: a caption that would be cut off gets the room it needs.
        if (control.kind == ControlKind::CheckBox || control.kind == ControlKind::RadioButton)
            widget->resize(qMax(widget->width(), widget->sizeHint().width()), widget->height());
        // So are push buttons, by what their caption needs alone: the style's own hint adds a
        // minimum width that the template's buttons never had.
        if (control.kind == ControlKind::PushButton ||
            control.kind == ControlKind::DefaultPushButton)
            widget->resize(qMax(widget->width(), CaptionWidth(*static_cast<QPushButton*>(widget))),
                           widget->height());
        // The group box goes beneath every control created before it, so it stays behind the
        // controls it frames.
        if (control.kind == ControlKind::GroupBox)
            widget->lower();
        if (control.kind == ControlKind::RadioButton) {
            // A new exclusive group starts at the first radio button and at each one with
            // StyleGroup. Later radio buttons join the latest group even when other controls lie
            // between them. Each button's id is its control id.
            if (!radioGroup || (control.style & StyleGroup)) {
                radioGroup = new QButtonGroup(&dialog);
                radioGroup->setExclusive(true);
            }
            radioGroup->addButton(static_cast<QRadioButton*>(widget), control.id);
        }
        // A label gets a buddy only if it has an access-key ampersand that is not turned off.
        // Buddies are linked after the loop, because the buddy may come later in the template.
        if (control.kind == ControlKind::Label && control.buddy != 0 &&
            !(control.style & StyleNoPrefix) && QByteArray(control.caption).contains('&'))
            buddies.append({static_cast<QLabel*>(widget), control.buddy});
        // Controls with IdcStatic are left out. When two controls share an id, insert keeps the
        // later one.
        if (control.id != IdcStatic)
            byId.insert(control.id, widget);
    }
    for (const auto& [label, buddy] : buddies)
        label->setBuddy(byId.value(buddy));
    if (!growing.empty()) {
        // The layout installs itself on the dialog. Every direct child, group boxes and static
        // controls included, is added with its template geometry; byId.key gives IdcStatic for
        // widgets without an id, and those never grow.
        auto* layout = new TemplateLayout(&dialog, size);
        for (QWidget* child : dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            const int id = byId.key(child, IdcStatic);
            layout->AddControl(child, id != IdcStatic && std::find(growing.begin(), growing.end(),
                                                                   id) != growing.end());
        }
    }
    return byId;
}

} // namespace vexmora
