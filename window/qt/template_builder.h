// Builds a dialog's controls from its template: each control with its kind, caption, place and
// styles, created in template order so that Qt's tab order is the template's.
#pragma once

#include <QDialog>
#include <QFont>
#include <QHash>
#include <QIcon>
#include <QLayout>
#include <QPushButton>
#include <span>
#include <vector>

#include "dialog_template.h"
#include "dialog_units.h"
#include "window_host.h"

namespace vexmora {

// A push button that Enter presses while it has the focus, without ever being the dialog's
// default button: Enter elsewhere in the window does nothing.
class DialogButton : public QPushButton {
public:
    DialogButton(const QString& text, QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

struct TemplateResources {
    QFont editFont;   // for multi-line edit boxes
    QIcon windowIcon; // for the icon control
    QIcon rowIcon;    // for the list view
};

// Keeps a dialog's controls where the template puts them at the template's size. At another
// size the growing controls take up the difference: each grows across by all of the width
// gained, and down by a share of the height gained in proportion to its template height; a
// control lying below a growing one moves down by what that one grew. The others keep their
// size. The dialog may shrink until the growing controls keep a part of their template height.
class TemplateLayout : public QLayout {
public:
    TemplateLayout(QWidget* dialog, QSize templateSize);
    ~TemplateLayout() override;

    void AddControl(QWidget* control, bool grows);

    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override;
    QSize sizeHint() const override { return m_templateSize; }
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

    // The part of its template height a growing control keeps at the smallest size.
    static constexpr double SmallestShare = 0.4;

private:
    struct Control {
        QLayoutItem* item;
        QRect rect; // at the template's size
        bool grows;
    };
    std::vector<Control> m_controls;
    QSize m_templateSize;
};

// Sizes `dialog` to the template, gives it the template's caption and font, creates every
// control and returns the ones with an identifier. Without growing controls the dialog keeps
// the template's size; with them it is resizable and starts at the template's size.
QHash<int, QWidget*> BuildFromTemplate(QDialog& dialog, const DialogTemplate& dialogTemplate,
                                       const TemplateResources& resources,
                                       std::span<const int> growing = {});

// The application icon (16 and 32 pixels) and the event-log row icon.
QIcon ApplicationIcon();
QIcon EventRowIcon();

} // namespace vexmora
