#pragma once

#include "ipc/target_server.h"

#include <QString>

#include <functional>

class QWidget;

namespace vantrel::app {

class StartupState;

// The program's side of the hand-over from relays: answers identity queries with the caption text,
// brings the main window back from the minimised state on a restore request, and hands received lists
// to the main window's "a list was received" entry point (ProcessFileList), whose result is the reply.
// Until such an entry point is set, lists are refused (reply 1) rather than dropped with a false Ok.
class ProgramTarget {
public:
    ProgramTarget(const StartupState& state, QWidget* mainWindow);

    // The main window's "a list was received" (TfmGlownyST::ReceiveFileList); its result is the reply.
    void setFileListHandler(ipc::TargetServer::FileListHandler handler);
    // The main window's "restore" (TfmGlownyST::RestoreRequest); RestoreMainWindow until set.
    void setRestoreHandler(std::function<void()> handler) { restore_ = std::move(handler); }
    bool listen() { return server_.listen(); }
    const QString& errorString() const { return server_.errorString(); }
    ipc::TargetServer& server() { return server_; }

private:
    ipc::TargetServer server_;
    std::function<void()> restore_;
};

// Leaves the minimised state: the window becomes normal and active again.
void RestoreMainWindow(QWidget* mainWindow);

// What "Vantrel --print-paths" prints: the program folder, whether it is writable, and where the
// shipped language files were found.
QString PathsReport(const StartupState& state);

} // namespace vantrel::app
