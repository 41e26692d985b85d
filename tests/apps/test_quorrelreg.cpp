#include "apps_helpers.h"

#include "apps/quorrelreg/class_library.h"
#include "apps/quorrelreg/quorrel_dialog.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using vantrel::quorrel::LibraryPathOfClass;
using vantrel::quorrel::TdlgGlowny;

namespace {

const QString kClassId = QLatin1String(vantrel::quorrel::kQuorrelClassId);
const QString kLibrary = QLatin1String(vantrel::quorrel::kQuorrelLibraryFile);

// Clicks a button and returns what the message box said ("title|text").
QString clickAndRead(QPushButton* button) {
    apps_test::MessageBoxCatcher catcher;
    button->click(); // the box is modal; the catcher answers it
    if (catcher.seen().size() != 1)
        return QStringLiteral("<%1 boxes>").arg(catcher.seen().size());
    return catcher.seen().at(0).title + QLatin1Char('|') + catcher.seen().at(0).text;
}

void clearRegistration() {
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Tervane"));
    store.remove(QStringLiteral("Classes"));
}

const QString kRegOk = QStringLiteral("Register Library|Register Library Quorrel.dll: Ok");
const QString kRegBad = QStringLiteral("Register Library|Register Library Quorrel.dll: Bad");
const QString kUnRegOk = QStringLiteral("UnRegister Library|UnRegister Library Quorrel.dll: Ok");
const QString kUnRegBad = QStringLiteral("UnRegister Library|UnRegister Library Quorrel.dll: Bad");

} // namespace

class QuorrelRegTest : public QObject {
    Q_OBJECT

private slots:
    void init() { clearRegistration(); }

    void dialogLook() {
        TdlgGlowny dialog(QString{});
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Quorrel"));
        QCOMPARE(dialog.cmdReg()->text(), QStringLiteral("Install Library"));
        QCOMPARE(dialog.cmdUnReg()->text(), QStringLiteral("Uninstall Library"));
        QCOMPARE(dialog.minimumSize(), dialog.maximumSize()); // fixed border
        QVERIFY(dialog.width() >= 216 && dialog.height() >= 67);
        const auto* info = dialog.findChild<QLabel*>();
        QVERIFY(info);
        QCOMPARE(info->text(),
                 QStringLiteral("Program służy do zarejstrowania lub\nwyrejstrowania biblioteki "
                                "Quorrel.DLL"));
    }

    void installThenUninstall() {
        QTemporaryDir folder;
        const QString lib = folder.filePath(kLibrary);
        QVERIFY(QFile::copy(QStringLiteral(FAKE_QUORREL), lib));
        TdlgGlowny dialog(folder.path());

        QCOMPARE(clickAndRead(dialog.cmdReg()), kRegOk);
        QCOMPARE(LibraryPathOfClass(kClassId), QFileInfo(lib).canonicalFilePath());

        QCOMPARE(clickAndRead(dialog.cmdUnReg()), kUnRegOk);
        QCOMPARE(LibraryPathOfClass(kClassId), QString());
    }

    void installFailures_data() {
        QTest::addColumn<QString>("libraryFile"); // copied into the installer's folder as the library
        QTest::newRow("no library beside the installer") << QString();
        QTest::newRow("library without registration export") << QStringLiteral(FAKE_QUORREL_NOEXPORTS);
        QTest::newRow("file that is no library") << QStringLiteral("junk");
    }
    void installFailures() {
        QFETCH(QString, libraryFile);
        QTemporaryDir folder;
        if (libraryFile == QLatin1String("junk")) {
            QFile junk(folder.filePath(kLibrary));
            QVERIFY(junk.open(QIODevice::WriteOnly));
            junk.write("junk");
        } else if (!libraryFile.isEmpty()) {
            QVERIFY(QFile::copy(libraryFile, folder.filePath(kLibrary)));
        }
        TdlgGlowny dialog(folder.path());
        QCOMPARE(clickAndRead(dialog.cmdReg()), kRegBad);
        QCOMPARE(LibraryPathOfClass(kClassId), QString());
    }

    void uninstallWithoutRegistrationIsBad() {
        QTemporaryDir folder;
        QVERIFY(QFile::copy(QStringLiteral(FAKE_QUORREL), folder.filePath(kLibrary)));
        TdlgGlowny dialog(folder.path());
        QCOMPARE(clickAndRead(dialog.cmdUnReg()), kUnRegBad);
    }

    void uninstallUsesRegisteredPlace() {
        // Registered from one folder, uninstalled by an installer standing elsewhere.
        QTemporaryDir registered;
        QTemporaryDir elsewhere;
        QVERIFY(QFile::copy(QStringLiteral(FAKE_QUORREL), registered.filePath(kLibrary)));
        TdlgGlowny first(registered.path());
        QCOMPARE(clickAndRead(first.cmdReg()), kRegOk);
        TdlgGlowny second(elsewhere.path());
        QCOMPARE(clickAndRead(second.cmdUnReg()), kUnRegOk);
        QCOMPARE(LibraryPathOfClass(kClassId), QString());
    }

    void uninstallAfterLibraryMovedIsBad() {
        QTemporaryDir registered;
        QTemporaryDir moved;
        QVERIFY(QFile::copy(QStringLiteral(FAKE_QUORREL), registered.filePath(kLibrary)));
        TdlgGlowny dialog(registered.path());
        QCOMPARE(clickAndRead(dialog.cmdReg()), kRegOk);
        QVERIFY(QFile::rename(registered.filePath(kLibrary), moved.filePath(kLibrary)));
        QCOMPARE(clickAndRead(dialog.cmdUnReg()), kUnRegBad);
        QVERIFY(!LibraryPathOfClass(kClassId).isEmpty()); // the registration stays as it was
    }

    void programStaysUpUntilKilled() {
        QProcess installer;
        installer.start(QStringLiteral(VANTREL_BIN_DIR "/QuorrelReg"), {});
        QVERIFY(installer.waitForStarted(10000));
        QVERIFY(!installer.waitForFinished(1500)); // a dialog waits for its user
        installer.kill();
        QVERIFY(installer.waitForFinished(10000));
    }
};

std::unique_ptr<QObject> makeQuorrelRegTest() {
    return std::make_unique<QuorrelRegTest>();
}

#include "test_quorrelreg.moc"
