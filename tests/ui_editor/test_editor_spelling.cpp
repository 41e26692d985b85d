/*
 * Runs the editor's spell check through scripted dialogs. The tests cover the speller dialog's
 * texts coming from the language file, a run that starts at the current row, Escape ending a run
 * with nothing changed, a dictionary that fails to load, and the user dictionary being emptied
 * when the window closes. Each test builds its own EditorFixture. Where dialogs are expected, the
 * test queues their handlers with WhenDialogShows before the click that opens them, then checks
 * AllDialogsHandled so that a dialog that never came, or one left unanswered, fails the test.
 */
#include "editor_fixture.h"

#include "core/config/language.h"
#include "support/dialog_driver.h"
#include "support/test_main.h"
#include "ui/common/message_box.h"
#include "ui/editor/speller_dialog.h"
#include "ui/editor/tfm_analiza.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QUndoStack>

using namespace vantrel;
using namespace vantrel::test;

class TestEditorSpelling : public QObject {
    Q_OBJECT

private slots:
    void dialogTextsComeFromTheLanguageFile() {
        EditorFixture f;
        f.openLines({QStringLiteral("00:00:01:Ala")});
        const SpellerTexts& texts = f.editor->Dict->texts();
        // The number of texts is pinned first, and the loop then checks each key of
        // kSpellerDialogKeys against the context's own lookup of the same key.
        QCOMPARE(texts.size(), 28);
        for (const char* key : kSpellerDialogKeys) {
            const QString name = QString::fromLatin1(key);
            QCOMPARE(texts.text(name), f.context->LookupMessage(name));
            QVERIFY2(texts.text(name) != name, key); // the Polish file gives every one a text
        }
    }

    // The real Polish dictionary, answered by a script: the questioned word in bold red, its
    // suggestions, Change storing the row with its row break, and the run starting at the current row.
    void checkFromTheCurrentRowWithThePolishDictionary() {
        EditorFixture f;
        f.openLines({QStringLiteral("00:00:01:Piees szczeka"), QStringLiteral("00:00:02:Ala|ma kota"),
                     QStringLiteral("00:00:03:Ala|mma psa"), QStringLiteral("00:00:04:Zły kott")});
        // The check begins at row 1, so row 0 keeps its misspelled "Piees" at the end, as the last
        // comparisons confirm.
        f.document().setCurrentRow(1); // the first row is not checked
        QStringList asked;
        // Handlers answer dialogs in the order they were queued: this one answers the question on
        // row 2 and the next one the question on row 3.
        WhenDialogShows<TSpellerDialog>([&](TSpellerDialog* dialog) {
            asked << dialog->textView()->toPlainText();
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Słownik: polski"));
            // In "Ala| mma psa" the characters A, l, a, the bar and the space take positions 0 to
            // 4, so offset 5 with length 3 picks out "mma" for the red bold span.
            const QString html = TSpellerDialog::questionHtml({SpellingProblem::NotFound,
                                                               QStringLiteral("Ala| mma psa"),
                                                               5,
                                                               3,
                                                               QStringLiteral("mma"),
                                                               {},
                                                               true});
            QVERIFY(html.contains(
                QStringLiteral("color: red; font-weight: bold; font-family: Arial\">mma</span>")));
            QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("lbProblem"))->text(),
                     QStringLiteral("Brak w słowniku:"));
            QCOMPARE(FindButton(dialog, QStringLiteral("cmdChange"))->text(), QStringLiteral("&Zamień"));
            QCOMPARE(FindButton(dialog, QStringLiteral("cmdSkipAll"))->text(),
                     QStringLiteral("Pomiń ws&zystkie"));
            QVERIFY(!dialog->suggestionList()->findItems(QStringLiteral("ma"), Qt::MatchExactly).isEmpty());
            // Choosing "ma" in the list copies it into the replacement field, and Change writes
            // that field back into the row.
            dialog->suggestionList()->setCurrentItem(
                dialog->suggestionList()->findItems(QStringLiteral("ma"), Qt::MatchExactly).first());
            QCOMPARE(dialog->replacementField()->text(), QStringLiteral("ma"));
            PressButton(dialog, QStringLiteral("cmdChange"));
        });
        WhenDialogShows<TSpellerDialog>([&](TSpellerDialog* dialog) {
            asked << dialog->textView()->toPlainText();
            PressButton(dialog, QStringLiteral("cmdSkip"));
        });
        // One click runs the whole check; each question is answered by the next queued handler.
        QTest::mouseClick(f.editor->cmdOrto, Qt::LeftButton);
        QVERIFY(AllDialogsHandled());
        // The dialog shows row 2 with a space after the row break, yet the stored row below has
        // none, so Change writes the text back without that space.
        QCOMPARE(asked, (QStringList{QStringLiteral("Ala| mma psa"), QStringLiteral("Zły kott")}));
        QCOMPARE(f.document().line(2).text, QStringLiteral("Ala|ma psa"));
        QCOMPARE(f.document().line(0).text, QStringLiteral("Piees szczeka"));
        QVERIFY(f.document().changed());
        // One Change and one Skip leave exactly one undo step.
        QCOMPARE(f.editor->undoStack().count(), 1);
        QCOMPARE(f.editor->Postep2->value(), f.document().rowCount() - 1);
        // The run ended by reaching the last row, not by STOP.
        QVERIFY(!f.document().stopPressed());
    }

    void cancelKeepsTheRowAndEndsTheRun() {
        EditorFixture f;
        f.openLines({QStringLiteral("00:00:01:Ala mma"), QStringLiteral("00:00:02:kott")});
        WhenDialogShows<TSpellerDialog>(
            [](TSpellerDialog* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
        QTest::mouseClick(f.editor->cmdOrto, Qt::LeftButton);
        QVERIFY(AllDialogsHandled());
        // Cancel leaves both rows as loaded, the changed flag unset and no undo step.
        QCOMPARE(f.texts(), (QStringList{"Ala mma", "kott"}));
        QVERIFY(!f.document().changed());
        QCOMPARE(f.editor->undoStack().count(), 0);
    }

    void dictionaryThatCannotLoadIsReported() {
        EditorFixture f;
        f.context->options.ALanguage = QStringLiteral("1049#I"); // Russian: no dictionary installed here
        // With this speller kind and language the load fails, so the click shows the error box
        // instead of the speller dialog.
        f.context->options.SpellerKind = QLatin1Char('I');
        f.openLines({QStringLiteral("00:00:01:Ala mma")});
        WhenDialogShows<TOknoKomunikatu>([](TOknoKomunikatu* box) {
            QCOMPARE(box->windowTitle(), QStringLiteral("Błąd"));
            QVERIFY(MessageText(box).startsWith(
                QStringLiteral("Nie można załadować modułu sprawdzania pisowni.")));
            PressButton(box, QStringLiteral("&Ok"));
        });
        QTest::mouseClick(f.editor->cmdOrto, Qt::LeftButton);
        QVERIFY(AllDialogsHandled());
        // The failed load leaves the row untouched.
        QCOMPARE(f.texts(), QStringList{QStringLiteral("Ala mma")});
    }

    void closingEmptiesTheUserDictionary() {
        EditorFixture f;
        f.context->options.SpellerKind = QLatin1Char('O');
        f.context->options.ADictOrt = f.folder.filePath(QStringLiteral("moje.dic"));
        f.openLines({QStringLiteral("00:00:01:Ala")});
        // The user dictionary path from the options is in place once the document is open.
        QCOMPARE(f.editor->Dict->speller().userDictionary(), f.context->options.ADictOrt);
        f.editor->reject();
        // Rejecting the window sets the speller's user dictionary back to an empty string.
        QCOMPARE(f.editor->Dict->speller().userDictionary(), QString());
    }
};

VANTREL_TEST_CLASS(TestEditorSpelling)

#include "test_editor_spelling.moc"
