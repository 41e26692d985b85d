#include "apps/vantrel/screenshots.h"

#include "apps/vantrel/program_start.h"
#include "core/pairing/renaming.h"
#include "ui/common/message_box.h"
#include "ui/common/program_context.h"
#include "ui/main/main_window.h"
#include "ui/main/rename_preview.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QSize>
#include <QWidget>

#include <cstdio>
#include <memory>

namespace vantrel::app {

namespace {

constexpr int kPollMs = 100;
constexpr int kWaitForBoxMs = 3000;
constexpr QSize kMainWindowSize(720, 500);

} // namespace

ScreenshotSession::ScreenshotSession(VantrelProgram& program, QString target, bool mainOnly)
    : program_(program), target_(std::move(target)), mainOnly_(mainOnly) {
    timer_.setInterval(kPollMs);
    connect(&timer_, &QTimer::timeout, this, &ScreenshotSession::step);
}

void ScreenshotSession::start() {
    timer_.start();
}

bool ScreenshotSession::save(QWidget* widget, const QString& fileName) {
    const QString path = mainOnly_ ? target_ : QDir(target_).filePath(fileName);
    if (!widget->grab().save(path, "PNG")) {
        std::fprintf(stderr, "Vantrel: cannot write %s\n", qPrintable(path));
        status_ = 1;
        return false;
    }
    return true;
}

void ScreenshotSession::step() {
    TfmGlownyST& window = program_.mainWindow();
    if (!window.isVisible())
        return;
    // A virtual display has no window manager to activate the window, and the command-line files are
    // taken at the first activation.
    if (!window.isActiveWindow())
        window.activateWindow();
    if (mainOnly_) {
        // Let the first paint happen before the picture is taken.
        if ((waited_ += kPollMs) < 300)
            return;
        save(&window, QString());
        finish();
        return;
    }
    switch (stage_) {
    case 0: {
        // The box that ends the adding of the command-line files; without files there is none.
        auto* box = qobject_cast<TOknoKomunikatu*>(QApplication::activeModalWidget());
        if (!box) {
            if ((waited_ += kPollMs) >= kWaitForBoxMs)
                stage_ = 1;
            return;
        }
        save(box, QStringLiteral("vantrel-message.png"));
        box->accept();
        stage_ = 1;
        return;
    }
    case 1:
        if (QApplication::activeModalWidget())
            return;
        // The title a user would type, and room for the whole names.
        window.lists().setOriginalTitle(QStringLiteral("Matrix"));
        window.resize(kMainWindowSize);
        stage_ = 2;
        return;
    case 2:
        save(&window, QStringLiteral("vantrel-main.png"));
        stage_ = 3;
        return;
    // A window is shown at one step and taken at the next, once the event loop has laid it out and painted
    // it.
    case 3:
        if (QWidget* options = program_.optionsDialog())
            options->show();
        stage_ = 4;
        return;
    case 4:
        if (QWidget* options = program_.optionsDialog()) {
            save(options, QStringLiteral("vantrel-options.png"));
            options->hide();
        }
        stage_ = 5;
        return;
    case 5: {
        const RenamePlan plan = PlanRenaming(window.lists(), program_.context().options);
        preview_ = TdlgRenamePreview::forPlan(program_.context(), plan, &window);
        preview_->show();
        stage_ = 6;
        return;
    }
    case 6:
        if (preview_) {
            save(preview_, QStringLiteral("vantrel-rename-preview.png"));
            delete preview_.data();
        }
        finish();
        return;
    default:
        return;
    }
}

void ScreenshotSession::finish() {
    timer_.stop();
    stage_ = -1;
    QApplication::quit();
}

} // namespace vantrel::app
