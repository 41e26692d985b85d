// The export of the film list through the relay and the switch menu to the catalogue and browser programs.
#include "main_window_fixture.h"
#include "support/dialog_driver.h"
#include "support/file_bytes.h"
#include "support/pending_events.h"
#include "support/test_main.h"

#include "core/platform/named_mutex.h"
#include "ui/main/file_list_view.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMessageBox>
#include <QTest>

using vantrel::TfmGlownyST;
using vantrel::test::AllDialogsHandled;
using vantrel::test::DialogsSeen;
using vantrel::test::HandlePendingEvents;
using vantrel::test::ReadLines;
using vantrel::test::WhenDialogShows;

namespace {} // namespace

class TestExportSwitch : public QObject {
    Q_OBJECT

private slots:
    // Each test function may register the catalogue key, so it is removed after every one to keep
    // it from reaching the next.
    void cleanup() { RemoveCatalogueKey(); }

    void catalogueDiscoveryDecidesTheExport_data() {
        QTest::addColumn<bool>("key");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("installed");
        // A path of spaces counts as no catalogue. A real folder is expected verbatim in
        // options.CatalogueFolder.
        QTest::newRow("no key") << false << QString() << false;
        QTest::newRow("blank path") << true << QStringLiteral("   ") << false;
        QTest::newRow("a folder") << true << QStringLiteral("/opt/velmaro/") << true;
    }

    void catalogueDiscoveryDecidesTheExport() {
        QFETCH(bool, key);
        QFETCH(QString, path);
        QFETCH(bool, installed);
        // The key is written before the fixture, so the window's start finds it.
        if (key)
            RegisterCatalogue(path);
        MainWindowFixture f;
        TfmGlownyST& w = f.open();
        QCOMPARE(f.context->CatalogueInstalled, installed);
        if (installed)
            QCOMPARE(f.context->options.CatalogueFolder, path);
        DropFiles(w.lbAVI, {f.makeFile("a.avi")});
        // An enabled save button shows the drop has been taken in, and only then is the export
        // button's state checked.
        QTRY_VERIFY(w.cmdSave->isEnabled());
        QCOMPARE(w.cmdExport->isEnabled(), installed);
        // Called directly, as opening the submenu would, so cmdVelmaro's state is computed.
        w.TBSubmenuItem1Popup();
        QCOMPARE(w.cmdVelmaro->isEnabled(), installed);
    }

    void exportHandsTheFilmsToTheRelay() {
        QTemporaryDir catalogue;
        // The folder ends in a slash. The expected program path is that folder plus "Velmaro",
        // which is the temporary path + "/Velmaro".
        RegisterCatalogue(catalogue.path() + QLatin1Char('/'));
        MainWindowFixture f;
        const QString relay = f.executableFolder.filePath(QStringLiteral("Ferrolin"));
        // The relay is written into the executable folder before the window opens.
        WriteRecordingProgram(relay);
        TfmGlownyST& w = f.open();
        const QString first = f.makeFile(QStringLiteral("Mój film CD1.avi"));
        const QString second = f.makeFile(QStringLiteral("Mój film CD2.ifo"));
        DropFiles(w.lbAVI, {first, second, f.makeFile("napisy.txt")});
        // Each film is quoted and the names are separated by one space. The .ifo counts as a film;
        // the .txt is left out.
        QCOMPARE(w.ExportListText(), QStringLiteral("\"%1\" \"%2\"").arg(first, second));
        QTRY_VERIFY(w.cmdExport->isEnabled());
        w.cmdExport->trigger();
        // Names with spaces arrive intact: each is an argument of its own; subtitles are not exported.
        QTRY_COMPARE(ReadLines(relay + QStringLiteral(".args")),
                     (QStringList{QStringLiteral("velmaromutex"),
                                  catalogue.path() + QStringLiteral("/Velmaro"), first, second}));
    }

    void relayThatCannotStartIsReported() {
        QTemporaryDir catalogue;
        RegisterCatalogue(catalogue.path() + QLatin1Char('/'));
        MainWindowFixture f;
        QFile relay(f.executableFolder.filePath(QStringLiteral("Ferrolin")));
        QVERIFY(relay.open(QIODevice::WriteOnly));
        relay.write("not a program");
        relay.close();
        // A file that exists but cannot be executed makes the start fail, which must be reported.
        relay.setPermissions(QFile::ReadOwner | QFile::WriteOwner); // not executable
        TfmGlownyST& w = f.open();
        DropFiles(w.lbAVI, {f.makeFile("a.avi")});
        QTRY_VERIFY(w.cmdExport->isEnabled());
        // The box is expected while trigger runs, so AllDialogsHandled is checked right after it
        // without waiting.
        WhenDialogShows<QMessageBox>([](QMessageBox* box) {
            QCOMPARE(box->windowTitle(), QStringLiteral("Error"));
            QCOMPARE(box->text(), QStringLiteral("Bad to start Ferrolin"));
            QCOMPARE(box->icon(), QMessageBox::Critical);
            box->accept();
        });
        w.cmdExport->trigger();
        QVERIFY(AllDialogsHandled());
    }

    void missingRelayIsSilent() {
        QTemporaryDir catalogue;
        RegisterCatalogue(catalogue.path() + QLatin1Char('/'));
        MainWindowFixture f;
        TfmGlownyST& w = f.open();
        DropFiles(w.lbAVI, {f.makeFile("a.avi")});
        QTRY_VERIFY(w.cmdExport->isEnabled());
        // No relay file exists here. The dialog count must be the same after the pending events
        // have run.
        const int seen = DialogsSeen();
        w.cmdExport->trigger();
        QVERIFY(HandlePendingEvents());
        QCOMPARE(DialogsSeen(), seen);
    }

    void switchMenuFollowsTheCatalogueAndTheBrowser() {
        QTemporaryDir catalogue;
        const QString folder = catalogue.path() + QLatin1Char('/');
        RegisterCatalogue(folder);
        MainWindowFixture f;
        TfmGlownyST& w = f.open();

        // The menu's entries are computed each time it opens.
        const auto entries = [&] {
            // If the menu never shows, (false, false) makes every comparison below fail.
            w.pmSwitch->popup(w.mapToGlobal(QPoint(w.width() - 30, 40)));
            if (!QTest::qWaitFor([&] { return w.pmSwitch->isVisible(); }))
                return qMakePair(false, false); // no state the menu can show
            const QPair<bool, bool> state{w.cmdVelmaro->isEnabled(), w.cmdWWWExplorer->isEnabled()};
            w.pmSwitch->hide();
            return state;
        };
        // The catalogue entry is enabled even though no Velmaro program exists in the folder yet.
        QCOMPARE(entries(), qMakePair(true, false)); // no browser in the catalogue folder

        WriteRecordingProgram(folder + QStringLiteral("DravikWWWExplorer"));
        WriteRecordingProgram(folder + QStringLiteral("Velmaro"));
        QCOMPARE(entries(), qMakePair(true, true));
        {
            // Holding the named mutex makes the catalogue look running. Leaving the scope releases
            // it, and the entry is enabled again.
            vantrel::NamedMutex running(QStringLiteral("velmaromutex"));
            QCOMPARE(entries(), qMakePair(false, true)); // a running catalogue is not started again
        }
        QCOMPARE(entries(), qMakePair(true, true));

        // Each trigger starts the recording script, and its `.args` file appearing proves the
        // program ran.
        w.cmdWWWExplorer->trigger();
        QTRY_VERIFY(QFile::exists(folder + QStringLiteral("DravikWWWExplorer.args")));
        w.cmdVelmaro->trigger();
        QTRY_VERIFY(QFile::exists(folder + QStringLiteral("Velmaro.args")));
    }
};

VANTREL_TEST_CLASS(TestExportSwitch)

#include "test_export_switch.moc"
