/*
 * Checks RunCommand, which runs a callable for a window and returns true when the callable ends
 * normally. When the callable throws, the error box TOknoKomunikatu shows a message built from the
 * exception, in the context's language and with one OK button, and RunCommand returns false. The
 * fixture is shared by all the slots: tests switch its context to English for the box and back to
 * Polish afterwards, so later tests see Polish again. Handlers registered with WhenDialogShows
 * read the box and press its button, and AllDialogsHandled confirms that each one ran.
 */
#include "ui/common/run_command.h"

#include "core/platform/safe_file.h"
#include "core/util/error.h"
#include "ui/common/message_box.h"

#include "ui_common_fixture.h"

#include "support/dialog_driver.h"
#include "support/test_main.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocumentFragment>
#include <QWidget>

#include <cerrno>
#include <new>
#include <stdexcept>

using namespace vantrel;
using namespace vantrel::test;

class TestRunCommand : public QObject {
    Q_OBJECT

    ContextFixture fixture;

private Q_SLOTS:
    // kind picks the exception to throw: 0 a ConversionError, 1 a keyed FileError, 2 a
    // std::runtime_error, 3 a std::bad_alloc and 4 an int; text feeds the exception, and shown is
    // the plain text the box must hold.
    void errorsEndTheCommandWithTheErrorBox_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("program error") << 0 << QStringLiteral("Nie można zapisać pliku „a.txt”.")
                                       << QStringLiteral("Nie można zapisać pliku „a.txt”.");
        // A keyed error reads as vantrel-cli gives it: in the chosen language, its cause too.
        QTest::newRow("keyed error with its cause")
            << 1 << QStringLiteral("/tmp/a.txt")
            << QStringLiteral(
                   "Cannot read the file /tmp/a.txt: the file or its folder does not exist; check the "
                   "name and the place of the file");
        QTest::newRow("standard exception")
            << 2 << QStringLiteral("bad thing")
            << QStringLiteral(
                   "An unexpected error stopped the command (bad thing). Save your work and try again.");
        QTest::newRow("out of memory")
            << 3 << QString()
            << QStringLiteral("Not enough memory to finish the command. Close other "
                              "programs or open a smaller file, and try again.");
        QTest::newRow("anything else")
            << 4 << QString()
            << QStringLiteral("An unknown error stopped the command. Save your work and try again.");
    }
    void errorsEndTheCommandWithTheErrorBox() {
        QFETCH(int, kind);
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QWidget window;
        fixture.context->addWindow(&window);
        fixture.context->setLanguage(QStringLiteral("English"));
        WhenDialogShows<TOknoKomunikatu>([&](TOknoKomunikatu* box) {
            QCOMPARE(box->windowTitle(), QStringLiteral("Error")); // "Błąd" through the language file
            // The label holds rich text, so it is converted to plain text before the comparison.
            QCOMPARE(QTextDocumentFragment::fromHtml(box->messageLabel()->text()).toPlainText(), shown);
            QCOMPARE(VisibleButtonCaptions(box), QStringList{"&OK"});
            PressButton(box, QStringLiteral("Button1"));
        });
        bool after = false;
        const bool completed = RunCommand(&window, [&] {
            if (kind == 0)
                throw ConversionError(text);
            // A FileError with a message key, the path as its argument and ENOENT as its cause;
            // the box appends the explanation of the cause after the path.
            if (kind == 1)
                throw FileError(kCannotReadFile, {text}, FileFailure(ENOENT));
            if (kind == 2)
                throw std::runtime_error(text.toStdString());
            if (kind == 3)
                throw std::bad_alloc();
            // A thrown int covers anything that is not an exception class.
            throw 42;
            // Runs only if the throw does not leave the lambda; the check on after confirms that
            // it never runs.
            after = true;
        });
        // Switched back to Polish before the checks, since a failed QVERIFY returns at once and
        // would otherwise leave English for later tests.
        fixture.context->setLanguage(QStringLiteral("Polish"));
        QVERIFY(!completed);
        QVERIFY(!after);
        QVERIFY(AllDialogsHandled());
    }

    // Real failures of real files: the box names the file and says what to do, in the user's language,
    // never in the system's own words.
    void fileFailuresNameTheFileAndSayWhatToDo_data() {
        QTest::addColumn<bool>("writing");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        QTest::newRow("reading a missing file")
            << false << QStringLiteral("missing.txt")
            << QStringLiteral(
                   "Cannot read the file %1: the file or its folder does not exist; check the name and "
                   "the place of the file");
        QTest::newRow("writing into a missing folder")
            << true << QStringLiteral("no-folder/out.txt")
            << QStringLiteral(
                   "Cannot write the file %1: the file or its folder does not exist; check the name "
                   "and the place of the file");
        QTest::newRow("writing over a folder")
            << true << QStringLiteral("folder")
            << QStringLiteral(
                   "Cannot write the file %1: it is not a regular file (a folder, a pipe or a device).");
    }
    void fileFailuresNameTheFileAndSayWhatToDo() {
        QFETCH(bool, writing);
        QFETCH(QString, name);
        QFETCH(QString, shown);
        QTemporaryDir dir;
        // The "folder" row writes over this folder; the other rows name a missing file or a file
        // in a missing folder.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
        const QString path = dir.filePath(name);
        QWidget window;
        fixture.context->addWindow(&window);
        fixture.context->setLanguage(QStringLiteral("English"));
        QString text;
        WhenDialogShows<TOknoKomunikatu>([&](TOknoKomunikatu* box) {
            text = QTextDocumentFragment::fromHtml(box->messageLabel()->text()).toPlainText();
            PressButton(box, QStringLiteral("Button1"));
        });
        // Real file calls fail here: WriteFileAtomically for the two writing rows and
        // OpenRegularFile for reading the missing file.
        RunCommand(&window, [&] {
            if (writing) {
                WriteFileAtomically(path, "text");
            } else {
                QFile file;
                OpenRegularFile(file, path);
            }
        });
        fixture.context->setLanguage(QStringLiteral("Polish"));
        QVERIFY(AllDialogsHandled());
        // The %1 in the expected text is filled with the full path, the form in which the box
        // names the file.
        QCOMPARE(text, shown.arg(path));
    }

    void aCommandThatEndsShowsNothing() {
        QWidget window;
        // The count of dialogs seen must not change, which shows that a normal end opens no box.
        const int seen = DialogsSeen();
        int runs = 0;
        QVERIFY(RunCommand(&window, [&] { ++runs; }));
        QCOMPARE(runs, 1);
        QCOMPARE(DialogsSeen(), seen);
    }

    void aWindowWithoutContextStillShowsTheBox() {
        // This window is never added to the context, yet the box still appears, titled and
        // captioned in Polish.
        QWidget window;
        WhenDialogShows<TOknoKomunikatu>([](TOknoKomunikatu* box) {
            QCOMPARE(box->windowTitle(), QStringLiteral("Błąd"));
            QCOMPARE(VisibleButtonCaptions(box), QStringList{"&Ok"});
            QTest::keyClick(box, Qt::Key_Return);
        });
        QVERIFY(!RunCommand(&window, [] { throw Error(QStringLiteral("x")); }));
        QVERIFY(AllDialogsHandled());
    }

    void aButtonSlotKeepsItsExceptionInside() {
        QWidget window;
        // The exception is thrown inside a slot; RunCommand must catch it there, so nothing passes
        // out through Qt's signal delivery and the click returns normally.
        fixture.context->attach(&window);
        auto* button = new QPushButton(QStringLiteral("Go"), &window);
        connect(button, &QPushButton::clicked, &window,
                [&] { RunCommand(&window, [] { throw Error(QStringLiteral("from a slot")); }); });
        WhenDialogShows<TOknoKomunikatu>([](TOknoKomunikatu* box) { QTest::keyClick(box, Qt::Key_Escape); });
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(AllDialogsHandled());
    }
};

VANTREL_TEST_CLASS(TestRunCommand)
#include "test_run_command.moc"
