#pragma once

#include "core/dictionary/dictionary_analysis.h"
#include "core/media/media_host.h"
#include "core/subtitle/subtitle_document.h"
#include "core/util/error.h"
#include "core/util/operation_host.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

class QAbstractButton;
class QAction;
class QShortcut;
class QWidget;

namespace vantrel {

class ProgramContext;
class TMediaInfo;
class WaitPanel;

// A second long operation was started on a window that is running one.
class OperationBusyError : public Error {
public:
    using Error::Error;
};

// The one shape of a long command, and the window's OperationHost. Created on the stack inside RunCommand:
//
//     RunCommand(this, [&] {
//         LongOperation op(context, this, cmdStop);
//         AnalyseLines(document, op.subtitleCallbacks(document));          // on this thread, yielding
//         const RenamePlan plan = op.run([&] { return PlanRenaming(...); }); // on a worker thread
//     });
//
// The rule while it lives, the same for every window: the window's commands (buttons, actions, shortcuts,
// fields) are disabled, its lists ignore clicks, keys and drops, closing the window asks for a stop instead,
// and a second operation on the window is refused (OperationBusyError). Whatever arrives from outside (a
// received file list) asks isRunning() and waits until the operation has ended; nothing changes the
// window's data in the middle of one. The STOP button stays enabled.
//
// Work that only reads runs on a worker thread through run(): the window keeps its event loop meanwhile
// (repaint, STOP, the wait panel after two seconds) and gets the result, or the exception, back on its own
// thread; only then does it write to its lists or document. Work that writes runs on the window's thread and
// lets events in through yield() (throttled to one pass per ~30 ms), the one place that does.
// Questions asked from a worker are shown on the window's thread while the worker waits for the answer.
// STOP cancels the token (cancelToken()) and calls the engines' own stop requests. Everything is put back
// when it ends, also by an exception.
class LongOperation : public QObject, public OperationHost {
    Q_OBJECT

public:
    static constexpr int kYieldIntervalMs = 30;

    // Throws OperationBusyError when window already runs one.
    LongOperation(ProgramContext& context, QWidget* window, QAbstractButton* stopButton = nullptr);
    ~LongOperation() override;
    LongOperation(const LongOperation&) = delete;
    LongOperation& operator=(const LongOperation&) = delete;

    static bool isRunning(const QWidget* window);

    // --- OperationHost: callable from the operation's worker thread as well ---
    // Lets the window process its events, at most once per kYieldIntervalMs; nothing on a worker.
    void yield() override;
    // Emits progressed on the window's thread.
    void progress(int done, int total, const QString& current) override;
    // A Yes/No box (0 Yes, 1 No) or, for a pick, the list dialog (the item's index); -1 when declined,
    // and at once without asking after STOP.
    int ask(const OperationQuestion& question) override;
    // What STOP does: cancels the token and calls every stop handler once.
    void requestStop() override;

    // Processes events now (before the first step, after showing a wait window).
    void yieldNow();
    void onStop(std::function<void()> handler);

    // Runs work on a worker thread and returns its result here; the window's event loop runs meanwhile
    // under the rule above. An exception of work is thrown again here. work must not touch widgets; it
    // reaches the window only through this host (progress, ask) or its own queued signals.
    template <typename Work> auto run(Work work) -> std::invoke_result_t<Work> {
        using Result = std::invoke_result_t<Work>;
        if constexpr (std::is_void_v<Result>) {
            runOnWorker(std::function<void()>(std::move(work)));
        } else {
            std::optional<Result> result;
            runOnWorker([&result, &work] { result.emplace(work()); });
            return std::move(*result);
        }
    }
    // Calls fn on the window's thread and waits for it (at once when already there). False when the call
    // was given up because the program is quitting and the operation was stopped.
    bool onWindowThread(const std::function<void()>& fn);

    // The wait panel in the window (translated "Wait", the layout's message colours, its own Stop button),
    // hidden again when the operation ends.
    void showWaitPanel();
    void hideWaitPanel();
    WaitPanel* waitPanel() const;

    // --- hooks for the engines, each with STOP wired to that engine's stop ---
    // yield, and questions as a Yes/No box with the question icon; STOP sets the document's stop flag.
    SubtitleCallbacks subtitleCallbacks(SubtitleDocument& document);
    // yield, the capital-I question (warning icon, Yes/No/Abort), progress passed on; STOP stops the pass.
    DictionaryAnalysis::Hooks
    analysisHooks(DictionaryAnalysis& analysis,
                  std::function<void(int done, int total, int found)> progress = {});
    // yield, the wait panel on the component's two-second timer, the DVD title picker, its messages; STOP
    // stops the reader. The host lives as long as the operation.
    MediaHost& mediaHost(TMediaInfo& media);
    // The renaming run's progress callback: yields, passes the step on to show, and answers false after
    // STOP.
    std::function<bool(int done, int total, const QString& current)>
    renameProgress(std::function<void(int done, int total, const QString& current)> show = {});

    ProgramContext& context() const { return context_; }
    QWidget* window() const { return window_; }

Q_SIGNALS:
    void progressed(int done, int total, const QString& current);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void runOnWorker(std::function<void()> work);
    void disableCommands(QAbstractButton* stopButton);
    void restoreCommands();

    ProgramContext& context_;
    QPointer<QWidget> window_;
    QPointer<QAbstractButton> stopButton_;
    bool stopWasEnabled_ = false;
    QList<QPointer<QWidget>> disabledWidgets_;
    QList<QPointer<QAction>> disabledActions_;
    QList<QPointer<QShortcut>> disabledShortcuts_;
    QList<QPointer<QWidget>> blockedViews_;
    QList<std::function<void()>> stopHandlers_;
    QPointer<WaitPanel> waitPanel_;
    std::unique_ptr<MediaHost> mediaHost_;
    QElapsedTimer sinceYield_;
    bool stopHandled_ = false;
    std::atomic<bool> windowLoopEnded_ = false;
};

} // namespace vantrel
