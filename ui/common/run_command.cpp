#include "ui/common/run_command.h"

#include "core/util/error.h"
#include "core/util/log_categories.h"
#include "ui/common/message_box.h"
#include "ui/common/program_context.h"

#include <QWidget>

#include <exception>
#include <new>

namespace vantrel {

namespace {

const QString kErrorCaption = QStringLiteral("Błąd");

void showError(ProgramContext* context, const QString& text) {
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

QString CurrentExceptionText(const std::function<QString(const QString&)>& lookup) {
    const auto tr = [&lookup](const QString& key) {
        return lookup ? lookup(key) : key;
    };
    try {
        throw;
    } catch (const Error& error) {
        return error.translated(lookup);
    } catch (const std::bad_alloc&) {
        return tr(kOutOfMemoryMessage);
    } catch (const std::exception& error) {
        // The library's own words mean nothing to the user; they stay only as a detail to report.
        return FillMessage(tr(kUnexpectedErrorMessage), {QString::fromLocal8Bit(error.what())});
    } catch (...) {
        return tr(kUnknownErrorMessage);
    }
}

bool RunCommand(QWidget* window, const std::function<void()>& command) {
    ProgramContext* context = ProgramContext::of(window);
    QString text;
    try {
        command();
        return true;
    } catch (...) {
        try {
            if (context)
                text = CurrentExceptionText(
                    [context](const QString& key) { return context->LookupMessage(key); });
            else
                text = CurrentExceptionText();
        } catch (...) {
            text = kUnknownErrorMessage;
        }
    }
    qCInfo(lcUi) << "command failed:" << text;
    // Shown outside the handler, so that an error while showing it cannot escape through the catch.
    try {
        showError(context, text);
    } catch (...) {
    }
    return false;
}

} // namespace vantrel
