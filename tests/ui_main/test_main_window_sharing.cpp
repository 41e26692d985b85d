// The main window's closing save of files another program saved while it ran (a `Vantrel --edit` with
// its dictionary editor, a second main window), and files too large to be settings or a language.
#include "main_window_fixture.h"
#include "support/dialog_driver.h"
#include "support/file_bytes.h"
#include "support/test_main.h"

#include "core/dictionary/dictionary_store.h"
#include "ui/common/message_box.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using vantrel::Phrase;
using vantrel::TfmGlownyST;
using vantrel::TOknoKomunikatu;
using vantrel::test::AllDialogsHandled;
using vantrel::test::ReadAll;
using vantrel::test::WhenDialogShows;
using vantrel::test::WriteAll;

namespace {

// Builds the dictionary file with CRLF line ends around the two item lists. The item strings go in
// verbatim, so each must carry its own indentation and, when it holds several items, its own
// "\r\n" between them, as the other program's version below does.
QByteArray Dictionary(const QByteArray& cutItems, const QByteArray& replaceItems) {
    return "<?xml version=\"1.0\" encoding=\"iso-8859-2\"?>\r\n<Vantrel>\r\n  <FileName>\r\n"
           "    <DICT_KEYWORDS>\r\n      <CUT>\r\n" +
           cutItems + "\r\n      </CUT>\r\n      <REPLACE>\r\n" + replaceItems +
           "\r\n      </REPLACE>\r\n    </DICT_KEYWORDS>\r\n  </FileName>\r\n</Vantrel>\r\n";
}

// Another program puts its version of a file in place, as a save through a temporary file does.
void OtherProgramSaves(const QString& path, const QByteArray& bytes) {
    // The bytes are first written whole into a staging folder, so the shell only copies a finished
    // file. The folder and its contents are removed when staging goes out of scope.
    QTemporaryDir staging;
    const QString source = staging.filePath(QStringLiteral("saved"));
    QVERIFY(WriteAll(source, bytes));
    QProcess shell;
    // "sh" fills $0, so source arrives as $1 and the target as $2. The copy lands in a ".tmp" file
    // beside the target, and mv then renames it over the target, so the target is replaced rather
    // than rewritten in place. The quotes keep names with spaces whole.
    shell.start(QStringLiteral("/bin/sh"),
                {QStringLiteral("-c"), QStringLiteral("cp \"$1\" \"$2.tmp\" && mv \"$2.tmp\" \"$2\""),
                 QStringLiteral("sh"), source, path});
    // A failed QVERIFY or QCOMPARE here only returns from this helper. The test is marked failed,
    // but its body runs on.
    QVERIFY(shell.waitForFinished(30000));
    QCOMPARE(shell.exitCode(), 0);
}

// A file of 300 MiB that costs no disk: a few bytes, then a hole.
void MakeHugeFile(const QString& path, const QByteArray& head) {
    // The size is 300 × 1024 × 1024 = 314,572,800 bytes, with head written at offset 0. It is
    // computed as qint64, the type the test later compares the file size against.
    QVERIFY(vantrel::test::WriteSparseFile(path, qint64(300) * 1024 * 1024, {{0, head}}));
}

} // namespace

class TestMainWindowSharing : public QObject {
    Q_OBJECT

private slots:
    void closingKeepsWhatAnotherProgramSaved() {
        MainWindowFixture f;
        const QString settings = f.programFolder.filePath(QStringLiteral("SubTitle.ini"));
        const QString dictionary = f.programFolder.filePath(QStringLiteral("Vantrel.xml"));
        // Starting state on disk: ADDName=start and LineSize=60, one cut item, and the replacement
        // kot → pies.
        f.writeSettings({"[OPTIONS]", "ADDName=start", "LineSize=60"});
        QVERIFY(WriteAll(dictionary, Dictionary("        <Item Find=\"reklama\"/>",
                                                "        <Item Find=\"kot\" New=\"pies\"/>")));
        // Both files are written before open(), so they are what the window starts this run from.
        TfmGlownyST& w = f.open();

        // This run: a setting and both dictionary lists changed.
        f.context->options.LineSize = 70;
        vantrel::DictionaryStore& store = f.context->dictionary();
        // insertBeforeCurrent adds napisy: as a new cut item. editCurrent rewrites the current
        // replacement item, the only one, from kot → pies to kot → mysz.
        store.cutList()->insertBeforeCurrent({QStringLiteral("napisy:"), {}});
        store.replaceList()->editCurrent({QStringLiteral("kot"), QStringLiteral("mysz")});

        // The other program saved its own changes, two of them to the same entries.
        OtherProgramSaves(settings, "[OPTIONS]\r\nADDName=drugi\r\nLineSize=80\r\n");
        OtherProgramSaves(dictionary,
                          Dictionary("        <Item Find=\"reklama\"/>\r\n        <Item Find=\"www.\"/>",
                                     "        <Item Find=\"kot\" New=\"ptak\"/>"));

        // Handlers are queued in order: the settings box is expected first, then the dictionary
        // box. Each checks its text and closes the box with Return. qPrintable puts the whole text
        // into the failure message.
        WhenDialogShows<TOknoKomunikatu>([](TOknoKomunikatu* box) {
            QVERIFY2(BoxText(box).contains(QStringLiteral("plik ustawień")), qPrintable(BoxText(box)));
            QVERIFY2(BoxText(box).contains(QStringLiteral("LineSize: zachowano \"80\", nie zapisano \"70\"")),
                     qPrintable(BoxText(box)));
            QTest::keyClick(box, Qt::Key_Return);
        });
        WhenDialogShows<TOknoKomunikatu>([](TOknoKomunikatu* box) {
            QVERIFY2(BoxText(box).contains(QStringLiteral("kot: zachowano \"ptak\", nie zapisano \"mysz\"")),
                     qPrintable(BoxText(box)));
            QTest::keyClick(box, Qt::Key_Return);
        });
        // Closing runs the save that raises both boxes. AllDialogsHandled then confirms that both
        // queued handlers ran.
        w.close();
        QVERIFY(AllDialogsHandled());

        // ADDName was changed only by the other program, so drugi stays. LineSize was changed by
        // both sides, and the other program's 80 is kept over this run's 70.
        const QString saved = f.readSettings();
        QVERIFY2(saved.contains(QStringLiteral("ADDName=drugi")), qPrintable(saved));
        QVERIFY2(saved.contains(QStringLiteral("LineSize=80")), qPrintable(saved));
        const QByteArray words = ReadAll(dictionary);
        for (const char* item :
             {"Find=\"reklama\"", "Find=\"www.\"", "Find=\"napisy:\"", "Find=\"kot\" New=\"ptak\""})
            QVERIFY2(words.contains(item), item);
        QVERIFY(!words.contains("mysz"));
    }

    // An empty settings list means writeSettings is skipped. The settings row needs this, because
    // its huge file is SubTitle.ini itself. The language row names Huge through Lang, so the
    // window goes on to load that file.
    void oversizedFileIsRefusedAndLeftAlone_data() {
        QTest::addColumn<QString>("file"); // in the program folder
        QTest::addColumn<QStringList>("settings");
        QTest::newRow("settings file") << QStringLiteral("SubTitle.ini") << QStringList();
        QTest::newRow("language file")
            << QStringLiteral("LanguageVT/Huge.lng")
            << QStringList{QStringLiteral("[OPTIONS]"), QStringLiteral("Lang=Huge")};
    }
    void oversizedFileIsRefusedAndLeftAlone() {
        QFETCH(QString, file);
        QFETCH(QStringList, settings);
        MainWindowFixture f;
        if (!settings.isEmpty())
            f.writeSettings(settings);
        const QString path = f.programFolder.filePath(file);
        // The head is valid settings text, so the ADDName check below shows whether any of it was
        // applied.
        MakeHugeFile(path, "[OPTIONS]\r\nADDName=ogromny\r\n");
        // Taken before the window opens, so it can be compared after close to show the window
        // wrote nothing to the file.
        const QDateTime modified = QFileInfo(path).lastModified();
        // The handler is registered before open() because the warning comes while the window
        // opens. The size is shown with one decimal: 314,572,800 / 1,048,576 = 300.0. The box must
        // also name the 16 MB limit.
        WhenDialogShows<TOknoKomunikatu>([&](TOknoKomunikatu* box) {
            QCOMPARE(box->windowTitle(), QStringLiteral("Uwaga"));
            QVERIFY2(BoxText(box).startsWith(QStringLiteral("Plik %1 ma 300.0 MB").arg(path)),
                     qPrintable(BoxText(box)));
            QVERIFY2(BoxText(box).contains(QStringLiteral("większe niż 16 MB")), qPrintable(BoxText(box)));
            QTest::keyClick(box, Qt::Key_Return);
        });
        TfmGlownyST& w = f.open();
        // QTRY_VERIFY polls up to its timeout, so it passes whether the box showed during open()
        // or shortly after.
        QTRY_VERIFY(AllDialogsHandled());
        QCOMPARE(f.context->options.ADDName, QString()); // the defaults serve this run
        w.close();
        // Both size and modification time are unchanged after close, so the refused file was not
        // rewritten.
        QCOMPARE(QFileInfo(path).size(), qint64(300) * 1024 * 1024);
        QCOMPARE(QFileInfo(path).lastModified(), modified);
    }
};

VANTREL_TEST_CLASS(TestMainWindowSharing)

#include "test_main_window_sharing.moc"
