#include "editor_fixture.h"

#include "core/dictionary/dictionary_store.h"
#include "support/dialog_driver.h"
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

QStringList Column(QAbstractItemModel* model, int column) {
    QStringList values;
    for (int row = 0; row < model->rowCount(); ++row)
        values << model->index(row, column).data().toString();
    return values;
}

QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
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
            QTest::keyClick(dialog->EditFINDCut, Qt::Key_Return);
            QCOMPARE(cut->phrases(), (PhraseList{{QStringLiteral(" kot "), {}}}));
            QCOMPARE(Column(dialog->gridSlownikCUT->model(), 0), QStringList{QStringLiteral("_kot_")});
            QCOMPARE(dialog->EditFINDCut->text(), QStringLiteral(" kot "));

            // Every keystroke in the field changes the entry at once.
            QTest::keyClicks(dialog->EditFINDCut, QStringLiteral("ek"));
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
            PressButton(dialog, QStringLiteral("cmdADD")); // an empty replacement is not added this way
            QCOMPARE(replace->phrases(), (PhraseList{{QStringLiteral("psa"), QStringLiteral("kota")}}));
            QCOMPARE(dialog->EditNEWReplace->text(), QStringLiteral("kota"));
            QTest::keyClicks(dialog->EditNEWReplace, QStringLiteral(" i psa"));
            QCOMPARE(Column(dialog->gridSlownikReplace->model(), 1),
                     QStringList{QStringLiteral("kota_i_psa")});

            // Removing works on the list of the tab in front.
            dialog->pgSlownik->setCurrentWidget(dialog->tsWytnij);
            PressButton(dialog, QStringLiteral("cmdRemove"));
            QCOMPARE(cut->rowCount(), 0);
            PressButton(dialog, QStringLiteral("cmdOk"));
        });
        QTest::mouseClick(f.editor->cmdSlownik, Qt::LeftButton);
        QVERIFY(AllDialogsHandled());
        const QByteArray saved = FileBytes(file);
        QVERIFY(saved.contains("<Item Find=\"psa\" New=\"kota i psa\"/>"));
        QVERIFY(!saved.contains("kot ek"));
    }

    void closeBoxStoresNothingButTheListsKeepTheEdit() {
        EditorFixture f;
        f.openLines({QStringLiteral("00:00:01:Ala")});
        const QString file = f.folder.filePath(QStringLiteral("Vantrel.xml"));
        const QByteArray before = FileBytes(file);
        WhenDialogShows<TdlgSlownikTXT>([](TdlgSlownikTXT* dialog) {
            QTest::keyClicks(dialog->EditFINDCut,
                             QStringLiteral("reklama")); // an empty list takes a first row
            dialog->reject();
        });
        QTest::mouseClick(f.editor->cmdSlownik, Qt::LeftButton);
        QVERIFY(AllDialogsHandled());
        QCOMPARE(FileBytes(file), before);
        QCOMPARE(f.context->dictionary().cutList()->phrase(0).find, QStringLiteral("reklama"));
    }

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
            QCOMPARE(dialog->lbIlosc->text(), QStringLiteral("3"));
            const int mark = dialog->model().markColumn();
            const int text = dialog->model().textColumn();
            QCOMPARE(Column(&dialog->model(), mark), (QStringList{"R", "D", "R"}));
            QCOMPARE(Column(&dialog->model(), text),
                     (QStringList{"Ala ma kota", "reklama napisy.org", "Ola ma kota"}));
            QVERIFY(dialog->gridWork->isColumnHidden(1));
            QCOMPARE(dialog->gridWork->columnWidth(text), 400);
            // The "Stan" title sorts nothing.
            dialog->gridWorkTitleClick(mark);
            QCOMPARE(Column(&dialog->model(), mark), (QStringList{"R", "D", "R"}));
            // "Anuluj pozycję" on the first row.
            dialog->gridWork->selectRow(0);
            QVERIFY(dialog->cmdDel->isEnabled());
            dialog->cmdDel->trigger();
            QCOMPARE(Column(&dialog->model(), mark), (QStringList{"D", "R"}));
            PressButton(dialog, QStringLiteral("cmdZastosuj"));
        });
        QTest::mouseClick(f.editor->cmdAnalizaSl, Qt::LeftButton);
        QVERIFY(AllDialogsHandled());
        QCOMPARE(f.texts(), (QStringList{"Ala ma psa", "Ola ma kota", "bez zmian"}));
        QVERIFY(f.document().changed());
        QCOMPARE(f.document().currentRow(), 0);
        QCOMPARE(f.editor->undoStack().count(), 1);
        QCOMPARE(f.editor->previewDialog()->model().rowCount(), 0); // the preview table is closed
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
                dialog->cmdAll->trigger();
                QCOMPARE(dialog->model().rowCount(), 0);
                dialog->pmWork->popup(QPoint(0, 0)); // both entries are offered only with rows
                QVERIFY(!dialog->cmdDel->isEnabled());
                QVERIFY(!dialog->cmdAll->isEnabled());
                dialog->pmWork->close();
                PressButton(dialog, QStringLiteral("cmdZastosuj"));
            } else {
                PressButton(dialog, QStringLiteral("cmdOk"));
            }
        });
        QTest::mouseClick(f.editor->cmdAnalizaSl, Qt::LeftButton);
        QVERIFY(AllDialogsHandled());
        QCOMPARE(f.texts(), (QStringList{"Ala ma psa", "Ola ma psa"}));
        QVERIFY(!f.document().changed());
        QCOMPARE(f.editor->undoStack().count(), 0);
    }

    void capitalIQuestionWithPreview() {
        EditorFixture f;
        f.context->options.AView = true;
        f.openLines({QStringLiteral("00:00:01:to wIelki dom")});
        // The question comes up during the pass inside the preview; which of the two the driver meets
        // first depends on timing, so one handler serves both.
        bool asked = false;
        auto handler = [&asked](QWidget* dialog) {
            if (auto* box = qobject_cast<TOknoKomunikatu*>(dialog)) {
                QVERIFY(MessageText(box).contains(QStringLiteral("Zamienić na l (małe L)?")));
                asked = true;
                PressButton(box, QStringLiteral("&Tak"));
            } else if (auto* preview = qobject_cast<TdlgWork*>(dialog)) {
                WhenPassDone(preview, [](TdlgWork* done) {
                    QCOMPARE(done->model().rowCount(), 1);
                    PressButton(done, QStringLiteral("cmdZastosuj"));
                });
            } else {
                QFAIL("an unexpected dialog");
            }
        };
        WhenDialogShows(handler);
        WhenDialogShows(handler);
        QTest::mouseClick(f.editor->cmdAnalizaSl, Qt::LeftButton);
        QVERIFY(AllDialogsHandled());
        QVERIFY(asked);
        QCOMPARE(f.texts(), QStringList{QStringLiteral("to wlelki dom")});
    }
};

VANTREL_TEST_CLASS(TestDictionaryDialogs)

#include "test_dictionary_dialogs.moc"
