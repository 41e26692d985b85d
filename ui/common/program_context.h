#pragma once

#include "core/config/language.h"
#include "core/config/layout.h"
#include "core/config/options.h"
#include "core/dictionary/dictionary_store.h"
#include "ui/common/dialog_parameters.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QWidget;

namespace vantrel {

// The program-wide state every window works with: the options record and the two field sets, the colour
// layout, the message-box button captions, the language file, the dictionary, the write flag of the
// program folder and whether the catalogue program is installed. Created once by the program (or by a
// test) and handed to the windows; nothing reaches it through a global.
//
// The records are plain members because the options dialog edits them in place and restores copies on
// Cancel.
class ProgramContext : public QObject {
    Q_OBJECT

public:
    explicit ProgramContext(QString programFolder, QObject* parent = nullptr);
    ~ProgramContext() override;

    TOptions options;
    NfoFields nfoFields;
    ExportFields exportFields;
    TGrafika layout;
    ButtonCaptions buttonCaptions = DefaultButtonCaptions();
    bool CanWrite = false;
    bool CatalogueInstalled = false;
    // What the settings file held when it was loaded: the closing save keeps what another program saved
    // there meanwhile.
    SettingsBaseline settingsBaseline;

    TTextEditParameters textEditParameters;
    TText2EditParameters text2EditParameters;
    int text2EditResult = -1; // the last modal result of ExecuteText2Edit
    TMyListaParameters myListaParameters;

    // The speller's set-up from the options; the editor assigns it, the options dialog calls it.
    std::function<void()> configureSpeller;

    const QString& programFolder() const { return programFolder_; }
    SettingsEnvironment settingsEnvironment() const;

    TLanguage& language() { return *language_; }
    const TLanguage& language() const { return *language_; }
    // The language file's text for a message (the key itself when the file has none).
    QString LookupMessage(const QString& key) const;
    // Points the language at the file of lang (<program folder>/LanguageVT/<lang>.lng, found without
    // regard to letter case) and reads the ten button captions from it; Qt's own dialogs and buttons
    // follow the file's language. options.Lang is not changed.
    void setLanguage(const QString& lang);
    void refreshButtonCaptions();

    DictionaryStore& dictionary() { return *dictionary_; }

    // --- the windows ---
    // The window dialogs centre on.
    void setMainWindow(QWidget* window);
    QWidget* mainWindow() const;
    // Registers a window that lives for the run (main window, editor, options dialog ...): language paths
    // and layout colours reach it by its objectName, and RunCommand, LongOperation and the dialogs find
    // the context from it and its children. translationPaths is the window's list of property paths
    // ("fmAnaliza.cmdStop.Caption"). A window registered after the first translation pass or layout
    // application gets both at once.
    void addWindow(QWidget* window, const QStringList& translationPaths = {});
    QList<QObject*> windows() const;
    // Links a widget (a dialog made per call, a window used alone) to the context without registering it.
    void attach(QWidget* widget);
    // The context of a widget: the one attached to it or to the nearest parent that has one.
    static ProgramContext* of(const QWidget* widget);
    // The parent for a modal dialog: the active modal dialog, else the main window, else the active window.
    QWidget* dialogParent() const;

    // The translation pass: each registered window's paths in registration order, looked up among all
    // registered windows. Returns the paths that reach no object or property; emits languageChanged.
    QStringList translateWindows();
    // ApplyLayout of the layout record on every registered window; emits layoutChanged.
    void applyLayout();

signals:
    // The windows were translated (start-up or an options apply): texts a window builds at run time
    // from messages are to be built again.
    void languageChanged();
    // The layout was applied to the windows again: a window recolours what ApplyLayout does not reach.
    void layoutChanged();

private:
    struct RegisteredWindow {
        QPointer<QWidget> window;
        QStringList translationPaths;
    };

    QString programFolder_;
    std::unique_ptr<TLanguage> language_;
    DictionaryStore* dictionary_;
    QPointer<QWidget> mainWindow_;
    QList<RegisteredWindow> windows_;
    bool translated_ = false;
    bool layoutApplied_ = false;
};

} // namespace vantrel
