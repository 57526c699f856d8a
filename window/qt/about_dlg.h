// The About box (template 100): the icon, the version, an author line and the credits. A new
// one is made for each showing.
#pragma once

#include <QDialog>

namespace vexmora {

class CAboutDlg : public QDialog {
public:
    explicit CAboutDlg(QWidget* parent = nullptr);
};

} // namespace vexmora
