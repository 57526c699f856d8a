// Builds a dialog's controls from its template: each control with its kind, caption, place and
// styles, created in template order so that Qt's tab order is the template's.
#pragma once

#include <QDialog>
#include <QFont>
#include <QHash>
#include <QIcon>
#include <QPushButton>

#include "dialog_template.h"
#include "dialog_units.h"
#include "window_host.h"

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

// Sizes `dialog` to the template, gives it the template's caption and font, creates every
// control and returns the ones with an identifier.
QHash<int, QWidget*> BuildFromTemplate(QDialog& dialog, const DialogTemplate& dialogTemplate,
                                       const TemplateResources& resources);

// The application icon (16 and 32 pixels) and the event-log row icon.
QIcon ApplicationIcon();
QIcon EventRowIcon();
