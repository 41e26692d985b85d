#include "ui/common/run_command.h"

#include "core/util/error.h"
#include "ui/common/message_box.h"
#include "ui/common/program_context.h"

#include <QWidget>

#include <exception>

namespace vantrel {

namespace {

const QString kErrorCaption = QStringLiteral("Błąd");

void showError(QWidget* window, const QString& text) {
    ProgramContext* context = ProgramContext::of(window);
    if (context) {
        ShowKomunikat(*context, MessageIcon::Error, context->LookupMessage(kErrorCaption), text,
                      {ButtonKind::Ok});
        return;
    }
    // A window used without the program around it (a test, a tool): a context of its own.
    const ProgramContext standalone{QString()};
    ShowKomunikat(standalone, MessageIcon::Error, kErrorCaption, text, {ButtonKind::Ok}, {}, true);
}

} // namespace

QString CurrentExceptionText() {
    try {
        throw;
    } catch (const Error& error) {
        return error.message();
    } catch (const std::exception& error) {
        return QString::fromLocal8Bit(error.what());
    } catch (...) {
        return QStringLiteral("Nieznany błąd.");
    }
}

bool RunCommand(QWidget* window, const std::function<void()>& command) {
    QString text;
    try {
        command();
        return true;
    } catch (...) {
        text = CurrentExceptionText();
    }
    // Shown outside the handler, so that an error while showing it cannot escape through the catch.
    try {
        showError(window, text);
    } catch (...) {
    }
    return false;
}

} // namespace vantrel
