/*
 * Tests the window helpers. CenterInParent places a child at integer-halved offsets.
 * SetCaptionHidden toggles the title flag without moving or hiding the window. ShowStandardDialog
 * and ShowErrorText build message boxes with Polish captions. Each dialog test queues a handler
 * with WhenDialogShows before the call that shows the modal box; the handler checks the box and
 * presses a button. AllDialogsHandled then confirms that every queued handler ran.
 */
#include "ui/common/window_utils.h"

#include "support/dialog_driver.h"
#include "support/test_main.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QWidget>

using namespace vantrel;
using namespace vantrel::test;

namespace {

// Sorted so the comparison ignores the order in which the box lays out its buttons; the expected
// lists in the data rows are written in this sorted order.
QStringList Captions(QMessageBox* box) {
    QStringList texts;
    for (QAbstractButton* b : box->buttons())
        texts << b->text();
    texts.sort();
    return texts;
}

} // namespace

class TestWindowUtils : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void centersChildInParent_data() {
        QTest::addColumn<QSize>("parentSize");
        QTest::addColumn<QSize>("childSize");
        QTest::addColumn<QPoint>("expected");
        QTest::newRow("even sizes") << QSize(400, 300) << QSize(100, 50) << QPoint(150, 125);
        // (401 − 101) / 2 = 150 and (301 − 51) / 2 = 125: the halves are truncated, so these land
        // where the even sizes do.
        QTest::newRow("odd sizes use integer halves")
            << QSize(401, 301) << QSize(101, 51) << QPoint(150, 125);
        // A larger child gets negative offsets: (100 − 150) / 2 = −25 and (100 − 120) / 2 = −10.
        QTest::newRow("child larger than parent") << QSize(100, 100) << QSize(150, 120) << QPoint(-25, -10);
    }
    void centersChildInParent() {
        QFETCH(QSize, parentSize);
        QFETCH(QSize, childSize);
        QFETCH(QPoint, expected);
        QWidget parent;
        parent.resize(parentSize);
        QWidget child(&parent);
        child.resize(childSize);
        CenterInParent(&child);
        QCOMPARE(child.pos(), expected);
        // Centering must only move the child, never resize it.
        QCOMPARE(child.size(), childSize);
    }

    void captionHiddenKeepsClientArea() {
        QWidget w;
        w.setGeometry(100, 80, 320, 200);
        w.show();
        // Waits until the window is shown by the platform, so the geometry checked below is the
        // one actually in effect.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        SetCaptionHidden(&w, true);
        QVERIFY(!(w.windowFlags() & Qt::WindowTitleHint));
        // Changing window flags hides a Qt widget; the helper is expected to keep both the
        // geometry and the visibility as they were.
        QCOMPARE(w.geometry(), QRect(100, 80, 320, 200));
        QVERIFY(w.isVisible());
        SetCaptionHidden(&w, false);
        QVERIFY(w.windowFlags() & Qt::WindowTitleHint);
        QCOMPARE(w.geometry(), QRect(100, 80, 320, 200));
    }

    void standardDialogUsesPolishCaptions_data() {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QString>("press");
        QTest::addColumn<int>("result");
        // The pressed caption picks the button, and result is the StandardButton that
        // ShowStandardDialog must return for it.
        QTest::newRow("yes no") << int(QMessageBox::Yes | QMessageBox::No) << QStringList{"&Nie", "&Tak"}
                                << "&Nie" << int(QMessageBox::No);
        QTest::newRow("ok cancel") << int(QMessageBox::Ok | QMessageBox::Cancel)
                                   << QStringList{"&Anuluj", "&Ok"} << "&Ok" << int(QMessageBox::Ok);
        QTest::newRow("abort retry ignore")
            << int(QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore)
            << QStringList{"&Ignoruj", "Powtórz", "Przerwij"} << "Powtórz" << int(QMessageBox::Retry);
        QTest::newRow("to all") << int(QMessageBox::YesToAll | QMessageBox::NoToAll)
                                << QStringList{"Nie na wszystko", "Tak na wszystko"} << "Tak na wszystko"
                                << int(QMessageBox::YesToAll);
    }
    void standardDialogUsesPolishCaptions() {
        QFETCH(int, buttons);
        QFETCH(QStringList, captions);
        QFETCH(QString, press);
        QFETCH(int, result);
        WhenDialogShows<QMessageBox>([&](QMessageBox* box) {
            QCOMPARE(box->windowTitle(), QStringLiteral("Pytanie"));
            QCOMPARE(box->text(), QStringLiteral("Zapisać?"));
            QCOMPARE(Captions(box), captions);
            // Pressing the button ends the modal box, so ShowStandardDialog below returns with
            // that button.
            PressButton(box, press);
        });
        const auto pressed = ShowStandardDialog(QStringLiteral("Pytanie"), QStringLiteral("Zapisać?"),
                                                QMessageBox::Question, QMessageBox::StandardButtons(buttons));
        // Compared as int because the data rows store the buttons as ints.
        QCOMPARE(int(pressed), result);
        QVERIFY(AllDialogsHandled());
    }

    void errorTextIsAnErrorBoxWithOk() {
        // ShowErrorText is expected to use the fixed title ERROR, the critical icon and a single
        // Ok button.
        WhenDialogShows<QMessageBox>([](QMessageBox* box) {
            QCOMPARE(box->windowTitle(), QStringLiteral("ERROR"));
            QCOMPARE(box->icon(), QMessageBox::Critical);
            QCOMPARE(box->text(), QStringLiteral("File not found"));
            QCOMPARE(Captions(box), QStringList{"&Ok"});
            PressButton(box, QStringLiteral("&Ok"));
        });
        ShowErrorText(QStringLiteral("File not found"));
        QVERIFY(AllDialogsHandled());
    }
};

VANTREL_TEST_CLASS(TestWindowUtils)
#include "test_window_utils.moc"
