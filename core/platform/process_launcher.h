#pragma once

#include <QString>
#include <QStringList>

namespace vantrel {

// Starts another program on its own: it is not waited for and outlives the caller. Arguments are handed
// over one by one, never through a shell, so no file name can change what is run.
class ProcessLauncher {
public:
    struct Result {
        bool started = false;
        qint64 pid = 0;
        QString error; // why it did not start
    };

    // program: the path of an executable file (a relative path counts from the current folder; the
    // PATH is never searched). workingFolder: empty keeps the caller's current folder.
    static Result startDetached(const QString& program, const QStringList& arguments,
                                const QString& workingFolder = QString());
};

} // namespace vantrel
