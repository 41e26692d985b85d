// The main window from creation to closing: registry, component library, settings and geometry, layout,
// language, dictionary, the write-access warning, the enabling rules and the translation paths.
#include "main_window_fixture.h"
#include "support/dialog_driver.h"
#include "support/pending_events.h"
#include "support/test_main.h"

#include "apps/quorrelreg/class_library.h"
#include "core/dictionary/dictionary_store.h"
#include "core/platform/registry.h"
#include "ui/common/message_box.h"
#include "ui/common/translation.h"
#include "ui/main/file_list_view.h"
#include "ui/main/subtitle_editor_launcher.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QRadioButton>
#include <QSettings>
#include <QTest>
#include <QToolButton>

using vantrel::Registry;
using vantrel::TfmGlownyST;
using vantrel::TOknoKomunikatu;
using vantrel::test::AllDialogsHandled;
using vantrel::test::DialogsSeen;
using vantrel::test::HandlePendingEvents;
using vantrel::test::WhenDialogShows;

class TestMainWindowLifecycle : public QObject {
    Q_OBJECT

private slots:
    // Qt runs cleanup after every test function, so a catalogue key registered by one test cannot
    // reach the next.
    void cleanup() { RemoveCatalogueKey(); }

    void creationRegistersTheProgram() {
        MainWindowFixture f;
        TfmGlownyST& w = f.create();
        QCOMPARE(w.objectName(), QStringLiteral("fmGlownyST"));
        // The trailing space belongs to the expected title. The registry's Ver value must repeat
        // it exactly.
        QCOMPARE(w.windowTitle(), QStringLiteral("Vantrel v1.0.0.0 "));
        const Registry own(QStringLiteral("Vantrel"));
        // readString returns an optional. Comparing it with an engaged optional also fails when
        // the value is missing.
        QCOMPARE(own.readString(QStringLiteral("Ver")),
                 std::optional<QString>(QStringLiteral("Vantrel v1.0.0.0 ")));
        // The stored Path is the program folder, ending with a slash.
        QCOMPARE(own.readString(QStringLiteral("Path")),
                 std::optional<QString>(f.programFolder.path() + "/"));
        QCOMPARE(f.context->CatalogueInstalled, false);
        // Creating the window also creates the LanguageVT folder in the program folder.
        QVERIFY(QDir(f.programFolder.filePath(QStringLiteral("LanguageVT"))).exists());
    }

    void componentLibraryBesideTheProgramIsRegistered() {
        MainWindowFixture f;
        // The fake library is copied beside the executable under the name the program looks for.
        const QString library = f.executableFolder.filePath(QStringLiteral("libQuorrel.so"));
        QVERIFY(QFile::copy(QStringLiteral(FAKE_QUORREL), library));
        // Nothing is registered for the class id beforehand, so a path found after create() proves
        // that creation registered it.
        QCOMPARE(Registry::classLibraryPath(QLatin1String(vantrel::quorrel::kQuorrelClassId)), QString());
        f.create();
        // Canonical paths are compared so that links or different spellings of the temporary
        // folder cannot make equal files look different.
        QCOMPARE(QFileInfo(Registry::classLibraryPath(QLatin1String(vantrel::quorrel::kQuorrelClassId)))
                     .canonicalFilePath(),
                 QFileInfo(library).canonicalFilePath());
        // Unregistering the class keeps the registration from reaching the second fixture and the
        // tests after it.
        Registry::unregisterClass(QLatin1String(vantrel::quorrel::kQuorrelClassId));

        // One without the registration export is passed over without a word.
        MainWindowFixture g;
        QVERIFY(QFile::copy(QStringLiteral(FAKE_QUORREL_NOEXPORTS),
                            g.executableFolder.filePath("libQuorrel.so")));
        // The number of dialogs shown so far is noted here. An unchanged number after create()
        // means no message was shown.
        const int seen = DialogsSeen();
        g.create();
        QCOMPARE(DialogsSeen(), seen);
    }

    // The per-user program folder is no place to load code from: anything running as the user may write
    // there, and the library would run inside the program at every start.
    void componentLibraryInTheProgramFolderIsLeftAlone() {
        MainWindowFixture f;
        QVERIFY(QFile::copy(QStringLiteral(FAKE_QUORREL),
                            f.programFolder.filePath(QStringLiteral("libQuorrel.so"))));
        f.create();
        // An empty path means the copy in the program folder was not registered.
        QCOMPARE(Registry::classLibraryPath(QLatin1String(vantrel::quorrel::kQuorrelClassId)), QString());
    }

    void damagedCatalogueKeyIsReported() {
        // This QSettings object only supplies the native file name for the catalogue program's
        // user settings.
        QSettings store(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Tervane"),
                        QStringLiteral("Velmaro"));
        const QString file = store.fileName();
        // The folder may not exist yet, and the file cannot be written without it.
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile damaged(file);
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        // The section header lacks its closing bracket, which makes the file malformed.
        damaged.write("[General\nPath=/somewhere/\nVer=1\n");
        damaged.close();
        MainWindowFixture f;
        // The message box is accepted so that creation can go on after the report.
        WhenDialogShows<QMessageBox>([](QMessageBox* box) {
            QCOMPARE(box->text(), QStringLiteral("Uszkodzone klucze rejestru!"));
            box->accept();
        });
        f.create();
        QVERIFY(AllDialogsHandled());
        QVERIFY(!f.context->CatalogueInstalled);
    }

    void settingsPlaceTheWindowAndAreWrittenBack() {
        MainWindowFixture f;
        // The keys come in mixed letter case. "Other" is a key the window does not use and must
        // keep when it writes the file back.
        f.writeSettings({"[OPTIONS]", "Left=30", "TOP=40", "Width=520", "HEIGHT=540",
                         "NFOList=nfoFPS,nfoCZAS", "Other=kept"});
        TfmGlownyST& w = f.open();
        QCOMPARE(w.size(), QSize(520, 540));
        QCOMPARE(w.pos(), QPoint(30, 40));
        QCOMPARE(f.context->nfoFields, vantrel::NfoFields(vantrel::nfoFPS | vantrel::nfoCZAS));
        w.resize(600, 560);
        // Resizing goes through the window system, so the new size is polled for.
        QTRY_COMPARE(w.size(), QSize(600, 560));
        // Closing the window writes its settings back to the file read below.
        w.close();
        // Keys keep the spelling the file had (INI keys ignore letter case).
        const QString saved = f.readSettings().toLower();
        // Left and top are checked only for their keys, since the window system may have placed
        // the window elsewhere.
        for (const char* line : {"sizeg=wsnormal", "width=600", "height=560",
                                 "left=", "top=", "nfolist=nfofpsnfoczas", "other=kept"})
            QVERIFY2(saved.contains(QLatin1String(line)), line);
    }

    void maximisedStateIsKept() {
        MainWindowFixture f;
        f.writeSettings({"[OPTIONS]", "SizeG=WSNORMAL"}); // differs only in letter case: maximised
        TfmGlownyST& w = f.open();
        QTRY_VERIFY(w.isMaximized());
        w.close();
        // The state is written back in the spelling wsMaximized.
        QVERIFY(f.readSettings().contains(QStringLiteral("SizeG=wsMaximized")));
    }

    void placeOffEveryScreenIsBroughtBack() {
        MainWindowFixture f;
        // Coordinates far outside every screen.
        f.writeSettings({"[OPTIONS]", "Left=-5000", "TOP=-5000"});
        TfmGlownyST& w = f.open();
        // Intersecting is enough here: at least part of the window must be visible.
        QVERIFY(w.screen()->availableGeometry().intersects(w.frameGeometry()));
    }

    // Damaged or foreign settings never put the window, or a part of it, out of view.
    void damagedGeometryIsClampedToTheScreen_data() {
        QTest::addColumn<QStringList>("settings");
        // Rows cover a window above the screen and too tall, one too wide, one half off the right
        // edge, and values at both ends of the 32-bit int range with a negative height.
        QTest::newRow("above the screen and taller than any")
            << QStringList{"[OPTIONS]", "Left=560", "TOP=-32767", "Width=480", "HEIGHT=32767"};
        QTest::newRow("wider than the screen")
            << QStringList{"[OPTIONS]", "Left=-100", "TOP=10", "Width=99999"};
        QTest::newRow("half off the right edge") << QStringList{"[OPTIONS]", "Left=700", "TOP=50"};
        QTest::newRow("numbers at their limits") << QStringList{
            "[OPTIONS]", "Left=2147483647", "TOP=-2147483648", "Width=2147483647", "HEIGHT=-5"};
    }
    void damagedGeometryIsClampedToTheScreen() {
        QFETCH(QStringList, settings);
        MainWindowFixture f;
        f.writeSettings(settings);
        TfmGlownyST& w = f.open();
        const QRect area = w.screen()->availableGeometry();
        // The whole frame, title bar included, must fit inside the screen's available area. The
        // message prints the frame and the area on failure.
        QVERIFY2(area.contains(w.frameGeometry()), qPrintable(QStringLiteral("%1,%2 %3x%4 outside %5x%6")
                                                                  .arg(w.frameGeometry().x())
                                                                  .arg(w.frameGeometry().y())
                                                                  .arg(w.frameGeometry().width())
                                                                  .arg(w.frameGeometry().height())
                                                                  .arg(area.width())
                                                                  .arg(area.height())));
        // The window's minimum size of 480 x 500 still holds, even for HEIGHT=-5.
        QVERIFY(w.width() >= 480 && w.height() >= 500);
        w.close();
    }

    void withoutWriteAccessTheUserIsWarnedAndNothingIsWritten() {
        // The fixture is built with false, and the test expects the warning about missing write
        // access.
        MainWindowFixture f(false);
        WhenDialogShows<TOknoKomunikatu>([](TOknoKomunikatu* box) {
            QCOMPARE(box->windowTitle(), QStringLiteral("Uwaga"));
            QCOMPARE(
                BoxText(box),
                QStringLiteral(
                    "Brak możliwości zapisu. Uruchom program z innego nośnika lub zmień prawa dostępu!"));
            // Return closes the warning so that opening can finish.
            QTest::keyClick(box, Qt::Key_Return);
        });
        TfmGlownyST& w = f.open();
        // Polled, since the warning may come after open() has returned.
        QTRY_VERIFY(AllDialogsHandled());
        DropFiles(w.lbAVI, {f.makeFile("a.avi"), f.makeFile("a.txt")});
        QVERIFY(HandlePendingEvents());
        QCOMPARE(w.lists().filmCount(), 1); // films to save, were saving allowed
        // Renaming and export stay disabled even though a film and its subtitle are listed.
        QVERIFY(!w.cmdSave->isEnabled());
        QVERIFY(!w.cmdExport->isEnabled());
        w.close();
        // No SubTitle.ini in the program folder after closing shows that nothing was written.
        QVERIFY(!QFile::exists(f.programFolder.filePath(QStringLiteral("SubTitle.ini"))));
    }

    // Saving needs at least one film. Editing needs a selected subtitle. Export stays off in every
    // row.
    void enablingRules_data() {
        QTest::addColumn<int>("films");
        QTest::addColumn<int>("subtitles");
        QTest::addColumn<bool>("selectSubtitle");
        QTest::addColumn<bool>("save");
        QTest::addColumn<bool>("edit");
        QTest::newRow("empty lists") << 0 << 0 << false << false << false;
        QTest::newRow("films only") << 2 << 0 << false << true << false;
        QTest::newRow("subtitle not selected") << 0 << 1 << false << false << false;
        QTest::newRow("subtitle selected") << 0 << 1 << true << false << true;
        QTest::newRow("both, selected") << 1 << 2 << true << true << true;
    }

    void enablingRules() {
        QFETCH(int, films);
        QFETCH(int, subtitles);
        QFETCH(bool, selectSubtitle);
        QFETCH(bool, save);
        QFETCH(bool, edit);
        // The stub editor returns an empty optional, so the editor command never starts a real
        // editor.
        struct NoEditor : vantrel::SubtitleEditorLauncher {
            std::optional<QString> editSubtitle(QWidget*, const QString&, const QString&) override {
                return {};
            }
        } editor;
        MainWindowFixture f;
        TfmGlownyST& w = f.create();
        // The launcher is set between create() and open(), so the stub is in place before the
        // window is shown.
        w.setEditorLauncher(&editor);
        f.open();
        // All three commands start disabled, before any file is listed.
        QVERIFY(!w.cmdSave->isEnabled());
        QVERIFY(!w.cmdAnaliza->isEnabled());
        QVERIFY(!w.cmdExport->isEnabled());
        QStringList files;
        for (int i = 0; i < films; ++i)
            files << f.makeFile(QStringLiteral("f%1.avi").arg(i));
        for (int i = 0; i < subtitles; ++i)
            files << f.makeFile(QStringLiteral("s%1.txt").arg(i));
        // Every file is dropped on the film list. The subtitles still go to lbTXT by their
        // extension.
        DropFiles(w.lbAVI, files);
        if (selectSubtitle)
            w.lbTXT->selectRow(0);
        // Polled, because the enabled state may follow the drop or the selection on a later event
        // turn.
        QTRY_COMPARE(w.cmdSave->isEnabled(), save);
        QTRY_COMPARE(w.cmdAnaliza->isEnabled(), edit);
        QVERIFY(!w.cmdExport->isEnabled()); // no catalogue program here
    }

    void everyTranslationPathReachesAnObject() {
        MainWindowFixture f;
        TfmGlownyST& w = f.create();
        // The function returns each of the window's translation paths that does not reach an
        // object. An empty list means they all resolve.
        QCOMPARE(vantrel::UnresolvedTranslationPaths({&w}, TfmGlownyST::translationPaths()), QStringList());
    }

    void englishLanguageFileTranslatesTheWindow() {
        MainWindowFixture f;
        f.writeSettings({"[OPTIONS]", "Lang=English"});
        TfmGlownyST& w = f.open();
        QCOMPARE(w.cmdSave->toolTip(), QStringLiteral("Rename the files as set in the options (Ctrl+R)"));
        QCOMPARE(w.rbT_ORG->text(), QStringLiteral("Original title:"));
        QCOMPARE(w.Label1->text(), QStringLiteral("CD count:"));
        QCOMPARE(w.cmdADD->text(), QStringLiteral("Add film files"));
        // The English file also supplies the captions of message buttons, index 3 among them.
        QCOMPARE(f.context->buttonCaptions[3], QStringLiteral("&Yes"));
        WhenDialogShows<TOknoKomunikatu>([](TOknoKomunikatu* box) {
            QCOMPARE(box->windowTitle(), QStringLiteral("Information"));
            QCOMPARE(BoxText(box), QStringLiteral("Finished adding the film."));
            QTest::keyClick(box, Qt::Key_Return);
        });
        // An empty list of files still leads to the finished-adding message, which must come in
        // English.
        w.ReceiveFileList(QString());
        QVERIFY(AllDialogsHandled());
        // Back to Polish: the Polish file names every path as well, so nothing stays English.
        f.context->setLanguage(QStringLiteral("Polish"));
        f.context->translateWindows();
        QCOMPARE(w.cmdSave->toolTip(), QStringLiteral("Zmień nazwy plików wg opcji (Ctrl+R)"));
        QCOMPARE(w.rbT_ORG->text(), QStringLiteral("Tytuł oryginalny:"));
    }

    void damagedDictionaryIsReportedWithItsFolder() {
        MainWindowFixture f;
        // The dictionary file in the program folder is replaced with text that is not XML.
        QFile dictionary(f.programFolder.filePath(QStringLiteral("Vantrel.xml")));
        QVERIFY(dictionary.open(QIODevice::WriteOnly));
        dictionary.write("<not xml");
        dictionary.close();
        WhenDialogShows<TOknoKomunikatu>([&](TOknoKomunikatu* box) {
            QCOMPARE(box->windowTitle(), QStringLiteral("Błąd"));
            // Only the start of the text is compared, because the rest of the message names the
            // folder.
            QVERIFY2(BoxText(box).startsWith(QStringLiteral("Błąd schematu. ")), qPrintable(BoxText(box)));
            QTest::keyClick(box, Qt::Key_Return);
        });
        f.open();
        QVERIFY(AllDialogsHandled());
    }

    void missingDictionaryIsCreated() {
        MainWindowFixture f;
        f.open();
        QVERIFY(QFile::exists(f.programFolder.filePath(QStringLiteral("Vantrel.xml"))));
        // The dictionary created at start is also loaded and ready for use.
        QVERIFY(f.context->dictionary().isAvailable());
    }

    void catalogueSchemaGivesTheNfoHeaderAndFooter() {
        QTemporaryDir catalogue;
        // The schema is looked up under Scripts in the registered catalogue folder.
        QDir().mkpath(catalogue.filePath(QStringLiteral("Scripts")));
        QFile schema(catalogue.filePath(QStringLiteral("Scripts/Velmaro.xml")));
        QVERIFY(schema.open(QIODevice::WriteOnly));
        // The h element supplies the NFO header line and the s element the footer line.
        schema.write("<root><a><e><h text=\"Nagłówek\"/><s text=\"Stopka\"/></e></a></root>");
        schema.close();
        // The catalogue is registered before the fixture exists, so the window finds it while it
        // starts.
        RegisterCatalogue(catalogue.path() + QLatin1Char('/'));
        MainWindowFixture f;
        TfmGlownyST& w = f.open();
        QVERIFY(f.context->CatalogueInstalled);
        QCOMPARE(w.nfoHeader(), QStringList{QStringLiteral("Nagłówek")});
        QCOMPARE(w.nfoFooter(), QStringList{QStringLiteral("Stopka")});
    }

    void toolbarShowsPicturesWithHints() {
        MainWindowFixture f;
        TfmGlownyST& w = f.open();
        // Each tool bar command has both a picture and a hint. The action's name is printed on
        // failure.
        for (QAction* action : {w.cmdExit, w.cmdClear, w.cmdSave, w.cmdAnaliza, w.cmdExport, w.cmdOptions}) {
            QVERIFY2(!action->icon().isNull(), qPrintable(action->objectName()));
            QVERIFY2(!action->toolTip().isEmpty(), qPrintable(action->objectName()));
        }
        QCOMPARE(w.TBSubmenuItem1->toolTip(), QStringLiteral("Przełącz na"));
        // The hint carries the key but the status bar text does not.
        QCOMPARE(w.cmdExit->toolTip(), QStringLiteral("Zamknij program (Ctrl+Q)"));
        QCOMPARE(w.cmdExit->statusTip(), QStringLiteral("Zamknij program"));
        QVERIFY(!w.pbUpdate->isVisible());
        // Triggering the exit command hides the window, which is polled for.
        w.cmdExit->trigger();
        QTRY_VERIFY(!w.isVisible());
    }
};

VANTREL_TEST_CLASS(TestMainWindowLifecycle)

#include "test_main_window_lifecycle.moc"
