#include "apps/ferrolin/ferrolin_window.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    application.setOrganizationName(QStringLiteral("Tervane"));
    application.setApplicationName(QStringLiteral("Ferrolin"));
    application.setApplicationDisplayName(QStringLiteral("Ferrolin"));

    vantrel::relay::TfmFerrolin window(QApplication::arguments().mid(1));
    window.show();
    QApplication::exec();
    return 0; // the outcome is shown to the user, never returned
}
