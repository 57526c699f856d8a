#include "vexmora_app.h"

#include <QSettings>

#include "template_builder.h"
#include "vexmora_dlg.h"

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
    dialog.RestorePlacement(settings);
    dialog.RestoreMenuChoices(settings);
    dialog.exec();
    dialog.SavePlacement(settings);
    dialog.SaveMenuChoices(settings);
    return false;
}
