#include "vexmora_app.h"

#include "template_builder.h"
#include "vexmora_dlg.h"

CVexmoraApp::CVexmoraApp(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("Vexmora"));
    setApplicationVersion(QStringLiteral(VEXMORA_VERSION));
    setDesktopFileName(QStringLiteral("vexmora"));
    setWindowIcon(ApplicationIcon());
}

bool CVexmoraApp::InitInstance() {
    CVexmoraDlg dialog;
    dialog.exec();
    return false;
}
