#include "vexmora_app.h"

#include <QSettings>

#include "template_builder.h"
#include "vexmora_dlg.h"

namespace vexmora {

CVexmoraApp::CVexmoraApp(int& argc, char** argv) : QApplication(argc, argv) {
    setOrganizationName(QStringLiteral("Vexmora"));
    setApplicationName(QStringLiteral("Vexmora"));
    setApplicationVersion(QStringLiteral(VEXMORA_VERSION));
    setDesktopFileName(QStringLiteral("vexmora"));
    setWindowIcon(ApplicationIcon());
}

bool CVexmoraApp::InitInstance() {
    CVexmoraDlg dialog;
    QSettings settings;
    dialog.RestoreSettings(settings);
    // Saved the moment the window closes, not when the command that may be running then ends.
    QObject::connect(&dialog, &QDialog::finished, &dialog, [&] {
        dialog.SaveSettings(settings);
        settings.sync();
    });
    dialog.exec();
    return false;
}

} // namespace vexmora
