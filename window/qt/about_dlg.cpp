/*
 * Builds the About box from its dialog template, with the widget's font and the application icon,
 * and closes it as accepted when the OK control is clicked.
 */
#include "about_dlg.h"

#include <QAbstractButton>

#include "template_builder.h"

namespace vexmora {

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
    // A title bar with system menu and close button; no minimize or maximize hints.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    const TemplateResources resources{font(), ApplicationIcon(), QIcon()};
    const QHash<int, QWidget*> controls = BuildFromTemplate(*this, AboutDialogTemplate, resources);
    connect(static_cast<QAbstractButton*>(controls.value(IdcOk)), &QAbstractButton::clicked, this,
            &QDialog::accept);
}

} // namespace vexmora
