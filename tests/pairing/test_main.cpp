#include <QCoreApplication>
#include <QStandardPaths>

int RunPairingListsTests(int argc, char** argv);
int RunRenamingTests(int argc, char** argv);
int RunCliRenameTests(int argc, char** argv);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    int status = 0;
    status |= RunPairingListsTests(argc, argv);
    status |= RunRenamingTests(argc, argv);
    status |= RunCliRenameTests(argc, argv);
    return status;
}
