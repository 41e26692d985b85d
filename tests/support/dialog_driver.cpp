/*
 * Answers the modal dialogs that GUI tests open. A test queues handlers with WhenDialogShows, and
 * one driver checks the active modal widget every 10 ms. Each newly shown dialog goes to the
 * oldest queued handler. Dialogs that nobody claims, or that a handler leaves open, are closed
 * after a grace period. Each handler is tagged with the test function that queued it and is
 * dropped once another test is running. known_ and handled_ hold the dialogs being shown; a Hide
 * event takes a dialog out of both, so its next show counts as a new dialog.
 */
#include "support/dialog_driver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <deque>

namespace vantrel::test {

namespace {

constexpr int kPollMs = 10;
// The same grace is used twice: for a dialog no handler claims, and for a dialog still up after
// its handler returned.
constexpr int kUnhandledGraceMs = 5000;

// A QDialog is rejected, which ends its exec loop with a rejected result. Any other widget is just
// closed.
void closeDialog(QWidget* widget) {
    if (auto* dialog = qobject_cast<QDialog*>(widget))
        dialog->reject();
    else
        widget->close();
}

class DialogDriver : public QObject {
public:
    // Made on first use with qApp as its parent, so it lives as long as the application object.
    static DialogDriver& instance() {
        static DialogDriver* driver = new DialogDriver(qApp);
        return *driver;
    }

    // The handler is tagged with the current test function, so a later test's poll can drop it as
    // stale.
    void enqueue(std::function<void(QWidget*)> handler) {
        handlers_.push_back({std::move(handler), currentTest()});
        if (!timer_.isActive())
            timer_.start();
    }

    // True once every queued handler has met a dialog or been dropped as stale.
    bool allHandled() const { return handlers_.empty(); }

    // A handler returned and its dialog is still up: it has a few seconds to go (a handler may close it
    // from a queued call), then the test fails and the dialog is closed, so the test cannot hang in it.
    void watchLeftOpen(QWidget* dialog) {
        leftOpen_ = dialog;
        sinceLeftOpen_.start();
    }
    // Counts every show of a modal dialog, including a dialog shown again.
    int seen() const { return seen_; }

private:
    struct Pending {
        std::function<void(QWidget*)> handler;
        QString testFunction;
    };

    explicit DialogDriver(QObject* parent) : QObject(parent) {
        timer_.setInterval(kPollMs);
        connect(&timer_, &QTimer::timeout, this, [this] { poll(); });
        timer_.start();
    }

    static QString currentTest() {
        const char* name = QTest::currentTestFunction();
        return name ? QString::fromLatin1(name) : QString();
    }

    // Stale handlers and overdue dialogs are settled first, then the active modal widget is looked
    // at.
    void poll() {
        dropStaleHandlers();
        closeIfLeftOpen();
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        if (!known_.contains(modal)) {
            // A dialog that lives on (shown again by a later call) counts as new each time it shows.
            known_.append(modal);
            modal->installEventFilter(this);
            ++seen_;
            sinceUnhandled_.invalidate();
        }
        // A dialog its handler already had is not handed on again; closeIfLeftOpen deals with it
        // if it stays up.
        if (handled_.contains(modal))
            return;
        if (handlers_.empty()) {
            // Nobody expected it: give the test a moment to queue a handler, then close it.
            if (!sinceUnhandled_.isValid())
                sinceUnhandled_.start();
            // The clock starts at the first poll that finds no handler. After more than 5000 ms
            // the dialog is marked handled and closed, so it is closed only once.
            if (sinceUnhandled_.elapsed() > kUnhandledGraceMs) {
                qWarning("dialog driver: closing the unexpected dialog %s \"%s\"",
                         modal->metaObject()->className(), qPrintable(modal->windowTitle()));
                handled_.append(modal);
                closeDialog(modal);
            }
            return;
        }
        sinceUnhandled_.invalidate();
        handled_.append(modal);
        // Handlers are used in queue order, one per dialog show.
        const Pending pending = std::move(handlers_.front());
        handlers_.pop_front();
        // The handler may destroy the dialog, so the guard tells whether it still exists
        // afterwards.
        QPointer<QWidget> guard(modal);
        // The handler may open a dialog of its own and wait in its event loop; a timer does not fire
        // again while its own timeout runs, so another one watches meanwhile.
        QTimer nested;
        nested.setInterval(kPollMs);
        connect(&nested, &QTimer::timeout, this, [this] { poll(); });
        nested.start();
        pending.handler(modal);
        nested.stop();
        // If the test has already failed, the dialog is closed at once; otherwise the handler gets
        // the grace period.
        if (guard && guard->isVisible()) {
            if (QTest::currentTestFailed())
                closeDialog(guard);
            else
                watchLeftOpen(guard);
        }
    }

    void closeIfLeftOpen() {
        // A dialog that hid or was destroyed in the meantime ends the watch with nothing to
        // report.
        if (!leftOpen_ || !leftOpen_->isVisible()) {
            leftOpen_.clear();
            return;
        }
        if (sinceLeftOpen_.elapsed() <= kUnhandledGraceMs)
            return;
        QPointer<QWidget> dialog = leftOpen_;
        leftOpen_.clear();
        const QString message =
            QStringLiteral("dialog driver: the handler of %1 \"%2\" left it open")
                .arg(QString::fromLatin1(dialog->metaObject()->className()), dialog->windowTitle());
        // Outside a test function there is no test to fail, so only a warning is printed.
        if (QTest::currentTestFunction())
            QTest::qFail(qPrintable(message), __FILE__, __LINE__);
        else
            qWarning("%s", qPrintable(message));
        closeDialog(dialog);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        // Forgetting the dialog here lets its next show count as new and reach the next handler.
        // The event is still passed on unchanged.
        if (event->type() == QEvent::Hide) {
            auto* widget = qobject_cast<QWidget*>(watched);
            known_.removeAll(widget);
            handled_.removeAll(widget);
            watched->removeEventFilter(this);
        }
        return QObject::eventFilter(watched, event);
    }

    // Besides stale handlers, this clears the null pointers left in handled_ and known_ by
    // destroyed dialogs.
    void dropStaleHandlers() {
        const QString test = currentTest();
        const auto stale = std::remove_if(handlers_.begin(), handlers_.end(),
                                          [&](const Pending& p) { return p.testFunction != test; });
        if (stale != handlers_.end()) {
            qWarning("dialog driver: %d handler(s) of an earlier test never met a dialog",
                     int(handlers_.end() - stale));
            handlers_.erase(stale, handlers_.end());
        }
        handled_.removeAll(nullptr);
        known_.removeAll(nullptr);
    }

    QTimer timer_;
    std::deque<Pending> handlers_;
    QList<QPointer<QWidget>> handled_;
    QList<QPointer<QWidget>> known_;
    QElapsedTimer sinceUnhandled_;
    QPointer<QWidget> leftOpen_;
    QElapsedTimer sinceLeftOpen_;
    int seen_ = 0;
};

} // namespace

void WhenDialogShows(std::function<void(QWidget*)> handler) {
    DialogDriver::instance().enqueue(std::move(handler));
}

bool AllDialogsHandled() {
    return DialogDriver::instance().allHandled();
}

int DialogsSeen() {
    return DialogDriver::instance().seen();
}

// A match by object name wins, whether or not the button is visible. Otherwise the first visible
// button with that caption is used, or null if there is none.
QAbstractButton* FindButton(QWidget* dialog, const QString& nameOrCaption) {
    const QList<QAbstractButton*> buttons = dialog->findChildren<QAbstractButton*>();
    for (QAbstractButton* b : buttons) {
        if (b->objectName() == nameOrCaption)
            return b;
    }
    for (QAbstractButton* b : buttons) {
        if (b->text() == nameOrCaption && b->isVisibleTo(dialog))
            return b;
    }
    return nullptr;
}

// A missing or disabled button fails the test and returns without clicking.
void PressButton(QWidget* dialog, const QString& nameOrCaption) {
    QAbstractButton* button = FindButton(dialog, nameOrCaption);
    QVERIFY2(button, qPrintable(QStringLiteral("no button \"%1\"").arg(nameOrCaption)));
    QVERIFY2(button->isEnabled(), qPrintable(QStringLiteral("button \"%1\" is disabled").arg(nameOrCaption)));
    QTest::mouseClick(button, Qt::LeftButton);
}

void ChooseInFileDialog(QFileDialog* dialog, const QString& path) {
    const QFileInfo chosen(path);
    // The directory is set first so the bare file name typed next is looked up in it.
    dialog->setDirectory(chosen.absolutePath());
    auto* nameField = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY2(nameField, "the file dialog has no name field (a native dialog?)");
    nameField->setText(chosen.fileName());
    static_cast<QDialog*>(dialog)->accept(); // QFileDialog::accept, which checks the choice
    QVERIFY2(!dialog->isVisible(),
             qPrintable(QStringLiteral("the file dialog did not take \"%1\"").arg(path)));
}

QStringList VisibleButtonCaptions(QWidget* dialog) {
    QList<QAbstractButton*> buttons;
    for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>()) {
        if (b->isVisibleTo(dialog))
            buttons.append(b);
    }
    // Captions come out left to right by each button's x position within the dialog.
    std::sort(buttons.begin(), buttons.end(), [dialog](QAbstractButton* a, QAbstractButton* b) {
        return a->mapTo(dialog, QPoint()).x() < b->mapTo(dialog, QPoint()).x();
    });
    QStringList captions;
    for (QAbstractButton* b : buttons)
        captions.append(b->text());
    return captions;
}

} // namespace vantrel::test
