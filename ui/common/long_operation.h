#pragma once

#include "core/dictionary/dictionary_analysis.h"
#include "core/media/media_host.h"
#include "core/subtitle/subtitle_document.h"
#include "core/util/error.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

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

// The one shape of a long command. Created on the stack inside RunCommand:
//
//     RunCommand(this, [&] {
//         LongOperation op(context, this, cmdStop);
//         AnalyseLines(document, op.subtitleCallbacks(document));
//     });
//
// While it lives the window's commands (buttons, actions, shortcuts, fields) are disabled and its lists
// ignore clicks and keys, the STOP button is enabled, closing the window asks for a stop instead, and the
// engine's hooks let the window repaint (throttled to one event pass per ~30 ms) and ask their questions
// through the program's message box. STOP sets stopRequested() and calls the engine's own stop request.
// Everything is put back when it ends, also by an exception.
class LongOperation : public QObject {
    Q_OBJECT

public:
    static constexpr int kYieldIntervalMs = 30;

    // Throws OperationBusyError when window already runs one.
    LongOperation(ProgramContext& context, QWidget* window, QAbstractButton* stopButton = nullptr);
    ~LongOperation() override;
    LongOperation(const LongOperation&) = delete;
    LongOperation& operator=(const LongOperation&) = delete;

    static bool isRunning(const QWidget* window);

    // Lets the window process its events, at most once per kYieldIntervalMs.
    void yield();
    // Processes events now (before the first step, after showing a wait window).
    void yieldNow();

    bool stopRequested() const { return stopRequested_; }
    // What STOP does: marks the stop and calls every stop handler once.
    void requestStop();
    void onStop(std::function<void()> handler);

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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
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
    bool stopRequested_ = false;
};

} // namespace vantrel
