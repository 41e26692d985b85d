/*
 * Tests the message box TOknoKomunikatu and ShowKomunikat. It checks how buttons, keys and closing
 * map to mr* results, and what is returned when the box is not shown at all. It also checks where
 * buttons sit and which captions they take from the language file, and how the message label is
 * sized, wrapped, placed and escaped. Finally it checks the colours and icon. Interactive cases
 * register a WhenDialogShows handler before ShowKomunikat and confirm with AllDialogsHandled;
 * layout cases build a box directly with setUp and inspect its geometry. Tests that change the
 * language or layout colours set them back, because the fixture is shared by every slot.
 */
#include "ui/common/message_box.h"

#include "ui_common_fixture.h"

#include "support/dialog_driver.h"
#include "support/test_main.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTest>

using namespace vantrel;
using namespace vantrel::test;

// Needed so QList<ButtonKind> can be a QTest data column and be read with QFETCH.
Q_DECLARE_METATYPE(QList<vantrel::ButtonKind>)

namespace {

// Collects every top-level widget that is a message box; an empty result shows that no box was
// left open.
QList<TOknoKomunikatu*> openBoxes() {
    QList<TOknoKomunikatu*> boxes;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<TOknoKomunikatu*>(w))
            boxes << box;
    }
    return boxes;
}

} // namespace

class TestMessageBox : public QObject {
    Q_OBJECT

    ContextFixture fixture;
    ProgramContext& context() { return *fixture.context; }

private Q_SLOTS:
    void resultFollowsButtonsAndKeys_data() {
        QTest::addColumn<QList<ButtonKind>>("buttons");
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("result");
        using K = ButtonKind;
        // Escape gives mrCancel even when no Cancel button exists, so a yes/no question answered
        // with Escape is neither yes nor no.
        QTest::newRow("escape on yes/no is cancel, neither yes nor no")
            << QList<K>{K::Yes, K::No} << "Escape" << mrCancel;
        QTest::newRow("escape on a lone ok") << QList<K>{K::Ok} << "Escape" << mrCancel;
        QTest::newRow("enter on ok") << QList<K>{K::Ok} << "Enter" << mrOk;
        QTest::newRow("enter on yes/no/abort is yes")
            << QList<K>{K::Yes, K::No, K::Abort} << "Enter" << mrYes;
        // Enter always clicks the first button, whatever has the focus; Space, in the next row,
        // clicks the focused one.
        QTest::newRow("enter clicks the first button even with the focus on the second")
            << QList<K>{K::Yes, K::No} << "focus Button2, Enter" << mrYes;
        QTest::newRow("space clicks the focused button")
            << QList<K>{K::Yes, K::No} << "focus Button2, Space" << mrNo;
        QTest::newRow("click no") << QList<K>{K::Yes, K::No} << "Button2" << mrNo;
        QTest::newRow("click abort") << QList<K>{K::Yes, K::No, K::Abort} << "Button3" << mrAbort;
        QTest::newRow("click retry") << QList<K>{K::Abort, K::Retry, K::Ignore} << "Button2" << mrRetry;
        QTest::newRow("click ignore") << QList<K>{K::Abort, K::Retry, K::Ignore} << "Button3" << mrIgnore;
        QTest::newRow("click all") << QList<K>{K::All, K::Cancel} << "Button1" << mrAll;
        QTest::newRow("click cancel") << QList<K>{K::All, K::Cancel} << "Button2" << mrCancel;
        // Closing through the window frame counts as cancel, like Escape.
        QTest::newRow("closing the window is cancel") << QList<K>{K::Yes, K::No} << "close" << mrCancel;
    }
    void resultFollowsButtonsAndKeys() {
        QFETCH(QList<ButtonKind>, buttons);
        QFETCH(QString, action);
        QFETCH(int, result);
        WhenDialogShows<TOknoKomunikatu>([&](TOknoKomunikatu* box) {
            if (action.startsWith(QLatin1String("focus "))) {
                QPushButton* b =
                    box->findChild<QPushButton*>(action.section(QLatin1Char(' '), 1, 1).chopped(1));
                QVERIFY(b);
                b->setFocus();
                QTest::keyClick(b, action.endsWith(QLatin1String("Enter")) ? Qt::Key_Return : Qt::Key_Space);
            } else if (action == QLatin1String("Escape")) {
                QTest::keyClick(box, Qt::Key_Escape);
            } else if (action == QLatin1String("Enter")) {
                // Enter goes to the focused widget when there is one, so the test follows real
                // keyboard input; the result is still the first button's.
                QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key_Return);
            } else if (action == QLatin1String("close")) {
                box->close();
            } else {
                PressButton(box, action);
            }
        });
        const int got = ShowKomunikat(context(), MessageIcon::Question, QStringLiteral("Pytanie"),
                                      QStringLiteral("Zapisać?"), buttons);
        QVERIFY(AllDialogsHandled());
        QCOMPARE(got, result);
    }

    // Help and Close do not end the box, whether clicked or reached by Enter; only Ok, the third
    // button, ends it and gives mrOk.
    void helpAndCloseLeaveTheBoxOpen() {
        WhenDialogShows<TOknoKomunikatu>([](TOknoKomunikatu* box) {
            PressButton(box, QStringLiteral("Button1")); // Help
            QVERIFY(box->isVisible());
            PressButton(box, QStringLiteral("Button2")); // Close
            QVERIFY(box->isVisible());
            QTest::keyClick(box, Qt::Key_Return); // Enter clicks Help, the first button
            QVERIFY(box->isVisible());
            PressButton(box, QStringLiteral("Button3"));
        });
        QCOMPARE(ShowKomunikat(context(), MessageIcon::Information, QStringLiteral("Informacja"),
                               QStringLiteral("Tekst"),
                               {ButtonKind::Help, ButtonKind::Close, ButtonKind::Ok}),
                 mrOk);
        QVERIFY(AllDialogsHandled());
    }

    // With showing turned off, the result is the first button's answer. Help has no answer, so it
    // gives mrNone; an empty list gives mrOk.
    void notShownAnswersAsItsFirstButton_data() {
        QTest::addColumn<QList<ButtonKind>>("buttons");
        QTest::addColumn<int>("result");
        using K = ButtonKind;
        QTest::newRow("yes/no/abort answers yes") << QList<K>{K::Yes, K::No, K::Abort} << mrYes;
        QTest::newRow("cancel first") << QList<K>{K::Cancel, K::Ok} << mrCancel;
        QTest::newRow("help first stays without result") << QList<K>{K::Help} << mrNone;
        QTest::newRow("no buttons is ok") << QList<K>{} << mrOk;
    }
    void notShownAnswersAsItsFirstButton() {
        QFETCH(QList<ButtonKind>, buttons);
        QFETCH(int, result);
        // The dialog count before the call, so an unchanged count proves no box was shown.
        const int seen = DialogsSeen();
        QCOMPARE(ShowKomunikat(context(), MessageIcon::Warning, QStringLiteral("Uwaga"),
                               QStringLiteral("Tekst"), buttons, {}, false),
                 result);
        QCOMPARE(DialogsSeen(), seen);
        QVERIFY(openBoxes().isEmpty());
    }

    void buttonsArePlacedAndCaptionedByKind_data() {
        QTest::addColumn<QList<ButtonKind>>("buttons");
        QTest::addColumn<QList<int>>("lefts");
        QTest::addColumn<QStringList>("captions");
        using K = ButtonKind;
        // The expected left edges, in pixels, of the visible buttons for one, two and three
        // buttons; captions come from the default language.
        QTest::newRow("one") << QList<K>{K::Ok} << QList<int>{105} << QStringList{"&Ok"};
        QTest::newRow("two") << QList<K>{K::Yes, K::No} << QList<int>{52, 168} << QStringList{"&Tak", "&Nie"};
        QTest::newRow("three") << QList<K>{K::Abort, K::Retry, K::Ignore} << QList<int>{17, 109, 201}
                               << QStringList{"Przerwij", "P&onów", "&Ignoruj"};
    }
    void buttonsArePlacedAndCaptionedByKind() {
        QFETCH(QList<ButtonKind>, buttons);
        QFETCH(QList<int>, lefts);
        QFETCH(QStringList, captions);
        // Built directly, not through ShowKomunikat, so the test can inspect it without a handler;
        // it is shown only so that isVisible means something.
        TOknoKomunikatu box(context().buttonCaptions);
        box.setUp(MessageIcon::Information, QStringLiteral("Informacja"), QStringLiteral("Tekst"), buttons,
                  {});
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        // The box keeps a fixed client size when the text fits.
        QCOMPARE(box.size(), QSize(TOknoKomunikatu::kClientWidth, TOknoKomunikatu::kClientHeight));
        QCOMPARE(VisibleButtonCaptions(&box), captions);
        // All three button slots always exist; slots past the number of buttons are hidden, and
        // each visible one carries an icon.
        for (int i = 0; i < 3; ++i) {
            QPushButton* b = box.button(i);
            QCOMPARE(b->isVisible(), i < lefts.size());
            if (i < lefts.size()) {
                QCOMPARE(b->x(), lefts[i]);
                QVERIFY(!b->icon().isNull());
            }
        }
    }

    // The language file written here has only the No caption, so the Yes button falls back to
    // showing its key.
    void captionsComeFromTheLanguageFile() {
        // A file without "dmYesCaption" shows the key itself on Yes buttons.
        fixture.writeLanguage(QStringLiteral("Partial"),
                              {QStringLiteral("[Messages]"), QStringLiteral("dmNoCaption=&Nein")});
        context().setLanguage(QStringLiteral("Partial"));
        WhenDialogShows<TOknoKomunikatu>([](TOknoKomunikatu* box) {
            QCOMPARE(VisibleButtonCaptions(box), (QStringList{"dmYesCaption", "&Nein"}));
            QTest::keyClick(box, Qt::Key_Escape);
        });
        ShowKomunikat(context(), MessageIcon::Question, QStringLiteral("Pytanie"), QStringLiteral("?"),
                      {ButtonKind::Yes, ButtonKind::No});
        context().setLanguage(QStringLiteral("English"));
        WhenDialogShows<TOknoKomunikatu>([](TOknoKomunikatu* box) {
            QCOMPARE(VisibleButtonCaptions(box), (QStringList{"&Yes", "&No"}));
            QTest::keyClick(box, Qt::Key_Escape);
        });
        ShowKomunikat(context(), MessageIcon::Question, QStringLiteral("Question"), QStringLiteral("?"),
                      {ButtonKind::Yes, ButtonKind::No});
        // Sets back the language that later tests expect.
        context().setLanguage(QStringLiteral("Polish"));
        QVERIFY(AllDialogsHandled());
    }

    void messageIsPlacedAroundTheTextCentre_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("wraps");
        QTest::newRow("short") << QStringLiteral("Plik zapisany.") << false;
        // Text wider than kMaxTextWidth wraps; short text keeps its natural width.
        QTest::newRow("long wraps at 235")
            << QStringLiteral("Brak możliwości zapisu. Uruchom program z innego nośnika lub zmień prawa "
                              "dostępu!")
            << true;
    }
    void messageIsPlacedAroundTheTextCentre() {
        QFETCH(QString, text);
        QFETCH(bool, wraps);
        TOknoKomunikatu box(context().buttonCaptions);
        box.setUp(MessageIcon::Warning, QStringLiteral("Uwaga"), text, {ButtonKind::Ok}, {});
        QLabel* label = box.messageLabel();
        QVERIFY(label->font().bold());
        QCOMPARE(label->wordWrap(), wraps);
        QVERIFY(label->width() <= TOknoKomunikatu::kMaxTextWidth);
        if (wraps) {
            QCOMPARE(label->width(), TOknoKomunikatu::kMaxTextWidth);
            // More than two lines' height minus two pixels of slack proves the text wrapped onto
            // at least two lines.
            QVERIFY(label->height() > 2 * label->fontMetrics().height() - 2);
        }
        // Centred on kTextCentre: a 200-pixel-wide label starts at kTextCentre - 100.
        QCOMPARE(label->x(), TOknoKomunikatu::kTextCentre - label->width() / 2);
        // A third of the space left above a 110-pixel band goes over the label; a 20-pixel label
        // gets y = (110 - 20) / 3 = 30.
        QCOMPARE(label->y(), (110 - label->height()) / 3);
    }

    // Twelve lines do not fit the fixed height. The box grows instead, with the label starting at
    // or below the top, ending above the panel, and the panel ending on the box's last row.
    void tallMessageGrowsTheBoxInsteadOfCuttingLines() {
        QStringList lines;
        for (int i = 1; i <= 12; ++i)
            lines << QStringLiteral("Wiersz %1").arg(i);
        TOknoKomunikatu box(context().buttonCaptions);
        box.setUp(MessageIcon::Information, QStringLiteral("Informacja"), lines.join(QLatin1Char('\n')),
                  {ButtonKind::Ok}, {});
        QLabel* label = box.messageLabel();
        const auto* panel = box.findChild<QFrame*>(QStringLiteral("pPANEL"));
        QVERIFY(box.height() > TOknoKomunikatu::kClientHeight);
        QVERIFY(label->y() >= 0);
        QVERIFY(label->geometry().bottom() < panel->y());
        QCOMPARE(panel->geometry().bottom(), box.height() - 1);
    }

    void ampersandUnderlinesTheNextLetter() {
        TOknoKomunikatu box(context().buttonCaptions);
        // "&I" underlines I, "&&" is a literal ampersand, and "<b>" is shown as text, so all three
        // are escaped in the label's HTML.
        box.setUp(MessageIcon::Warning, QStringLiteral("Uwaga"), QStringLiteral("To &I, a to && <b>"),
                  {ButtonKind::Yes}, {});
        const QString html = box.messageLabel()->text();
        QVERIFY2(html.contains(QLatin1String("<u>I</u>")), qPrintable(html));
        QVERIFY2(html.contains(QLatin1String("&amp; &lt;b&gt;")), qPrintable(html));
    }

    void coloursAndIconAreTheCallers() {
        TOknoKomunikatu box(context().buttonCaptions);
        box.setUp(MessageIcon::Error, QStringLiteral("Błąd"), QStringLiteral("Tekst"), {ButtonKind::Ok},
                  {255, -1, 16711680});
        QCOMPARE(box.windowTitle(), QStringLiteral("Błąd"));
        QCOMPARE(box.palette().color(QPalette::Window), QColor(255, 0, 0));
        const auto* panel = box.findChild<QFrame*>(QStringLiteral("pPANEL"));
        QCOMPARE(panel->palette().color(QPalette::Window), QColor(255, 0, 0)); // -1: follows the box
        QCOMPARE(box.messageLabel()->palette().color(QPalette::WindowText), QColor(0, 0, 255));
        const auto* icon = box.findChild<QLabel*>(QStringLiteral("Image1"));
        // MessageIcon::Error shows the style's critical icon at 48 by 48 pixels.
        const QImage expected =
            box.style()->standardIcon(QStyle::SP_MessageBoxCritical, nullptr, &box).pixmap(48, 48).toImage();
        QCOMPARE(icon->pixmap().toImage(), expected);
    }

    void layoutColoursAreTheDefault() {
        // The layout's colours apply when the caller gives none, and use the same red-in-low-byte
        // packing: 65280 is (0, 255, 0) and 8421504 is (128, 128, 128).
        context().layout.WINDOWS_MSG_TLO = 65280;    // green
        context().layout.WINDOWS_MSG_PANEL = 255;    // red
        context().layout.WINDOWS_MSG_FONT = 8421504; // grey
        WhenDialogShows<TOknoKomunikatu>([](TOknoKomunikatu* box) {
            QCOMPARE(box->palette().color(QPalette::Window), QColor(0, 255, 0));
            QCOMPARE(box->findChild<QFrame*>(QStringLiteral("pPANEL"))->palette().color(QPalette::Window),
                     QColor(255, 0, 0));
            QCOMPARE(box->messageLabel()->palette().color(QPalette::WindowText), QColor(128, 128, 128));
            QTest::keyClick(box, Qt::Key_Return);
        });
        ShowKomunikat(context(), MessageIcon::Information, QStringLiteral("Informacja"), QStringLiteral("x"),
                      {ButtonKind::Ok});
        // Puts back a default TGrafika so later tests see the usual colours.
        context().layout = TGrafika();
        QVERIFY(AllDialogsHandled());
    }
};

VANTREL_TEST_CLASS(TestMessageBox)
#include "test_message_box.moc"
