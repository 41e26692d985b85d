#include "ui/common/long_operation.h"

#include "core/media/media_info.h"
#include "ui/common/input_dialogs.h"
#include "ui/common/message_box.h"
#include "ui/common/program_context.h"
#include "ui/common/wait_window.h"
#include "ui/common/window_utils.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QShortcut>
#include <QTextEdit>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QWidget>
#include <QtConcurrent/QtConcurrentRun>

#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>

namespace vantrel {

namespace {

constexpr const char* kRunningProperty = "vantrelLongOperation";
// Work on a worker thread shows the wait panel after as long as the media component's own timer waits.
constexpr int kWorkerWaitPanelDelayMs = 2000;

bool insideCompositeOrView(const QWidget* widget, const QWidget* window) {
    for (const QWidget* p = widget->parentWidget(); p && p != window; p = p->parentWidget()) {
        if (qobject_cast<const QAbstractItemView*>(p) || qobject_cast<const QComboBox*>(p) ||
            qobject_cast<const QAbstractSpinBox*>(p))
            return true;
    }
    return false;
}

// Windows the operation's window opened (an editor or a preview built earlier as its child) keep their
// own commands: the operation may be waiting on them. The window's pop-up menus are part of it.
bool belongsTo(const QObject* object, const QWidget* window) {
    for (const QObject* o = object; o; o = o->parent()) {
        const auto* widget = qobject_cast<const QWidget*>(o);
        if (widget && widget->isWindow() && widget->windowType() != Qt::Popup)
            return widget == window;
    }
    return false;
}

bool isCommand(const QWidget* widget) {
    if (qobject_cast<const QScrollBar*>(widget))
        return false;
    if (const auto* tool = qobject_cast<const QToolButton*>(widget); tool && tool->defaultAction())
        return false; // follows its action
    return qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QComboBox*>(widget) ||
           qobject_cast<const QAbstractSpinBox*>(widget) || qobject_cast<const QLineEdit*>(widget) ||
           qobject_cast<const QTextEdit*>(widget) || qobject_cast<const QPlainTextEdit*>(widget) ||
           qobject_cast<const QAbstractSlider*>(widget) || qobject_cast<const QMenuBar*>(widget);
}

bool isUserInput(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Drop:
    case QEvent::DragEnter:
    case QEvent::DragMove:
        return true;
    default:
        return false;
    }
}

class OperationMediaHost : public MediaHost {
public:
    // The analysis polls the operation's token, and reports through the operation, from whichever thread
    // it runs on; the messages and the picker are shown on the window's thread.
    explicit OperationMediaHost(LongOperation& operation)
        : MediaHost(operation.cancelToken()), operation_(operation) {}

    void yield() override { operation_.yield(); }
    void progress(int done, int total, const QString& current) override {
        operation_.progress(done, total, current);
    }
    int ask(const OperationQuestion& question) override { return operation_.ask(question); }
    void showInfo(const QString& message) override {
        operation_.onWindowThread([this, &message] {
            ProgramContext& context = operation_.context();
            ShowKomunikat(context, MessageIcon::Information,
                          context.LookupMessage(QStringLiteral("Informacja")), message, {ButtonKind::Ok});
        });
    }
    void showError(const QString& caption, const QString& message) override {
        operation_.onWindowThread([this, &caption, &message] {
            ShowStandardDialog(caption, message, QMessageBox::Critical, QMessageBox::Ok, operation_.window());
        });
    }
    void showWaitPanel() override { operation_.showWaitPanel(); }
    void hideWaitPanel() override { operation_.hideWaitPanel(); }

private:
    LongOperation& operation_;
};

} // namespace

LongOperation::LongOperation(ProgramContext& context, QWidget* window, QAbstractButton* stopButton)
    : context_(context), window_(window) {
    Q_ASSERT(window);
    if (isRunning(window))
        throw OperationBusyError(QStringLiteral("Trwa inna operacja."));
    window->setProperty(kRunningProperty, true);
    window->installEventFilter(this);
    disableCommands(stopButton);
    sinceYield_.start();
}

LongOperation::~LongOperation() {
    hideWaitPanel();
    if (waitPanel_)
        waitPanel_->deleteLater();
    restoreCommands();
    if (window_) {
        window_->removeEventFilter(this);
        window_->setProperty(kRunningProperty, QVariant());
    }
}

bool LongOperation::isRunning(const QWidget* window) {
    return window && window->property(kRunningProperty).toBool();
}

void LongOperation::disableCommands(QAbstractButton* stopButton) {
    QWidget* window = window_;
    QAction* stopAction = nullptr;
    if (auto* tool = qobject_cast<QToolButton*>(stopButton))
        stopAction = tool->defaultAction();

    QList<QAction*> actions = window->actions();
    for (QAction* action : window->findChildren<QAction*>()) {
        if (!actions.contains(action) && belongsTo(action, window))
            actions.append(action);
    }
    for (QAction* action : std::as_const(actions)) {
        if (action != stopAction && action->isEnabled() && !action->isSeparator()) {
            action->setEnabled(false);
            disabledActions_.append(action);
        }
    }
    for (QShortcut* shortcut : window->findChildren<QShortcut*>()) {
        if (belongsTo(shortcut, window) && shortcut->isEnabled()) {
            shortcut->setEnabled(false);
            disabledShortcuts_.append(shortcut);
        }
    }
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (widget == stopButton || widget->isWindow() || !belongsTo(widget, window) ||
            insideCompositeOrView(widget, window))
            continue;
        if (auto* view = qobject_cast<QAbstractItemView*>(widget)) {
            // Lists stay as they look; they only stop taking clicks and keys that would move the row
            // the operation works on.
            view->installEventFilter(this);
            view->viewport()->installEventFilter(this);
            blockedViews_.append(view);
            continue;
        }
        if (isCommand(widget) && !widget->testAttribute(Qt::WA_ForceDisabled)) {
            widget->setEnabled(false);
            disabledWidgets_.append(widget);
        }
    }
    if (stopButton) {
        stopButton_ = stopButton;
        stopWasEnabled_ = !stopButton->testAttribute(Qt::WA_ForceDisabled);
        stopButton->setEnabled(true);
        if (stopAction)
            stopAction->setEnabled(true);
        connect(stopButton, &QAbstractButton::clicked, this, &LongOperation::requestStop);
    }
}

void LongOperation::restoreCommands() {
    for (const QPointer<QAction>& action : std::as_const(disabledActions_)) {
        if (action)
            action->setEnabled(true);
    }
    for (const QPointer<QShortcut>& shortcut : std::as_const(disabledShortcuts_)) {
        if (shortcut)
            shortcut->setEnabled(true);
    }
    for (const QPointer<QWidget>& widget : std::as_const(disabledWidgets_)) {
        if (widget)
            widget->setEnabled(true);
    }
    for (const QPointer<QWidget>& view : std::as_const(blockedViews_)) {
        if (!view)
            continue;
        view->removeEventFilter(this);
        if (auto* itemView = qobject_cast<QAbstractItemView*>(view.data()))
            itemView->viewport()->removeEventFilter(this);
    }
    if (stopButton_) {
        disconnect(stopButton_, nullptr, this, nullptr);
        stopButton_->setEnabled(stopWasEnabled_);
    }
}

bool LongOperation::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_ && event->type() == QEvent::Close) {
        // The window cannot go while the operation works in it: closing it asks for a stop.
        event->ignore();
        requestStop();
        return true;
    }
    if (watched != window_ && isUserInput(event->type()))
        return true;
    return QObject::eventFilter(watched, event);
}

void LongOperation::yield() {
    // A worker has no events of its own to let in: the window's thread runs its loop meanwhile.
    if (QThread::currentThread() != thread() || sinceYield_.elapsed() < kYieldIntervalMs)
        return;
    yieldNow();
}

void LongOperation::yieldNow() {
    Q_ASSERT(QThread::currentThread() == thread());
    // The only place the program lets events in while its own work is on the stack; the rule of the
    // class comment holds the window still meanwhile.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    sinceYield_.restart();
}

void LongOperation::progress(int done, int total, const QString& current) {
    // From a worker the signal is queued to the window's thread.
    Q_EMIT progressed(done, total, current);
}

int LongOperation::ask(const OperationQuestion& question) {
    if (stopRequested())
        return -1;
    int answer = -1;
    (void)onWindowThread([&] {
        if (question.kind == OperationQuestion::Kind::Pick) {
            TMyListaParameters& parameters = context_.myListaParameters;
            parameters.Caption = question.caption;
            parameters.Header = question.text;
            parameters.Items = question.items;
            QString text;
            int index = -1;
            answer = ExecuteMyLista(context_, text, index) == mrOk ? index : -1;
            return;
        }
        const MessageIcon icon =
            question.kind == OperationQuestion::Kind::Warning ? MessageIcon::Warning : MessageIcon::Question;
        const int result =
            ShowKomunikat(context_, icon, question.caption, question.text, {ButtonKind::Yes, ButtonKind::No});
        answer = result == mrYes ? 0 : result == mrNo ? 1 : -1;
    });
    return answer;
}

bool LongOperation::onWindowThread(const std::function<void()>& fn) {
    if (QThread::currentThread() == thread()) {
        fn();
        return true;
    }
    // The window's thread is inside run() and keeps its event loop going until the worker ends, so the
    // call is normally taken. Should that loop end early (the program quitting), run() stops the token and
    // waits for the worker: a call not yet begun is then given up, so neither side waits on the other.
    struct Call {
        std::mutex mutex;
        std::condition_variable finished;
        bool started = false;
        bool done = false;
        bool abandoned = false;
    };
    auto call = std::make_shared<Call>();
    QMetaObject::invokeMethod(
        this,
        [call, &fn] {
            {
                std::lock_guard lock(call->mutex);
                if (call->abandoned)
                    return; // fn belonged to a worker that has gone on
                call->started = true;
            }
            try {
                fn();
            } catch (...) {
                // A question box that fails must not leave the worker waiting.
            }
            std::lock_guard lock(call->mutex);
            call->done = true;
            call->finished.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock lock(call->mutex);
    while (!call->done) {
        if (!call->started && stopRequested() && windowLoopEnded_.load()) {
            call->abandoned = true;
            return false;
        }
        call->finished.wait_for(lock, std::chrono::milliseconds(20));
    }
    return true;
}

void LongOperation::runOnWorker(std::function<void()> work) {
    Q_ASSERT(QThread::currentThread() == thread());
    std::exception_ptr failure;
    QFuture<void> future = QtConcurrent::run([&work, &failure] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
    });
    QEventLoop loop;
    QFutureWatcher<void> watcher;
    connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(future);
    QTimer panelDelay;
    panelDelay.setSingleShot(true);
    connect(&panelDelay, &QTimer::timeout, this, &LongOperation::showWaitPanel);
    panelDelay.start(kWorkerWaitPanelDelayMs);
    if (!future.isFinished())
        loop.exec();
    if (!future.isFinished()) {
        // The program is quitting (every event loop was told to exit): the worker is stopped and waited
        // for; its calls to this thread are given up (onWindowThread).
        requestStop();
        windowLoopEnded_ = true;
        future.waitForFinished();
        windowLoopEnded_ = false;
    }
    panelDelay.stop();
    hideWaitPanel();
    if (failure)
        std::rethrow_exception(failure);
}

void LongOperation::requestStop() {
    OperationHost::requestStop();
    if (stopHandled_)
        return;
    stopHandled_ = true;
    onWindowThread([this] {
        for (const auto& handler : std::as_const(stopHandlers_))
            handler();
    });
}

void LongOperation::onStop(std::function<void()> handler) {
    if (stopRequested())
        handler();
    stopHandlers_.append(std::move(handler));
}

void LongOperation::showWaitPanel() {
    if (!window_)
        return;
    if (!waitPanel_) {
        waitPanel_ = new WaitPanel(window_);
        waitPanel_->setCaption(context_.LookupMessage(QLatin1String(kWaitKey)));
        waitPanel_->setColours(context_.layout.WINDOWS_MSG_FONT, context_.layout.WINDOWS_MSG_PANEL);
        connect(waitPanel_, &WaitPanel::stopClicked, this, &LongOperation::requestStop);
    }
    if (!waitPanel_->isVisible())
        waitPanel_->showCentred();
}

WaitPanel* LongOperation::waitPanel() const {
    return waitPanel_;
}

void LongOperation::hideWaitPanel() {
    if (waitPanel_)
        waitPanel_->hide();
}

SubtitleCallbacks LongOperation::subtitleCallbacks(SubtitleDocument& document) {
    QPointer<SubtitleDocument> doc(&document);
    onStop([doc] {
        if (doc)
            doc->setStopPressed(true);
    });
    SubtitleCallbacks callbacks;
    callbacks.yield = [this] {
        yield();
    };
    callbacks.askYesNo = [this](const QString& question) {
        return ShowKomunikat(context_, MessageIcon::Question,
                             context_.LookupMessage(QStringLiteral("Pytanie")),
                             context_.LookupMessage(question), {ButtonKind::Yes, ButtonKind::No}) == mrYes;
    };
    return callbacks;
}

DictionaryAnalysis::Hooks LongOperation::analysisHooks(DictionaryAnalysis& analysis,
                                                       std::function<void(int, int, int)> progress) {
    Q_UNUSED(analysis); // the pass polls this operation's token
    DictionaryAnalysis::Hooks hooks;
    hooks.host = this;
    hooks.askCapitalI = [this](const CapitalIQuestion& question) {
        return ShowKomunikat(context_, MessageIcon::Warning, context_.LookupMessage(kCapitalICaption),
                             CapitalIMessage(context_.LookupMessage(kCapitalIMessage), question),
                             {ButtonKind::Yes, ButtonKind::No, ButtonKind::Abort});
    };
    hooks.progress = std::move(progress);
    return hooks;
}

MediaHost& LongOperation::mediaHost(TMediaInfo& media) {
    // The component's readers poll the host's token, which is this operation's: STOP reaches them from
    // any thread without a handler of their own.
    Q_UNUSED(media);
    if (!mediaHost_)
        mediaHost_ = std::make_unique<OperationMediaHost>(*this);
    return *mediaHost_;
}

std::function<bool(int, int, const QString&)>
LongOperation::renameProgress(std::function<void(int, int, const QString&)> show) {
    return [this, show = std::move(show)](int done, int total, const QString& current) {
        if (show)
            show(done, total, current);
        yield();
        return !stopRequested();
    };
}

} // namespace vantrel
