#include "apps/ferrolin/ferrolin_window.h"

#include "core/platform/named_mutex.h"
#include "core/platform/process_launcher.h"
#include "core/util/error.h"
#include "ipc/copy_data.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace vantrel::relay {

TfmFerrolin::TfmFerrolin(QStringList arguments, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), arguments_(std::move(arguments)) {
    setObjectName(QStringLiteral("TfmFerrolin"));
    setFixedSize(104, 38);

    auto* panel = new QFrame(this);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    auto* label = new QLabel(QStringLiteral("Wait..."), panel);
    label->setObjectName(QStringLiteral("lbWait"));
    label->setAlignment(Qt::AlignCenter);
    QFont font = label->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.4);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(0x80, 0x00, 0x00)); // maroon
    label->setPalette(palette);

    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addWidget(label);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel);

    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TfmFerrolin::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (started_)
        return;
    started_ = true;
    // The work starts once the window is up, so the user sees it while the list travels.
    QTimer::singleShot(0, this, &TfmFerrolin::work);
}

void TfmFerrolin::work() {
    const std::optional<RelayRequest> request = ParseRelayArguments(arguments_);
    if (!request) {
        emit finished(Delivered, false);
        close();
        return;
    }
    setWindowTitle(request->targetName);

    bool running = false;
    try {
        running = NamedMutex::exists(request->targetName);
    } catch (const Error&) {
        // No trustworthy runtime folder (or a name that cannot be a mutex): nothing can be reached
        // there, so the target is treated as not running and started instead.
        running = false;
    }
    if (running) {
        auto* session =
            new ipc::RelaySession(request->targetName, ipc::BuildFileListText(request->files), this);
        session->setIdentityWait(identityWaitMs_);
        connect(session, &ipc::RelaySession::finished, this,
                [this](int outcome) { finish(Outcome(outcome)); });
        session->start();
        return;
    }
    QTimer::singleShot(0, this, [this, r = *request] { startTarget(r); });
}

void TfmFerrolin::startTarget(const RelayRequest& request) {
    repaint(); // the window shows its new title and text before the program starts
    const ProcessLauncher::Result result = ProcessLauncher::startDetached(request.targetPath, request.files);
    finish(result.started ? Delivered : BadAddFile);
}

void TfmFerrolin::finish(Outcome outcome) {
    QTimer::singleShot(0, this, [this, outcome] {
        if (outcome == BadAddFile || outcome == NotResponding) {
            QMessageBox box(QMessageBox::NoIcon, QGuiApplication::applicationDisplayName(),
                            outcome == BadAddFile ? QStringLiteral("Bad add file...")
                                                  : QStringLiteral("Application not responde..."),
                            QMessageBox::Ok, this);
            box.exec();
        }
        emit finished(outcome, true);
        close();
    });
}

} // namespace vantrel::relay
