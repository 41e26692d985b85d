#include "ui/common/program_context.h"

#include "core/dictionary/dictionary_store.h"
#include "ui/common/accessible_names.h"
#include "ui/common/layout_apply.h"
#include "ui/common/message_box.h"
#include "ui/common/translation.h"

#include <QApplication>
#include <QVariant>
#include <QWidget>

namespace vantrel {

namespace {

// The dynamic property that links a widget to its context.
constexpr const char* kContextProperty = "vantrelProgramContext";

} // namespace

ProgramContext::ProgramContext(QString programFolder, QObject* parent)
    : QObject(parent), programFolder_(std::move(programFolder)), language_(std::make_unique<TLanguage>()),
      dictionary_(new DictionaryStore(this)) {}

ProgramContext::~ProgramContext() = default;

SettingsEnvironment ProgramContext::settingsEnvironment() const {
    return {programFolder_, CanWrite, CatalogueInstalled};
}

QString ProgramContext::LookupMessage(const QString& key) const {
    return language_->LookupMessage(key);
}

void ProgramContext::setLanguage(const QString& lang) {
    language_->setLanguageFile(LanguageFilePath(programFolder_, lang));
    FollowLanguageInQt(language_->LanguageFile());
    refreshButtonCaptions();
    // A file far too large (or unreadable) is left alone: the Polish texts serve this run.
    if (const std::optional<FileError> failure = language_->fileFailure()) {
        ShowKomunikat(*this, MessageIcon::Warning, LookupMessage(QStringLiteral("Uwaga")),
                      failure->translated([this](const QString& key) { return LookupMessage(key); }),
                      {ButtonKind::Ok});
    }
}

void ProgramContext::refreshButtonCaptions() {
    buttonCaptions = language_->LookupButtonCaptions();
}

void ProgramContext::setMainWindow(QWidget* window) {
    mainWindow_ = window;
    attach(window);
}

QWidget* ProgramContext::mainWindow() const {
    return mainWindow_;
}

void ProgramContext::addWindow(QWidget* window, const QStringList& translationPaths) {
    if (!window)
        return;
    attach(window);
    KeepControlsNamed(window);
    for (RegisteredWindow& entry : windows_) {
        if (entry.window == window) {
            entry.translationPaths = translationPaths;
            return;
        }
    }
    windows_.append({window, translationPaths});
    // A window made after start-up (the editor and its dialogs, on first use) takes the layout and the
    // language the others already have. The whole pass runs again: the new window may be the target of
    // another window's paths (the editor's list names the dictionary editor and the preview).
    if (layoutApplied_)
        ApplyLayout(layout, {window});
    if (translated_)
        translateWindows();
}

QList<QObject*> ProgramContext::windows() const {
    QList<QObject*> list;
    for (const RegisteredWindow& entry : windows_) {
        if (entry.window)
            list.append(entry.window.data());
    }
    return list;
}

void ProgramContext::attach(QWidget* widget) {
    if (widget)
        widget->setProperty(kContextProperty, QVariant::fromValue(static_cast<QObject*>(this)));
}

ProgramContext* ProgramContext::of(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const QVariant value = w->property(kContextProperty);
        if (value.isValid())
            return qobject_cast<ProgramContext*>(value.value<QObject*>());
    }
    return nullptr;
}

QWidget* ProgramContext::dialogParent() const {
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    if (mainWindow_ && mainWindow_->isVisible())
        return mainWindow_;
    if (QWidget* active = QApplication::activeWindow())
        return active;
    return mainWindow_;
}

QStringList ProgramContext::translateWindows() {
    translated_ = true;
    const QList<QObject*> roots = windows();
    QStringList unresolved;
    for (const RegisteredWindow& entry : std::as_const(windows_)) {
        if (entry.window && !entry.translationPaths.isEmpty())
            unresolved += TranslateWidgets(*language_, roots, entry.translationPaths);
    }
    emit languageChanged();
    // After the windows rebuilt their run-time texts: names follow captions and hints.
    for (QObject* root : roots)
        NameControls(qobject_cast<QWidget*>(root));
    return unresolved;
}

void ProgramContext::applyLayout() {
    layoutApplied_ = true;
    ApplyLayout(layout, windows());
    emit layoutChanged();
}

} // namespace vantrel
