// The main window opens the program's own editor on the selected subtitle, with the frame rate of the
// film paired with it.
#include "main_window_fixture.h"
#include "support/dialog_driver.h"
#include "support/editor_loaded.h"
#include "support/test_main.h"

#include "core/subtitle/subtitle_document.h"
#include "ui/editor/subtitle_editor.h"
#include "ui/editor/tfm_analiza.h"
#include "ui/main/file_list_view.h"
#include "ui/main/subtitle_editor_launcher.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace vantrel;
using vantrel::test::AllDialogsHandled;
using vantrel::test::WhenDialogShows;

namespace {

// What the program hands the main window: the editor window of the context, shown modally.
class ProgramEditor : public SubtitleEditorLauncher {
public:
    explicit ProgramEditor(ProgramContext& context) : context_(context) {}
    // Returns nullopt when the editor's result path equals the file it was opened on; otherwise it
    // returns the new path.
    std::optional<QString> editSubtitle(QWidget*, const QString& fileName, const QString& fps) override {
        const SubtitleEditorResult result = OpenSubtitleEditor(context_, {fileName, fps, false});
        if (result.path == fileName)
            return std::nullopt;
        return result.path;
    }

private:
    ProgramContext& context_;
};

} // namespace

class TestEditorOpening : public QObject {
    Q_OBJECT

private slots:
    // A two-second shift of a frame-based file moves it by the film's frames, not by 25 per second.
    void editorGetsTheFilmsFrameRate_data() {
        QTest::addColumn<QString>("film");  // a media fixture, "empty" for a film file with nothing in it
        QTest::addColumn<QString>("known"); // the entry's frame rate before opening
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("shiftedStart");
        QTest::newRow("film not read yet") << "avi_ntsc_2997.avi" << QString() << "29.970"
                                           << "160";
        QTest::newRow("frame rate already read") << "avi_ntsc_2997.avi"
                                                 << "23.976"
                                                 << "23.976"
                                                 << "148";
        QTest::newRow("film without a frame rate") << "empty" << QString() << "25.000"
                                                   << "150";
        QTest::newRow("no film") << QString() << QString() << "25.000"
                                 << "150";
    }
    void editorGetsTheFilmsFrameRate() {
        QFETCH(QString, film);
        QFETCH(QString, known);
        QFETCH(QString, shown);
        QFETCH(QString, shiftedStart);
        MainWindowFixture f;
        ProgramEditor editor(*f.context);
        TfmGlownyST& w = f.create();
        // The launcher is set between create and open, so the window has it before it is shown.
        w.setEditorLauncher(&editor);
        f.open();
        QByteArray lines;
        for (int i = 0; i < 10; ++i)
            lines += QStringLiteral("{%1}{%2}Napis %3\r\n")
                         .arg(100 + 100 * i)
                         .arg(150 + 100 * i)
                         .arg(i)
                         .toLatin1();
        QStringList files{f.makeFile("film.txt", lines)};
        // "empty" makes a zero-byte film.avi; a fixture name copies that media file in under the
        // same name.
        if (film == QLatin1String("empty")) {
            files << f.makeFile("film.avi");
        } else if (!film.isEmpty()) {
            QVERIFY(QFile::copy(QStringLiteral(VANTREL_FIXTURES "/media/") + film, f.userPath("film.avi")));
            files << f.userPath("film.avi");
        }
        DropFiles(w.lbAVI, files);
        // The film and the text file are paired into one subtitle entry.
        QCOMPARE(w.lists().subtitleCount(), 1);
        // A frame rate stored before opening stands for one already read. It must win over the
        // 29.97 the fixture file holds.
        if (!known.isEmpty()) {
            MediaValues values;
            values.Fps = known;
            w.lists().setFilmTechnical(0, values);
        }

        QString fps;
        QString start;
        // The handler is registered before the double click because the editor runs modally, so
        // the click returns only after the editor closes.
        WhenDialogShows<TfmAnaliza>([&](TfmAnaliza* shownEditor) {
            WhenEditorLoaded(shownEditor, [&, shownEditor] {
                fps = shownEditor->EditFPS->text();
                QTest::mouseClick(shownEditor->cmdSetTime, Qt::LeftButton); // all rows, 2 s
                start = shownEditor->document().line(0).startFrame().trimmed();
                shownEditor->actUndo->trigger(); // nothing left to save: Ok closes at once
                shownEditor->cmdOk->click();
            });
        });
        const QPoint first = w.lbTXT->visualRect(w.lbTXT->model()->index(0, 0)).center();
        // The first click selects the entry, and the double click then opens it.
        QTest::mouseClick(w.lbTXT->viewport(), Qt::LeftButton, {}, first);
        QTest::mouseDClick(w.lbTXT->viewport(), Qt::LeftButton, {}, first);
        QTRY_VERIFY(AllDialogsHandled());
        QCOMPARE(fps, shown);
        QCOMPARE(start, shiftedStart);
        // Only a real media fixture has a rate to store. The entry keeps a known rate, or takes
        // the one read when it opened.
        if (!film.isEmpty() && film != QLatin1String("empty"))
            QCOMPARE(w.lists().films().first().Media.Fps, known.isEmpty() ? shown : known);
    }
};

VANTREL_TEST_CLASS(TestEditorOpening)

#include "test_editor_opening.moc"
