// The application: starts the toolkit, shows the main window modally and ends when it closes.
#pragma once

#include <QApplication>

namespace vexmora {

class CVexmoraApp : public QApplication {
public:
    CVexmoraApp(int& argc, char** argv);

    // Runs the main window to its end. Returns false: there is nothing left to run after it.
    bool InitInstance();
};

} // namespace vexmora
