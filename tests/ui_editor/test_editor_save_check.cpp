// Saving a subtitle file that another program changed, deleted or replaced while the editor held it, and
// one whose stray bytes a save would replace: the editor asks first, and each answer does what it says.
#include "editor_fixture.h"

#include "support/dialog_driver.h"
#include "support/file_bytes.h"
#include "support/test_main.h"
#include "ui/common/message_box.h"
#include "ui/editor/line_field.h"
#include "ui/editor/tfm_analiza.h"

#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>

using namespace vantrel;
using namespace vantrel::test;

namespace {

const QString kChangedQuestion = QStringLiteral(
    "Inny program zmienił plik %1 od chwili jego otwarcia lub ostatniego zapisu. Zastąpić go (Tak), zapisać "
    "pod inną nazwą (Nie), czy nie zapisywać (Anuluj)?");
const QString kDeletedQuestion = QStringLiteral(
    "Inny program usunął lub przeniósł plik %1 od chwili jego otwarcia lub ostatniego zapisu. Zapisać go "
    "ponownie (Tak), zapisać pod inną nazwą (Nie), czy nie zapisywać (Anuluj)?");

// A second program at work on the file: a shell that runs script with the file as $1.
void RunShell(const QString& script, const QString& path) {
    // The script runs as the -c argument, "sh" fills $0 and the path becomes $1, so each script
    // reaches the file as "$1". The run gets 30 seconds, and a non-zero exit prints the shell's
    // stderr in the failure message.
    QProcess shell;
    shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script, QStringLiteral("sh"), path});
    QVERIFY(shell.waitForFinished(30000));
    QCOMPARE(shell.exitStatus(), QProcess::NormalExit);
    QVERIFY2(shell.exitCode() == 0, shell.readAllStandardError().constData());
}

// Focus goes to EditText first so the key clicks act as typing. The checks expect the text to land
// after the line's own text, so "Ala" plus " ma kota" reads "Ala ma kota".
void TypeIntoCurrentLine(EditorFixture& f, const QString& text) {
    f.editor->EditText->setFocus();
    QTest::keyClicks(f.editor->EditText, text);
}

} // namespace

class TestEditorSaveCheck : public QObject {
    Q_OBJECT

private slots:
    // Each row is a change another program makes after the file is opened and edited, the question
    // expected, the button pressed, and where the edited line should end up. An empty question
    // means the save must go through without any dialog.
    void saveAsksWhenAnotherProgramChangedTheFile_data() {
        QTest::addColumn<QString>("script");   // what the other program does to the file ($1)
        QTest::addColumn<QString>("question"); // %1 the file; empty: no question
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("fileHasOurs");   // the file holds the edited line afterwards
        QTest::addColumn<bool>("fileHasTheirs"); // the other program's two lines are still there
        QTest::addColumn<bool>("savedElsewhere");
        // Adds two CRLF-ended lines to the end of the file, which makes it longer than the version
        // the editor opened.
        const QString appendTwo =
            QStringLiteral("printf '00:09:00:obcy 1\\r\\n00:09:05:obcy 2\\r\\n' >> \"$1\"");
        QTest::newRow("changed, replace it")
            << appendTwo << kChangedQuestion << QStringLiteral("&Tak") << true << false << false;
        // Answering No keeps the other program's version at the original path and writes the edit
        // to a second file chosen in a file dialog.
        QTest::newRow("changed, save under another name")
            << appendTwo << kChangedQuestion << QStringLiteral("&Nie") << false << true << true;
        QTest::newRow("changed, do not save")
            << appendTwo << kChangedQuestion << QStringLiteral("&Anuluj") << false << true << false;
        // Swapping Ala for Ola keeps the size the same, so the question must come from the bytes
        // differing. After Cancel neither the edit nor the old "Ala" line is in the file.
        QTest::newRow("same size, other bytes")
            << QStringLiteral("sed -i 's/Ala/Ola/' \"$1\"") << kChangedQuestion << QStringLiteral("&Anuluj")
            << false << false << false;
        QTest::newRow("deleted, save it again") << QStringLiteral("rm \"$1\"") << kDeletedQuestion
                                                << QStringLiteral("&Tak") << true << false << false;
        // The file ends up with the same bytes as before, but as a new file carrying an older
        // modification time. The row expects no question and a normal save.
        QTest::newRow("replaced by a file of its own bytes: no question")
            << QStringLiteral(
                   "cp \"$1\" \"$1.new\" && touch -d '2001-01-01' \"$1.new\" && mv \"$1.new\" \"$1\"")
            << QString() << QString() << true << false << false;
    }
    void saveAsksWhenAnotherProgramChangedTheFile() {
        QFETCH(QString, script);
        QFETCH(QString, question);
        QFETCH(QString, answer);
        QFETCH(bool, fileHasOurs);
        QFETCH(bool, fileHasTheirs);
        QFETCH(bool, savedElsewhere);
        EditorFixture f;
        const QString path = f.writeSubtitle(QStringLiteral("film.txt"), {QStringLiteral("00:00:01:Ala")});
        f.open(path);
        TypeIntoCurrentLine(f, QStringLiteral(" ma kota"));
        RunShell(script, path);

        // Only used when the answer is No. For the other rows its absence is checked.
        const QString elsewhere = f.folder.filePath(QStringLiteral("kopia.txt"));
        // Handlers are registered before the click because the save raises its dialogs while the
        // click is still running. They are queued in the order the dialogs appear, the message box
        // before the file dialog.
        if (!question.isEmpty()) {
            WhenDialogShows<TOknoKomunikatu>([&](TOknoKomunikatu* box) {
                QCOMPARE(MessageText(box), question.arg(path));
                PressButton(box, answer);
            });
        }
        if (savedElsewhere) {
            WhenDialogShows<QFileDialog>([&](QFileDialog* dialog) { ChooseInFileDialog(dialog, elsewhere); });
        }
        QTest::mouseClick(f.editor->cmdSave, Qt::LeftButton);
        // Fails if an expected dialog never appeared.
        QVERIFY(AllDialogsHandled());

        const QByteArray file = ReadAll(path);
        // For "changed, replace it": the file holds "Ala ma kota" and neither appended line. For
        // "changed, do not save": the file holds both appended lines and not the edit.
        QCOMPARE(file.contains("Ala ma kota"), fileHasOurs);
        QCOMPARE(file.contains("obcy 1") && file.contains("obcy 2"), fileHasTheirs);
        QCOMPARE(QFile::exists(elsewhere), savedElsewhere);
        if (savedElsewhere) {
            QVERIFY(ReadAll(elsewhere).contains("Ala ma kota"));
            // After a save under another name the editor works on the new file, so later saves go
            // there.
            QCOMPARE(f.editor->fileName(), elsewhere);
        }
    }

    void aSaveIsTheNewStartingPoint() {
        // After the user replaced the other program's version, the file is the editor's again: the next
        // save asks nothing; a change after that asks again.
        EditorFixture f;
        const QString path = f.writeSubtitle(QStringLiteral("film.txt"), {QStringLiteral("00:00:01:Ala")});
        f.open(path);
        TypeIntoCurrentLine(f, QStringLiteral("!"));
        // Only one line is appended here; any change is enough to trigger the question.
        RunShell(QStringLiteral("printf '00:09:00:obcy\\r\\n' >> \"$1\""), path);
        WhenDialogShows<TOknoKomunikatu>(
            [](TOknoKomunikatu* box) { PressButton(box, QStringLiteral("&Tak")); });
        QTest::mouseClick(f.editor->cmdSave, Qt::LeftButton);
        QVERIFY(AllDialogsHandled());

        TypeIntoCurrentLine(f, QStringLiteral("?"));
        // No handler is queued for this save, so an unchanged dialog count shows that no question
        // appeared.
        const int seen = DialogsSeen();
        QTest::mouseClick(f.editor->cmdSave, Qt::LeftButton);
        QCOMPARE(DialogsSeen(), seen);
        // Both edits are in the file ("!" then "?"), which shows the second save wrote without
        // asking.
        QVERIFY(ReadAll(path).contains("Ala!?"));

        RunShell(QStringLiteral("printf '00:09:00:znowu\\r\\n' >> \"$1\""), path);
        TypeIntoCurrentLine(f, QStringLiteral("#"));
        WhenDialogShows<TOknoKomunikatu>([&](TOknoKomunikatu* box) {
            QCOMPARE(MessageText(box), kChangedQuestion.arg(path));
            PressButton(box, QStringLiteral("&Anuluj"));
        });
        QTest::mouseClick(f.editor->cmdSave, Qt::LeftButton);
        QVERIFY(AllDialogsHandled());
        // Cancel left the other program's second change in place.
        QVERIFY(ReadAll(path).contains("znowu"));
    }

    void okWithACalledOffSaveKeepsTheWindowOpen() {
        EditorFixture f;
        const QString path = f.writeSubtitle(QStringLiteral("film.txt"), {QStringLiteral("00:00:01:Ala")});
        f.open(path);
        TypeIntoCurrentLine(f, QStringLiteral("!"));
        // Marking the document changed makes Ok first ask whether to save. Answering Yes then
        // leads into the same check on the file as cmdSave.
        f.document().setChanged(true); // as after the dictionary analysis, which Ok asks about
        RunShell(QStringLiteral("printf '00:09:00:obcy\\r\\n' >> \"$1\""), path);
        WhenDialogShows<TOknoKomunikatu>([](TOknoKomunikatu* box) {
            QCOMPARE(MessageText(box), QStringLiteral("Plik został zmieniony. Zapisać?"));
            PressButton(box, QStringLiteral("&Tak"));
            // The second handler is queued inside the first, so it is armed only after the "save?"
            // question has been answered.
            WhenDialogShows<TOknoKomunikatu>(
                [](TOknoKomunikatu* next) { PressButton(next, QStringLiteral("&Anuluj")); });
        });
        QTest::mouseClick(f.editor->cmdOk, Qt::LeftButton);
        QVERIFY(AllDialogsHandled());
        // A save that was called off keeps the window open and the document still marked changed,
        // so the edit is not lost.
        QVERIFY(f.editor->isVisible());
        QVERIFY(f.document().changed());
        QVERIFY(ReadAll(path).contains("obcy"));
        // Closes the window that the test kept open.
        f.editor->reject();
    }

    void strayBytesAreAskedAboutBeforeTheSave_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("written");
        QTest::newRow("save anyway") << QStringLiteral("&Tak") << true;
        QTest::newRow("do not save") << QStringLiteral("&Anuluj") << false;
    }
    void strayBytesAreAskedAboutBeforeTheSave() {
        QFETCH(QString, answer);
        QFETCH(bool, written);
        EditorFixture f;
        const QString path = f.folder.filePath(QStringLiteral("stray.txt"));
        // The copy is given owner read and write permission so the save can write it whatever
        // permissions the fixture file carries.
        QVERIFY(QFile::copy(QStringLiteral(VANTREL_FIXTURES "/subtitle/utf8_bom_invalid.txt"), path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        // The bytes before any save, used to tell whether the save wrote the file.
        const QByteArray original = ReadAll(path);
        f.open(path);
        TypeIntoCurrentLine(f, QStringLiteral("!"));
        WhenDialogShows<TOknoKomunikatu>([&](TOknoKomunikatu* box) {
            QCOMPARE(
                MessageText(box),
                QStringLiteral("Plik zawiera bajty, które nie są tekstem w jego kodowaniu (2); zapis zastąpi "
                               "je znakiem zastępczym U+FFFD. Zapisać mimo to (Tak), zapisać pod inną nazwą "
                               "(Nie), czy nie zapisywać (Anuluj)?"));
            PressButton(box, answer);
            // Only a save that went ahead shows a second message box, which is closed with Ok.
            if (written) // the report of what the save did follows
                WhenDialogShows<TOknoKomunikatu>(
                    [](TOknoKomunikatu* next) { PressButton(next, QStringLiteral("&Ok")); });
        });
        QTest::mouseClick(f.editor->cmdSave, Qt::LeftButton);
        QVERIFY(AllDialogsHandled());
        // Yes rewrites the file so its bytes differ from the original. Cancel leaves them exactly
        // as they were.
        QCOMPARE(ReadAll(path) == original, !written);
    }
};

// Registers the class as the test program's entry point.
VANTREL_TEST_CLASS(TestEditorSaveCheck)

#include "test_editor_save_check.moc"
