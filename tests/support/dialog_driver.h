#pragma once

#include <QString>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <functional>

class QAbstractButton;
class QFileDialog;

// Scripts the modal dialogs a test makes a window show. Handlers are queued before the call that shows
// the dialogs; each one is given the next modal dialog that appears, inside that dialog's own event loop,
// and is expected to close it (press a button, a key). Handlers may queue further handlers for dialogs
// opened from theirs.
//
//     WhenDialogShows<TOknoKomunikatu>([](TOknoKomunikatu* box) {
//         QCOMPARE(box->windowTitle(), QStringLiteral("Pytanie"));
//         QTest::keyClick(box, Qt::Key_Escape);
//     });
//     QCOMPARE(ShowKomunikat(context, ...), mrCancel);
//     QVERIFY(AllDialogsHandled());
//
// A failed check inside a handler closes the dialog (so the test does not hang) and fails the test; so
// does a handler that leaves its dialog open for more than a few seconds. A dialog that appears with no
// handler queued is closed after a few seconds with a warning, and a handler whose dialog never came is
// dropped when the next test function starts.
namespace vantrel::test {

void WhenDialogShows(std::function<void(QWidget*)> handler);

// The same for a dialog of class T; another class fails the test and closes the dialog.
template <typename T> void WhenDialogShows(std::function<void(T*)> handler) {
    WhenDialogShows([handler = std::move(handler)](QWidget* dialog) {
        T* typed = qobject_cast<T*>(dialog);
        QVERIFY2(typed, qPrintable(QStringLiteral("the dialog is a %1 (\"%2\")")
                                       .arg(QString::fromLatin1(dialog->metaObject()->className()),
                                            dialog->windowTitle())));
        handler(typed);
    });
}

// True when every queued handler has met its dialog.
bool AllDialogsHandled();
// Modal dialogs seen since the process started (handled or not): a test that expects no dialog compares
// the count before and after.
int DialogsSeen();

// The button of a dialog with this objectName or this caption (mnemonic "&" included); null when none.
QAbstractButton* FindButton(QWidget* dialog, const QString& nameOrCaption);
// Clicks it as the user would (fails the test when there is no such button).
void PressButton(QWidget* dialog, const QString& nameOrCaption);
// Captions of the dialog's visible buttons, left to right.
QStringList VisibleButtonCaptions(QWidget* dialog);

// Chooses path in a file dialog as the user does: its folder, the name typed into the name field, then
// the dialog's own acceptance check. Fails the test when the dialog stays open. (selectFile() leaves the
// name field alone while it has the focus, so whether it worked depended on window activation.)
void ChooseInFileDialog(QFileDialog* dialog, const QString& path);

} // namespace vantrel::test
