#include "apps/quorrelreg/quorrel_dialog.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    application.setOrganizationName(QStringLiteral("Tervane"));
    application.setApplicationName(QStringLiteral("QuorrelReg"));
    application.setApplicationDisplayName(QStringLiteral("Quorrel Reg-UnReg"));

    vantrel::quorrel::TdlgGlowny dialog(QApplication::applicationDirPath());
    dialog.show();
    return QApplication::exec();
}
