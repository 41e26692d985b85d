// The subtitle-download plug-in: the menu without it and with it, what the program hands over and what
// it keeps of the answer.
#include "main_window_fixture.h"
#include "support/file_bytes.h"
#include "support/test_main.h"

#include "ui/main/subtitle_plugin.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QTest>

using vantrel::SubtitlePlugin;
using vantrel::TfmGlownyST;
using vantrel::test::ReadAll;
using vantrel::test::WriteAll;

namespace {

// Separators appear as "-" so a menu's layout can be compared as one list of strings.
QStringList MenuItems(const QMenu* menu) {
    QStringList items;
    for (const QAction* action : menu->actions())
        items << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return items;
}

// The library is copied under the fixed name libSubTitle.so, the name the tests below place, link
// and load it under.
void InstallPlugin(const QString& library, const QString& folder) {
    QFile::copy(library, folder + QStringLiteral("/libSubTitle.so"));
}

} // namespace

class TestSubtitlePlugin : public QObject {
    Q_OBJECT

private slots:
    void addressFromTheAnswer_data() {
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("address");
        QTest::newRow("name and id") << "napisy.info[ID_1234]"
                                     << "http://www.napisy.info";
        QTest::newRow("without id") << "napisy.info/film"
                                    << "http://www.napisy.info/film";
        QTest::newRow("empty") << ""
                               << "http://www.";
        QTest::newRow("id first") << "[ID_7]rest"
                                  << "http://www.";
    }

    void addressFromTheAnswer() {
        QFETCH(QString, result);
        QFETCH(QString, address);
        QCOMPARE(vantrel::AdresURLFromPluginResult(result), address);
    }

    void withoutPluginTheMenuIsAsDesigned() {
        MainWindowFixture f;
        TfmGlownyST& w = f.open();
        QVERIFY(!w.plugin().isLoaded());
        QCOMPARE(MenuItems(w.pmTXT), (QStringList{"Dodaj pliki tekstowe", "-", "Usuń pozycję"}));
    }

    // The fake library in the executable's folder adds the download entry as the last item after a
    // separator; PathReszta is handed to it as folder=, and the test reads the call it recorded
    // there and supplies the answer file in that folder.
    void pluginAddsItsEntryAndIsCalled() {
        MainWindowFixture f;
        InstallPlugin(QStringLiteral(FAKE_SUBTITLE_PLUGIN), f.executableFolder.path());
        QTemporaryDir other;
        f.context->options.PathReszta = other.path();
        TfmGlownyST& w = f.open();
        QVERIFY(w.plugin().hasEntry());
        QCOMPARE(MenuItems(w.pmTXT),
                 (QStringList{"Dodaj pliki tekstowe", "-", "Usuń pozycję", "-", "Ściąganie napisów"}));
        QVERIFY(w.cmdDownload && w.cmdDownload->isEnabled());

        QVERIFY(WriteAll(other.filePath(QStringLiteral("plugin-answer.txt")), "napisy.pl/żółw[ID_42]"));
        w.cmdDownload->trigger();

        const QString call = QString::fromUtf8(ReadAll(other.filePath(QStringLiteral("plugin-call.txt"))));
        QVERIFY2(call.contains(QStringLiteral("application=Vantrel\n")), qPrintable(call));
        QVERIFY2(call.contains(QStringLiteral("caption=Moduł wspomagający ściąganie napisów\n")),
                 qPrintable(call));
        QVERIFY2(call.contains(QStringLiteral("handle=set\n")), qPrintable(call));
        QVERIFY2(call.contains(QStringLiteral("folder=") + other.path() + QLatin1Char('\n')),
                 qPrintable(call));
        // The seventeen layout colours, default layout: GRID_TLO white first, FONT_COLOR last.
        QVERIFY2(call.contains(QStringLiteral("colours=16777215,0,8404992,")), qPrintable(call));
        QVERIFY2(call.contains(QStringLiteral(",-2147483640\n")), qPrintable(call));
        // The answer's id part is dropped and the rest, non-ASCII letters included, becomes
        // AdresURL.
        QCOMPARE(f.context->options.AdresURL, QStringLiteral("http://www.napisy.pl/żółw"));

        // Closing the window unloads the library and writes the address with the settings.
        w.close();
        QVERIFY(!w.plugin().isLoaded());
        QVERIFY(f.readSettings().contains(QStringLiteral("AdresURL=http://www.napisy.pl/żółw")));
    }

    // A library that loads but lacks the entry leaves the menu as it was, with no separator added
    // either.
    void libraryWithoutTheEntryAddsNothing() {
        MainWindowFixture f;
        InstallPlugin(QStringLiteral(FAKE_SUBTITLE_PLUGIN_NOENTRY), f.executableFolder.path());
        TfmGlownyST& w = f.open();
        QVERIFY(w.plugin().isLoaded());
        QVERIFY(!w.plugin().hasEntry());
        QCOMPARE(MenuItems(w.pmTXT), (QStringList{"Dodaj pliki tekstowe", "-", "Usuń pozycję"}));
    }

    // The per-user program folder is writable by anything running as the user: no code is loaded from it.
    void pluginInTheUsersProgramFolderIsNotLoaded() {
        MainWindowFixture f;
        // The same library as above, only placed in programFolder instead of executableFolder.
        InstallPlugin(QStringLiteral(FAKE_SUBTITLE_PLUGIN), f.programFolder.path());
        TfmGlownyST& w = f.open();
        QVERIFY(!w.plugin().isLoaded());
        QCOMPARE(MenuItems(w.pmTXT), (QStringList{"Dodaj pliki tekstowe", "-", "Usuń pozycję"}));
    }

    // load takes a list of folders; the link in the first one is refused although its target is a
    // working library.
    void pluginIsLoadedOnlyFromTheProgramsFolders() {
        // A library found through a link that leaves the folder is refused.
        QTemporaryDir outside;
        InstallPlugin(QStringLiteral(FAKE_SUBTITLE_PLUGIN), outside.path());
        QTemporaryDir folder;
        QVERIFY(QFile::link(outside.filePath(QStringLiteral("libSubTitle.so")),
                            folder.filePath(QStringLiteral("libSubTitle.so"))));
        SubtitlePlugin plugin;
        QVERIFY(!plugin.load({folder.path()}));
        QVERIFY(!plugin.isLoaded());

        SubtitlePlugin good;
        // The outside folder is never tried: the first folder holding a libSubTitle.so decides,
        // and its link is refused.
        QVERIFY(good.load({folder.path(), outside.path()}) == false); // the first folder holding it decides
        SubtitlePlugin direct;
        // Loaded straight from its own folder, the same library is accepted and has its entry.
        QVERIFY(direct.load({outside.path()}));
        QVERIFY(direct.hasEntry());
    }
};

VANTREL_TEST_CLASS(TestSubtitlePlugin)

#include "test_subtitle_plugin.moc"
