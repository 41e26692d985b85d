#pragma once

#include <QString>
#include <QStringList>

namespace vantrel {

// What an analysis needs from whoever runs it: a window (wait panel, Stop button, message boxes,
// the DVD title picker) or a command line / test that answers without one.
class MediaHost {
public:
    virtual ~MediaHost() = default;
    // Lets the caller's event loop run (repaint, Stop clicks); called between scan steps.
    virtual void yield() {}
    // Shown only when ShowInfo is on.
    virtual void showInfo(const QString& /*message*/) {}
    // The "File not found" error box of an empty file name.
    virtual void showError(const QString& /*caption*/, const QString& /*message*/) {}
    // The wait panel appears two seconds into an analysis and goes away at its end.
    virtual void showWaitPanel() {}
    virtual void hideWaitPanel() {}
    // DVD title picker: index into items, or -1 when the user cancels.
    virtual int pickTitle(const QString& /*caption*/, const QString& /*header*/,
                          const QStringList& /*items*/) {
        return 0;
    }
};

} // namespace vantrel
