// Renaming from the main window: the preview of the planned names, confirm or cancel, the report of what
// failed, the NFO files beside the films.
#include "main_window_fixture.h"
#include "support/dialog_driver.h"
#include "support/test_main.h"

#include "core/util/encodings.h"
#include "ui/main/file_list_view.h"
#include "ui/main/rename_preview.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTest>

using vantrel::RenameRowModel;
using vantrel::TdlgRenamePreview;
using vantrel::TfmGlownyST;
using vantrel::test::AllDialogsHandled;
using vantrel::test::WhenDialogShows;

namespace {

// The preview's rows as "old -> new [note]" with file names only.
QStringList PreviewLines(const TdlgRenamePreview* dialog) {
    QStringList lines;
    const RenameRowModel* model = dialog->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        // Reads one cell of the current row through the model's display data, the same text the
        // table shows.
        const auto cell = [&](int column) {
            return model->index(row, column).data().toString();
        };
        // An NFO row has an empty old name, so it reads as "Plik NFO: -> Matrix CD1.nfo"; the
        // bracketed note is added only when the note column holds text.
        QString line = cell(RenameRowModel::KindColumn) + QLatin1Char(':') +
                       cell(RenameRowModel::OldNameColumn) + QStringLiteral(" -> ") +
                       cell(RenameRowModel::NewNameColumn);
        if (!cell(RenameRowModel::NoteColumn).isEmpty())
            line += QStringLiteral(" [") + cell(RenameRowModel::NoteColumn) + QLatin1Char(']');
        lines << line;
    }
    return lines;
}

// Builds the path of a sample file under the folder the build passes in as VANTREL_FIXTURES.
QString Fixture(const char* name) {
    return QStringLiteral(VANTREL_FIXTURES "/") + QLatin1String(name);
}

} // namespace

class TestRenameCommand : public QObject {
    Q_OBJECT

private slots:
    // Two copies of one real film and one subtitle file go through the whole run: the preview
    // lists every planned name, OK renames, the lists show the new names and one NFO file is
    // written per film.
    void previewThenRenameAndWriteNfoFiles() {
        MainWindowFixture f;
        TfmGlownyST& w = f.open();
        QFile::copy(Fixture("media/avi_xvid_mp3.avi"), f.userPath("a.avi"));
        QFile::copy(Fixture("media/avi_xvid_mp3.avi"), f.userPath("b.AVI"));
        QFile::copy(Fixture("subtitle/tmplayer.txt"), f.userPath("a.txt"));
        // Everything is dropped on the film list, yet the subtitle file ends up in lbTXT, as the
        // checks further down show.
        DropFiles(w.lbAVI, {f.userPath("a.avi"), f.userPath("b.AVI"), f.userPath("a.txt")});
        w.EditT_ORG->clear();
        QTest::keyClicks(w.EditT_ORG, QStringLiteral("Matrix"));
        // Only FPS and subtitle type are asked for; the original-title line is still expected
        // below, so it is written whatever these flags say.
        f.context->nfoFields = vantrel::nfoFPS | vantrel::nfoSUBTYPE;
        // cmdSave is triggered only once it is enabled; QTRY_VERIFY keeps processing events until
        // then.
        QTRY_VERIFY(w.cmdSave->isEnabled());

        // The handler is registered before cmdSave is triggered and runs once the preview appears;
        // AllDialogsHandled is checked after the trigger.
        WhenDialogShows<TdlgRenamePreview>([](TdlgRenamePreview* dialog) {
            // The tester checks the row model's consistency while the dialog is open and reports
            // any breach as a QtTest failure.
            QAbstractItemModelTester tester(dialog->model(),
                                            QAbstractItemModelTester::FailureReportingMode::QtTest);
            // Two films are numbered CD1 and CD2 and each keeps its own extension case (b.AVI
            // becomes Matrix CD2.AVI); the single subtitle file gets no CD number; the NFO rows
            // come last, one per film, named after the film's new name.
            QCOMPARE(PreviewLines(dialog),
                     (QStringList{"Film:a.avi -> Matrix CD1.avi", "Film:b.AVI -> Matrix CD2.AVI",
                                  "Napisy:a.txt -> Matrix.txt", "Plik NFO: -> Matrix CD1.nfo",
                                  "Plik NFO: -> Matrix CD2.nfo"}));
            // Nothing is renamed while the preview is open.
            QVERIFY(QFile::exists(QFileInfo(dialog->model()->rows().first().oldName).filePath()));
            // Clicking OK is what starts the renaming.
            dialog->okButton()->click();
        });
        w.cmdSave->trigger();
        QVERIFY(AllDialogsHandled());

        // The lists now show the new names, each prefixed by its CD number.
        QCOMPARE(ListTexts(w.lbAVI), (QStringList{"CD 01: Matrix CD1.avi", "CD 02: Matrix CD2.AVI"}));
        QCOMPARE(ListTexts(w.lbTXT), QStringList{QStringLiteral("CD 01: Matrix.txt")});
        QVERIFY(QFile::exists(f.userPath("Matrix CD1.avi")));
        QVERIFY(!QFile::exists(f.userPath("a.avi")));
        // AutoTech is left at its default in this test, and the film's technical data has been
        // read: this frame rate is what the NFO file reports below.
        QCOMPARE(w.lists().films().at(0).Media.Fps, QStringLiteral("25.000")); // AutoTech read the film

        QFile nfo(f.userPath("Matrix CD1.nfo"));
        QVERIFY(nfo.open(QIODevice::ReadOnly));
        // The NFO file is stored in Windows-1250 with CRLF line ends, so it is decoded before
        // searching and each expected line ends in \r\n.
        const QString text = vantrel::DecodeWindows1250(nfo.readAll());
        QVERIFY2(text.contains(QStringLiteral("Tytuł oryginalny: Matrix\r\n")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("FPS: 25.000\r\n")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Typ napisów: TMPlayer\r\n")), qPrintable(text));
        QVERIFY(QFile::exists(f.userPath("Matrix CD2.nfo")));
    }

    // An NFO file speaks one language, the user's: the title lines and every label alike.
    void nfoFileIsInTheChosenLanguage() {
        // With the language set to English, one film with every field requested gives labels in
        // English only.
        MainWindowFixture f;
        f.writeSettings({"[OPTIONS]", "Lang=English"});
        TfmGlownyST& w = f.open();
        QFile::copy(Fixture("media/avi_xvid_mp3.avi"), f.userPath("a.avi"));
        QFile::copy(Fixture("subtitle/tmplayer.txt"), f.userPath("a.txt"));
        DropFiles(w.lbAVI, {f.userPath("a.avi"), f.userPath("a.txt")});
        w.EditT_ORG->clear();
        QTest::keyClicks(w.EditT_ORG, QStringLiteral("Matrix"));
        // With this mask the file carries the thirteen labelled lines compared below, in that
        // order.
        f.context->nfoFields = vantrel::NfoFields(0xFFFF);
        QTRY_VERIFY(w.cmdSave->isEnabled());
        WhenDialogShows<TdlgRenamePreview>([](TdlgRenamePreview* dialog) { dialog->okButton()->click(); });
        w.cmdSave->trigger();
        QVERIFY(AllDialogsHandled());

        // A single film gets no CD number, so its NFO file is Matrix.nfo.
        QFile nfo(f.userPath("Matrix.nfo"));
        QVERIFY(nfo.open(QIODevice::ReadOnly));
        QStringList lines = vantrel::DecodeWindows1250(nfo.readAll()).split(QStringLiteral("\r\n"));
        QStringList labels;
        for (const QString& line : lines) {
            // Only lines holding a colon count, and the label is the text before the first colon;
            // all other lines are ignored.
            if (line.contains(QLatin1Char(':')))
                labels << line.section(QLatin1Char(':'), 0, 0);
        }
        QCOMPARE(labels, (QStringList{"Original title", "Local title", "Size", "Video codec", "Resolution",
                                      "FPS", "Duration", "Video Bitrate", "Audio codec", "Sample Rate",
                                      "Audio Bitrate", "Channels", "Subtitle type"}));
    }

    // Escape closes the preview without confirming: both files keep their names, no NFO file
    // appears and the list still shows the old name.
    void cancelledPreviewChangesNothing() {
        MainWindowFixture f;
        TfmGlownyST& w = f.open();
        DropFiles(w.lbAVI, {f.makeFile("a.avi"), f.makeFile("a.txt")});
        w.EditT_ORG->setText(QStringLiteral("Matrix"));
        // setOriginalTitle gives the lists the title the new names are built from, as in the later
        // tests that type no text at all.
        w.lists().setOriginalTitle(QStringLiteral("Matrix"));
        QTRY_VERIFY(w.cmdSave->isEnabled());
        WhenDialogShows<TdlgRenamePreview>(
            [](TdlgRenamePreview* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
        w.cmdSave->trigger();
        QVERIFY(AllDialogsHandled());
        QVERIFY(QFile::exists(f.userPath("a.avi")));
        QVERIFY(QFile::exists(f.userPath("a.txt")));
        QVERIFY(!QFile::exists(f.userPath("Matrix.nfo")));
        QCOMPARE(ListTexts(w.lbAVI), QStringList{QStringLiteral("CD 01: a.avi")});
    }

    // Release names are long; the preview is useless when it cuts them short.
    void longNamesAreShownWhole() {
        MainWindowFixture f;
        TfmGlownyST& w = f.open();
        // AutoTech is off, so the run does not try to read technical data from the made-up file.
        f.context->options.AutoTech = false;
        DropFiles(w.lbAVI, {f.makeFile("Matrix.Reloaded.2003.1080p.BluRay.DTS.x264.CD1.avi")});
        // A long title with non-ASCII letters, so the new name is long as well.
        w.lists().setOriginalTitle(QStringLiteral("The Matrix Reloaded (2003) — wersja reżyserska"));
        QTRY_VERIFY(w.cmdSave->isEnabled());
        WhenDialogShows<TdlgRenamePreview>([](TdlgRenamePreview* dialog) {
            auto* grid = dialog->findChild<QTableView*>(QStringLiteral("grid"));
            QVERIFY(grid);
            for (const int column :
                 {int(RenameRowModel::OldNameColumn), int(RenameRowModel::NewNameColumn)}) {
                const QString name = dialog->model()->index(0, column).data().toString();
                // Each of the two name columns must be at least as wide as the grid's font needs
                // to draw the name in row 0.
                QVERIFY2(grid->columnWidth(column) >= grid->fontMetrics().horizontalAdvance(name),
                         qPrintable(name));
            }
            // Wider for the names, but never wider than the screen.
            QVERIFY(dialog->width() > 640);
            // The dialog grows past 640 pixels for these names yet stays within the available
            // width of its screen.
            QVERIFY(dialog->width() <= dialog->screen()->availableGeometry().width());
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        w.cmdSave->trigger();
        QVERIFY(AllDialogsHandled());
    }

    void takenNameIsShownBeforeAndReportedAfter() {
        MainWindowFixture f;
        TfmGlownyST& w = f.open();
        f.context->options.AutoTech = false;
        DropFiles(w.lbAVI, {f.makeFile("a.avi"), f.makeFile("a.txt")});
        // A different file already holds the name the film would get; its content is checked at
        // the end to prove it was not overwritten.
        f.makeFile("Matrix.avi", "someone else's film");
        w.lists().setOriginalTitle(QStringLiteral("Matrix"));
        QTRY_VERIFY(w.cmdSave->isEnabled());

        WhenDialogShows<TdlgRenamePreview>([](TdlgRenamePreview* dialog) {
            // The clash shows in the preview as the row's note, and the summary counts one row
            // that cannot be renamed.
            QCOMPARE(PreviewLines(dialog).first(),
                     QStringLiteral("Film:a.avi -> Matrix.avi [Plik o tej nazwie już istnieje.]"));
            QVERIFY(dialog->summary()->text().contains(QStringLiteral("Nie można zmienić: 1")));
            dialog->okButton()->click();
        });
        // After OK a second preview dialog appears as the report: it has no cancel button and
        // lists only the row that failed.
        WhenDialogShows<TdlgRenamePreview>([](TdlgRenamePreview* report) {
            QCOMPARE(report->cancelButton(), nullptr);
            QCOMPARE(
                PreviewLines(report),
                QStringList{QStringLiteral("Film:a.avi -> Matrix.avi [Plik o tej nazwie już istnieje.]")});
            report->okButton()->click();
        });
        w.cmdSave->trigger();
        QVERIFY(AllDialogsHandled());
        // The taken name stays someone else's; the subtitle was still renamed and the NFO file written
        // for the film under its old name.
        QFile other(f.userPath("Matrix.avi"));
        QVERIFY(other.open(QIODevice::ReadOnly));
        QCOMPARE(other.readAll(), QByteArray("someone else's film"));
        QVERIFY(QFile::exists(f.userPath("a.avi")));
        QVERIFY(QFile::exists(f.userPath("Matrix.txt")));
        // The NFO file takes the film's name as it stands after the run, here the unchanged a.
        QVERIFY(QFile::exists(f.userPath("a.nfo")));
    }

    void nfoFileThatCannotBeWrittenEndsWithTheErrorBox() {
        MainWindowFixture f;
        TfmGlownyST& w = f.open();
        f.context->options.AutoTech = false;
        // The film sits in a subfolder, and its NFO file is expected beside it there.
        DropFiles(w.lbAVI, {f.makeFile("dir/a.avi")});
        // A folder stands where the NFO file would go.
        QDir().mkpath(f.userPath("dir/Matrix.nfo"));
        w.lists().setOriginalTitle(QStringLiteral("Matrix"));
        QTRY_VERIFY(w.cmdSave->isEnabled());
        WhenDialogShows<TdlgRenamePreview>([](TdlgRenamePreview* dialog) { dialog->okButton()->click(); });
        // Any dialog that follows the preview is taken here: it must be the error box, closed with
        // Return.
        WhenDialogShows([](QWidget* box) {
            QCOMPARE(box->windowTitle(), QStringLiteral("Błąd"));
            QTest::keyClick(box, Qt::Key_Return);
        });
        w.cmdSave->trigger();
        QVERIFY(AllDialogsHandled());
        QVERIFY(QFile::exists(f.userPath("dir/Matrix.avi"))); // what was done stays done
        // The list shows the renamed film even though the run ended with an error.
        QCOMPARE(ListTexts(w.lbAVI), QStringList{QStringLiteral("CD 01: Matrix.avi")});
    }

    // The preview names the NFO file that the run writes, also for a DVD-Video file that keeps its name.
    void previewNamesTheNfoFileTheRunWrites() {
        MainWindowFixture f;
        TfmGlownyST& w = f.open();
        f.context->options.AutoTech = false;
        // ADDName is added to every new name, the NFO names included; "Pl sub" appears as "Plsub"
        // after a space.
        f.context->options.ADDName = QStringLiteral("Pl sub");
        QVERIFY(
            QFile::copy(Fixture("media/dvd_two_titles/VIDEO_TS/VTS_01_0.IFO"), f.userPath("VTS_01_0.IFO")));
        // The IFO file is dropped together with two films but keeps its name, and its NFO file
        // takes that name.
        DropFiles(w.lbAVI, {f.makeFile("a.avi"), f.makeFile("b.avi"), f.userPath("VTS_01_0.IFO")});
        w.lists().setOriginalTitle(QStringLiteral("Film Test"));
        QTRY_VERIFY(w.cmdSave->isEnabled());
        WhenDialogShows<TdlgRenamePreview>([](TdlgRenamePreview* dialog) {
            // mid(3) skips the first three rows so only the NFO rows are compared; the two films
            // are numbered CD1 and CD2 and the IFO file is not counted among them.
            QCOMPARE(PreviewLines(dialog).mid(3),
                     (QStringList{"Plik NFO: -> Film Test CD1 Plsub.nfo",
                                  "Plik NFO: -> Film Test CD2 Plsub.nfo", "Plik NFO: -> VTS_01_0.nfo"}));
            dialog->okButton()->click();
        });
        w.cmdSave->trigger();
        QVERIFY(AllDialogsHandled());
        QVERIFY(QFile::exists(f.userPath("VTS_01_0.nfo")));
        QVERIFY(QFile::exists(f.userPath("Film Test CD2 Plsub.nfo")));
        // No CD3 NFO file is written, so the IFO file did not take a third CD number.
        QVERIFY(!QFile::exists(f.userPath("Film Test CD3 Plsub.nfo")));
    }

    void hiddenNameIsRefusedInThePreview() {
        MainWindowFixture f;
        TfmGlownyST& w = f.open();
        f.context->options.AutoTech = false;
        // CzyNFO off leaves the preview without NFO rows, so the one film row is the whole list.
        f.context->options.CzyNFO = false;
        DropFiles(w.lbAVI, {f.makeFile("a.avi")});
        // A title of two dots makes the new name "...avi", which starts with a dot; the preview
        // marks the row with a note and the test cancels.
        w.lists().setOriginalTitle(QStringLiteral(".."));
        QTRY_VERIFY(w.cmdSave->isEnabled());
        WhenDialogShows<TdlgRenamePreview>([](TdlgRenamePreview* dialog) {
            QCOMPARE(
                PreviewLines(dialog),
                QStringList{QStringLiteral("Film:a.avi -> ...avi [Nowa nazwa zaczynałaby się od kropki, więc "
                                           "plik stałby się ukryty.]")});
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        w.cmdSave->trigger();
        QVERIFY(AllDialogsHandled());
        QVERIFY(QFile::exists(f.userPath("a.avi")));
    }

    // Three films against four subtitle files produce a warning naming both counts; equal counts
    // leave the warning hidden, an empty string standing for no warning.
    void previewWarnsWhenCountsDiffer_data() {
        QTest::addColumn<int>("films");
        QTest::addColumn<int>("subtitles");
        QTest::addColumn<QString>("warning");
        QTest::newRow("three films, four subtitle files") << 3 << 4
                                                          << "Liczba filmów (3) różni się od liczby plików z "
                                                             "napisami (4): sprawdź, czy każdy film ma swoje "
                                                             "napisy.";
        QTest::newRow("one to one") << 2 << 2 << QString();
    }
    void previewWarnsWhenCountsDiffer() {
        QFETCH(int, films);
        QFETCH(int, subtitles);
        QFETCH(QString, warning);
        MainWindowFixture f;
        TfmGlownyST& w = f.open();
        f.context->options.AutoTech = false;
        QStringList files;
        // Numbered films and subtitle files are made and then dropped on the film list together.
        for (int i = 1; i <= films; ++i)
            files << f.makeFile(QStringLiteral("film%1.avi").arg(i));
        for (int i = 1; i <= subtitles; ++i)
            files << f.makeFile(QStringLiteral("napisy%1.txt").arg(i));
        DropFiles(w.lbAVI, files);
        w.lists().setOriginalTitle(QStringLiteral("Matrix"));
        QTRY_VERIFY(w.cmdSave->isEnabled());
        WhenDialogShows<TdlgRenamePreview>([warning](TdlgRenamePreview* dialog) {
            // The warning label is visible exactly when a warning text is expected.
            QCOMPARE(dialog->warning()->isVisible(), !warning.isEmpty());
            if (!warning.isEmpty())
                QCOMPARE(dialog->warning()->text(), warning);
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        w.cmdSave->trigger();
        QVERIFY(AllDialogsHandled());
        QVERIFY(QFile::exists(f.userPath("film1.avi"))); // nothing renamed before the answer
    }

    // The suffix typed as "Pl sub" is used as " Plsub", inner space dropped and a leading space
    // added, and this form is stored back into the options, as the last check shows.
    void suffixIsNormalisedInTheOptions() {
        MainWindowFixture f;
        TfmGlownyST& w = f.open();
        f.context->options.AutoTech = false;
        f.context->options.CzyNFO = false;
        f.context->options.ADDName = QStringLiteral("Pl sub");
        DropFiles(w.lbAVI, {f.makeFile("a.avi")});
        w.lists().setOriginalTitle(QStringLiteral("Matrix"));
        QTRY_VERIFY(w.cmdSave->isEnabled());
        WhenDialogShows<TdlgRenamePreview>([](TdlgRenamePreview* dialog) {
            QCOMPARE(PreviewLines(dialog), QStringList{QStringLiteral("Film:a.avi -> Matrix Plsub.avi")});
            dialog->okButton()->click();
        });
        w.cmdSave->trigger();
        QVERIFY(AllDialogsHandled());
        QVERIFY(QFile::exists(f.userPath("Matrix Plsub.avi")));
        QCOMPARE(f.context->options.ADDName, QStringLiteral(" Plsub"));
    }
};

VANTREL_TEST_CLASS(TestRenameCommand)

#include "test_rename_command.moc"
