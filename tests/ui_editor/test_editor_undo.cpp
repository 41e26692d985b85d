#include "editor_fixture.h"

#include "support/dialog_driver.h"
#include "support/test_main.h"
#include "ui/common/dravik_db_grid.h"
#include "ui/common/message_box.h"
#include "ui/editor/editor_undo.h"
#include "ui/editor/editor_widgets.h"
#include "ui/editor/line_field.h"
#include "ui/editor/speller_dialog.h"
#include "ui/editor/tfm_analiza.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <QUndoStack>

#include <functional>

using namespace vantrel;
using namespace vantrel::test;

namespace {

using Command = std::function<void(EditorFixture&)>;

constexpr int kAsAfter = -1;

// What differs between two states, for the failure message.
QString Difference(const SubtitleDocumentState& a, const SubtitleDocumentState& b) {
    QStringList out;
    if (a.format != b.format || a.tableFormat != b.tableFormat || a.notation != b.notation)
        out << QStringLiteral("format");
    if (a.sort != b.sort)
        out << QStringLiteral("sort");
    if (a.currentStoredRow != b.currentStoredRow)
        out << QStringLiteral("current row %1 / %2").arg(a.currentStoredRow).arg(b.currentStoredRow);
    if (a.lineBuffer != b.lineBuffer)
        out << QStringLiteral("line buffer (%1 / %2 lines)")
                   .arg(a.lineBuffer.size())
                   .arg(b.lineBuffer.size());
    if (a.changed != b.changed)
        out << QStringLiteral("changed %1 / %2").arg(a.changed).arg(b.changed);
    if (a.rows.size() != b.rows.size())
        out << QStringLiteral("rows %1 / %2").arg(a.rows.size()).arg(b.rows.size());
    else
        for (size_t i = 0; i < a.rows.size(); ++i)
            if (!(a.rows[i] == b.rows[i]))
                out << QStringLiteral("row %1 '%2' / '%3'").arg(i).arg(a.rows[i].text, b.rows[i].text);
    return out.join(QStringLiteral("; "));
}

#define COMPARE_STATE(actual, expected)                                                                      \
    QVERIFY2((actual) == (expected), qPrintable(Difference(actual, expected)))

QStringList Lines() {
    return {QStringLiteral("00:00:01:Ala|mma kota"),
            QStringLiteral("00:00:05:Ola ma psa i dwa koty, a Ela rybki"), QStringLiteral("00:00:09:kot"),
            QStringLiteral("00:00:20:Koniec")};
}

// The keys go to the window as the user presses them: the window is active again after its dialogs.
void Press(EditorFixture& f, Qt::Key key) {
    f.editor->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.editor));
    QTest::keyClick(f.editor->gridTXT, key, Qt::ControlModifier);
}

void Undo(EditorFixture& f) {
    Press(f, Qt::Key_Z);
}

void Redo(EditorFixture& f) {
    Press(f, Qt::Key_Y);
}

} // namespace

Q_DECLARE_METATYPE(Command)

class TestEditorUndo : public QObject {
    Q_OBJECT

private slots:
    // Every editing command is one step: undone, the document is as before; redone, as after.
    void everyCommandUndoesAndRedoes_data() {
        QTest::addColumn<int>("row"); // the current row before the command
        // The current row after a redo: the command's own, or (a step inside a run that goes on) the row
        // the step changed.
        QTest::addColumn<int>("redoRow");
        QTest::addColumn<Command>("command");
        QTest::newRow("field edit") << 1 << kAsAfter
                                    << Command([](EditorFixture& f) { f.editor->S1->stepBy(7); });
        QTest::newRow("text typed") << 0 << kAsAfter << Command([](EditorFixture& f) {
            f.editor->EditText->setFocus();
            QTest::keyClicks(f.editor->EditText, QStringLiteral("xyz"));
        });
        QTest::newRow("shift all") << 0 << kAsAfter << Command([](EditorFixture& f) {
            f.editor->cbTime->setCurrentIndex(0);
            f.editor->CW->setValue(3);
            QTest::mouseClick(f.editor->cmdSetTime, Qt::LeftButton);
        });
        QTest::newRow("shift from the current row") << 2 << kAsAfter << Command([](EditorFixture& f) {
            f.editor->cbTime->setCurrentIndex(1);
            QTest::mouseClick(f.editor->cmdSetTime, Qt::LeftButton);
        });
        QTest::newRow("join") << 2 << kAsAfter << Command([](EditorFixture& f) {
            QTest::mouseClick(f.editor->cmdJoinPrev, Qt::LeftButton);
        });
        QTest::newRow("divide") << 0 << kAsAfter << Command([](EditorFixture& f) {
            f.editor->ILZ->setValue(10);
            QTest::mouseClick(f.editor->cmdDivide, Qt::LeftButton);
        });
        QTest::newRow("delete") << 1 << kAsAfter << Command([](EditorFixture& f) {
            WhenDialogShows<TOknoKomunikatu>(
                [](TOknoKomunikatu* box) { PressButton(box, QStringLiteral("&Tak")); });
            QTest::mouseClick(f.editor->cmdDel, Qt::LeftButton);
        });
        QTest::newRow("insert") << 2 << kAsAfter << Command([](EditorFixture& f) {
            QTest::mouseClick(f.editor->cmdPasteEmpty, Qt::LeftButton);
        });
        QTest::newRow("conversion") << 0 << kAsAfter << Command([](EditorFixture& f) {
            f.editor->cbFormat->setFocus();
            QTest::keyClick(f.editor->cbFormat, Qt::Key_Down);
        });
        QTest::newRow("dictionary apply") << 0 << kAsAfter << Command([](EditorFixture& f) {
            f.addCut(QStringLiteral("Koniec"));
            f.addReplace(QStringLiteral("psa"), QStringLiteral("żółwia"));
            QTest::mouseClick(f.editor->cmdAnalizaSl, Qt::LeftButton);
        });
        QTest::newRow("spelling change") << 0 << 0 << Command([](EditorFixture& f) {
            WhenDialogShows<TSpellerDialog>([&f](TSpellerDialog* dialog) {
                dialog->replacementField()->setText(QStringLiteral("ma"));
                f.document().setStopPressed(true); // STOP: the run ends after this row
                PressButton(dialog, QStringLiteral("cmdChange"));
            });
            QTest::mouseClick(f.editor->cmdOrto, Qt::LeftButton);
        });
    }
    void everyCommandUndoesAndRedoes() {
        QFETCH(int, row);
        QFETCH(int, redoRow);
        QFETCH(Command, command);
        EditorFixture f;
        f.openLines(Lines());
        f.document().setCurrentRow(row);
        const SubtitleDocumentState before = f.document().state();
        command(f);
        QVERIFY(AllDialogsHandled());
        SubtitleDocumentState after = f.document().state();
        QVERIFY(!(after == before));
        if (redoRow != kAsAfter)
            after.currentStoredRow = redoRow;
        QCOMPARE(f.editor->undoStack().count(), 1);
        Undo(f);
        COMPARE_STATE(f.document().state(), before);
        Redo(f);
        COMPARE_STATE(f.document().state(), after);
        Undo(f);
        COMPARE_STATE(f.document().state(), before);
    }

    void typingIntoOneFieldIsOneStep() {
        EditorFixture f;
        f.openLines(Lines());
        f.editor->EditText->setFocus();
        QTest::keyClicks(f.editor->EditText, QStringLiteral("abc"));
        f.editor->S1->stepBy(1);
        QTest::keyClicks(f.editor->EditText, QStringLiteral("d"));
        QCOMPARE(f.editor->undoStack().count(), 3);
        // Ctrl+Z in the text field takes the window's step back, not the field's own typing.
        QTest::keyClick(f.editor->EditText, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(f.editor->undoStack().index(), 2);
        QTest::keyClick(f.editor->EditText, Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(f.editor->EditText, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(f.document().currentLine()->text, QStringLiteral("Ala|mma kota"));
        QCOMPARE(f.editor->EditText->text(), QStringLiteral("Ala|mma kota"));
    }

    void changedFollowsTheSavedState() {
        EditorFixture f;
        f.openLines(Lines());
        f.addCut(QStringLiteral("Koniec"));
        f.document().setCurrentRow(2);
        QTest::mouseClick(f.editor->cmdJoinPrev, Qt::LeftButton);
        QVERIFY(!f.document().changed()); // joining is not a change the Ok button asks about
        QTest::mouseClick(f.editor->cmdAnalizaSl, Qt::LeftButton);
        QVERIFY(f.document().changed());
        Undo(f);
        QVERIFY(!f.document().changed()); // back at the loaded state
        Redo(f);
        QVERIFY(f.document().changed());
        QTest::mouseClick(f.editor->cmdSave, Qt::LeftButton);
        QVERIFY(!f.document().changed());
        Undo(f);
        QVERIFY(f.document().changed()); // the saved file holds the clean-up
        Redo(f);
        QVERIFY(!f.document().changed());
    }

    // Undo and redo of a conversion bring back the window that goes with the document: the format list,
    // the notation, the line fields shown and the frame rate the frames were made with.
    void undoAndRedoOfAConversionFollowInTheWindow() {
        EditorFixture f;
        const QString path = f.writeSubtitle(QStringLiteral("film.txt"), Lines());
        f.open(path, QStringLiteral("25.000"));
        f.editor->cbFormat->setFocus();
        QTest::keyClick(f.editor->cbFormat, Qt::Key_Down); // TMPlayer -> MicroDVD
        QCOMPARE(f.document().format(), SubtitleFormat::MicroDVD);
        f.editor->EditFPS->setText(QStringLiteral("30.000"));
        auto expectWindow = [&](const QString& format, const QString& notation, bool frames,
                                const QString& fps) {
            QCOMPARE(f.editor->cbFormat->currentText(), format);
            QCOMPARE(f.editor->lbfrTime->text(), notation);
            QCOMPARE(f.editor->pFRAME->isVisible(), frames);
            QCOMPARE(f.editor->pTIME->isVisible(), !frames);
            QCOMPARE(f.editor->EditFPS->text(), fps);
            QVERIFY(f.editor->cmdSave->isEnabled());
        };
        Undo(f);
        expectWindow(QStringLiteral("TMPlayer"), QStringLiteral("Zapis czasowy."), false,
                     QStringLiteral("25.000"));
        Redo(f);
        expectWindow(QStringLiteral("MicroDVD"), QStringLiteral("Zapis ramkowy."), true,
                     QStringLiteral("25.000"));
        Undo(f);
        expectWindow(QStringLiteral("TMPlayer"), QStringLiteral("Zapis czasowy."), false,
                     QStringLiteral("25.000"));

        // What is typed into the field shown reaches the row, and Save writes the format the list names.
        f.document().first();
        TLineField* text = f.editor->EditText->isVisible() ? f.editor->EditText : f.editor->EditText1;
        text->setFocus();
        QTest::keyClick(text, Qt::Key_End);
        QTest::keyClicks(text, QStringLiteral("!"));
        QCOMPARE(f.document().currentLine()->text, QStringLiteral("Ala|mma kota!"));
        QTest::mouseClick(f.editor->cmdSave, Qt::LeftButton);
        QCOMPARE(f.fileLines(path).constFirst(), QStringLiteral("00:00:01:Ala|mma kota!"));
    }

    // The steps kept are bounded by memory: the oldest go first, the newest stay whole, and undo stops at
    // the oldest step kept.
    void undoKeepsTheNewestStepsWithinItsMemory() {
        EditorFixture f;
        QStringList lines;
        for (int i = 0; i < 20000; ++i)
            lines << QStringLiteral("%1:%2:%3:Napis numer %4")
                         .arg(i / 3600, 2, 10, QLatin1Char('0'))
                         .arg(i / 60 % 60, 2, 10, QLatin1Char('0'))
                         .arg(i % 60, 2, 10, QLatin1Char('0'))
                         .arg(i);
        f.openLines(lines, QStringLiteral("25.000"));
        EditorUndo& history = f.editor->undoHistory();
        QCOMPARE(history.memoryLimit(), EditorUndo::kDefaultMemoryLimit);
        std::vector<SubtitleDocumentState> states{f.document().state()};
        auto convert = [&] {
            f.editor->cbFormat->setFocus();
            QTest::keyClick(f.editor->cbFormat, states.size() % 2 == 1 ? Qt::Key_Down : Qt::Key_Up);
            states.push_back(f.document().state());
        };
        convert();
        const qint64 oneStep = history.memoryInUse();
        QVERIFY(oneStep >= 2 * 20000 * qint64(sizeof(SubtitleLine))); // the table before and after
        history.setMemoryLimit(oneStep * 5 / 2);
        for (int i = 0; i < 5; ++i)
            convert();
        QCOMPARE(f.editor->undoStack().index(), 6);
        QVERIFY(history.memoryInUse() <= history.memoryLimit());
        const int kept = f.editor->undoStack().index() - history.floor();
        QVERIFY2(kept >= 1 && kept <= 2, qPrintable(QString::number(kept)));

        for (int i = 1; i <= kept; ++i) {
            Undo(f);
            COMPARE_STATE(f.document().state(), states[states.size() - 1 - size_t(i)]);
        }
        QVERIFY(!f.editor->actUndo->isEnabled());
        const SubtitleDocumentState oldest = f.document().state();
        Undo(f); // nothing older is kept
        COMPARE_STATE(f.document().state(), oldest);
        for (int i = 0; i < kept; ++i)
            Redo(f);
        COMPARE_STATE(f.document().state(), states.back());
    }

    void undoIsOffWhileLockedAndAfterClosing() {
        EditorFixture f;
        f.openLines(Lines());
        QVERIFY(!f.editor->actUndo->isEnabled());
        f.editor->S1->stepBy(1);
        QVERIFY(f.editor->actUndo->isEnabled());
        f.editor->reject();
        QCOMPARE(f.editor->undoStack().count(), 0); // the next showing starts afresh
    }
};

VANTREL_TEST_CLASS(TestEditorUndo)

#include "test_editor_undo.moc"
