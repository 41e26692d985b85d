#pragma once

#include "core/util/cancel_token.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

namespace vantrel {

// A question an engine asks in the middle of its work. The answer is an index into buttons (or into
// items, when the question offers a list to pick from), or -1 when the user declines to answer.
struct OperationQuestion {
    enum class Kind { Question, Warning, Pick };
    Kind kind = Kind::Question;
    QString caption;
    QString text; // for a pick: the header line above the items
    QStringList items;
};

// Whoever runs a long piece of work: the window layer's LongOperation, or a fixed host for the command
// line and the tests. An engine reports progress, lets the host breathe between steps, polls the stop
// through the token and asks its questions through the host. Work on a worker thread may call all of
// these from that thread: a host forwards what needs its own thread.
class OperationHost {
public:
    // A host that forwards to another one shares its token, so one STOP reaches both.
    explicit OperationHost(CancelToken token = {}) : token_(std::move(token)) {}
    virtual ~OperationHost() = default;

    // Steps done of total, and what is being worked on now (a file name, a line); total 0 when unknown.
    virtual void progress(int /*done*/, int /*total*/, const QString& /*current*/) {}
    // Between steps: a window repaints and takes the STOP click here.
    virtual void yield() {}
    // The answer of the default host: the first choice.
    virtual int ask(const OperationQuestion& /*question*/) { return 0; }

    const CancelToken& cancelToken() const { return token_; }
    bool stopRequested() const { return token_.isCancelled(); }
    // STOP: cancels the token; a window also stops what it started.
    virtual void requestStop() { token_.cancel(); }

private:
    CancelToken token_;
};

// A host without a window: every step goes to the optional callbacks, questions get the fixed answer
// (or what answer returns), and STOP is whatever cancels the token.
class FixedOperationHost : public OperationHost {
public:
    explicit FixedOperationHost(int answer = 0) : answer_(answer) {}

    std::function<void(int done, int total, const QString& current)> onProgress;
    std::function<int(const OperationQuestion&)> answer;
    std::function<void()> onYield;

    void yield() override {
        if (onYield)
            onYield();
    }
    void progress(int done, int total, const QString& current) override {
        if (onProgress)
            onProgress(done, total, current);
    }
    int ask(const OperationQuestion& question) override { return answer ? answer(question) : answer_; }

private:
    int answer_;
};

} // namespace vantrel
