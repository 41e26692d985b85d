/*
 * Checks the common input dialogs: the message box, the one-value and two-value text inputs, the
 * pick list and the wait window. Most cases first queue a handler with WhenDialogShows, then call
 * the function that opens the dialog, and finally use AllDialogsHandled to confirm the handler
 * ran; the handler must be queued before that call. Handlers find child widgets by object name and
 * send keys to the focused widget, the way a user would. Parameters live on the ProgramContext
 * owned by ContextFixture and shared by every case, so each case resets the parameter struct it
 * uses. Layout cases build a dialog directly with setUp and compare its fixed geometry.
 */
#include "ui/common/input_dialogs.h"

#include "ui/common/message_box.h"
#include "ui/common/wait_window.h"

#include "ui_common_fixture.h"

#include "support/dialog_driver.h"
#include "support/test_main.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace vantrel;
using namespace vantrel::test;

namespace {

QLineEdit* field(QWidget* dialog, const char* name) {
    // Returns the first descendant with that object name, or nullptr if there is none.
    return dialog->findChild<QLineEdit*>(QLatin1String(name));
}

QWidget* child(QWidget* dialog, const char* name) {
    return dialog->findChild<QWidget*>(QLatin1String(name));
}

// Presses a key the way the user does: into the widget that has the focus.
void key(QWidget* dialog, Qt::Key k, Qt::KeyboardModifiers modifiers = {}) {
    // Falls back to the dialog itself when no child has focus, so the key is still delivered.
    QTest::keyClick(dialog->focusWidget() ? dialog->focusWidget() : dialog, k, modifiers);
}

} // namespace

class TestInputDialogs : public QObject {
    Q_OBJECT

    ContextFixture fixture;
    // One context serves every case in the class, so values set by one case are still there in the
    // next unless reset.
    ProgramContext& context() { return *fixture.context; }

private Q_SLOTS:
    void dialogsHaveNoMinimiseOrMaximiseButton_data() {
        QTest::addColumn<QString>("dialog");
        // Each row gives the object name the shown dialog must carry; the same name also picks the
        // function that opens it below.
        QTest::newRow("message box") << "OknoKomunikatu";
        QTest::newRow("one-value input") << "TextEdit";
        QTest::newRow("two-value input") << "Text2Edit";
    }
    void dialogsHaveNoMinimiseOrMaximiseButton() {
        QFETCH(QString, dialog);
        WhenDialogShows([&](QWidget* shown) {
            QCOMPARE(shown->objectName(), dialog);
            const Qt::WindowFlags flags = shown->windowFlags();
            QVERIFY(flags.testFlag(Qt::WindowTitleHint));
            QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
            QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
            QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
            // Without it the platform adds its default buttons whatever the flags ask for.
            QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
            // A fixed border: the size cannot be changed either.
            QCOMPARE(shown->minimumSize(), shown->maximumSize());
            // Closing with Escape lets the opening call return, so AllDialogsHandled can be
            // checked.
            QTest::keyClick(shown->focusWidget() ? shown->focusWidget() : shown, Qt::Key_Escape);
        });
        if (dialog == QLatin1String("OknoKomunikatu")) {
            ShowKomunikat(context(), MessageIcon::Information, QStringLiteral("Informacja"),
                          QStringLiteral("x"), {ButtonKind::Ok});
        } else if (dialog == QLatin1String("TextEdit")) {
            QString text;
            ExecuteTextEdit(context(), text);
        } else {
            ExecuteText2Edit(context());
        }
        // Fails if the dialog never appeared, because then the queued handler did not run.
        QVERIFY(AllDialogsHandled());
    }

    void textEditKeys_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("text");
        QTest::newRow("Enter is Ok with the typed text") << "Enter" << mrOk << "nowy";
        QTest::newRow("Escape cancels and empties") << "Escape" << mrCancel << "";
        QTest::newRow("Ctrl+Z ends with 3 keeping the text") << "CtrlZ" << TTextEdit::kCtrlZResult << "nowy";
        QTest::newRow("the Ok button") << "cmdOk" << mrOk << "nowy";
        QTest::newRow("the Cancel button empties") << "cmdCancel" << mrCancel << "";
    }
    void textEditKeys() {
        QFETCH(QString, action);
        QFETCH(int, result);
        QFETCH(QString, text);
        // Reset because the context is shared with the other cases.
        context().textEditParameters = TTextEditParameters();
        context().textEditParameters.Value = QStringLiteral("stary");
        WhenDialogShows<TTextEdit>([&](TTextEdit* dialog) {
            QLineEdit* edit = field(dialog, "EditText");
            QCOMPARE(edit->selectedText(), QStringLiteral("stary")); // AutoSelect: typing replaces it
            // The selected old text is replaced, so a confirmed dialog returns "nowy" and not
            // "staryn owy".
            QTest::keyClicks(edit, QStringLiteral("nowy"));
            if (action == QLatin1String("Enter"))
                key(dialog, Qt::Key_Return);
            else if (action == QLatin1String("Escape"))
                key(dialog, Qt::Key_Escape);
            else if (action == QLatin1String("CtrlZ"))
                key(dialog, Qt::Key_Z, Qt::ControlModifier);
            else
                PressButton(dialog, action);
        });
        // The "untouched" starting value shows the call overwrites the out-string in every
        // outcome: with the typed text on Ok and Ctrl+Z, and with an empty string on Cancel.
        QString got = QStringLiteral("untouched");
        QCOMPARE(ExecuteTextEdit(context(), got), result);
        QCOMPARE(got, text);
        QVERIFY(AllDialogsHandled());
    }

    void textEditCommentLine_data() {
        QTest::addColumn<QString>("comment");
        QTest::addColumn<bool>("shown");
        QTest::newRow("no comment") << QString() << false;
        // A comment of spaces only must hide the comment line just as an empty one does.
        QTest::newRow("spaces only count as none") << QStringLiteral("   ") << false;
        QTest::newRow("a comment") << QStringLiteral("Fraza do wycięcia") << true;
    }
    void textEditCommentLine() {
        QFETCH(QString, comment);
        QFETCH(bool, shown);
        TTextEditParameters p;
        p.Caption = QStringLiteral("Wytnij");
        p.Label = QStringLiteral("Tekst:");
        p.Comment = comment;
        TTextEdit dialog;
        dialog.setUp(p);
        dialog.show();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Wytnij"));
        QCOMPARE(child(&dialog, "Coments")->isVisible(), shown);
        // Showing the comment line moves everything down by 20 px: the edit from 5 to 25, the
        // label from 9 to 29, and the height from 73 to 93.
        QCOMPARE(field(&dialog, "EditText")->y(), shown ? 25 : 5);
        QCOMPARE(child(&dialog, "Label1")->y(), shown ? 29 : 9);
        QCOMPARE(dialog.height(), shown ? 93 : 73);
        // In both layouts the bottom panel must end on the dialog's last pixel row; QRect::bottom
        // is inclusive, hence height - 1.
        QVERIFY(child(&dialog, "pPANEL")->geometry().bottom() == dialog.height() - 1);
    }

    void parametersPersistBetweenCalls() {
        context().textEditParameters = TTextEditParameters();
        context().textEditParameters.Caption = QStringLiteral("Zamień");
        // EditColor 255 must appear as pure red in the edit's Base colour.
        context().textEditParameters.EditColor = 255;
        // The second run must see the same caption and colour, so opening the dialog neither
        // resets nor consumes the stored parameters.
        for (int call = 0; call < 2; ++call) {
            WhenDialogShows<TTextEdit>([](TTextEdit* dialog) {
                QCOMPARE(dialog->windowTitle(), QStringLiteral("Zamień"));
                QCOMPARE(field(dialog, "EditText")->palette().color(QPalette::Base), QColor(255, 0, 0));
                key(dialog, Qt::Key_Escape);
            });
            QString text;
            ExecuteTextEdit(context(), text);
        }
        QVERIFY(AllDialogsHandled());
    }

    void text2EditKeys_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::newRow("Enter is Ok") << "Enter" << mrOk << "z"
                                     << "na";
        QTest::newRow("Escape cancels and empties both") << "Escape" << mrCancel << ""
                                                         << "";
        // Unlike the one-value dialog, Ctrl+Z here is a plain cancel that empties both texts.
        QTest::newRow("Ctrl+Z cancels as well") << "CtrlZ" << mrCancel << ""
                                                << "";
    }
    void text2EditKeys() {
        QFETCH(QString, action);
        QFETCH(int, result);
        QFETCH(QString, first);
        QFETCH(QString, second);
        context().text2EditParameters = TText2EditParameters();
        context().text2EditParameters.Value1 = QStringLiteral("z");
        context().text2EditParameters.Value2 = QStringLiteral("na");
        // Preset to -1 so the comparison proves the call wrote a result.
        context().text2EditResult = -1;
        WhenDialogShows<TText2Edit>([&](TText2Edit* dialog) {
            if (action == QLatin1String("Enter"))
                key(dialog, Qt::Key_Return);
            else if (action == QLatin1String("Escape"))
                key(dialog, Qt::Key_Escape);
            else
                key(dialog, Qt::Key_Z, Qt::ControlModifier);
        });
        const TText2EditResult texts = ExecuteText2Edit(context());
        QCOMPARE(context().text2EditResult, result);
        QCOMPARE(texts.Text1, first);
        QCOMPARE(texts.Text2, second);
        QVERIFY(AllDialogsHandled());
    }

    void text2EditAlignsLabelsOnTheRight_data() {
        QTest::addColumn<QString>("label1");
        QTest::addColumn<QString>("label2");
        QTest::newRow("first label longer") << QStringLiteral("Tekst do zamiany:") << QStringLiteral("Na:");
        QTest::newRow("second label longer") << QStringLiteral("Z:") << QStringLiteral("Zamień na tekst:");
    }
    void text2EditAlignsLabelsOnTheRight() {
        QFETCH(QString, label1);
        QFETCH(QString, label2);
        TText2EditParameters p;
        p.Label1 = label1;
        p.Label2 = label2;
        TText2Edit dialog;
        dialog.setUp(p);
        const QRect l1 = child(&dialog, "Label1")->geometry();
        const QRect l2 = child(&dialog, "Label2")->geometry();
        const QRect e1 = child(&dialog, "EditText1")->geometry();
        const QRect e2 = child(&dialog, "EditText2")->geometry();
        // The labels share a right edge whichever is longer. Both edits start 5 px after the
        // labels, and the dialog is 10 px wider than the edits' right edge.
        QCOMPARE(l1.right(), l2.right());
        QCOMPARE(e1.left(), l1.left() + l1.width() + 5);
        QCOMPARE(e2.left(), e1.left());
        QCOMPARE(dialog.width(), e2.left() + e2.width() + 10);
        QWidget* ok = child(&dialog, "cmdOk");
        // Ok is centred by offset: for a 300 px dialog it sits at 300 / 2 - 85 = 65. Cancel starts
        // 30 px after Ok ends.
        QCOMPARE(ok->x(), dialog.width() / 2 - 85);
        QCOMPARE(child(&dialog, "cmdCancel")->x(), ok->x() + ok->width() + 30);
    }

    void pickListPreselectsAndReturnsTheChoice() {
        TMyListaParameters& p = context().myListaParameters;
        p = TMyListaParameters();
        // The angle brackets must come out escaped in the heading label, so the caption is shown
        // as text and not read as markup.
        p.Caption = QStringLiteral("Wybierz <tytuł>");
        p.Items = {QStringLiteral("VTS_01 (1:40:00)"), QStringLiteral("VTS_02 (0:03:10)")};
        WhenDialogShows<TdlgTableName3D>([](TdlgTableName3D* dialog) {
            QVERIFY(!(dialog->windowFlags() & Qt::WindowTitleHint)); // the heading panel is the title
            // With an empty Header the header label stays hidden; the second run sets one and
            // expects it shown.
            QVERIFY(!child(dialog, "Header")->isVisible());
            const auto* heading = dialog->findChild<QLabel*>(QStringLiteral("lbCaption"));
            QVERIFY2(heading->text().contains(QStringLiteral("Wybierz &lt;tytuł&gt;")),
                     qPrintable(heading->text()));
            // The first item is preselected, so Ok is enabled without any choice being made.
            QCOMPARE(dialog->list()->currentIndex(), 0);
            QVERIFY(child(dialog, "cmdOk")->isEnabled());
            // The dialog's tooltip follows the current item and changes when the selection moves.
            QCOMPARE(dialog->toolTip(), QStringLiteral("VTS_01 (1:40:00)"));
            QTest::keyClick(dialog->list(), Qt::Key_Down);
            QCOMPARE(dialog->toolTip(), QStringLiteral("VTS_02 (0:03:10)"));
            PressButton(dialog, QStringLiteral("cmdOk"));
        });
        QString text;
        int index = -1;
        QCOMPARE(ExecuteMyLista(context(), text, index), mrOk);
        // Key_Down moved the choice to the second item, and both its index and its text come back.
        QCOMPARE(index, 1);
        QCOMPARE(text, QStringLiteral("VTS_02 (0:03:10)"));

        p.Header = QStringLiteral("Płyta ma kilka zestawów tytułów.");
        WhenDialogShows<TdlgTableName3D>([](TdlgTableName3D* dialog) {
            QVERIFY(child(dialog, "Header")->isVisible());
            // Escape pressed in the list cancels the whole dialog.
            QTest::keyClick(dialog->list(), Qt::Key_Escape);
        });
        QCOMPARE(ExecuteMyLista(context(), text, index), mrCancel);
        QVERIFY(AllDialogsHandled());
    }

    void waitWindowIsSmallAndBorderless() {
        QWidget main;
        main.resize(400, 300);
        main.show();
        TdlgWait wait(&main);
        // showOver displays the wait window over its parent; the checks below then confirm its
        // fixed size, missing frame and label styling.
        wait.showOver();
        QVERIFY(wait.isVisible());
        QCOMPARE(wait.size(), QSize(104, 38));
        QVERIFY(wait.windowFlags() & Qt::FramelessWindowHint);
        const auto* label = wait.findChild<QLabel*>(QStringLiteral("Label1"));
        QCOMPARE(label->text(), QStringLiteral("Wait"));
        QCOMPARE(label->font().pixelSize(), 16);
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor(128, 0, 0));
    }
};

VANTREL_TEST_CLASS(TestInputDialogs)
#include "test_input_dialogs.moc"
