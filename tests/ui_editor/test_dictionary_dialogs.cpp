/*
 * Drives the editor's dictionary dialog and its analysis preview with real clicks and keys, each
 * test on a fresh EditorFixture. Handlers queued with WhenDialogShows or WhenPreviewReady run when
 * the modal dialog appears. The click that opens the dialog returns once a handler closes it, and
 * AllDialogsHandled confirms that every handler ran. Handlers for the one-value and two-value
 * input dialogs are queued before the key or button that opens them. Each test then checks the
 * dictionary lists, the saved Vantrel.xml, the document texts or the undo stack.
 */
#include "editor_fixture.h"

#include "core/dictionary/dictionary_store.h"
#include "support/dialog_driver.h"
#include "support/file_bytes.h"
#include "support/test_main.h"
#include "ui/common/dravik_db_grid.h"
#include "ui/common/input_dialogs.h"
#include "ui/common/message_box.h"
#include "ui/editor/dlg_slownik_txt.h"
#include "ui/editor/dlg_work.h"
#include "ui/editor/tfm_analiza.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QUndoStack>

using namespace vantrel;
using namespace vantrel::test;

namespace {

// Display text of one column for every row, top to bottom.
QStringList Column(QAbstractItemModel* model, int column) {
    QStringList values;
    for (int row = 0; row < model->rowCount(); ++row)
        values << model->index(row, column).data().toString();
    return values;
}

} // namespace

class TestDictionaryDialogs : public QObject {
    Q_OBJECT

private slots:
    void dictionaryEditorAddsEditsRemovesAndStores() {
        EditorFixture f;
        f.openLines({QStringLiteral("00:00:01:Ala")});
        PhraseListModel* cut = f.context->dictionary().cutList();
        PhraseListModel* replace = f.context->dictionary().replaceList();
        const QString file = f.folder.filePath(QStringLiteral("Vantrel.xml"));
        WhenDialogShows<TdlgSlownikTXT>([&](TdlgSlownikTXT* dialog) {
            // These testers turn any breach of the model contract in the grids into a test failure
            // while the dialog is open.
            QAbstractItemModelTester cutTester(dialog->gridSlownikCUT->model(),
                                               QAbstractItemModelTester::FailureReportingMode::QtTest);
            QAbstractItemModelTester replaceTester(dialog->gridSlownikReplace->model(),
                                                   QAbstractItemModelTester::FailureReportingMode::QtTest);
            QCOMPARE(dialog->pgSlownik->currentWidget(), dialog->tsWytnij);
            QCOMPARE(dialog->pgSlownik->tabPosition(), QTabWidget::South);
            QCOMPARE(dialog->gridSlownikCUT->model()->headerData(0, Qt::Horizontal).toString(),
                     QStringLiteral("Wytnij"));

            // Enter in any field adds: the one-value dialog, its caption from the language file.
            WhenDialogShows<TTextEdit>([](TTextEdit* input) {
                QCOMPARE(input->windowTitle(), QStringLiteral("Podaj tekst:"));
                QTest::keyClicks(input->findChild<QLineEdit*>(QStringLiteral("EditText")),
                                 QStringLiteral(" kot "));
                QTest::keyClick(input->findChild<QLineEdit*>(QStringLiteral("EditText")), Qt::Key_Return);
            });
            // Return in the cut field opens the one-value input dialog queued just above; its text
            // keeps the leading and trailing spaces.
            QTest::keyClick(dialog->EditFINDCut, Qt::Key_Return);
            QCOMPARE(cut->phrases(), (PhraseList{{QStringLiteral(" kot "), {}}}));
            // The grid shows spaces as underscores: " kot " is listed as "_kot_".
            QCOMPARE(Column(dialog->gridSlownikCUT->model(), 0), QStringList{QStringLiteral("_kot_")});
            // After adding, the field shows the find text of the new entry.
            QCOMPARE(dialog->EditFINDCut->text(), QStringLiteral(" kot "));

            // Every keystroke in the field changes the entry at once.
            QTest::keyClicks(dialog->EditFINDCut, QStringLiteral("ek"));
            // Typed at the end of the field: " kot " plus "ek" gives " kot ek", written into the
            // entry with no separate confirmation.
            QCOMPARE(cut->phrase(0).find, QStringLiteral(" kot ek"));

            // The replace tab: both values are needed.
            dialog->pgSlownik->setCurrentWidget(dialog->tsZamien);
            WhenDialogShows<TText2Edit>([](TText2Edit* input) {
                QTest::keyClicks(input->findChild<QLineEdit*>(QStringLiteral("EditText1")),
                                 QStringLiteral("psa"));
                QTest::keyClicks(input->findChild<QLineEdit*>(QStringLiteral("EditText2")),
                                 QStringLiteral("kota"));
                PressButton(input, QStringLiteral("cmdOk"));
            });
            PressButton(dialog, QStringLiteral("cmdADD"));
            WhenDialogShows<TText2Edit>([](TText2Edit* input) {
                QTest::keyClicks(input->findChild<QLineEdit*>(QStringLiteral("EditText1")),
                                 QStringLiteral("bez"));
                PressButton(input, QStringLiteral("cmdOk"));
            });
            // The second input fills only the find text, so the replace list keeps its single
            // entry.
            PressButton(dialog, QStringLiteral("cmdADD")); // an empty replacement is not added this way
            QCOMPARE(replace->phrases(), (PhraseList{{QStringLiteral("psa"), QStringLiteral("kota")}}));
            // The replacement field shows the replacement of the current entry.
            QCOMPARE(dialog->EditNEWReplace->text(), QStringLiteral("kota"));
            // "kota" plus " i psa" gives "kota i psa", shown with underscores in the grid and with
            // spaces in the saved file.
            QTest::keyClicks(dialog->EditNEWReplace, QStringLiteral(" i psa"));
            QCOMPARE(Column(dialog->gridSlownikReplace->model(), 1),
                     QStringList{QStringLiteral("kota_i_psa")});

            // Removing works on the list of the tab in front.
            dialog->pgSlownik->setCurrentWidget(dialog->tsWytnij);
            PressButton(dialog, QStringLiteral("cmdRemove"));
            // Removes the only cut entry, since the cut tab is in front again.
            QCOMPARE(cut->rowCount(), 0);
            // Ok stores both lists in Vantrel.xml, which the checks below read back.
            PressButton(dialog, QStringLiteral("cmdOk"));
        });
        // Opens the dictionary dialog; returns once the handler above has pressed Ok.
        QTest::mouseClick(f.editor->cmdSlownik, Qt::LeftButton);
        QVERIFY(AllDialogsHandled());
        const QByteArray saved = ReadAll(file);
        QVERIFY(saved.contains("<Item Find=\"psa\" New=\"kota i psa\"/>"));
        // The removed cut entry must not appear in the saved file.
        QVERIFY(!saved.contains("kot ek"));
    }

    void closeBoxStoresNothingButTheListsKeepTheEdit() {
        EditorFixture f;
        f.openLines({QStringLiteral("00:00:01:Ala")});
        const QString file = f.folder.filePath(QStringLiteral("Vantrel.xml"));
        // Read before the dialog opens, so the comparison below proves that closing the box wrote
        // nothing.
        const QByteArray before = ReadAll(file);
        WhenDialogShows<TdlgSlownikTXT>([](TdlgSlownikTXT* dialog) {
            QTest::keyClicks(dialog->EditFINDCut,
                             QStringLiteral("reklama")); // an empty list takes a first row
            dialog->reject();
        });
        QTest::mouseClick(f.editor->cmdSlownik, Qt::LeftButton);
        QVERIFY(AllDialogsHandled());
        QCOMPARE(ReadAll(file), before);
        // The edit survives in memory: the typed phrase became the cut list's first entry.
        QCOMPARE(f.context->dictionary().cutList()->phrase(0).find, QStringLiteral("reklama"));
    }

    // Four lines give three proposals: a replacement (R) for each "psa" line and a deletion (D)
    // for the line with the cut phrase. "bez zmian" matches nothing and gets no row.
    void previewDropsOneProposalAndAppliesTheRest() {
        EditorFixture f;
        f.context->options.AView = true;
        f.addCut(QStringLiteral("reklama"));
        f.addReplace(QStringLiteral("psa"), QStringLiteral("kota"));
        f.openLines({QStringLiteral("00:00:01:Ala ma psa"), QStringLiteral("00:00:02:reklama napisy.org"),
                     QStringLiteral("00:00:03:Ola ma psa"), QStringLiteral("00:00:04:bez zmian")});
        QVERIFY(f.editor->cbView->isChecked());
        WhenPreviewReady([&](TdlgWork* dialog) {
            QAbstractItemModelTester tester(&dialog->model(),
                                            QAbstractItemModelTester::FailureReportingMode::QtTest);
            QCOMPARE(dialog->model().rowCount(), 3);
            // The count label matches the number of rows.
            QCOMPARE(dialog->lbIlosc->text(), QStringLiteral("3"));
            const int mark = dialog->model().markColumn();
            const int text = dialog->model().textColumn();
            QCOMPARE(Column(&dialog->model(), mark), (QStringList{"R", "D", "R"}));
            QCOMPARE(Column(&dialog->model(), text),
                     (QStringList{"Ala ma kota", "reklama napisy.org", "Ola ma kota"}));
            QVERIFY(dialog->gridWork->isColumnHidden(1));
            QCOMPARE(dialog->gridWork->columnWidth(text), 250);
            // The "Stan" title sorts nothing.
            dialog->gridWorkTitleClick(mark);
            QCOMPARE(Column(&dialog->model(), mark), (QStringList{"R", "D", "R"}));
            // "Anuluj pozycję" on the first row.
            dialog->gridWork->selectRow(0);
            QVERIFY(dialog->cmdDel->isEnabled());
            dialog->cmdDel->trigger();
            // With the first proposal cancelled, applying keeps "Ala ma psa", removes the cut line
            // and replaces in the third line; the texts checked below follow from this.
            QCOMPARE(Column(&dialog->model(), mark), (QStringList{"D", "R"}));
            PressButton(dialog, QStringLiteral("cmdZastosuj"));
        });
        QTest::mouseClick(f.editor->cmdAnalizaSl, Qt::LeftButton);
        QVERIFY(AllDialogsHandled());
        QCOMPARE(f.texts(), (QStringList{"Ala ma psa", "Ola ma kota", "bez zmian"}));
        QVERIFY(f.document().changed());
        QCOMPARE(f.document().currentRow(), 0);
        // All applied changes form a single undo step.
        QCOMPARE(f.editor->undoStack().count(), 1);
        QCOMPARE(f.editor->previewDialog()->model().rowCount(), 0); // the preview table is closed
    }

    void previewShowsTheOldTextBesideTheNewWithTheChangeMarked() {
        EditorFixture f;
        f.context->options.AView = true;
        f.addCut(QStringLiteral("reklama"));
        f.addReplace(QStringLiteral("psa"), QStringLiteral("kota"));
        f.openLines({QStringLiteral("00:00:01:Ala ma psa!"), QStringLiteral("00:00:02:reklama napisy.org")});
        // Here the preview is closed with cmdOk, which applies nothing, as the close case of the
        // cancel test below shows.
        WhenPreviewReady([&](TdlgWork* dialog) {
            PreviewModel& model = dialog->model();
            const int old = model.oldTextColumn();
            const int text = model.textColumn();
            QCOMPARE(model.headerData(old, Qt::Horizontal).toString(), QStringLiteral("Poprzedni tekst"));
            QCOMPARE(Column(&model, old), (QStringList{"Ala ma psa!", "reklama napisy.org"}));
            QCOMPARE(Column(&model, text), (QStringList{"Ala ma kota!", "reklama napisy.org"}));
            // Beside the new text, left of it.
            QHeaderView* header = dialog->gridWork->horizontalHeader();
            QVERIFY(!dialog->gridWork->isColumnHidden(old));
            // The old-text column sits directly left of the new text in visual order.
            QCOMPARE(header->visualIndex(old) + 1, header->visualIndex(text));

            // The part that changes stands out on the mark colour, in both texts; a line that goes is
            // marked whole in the old text.
            dialog->gridWork->clearSelection();
            dialog->gridWork->setCurrentIndex(QModelIndex());
            const QImage picture = dialog->gridWork->viewport()->grab().toImage();
            const QRgb mark = TdlgWork::changeMarkColour().rgb();
            // The first column of a cell that shows the mark colour, -1 when none does.
            const auto markedFrom = [&](int row, int column) {
                const QRect cell = dialog->gridWork->visualRect(model.index(row, column));
                for (int x = cell.left(); x <= cell.right(); ++x)
                    for (int y = cell.top(); y <= cell.bottom(); ++y)
                        if (picture.pixel(x, y) == mark)
                            return x - cell.left();
                return -1;
            };
            const QFontMetrics metrics(dialog->gridWork->font());
            // The marked part must start no earlier than the width of the unchanged "Ala ma ", and
            // in the old text before the end of "psa".
            const int unchanged = metrics.horizontalAdvance(QStringLiteral("Ala ma "));
            QVERIFY(markedFrom(0, old) >= unchanged);
            QVERIFY(markedFrom(0, text) >= unchanged);
            QVERIFY(markedFrom(0, old) < unchanged + metrics.horizontalAdvance(QStringLiteral("psa")));
            // The deleted line is marked from its start in the old text, allowing the first letter
            // plus 8 pixels of cell margin; its new text carries no mark.
            QVERIFY(markedFrom(1, old) >= 0);
            QVERIFY(markedFrom(1, old) < metrics.horizontalAdvance(QStringLiteral("r")) + 8);
            QCOMPARE(markedFrom(1, text), -1);
            PressButton(dialog, QStringLiteral("cmdOk"));
        });
        QTest::mouseClick(f.editor->cmdAnalizaSl, Qt::LeftButton);
        QVERIFY(AllDialogsHandled());
    }

    void dictionaryPromptsNameTheirValues_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("cut");
        QTest::addColumn<QString>("find");
        QTest::addColumn<QString>("replacement");
        QTest::newRow("Polish") << "Polish"
                                << "Fraza do wycięcia:"
                                << "Szukana fraza:"
                                << "Zamień na:";
        QTest::newRow("English") << "English"
                                 << "Phrase to cut:"
                                 << "Phrase to find:"
                                 << "Replace with:";
    }

    // Each field of the input dialogs says what it takes, through the label that names it.
    void dictionaryPromptsNameTheirValues() {
        QFETCH(QString, language);
        QFETCH(QString, cut);
        QFETCH(QString, find);
        QFETCH(QString, replacement);
        EditorFixture f;
        // The language is set in the options, switched and applied to the registered windows
        // before the editor opens, so the dialogs come up in it.
        f.context->options.Lang = language;
        f.context->setLanguage(language);
        f.context->translateWindows();
        f.openLines({QStringLiteral("00:00:01:Ala")});
        // Finds the visible label whose buddy is the named field. It returns "(no label)" when
        // there is none, so a missing label shows up in the final comparison.
        const auto labelOf = [](QWidget* dialog, const char* field) {
            auto* edit = dialog->findChild<QLineEdit*>(QLatin1String(field));
            for (QLabel* label : dialog->findChildren<QLabel*>())
                if (edit && label->buddy() == edit && label->isVisible())
                    return label->text();
            return QStringLiteral("(no label)");
        };
        QStringList labels;
        WhenDialogShows<TdlgSlownikTXT>([&](TdlgSlownikTXT* dialog) {
            // A fixed frame without minimise and maximise buttons.
            QVERIFY(!dialog->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
            QVERIFY(!dialog->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
            QVERIFY(dialog->windowFlags().testFlag(Qt::CustomizeWindowHint));
            // Equal minimum and maximum sizes mean the dialog cannot be resized.
            QCOMPARE(dialog->minimumSize(), dialog->maximumSize());
            WhenDialogShows<TTextEdit>([&](TTextEdit* input) {
                labels << labelOf(input, "EditText");
                // Cancel so nothing is added to the list.
                PressButton(input, QStringLiteral("cmdCancel"));
            });
            // On the cut tab, cmdADD opens the one-value dialog; on the replace tab, it opens the
            // two-value dialog.
            PressButton(dialog, QStringLiteral("cmdADD"));
            dialog->pgSlownik->setCurrentWidget(dialog->tsZamien);
            WhenDialogShows<TText2Edit>([&](TText2Edit* input) {
                labels << labelOf(input, "EditText1") << labelOf(input, "EditText2");
                PressButton(input, QStringLiteral("cmdCancel"));
            });
            PressButton(dialog, QStringLiteral("cmdADD"));
            PressButton(dialog, QStringLiteral("cmdOk"));
        });
        QTest::mouseClick(f.editor->cmdSlownik, Qt::LeftButton);
        QVERIFY(AllDialogsHandled());
        // Labels are collected in the order the dialogs opened: the cut field, then the find and
        // replace fields.
        QCOMPARE(labels, (QStringList{cut, find, replacement}));
    }

    void previewCancelAllOrCloseAppliesNothing_data() {
        QTest::addColumn<bool>("cancelAll");
        QTest::newRow("cancel all, then apply") << true;
        QTest::newRow("close") << false;
    }
    void previewCancelAllOrCloseAppliesNothing() {
        QFETCH(bool, cancelAll);
        EditorFixture f;
        f.context->options.AView = true;
        f.addReplace(QStringLiteral("psa"), QStringLiteral("kota"));
        f.openLines({QStringLiteral("00:00:01:Ala ma psa"), QStringLiteral("00:00:03:Ola ma psa")});
        WhenPreviewReady([&](TdlgWork* dialog) {
            QCOMPARE(dialog->model().rowCount(), 2);
            if (cancelAll) {
                // Cancelling all proposals empties the table.
                dialog->cmdAll->trigger();
                QCOMPARE(dialog->model().rowCount(), 0);
                dialog->pmWork->popup(QPoint(0, 0)); // both entries are offered only with rows
                QVERIFY(!dialog->cmdDel->isEnabled());
                QVERIFY(!dialog->cmdAll->isEnabled());
                dialog->pmWork->close();
                // Applying with no rows left must change nothing.
                PressButton(dialog, QStringLiteral("cmdZastosuj"));
            } else {
                // cmdOk closes the preview without applying.
                PressButton(dialog, QStringLiteral("cmdOk"));
            }
        });
        QTest::mouseClick(f.editor->cmdAnalizaSl, Qt::LeftButton);
        QVERIFY(AllDialogsHandled());
        QCOMPARE(f.texts(), (QStringList{"Ala ma psa", "Ola ma psa"}));
        QVERIFY(!f.document().changed());
        // No undo step is recorded when nothing was applied.
        QCOMPARE(f.editor->undoStack().count(), 0);
    }

    void capitalIQuestionWithPreview() {
        EditorFixture f;
        f.context->options.AView = true;
        f.openLines({QStringLiteral("00:00:01:to wIelki dom")});
        // The question comes up during the pass inside the preview; which of the two the driver meets
        // first depends on timing, so one handler serves both.
        bool asked = false;
        // Queued twice below, once for each of the two dialogs, whichever shows first.
        auto handler = [&asked](QWidget* dialog) {
            if (auto* box = qobject_cast<TOknoKomunikatu*>(dialog)) {
                QVERIFY(MessageText(box).contains(QStringLiteral("Zamienić na l (małe L)?")));
                asked = true;
                PressButton(box, QStringLiteral("&Tak"));
            } else if (auto* preview = qobject_cast<TdlgWork*>(dialog)) {
                // Waits for the end of the pass on the preview's own timer, so the handler does
                // not hold up the pass that is still asking its question.
                WhenPassDone(preview, [](TdlgWork* done) {
                    QCOMPARE(done->model().rowCount(), 1);
                    PressButton(done, QStringLiteral("cmdZastosuj"));
                });
            } else {
                // Any third kind of dialog fails the test.
                QFAIL("an unexpected dialog");
            }
        };
        WhenDialogShows(handler);
        WhenDialogShows(handler);
        QTest::mouseClick(f.editor->cmdAnalizaSl, Qt::LeftButton);
        QVERIFY(AllDialogsHandled());
        // Proves the question was actually asked, not skipped.
        QVERIFY(asked);
        QCOMPARE(f.texts(), QStringList{QStringLiteral("to wlelki dom")});
    }
};

VANTREL_TEST_CLASS(TestDictionaryDialogs)

#include "test_dictionary_dialogs.moc"
