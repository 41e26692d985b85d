#pragma once

#include "core/util/operation_host.h"

#include <QString>
#include <QStringList>

namespace vantrel {

// What an analysis needs from whoever runs it: a window (wait panel, Stop button, message boxes,
// the DVD title picker) or a command line / test that answers without one. yield() lets the caller's
// event loop run between scan steps; the host's token stops the readers at their next poll.
class MediaHost : public OperationHost {
public:
    using OperationHost::OperationHost;

    // Shown only when ShowInfo is on.
    virtual void showInfo(const QString& /*message*/) {}
    // The "File not found" error box of an empty file name.
    virtual void showError(const QString& /*caption*/, const QString& /*message*/) {}
    // The wait panel appears two seconds into an analysis and goes away at its end. An analysis on a
    // thread other than its component's asks for neither: whoever started it shows its own.
    virtual void showWaitPanel() {}
    virtual void hideWaitPanel() {}
    // DVD title picker: index into items, or -1 when the user cancels. By default the host's question.
    virtual int pickTitle(const QString& caption, const QString& header, const QStringList& items) {
        return ask(OperationQuestion{OperationQuestion::Kind::Pick, caption, header, items});
    }
};

} // namespace vantrel
