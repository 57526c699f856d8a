#include "template_builder.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>

#include "event_log.h"
#include "text_box.h"

// Resources compiled into a static library are registered by hand.
static void RegisterResources() {
    Q_INIT_RESOURCE(vexmora);
}

namespace {

constexpr int IconSize = 32;

void EnsureResources() {
    static const bool registered = (RegisterResources(), true);
    (void)registered;
}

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

} // namespace

DialogButton::DialogButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {
    setAutoDefault(false);
    setDefault(false);
}

void DialogButton::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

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
                                       const TemplateResources& resources) {
    const QFont font = FixedFaceFont(dialogTemplate.fontFace, dialogTemplate.pointSize);
    dialog.setFont(font);
    dialog.setWindowTitle(QString::fromLatin1(dialogTemplate.caption));
    const DialogUnits units(font);
    dialog.setFixedSize(units.X(dialogTemplate.cx), units.Y(dialogTemplate.cy));

    QHash<int, QWidget*> byId;
    QList<QPair<QLabel*, int>> buddies;
    QButtonGroup* radioGroup = nullptr;
    for (const ControlTemplate& control : dialogTemplate.controls) {
        QWidget* widget = MakeControl(control, &dialog, resources);
        widget->setGeometry(units.Rect(control.x, control.y, control.cx, control.cy));
        if (control.kind == ControlKind::Icon)
            widget->resize(IconSize, IconSize);
        // This style's check marks are wider than the classic ones the template was laid out
        // for: a caption that would be cut off gets the room it needs.
        if (control.kind == ControlKind::CheckBox || control.kind == ControlKind::RadioButton)
            widget->resize(qMax(widget->width(), widget->sizeHint().width()), widget->height());
        if (control.kind == ControlKind::GroupBox)
            widget->lower();
        if (control.kind == ControlKind::RadioButton) {
            if (!radioGroup || (control.style & StyleGroup)) {
                radioGroup = new QButtonGroup(&dialog);
                radioGroup->setExclusive(true);
            }
            radioGroup->addButton(static_cast<QRadioButton*>(widget), control.id);
        }
        if (control.kind == ControlKind::Label && control.buddy != 0 &&
            !(control.style & StyleNoPrefix) && QByteArray(control.caption).contains('&'))
            buddies.append({static_cast<QLabel*>(widget), control.buddy});
        if (control.id != IdcStatic)
            byId.insert(control.id, widget);
    }
    for (const auto& [label, buddy] : buddies)
        label->setBuddy(byId.value(buddy));
    return byId;
}
