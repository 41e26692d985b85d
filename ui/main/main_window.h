#pragma once

#include "core/media/media_info.h"
#include "core/pairing/pairing_lists.h"
#include "core/pairing/renaming.h"
#include "ui/main/subtitle_plugin.h"

#include <QMainWindow>
#include <QPointer>
#include <QStringList>

#include <functional>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QRadioButton;
class QSplitter;
class QTimer;
class QToolBar;
class QToolButton;

namespace vantrel {

class FileListView;
class ProgramContext;
class SubtitleEditorLauncher;
class Updater;

// The main window: the film list and the subtitle list side by side (views on PairingLists), the two
// title fields, renaming with a preview, the export to the catalogue program and the switch menu, the
// subtitle-download plug-in, and the program's life from start-up to closing.
//
// Widgets carry their component names as objectNames (the window itself is "fmGlownyST"), since the
// language files, the colour layout and the exchange identity address them by name.
class TfmGlownyST : public QMainWindow {
    Q_OBJECT

public:
    enum class AddingState { Idle, Pending, Adding };

    static constexpr const char* kComponentName = "fmGlownyST";

    // Creating the window is the program's first step after the shared state: the program's registry key
    // is written, the catalogue program is looked up, the component library beside the program is
    // registered and the media component gets its codec file. executableFolder is the folder of the
    // program's executables (the running executable's when empty), where the relay is looked for.
    // libraryFolder is the one folder the plug-in and the component library are loaded from (the
    // executable folder when empty); never the per-user program folder, which anything running as the
    // user may write to.
    TfmGlownyST(ProgramContext& context, const QString& captionText,
                const QString& executableFolder = QString(), const QString& libraryFolder = QString(),
                QWidget* parent = nullptr);
    ~TfmGlownyST() override;

    // --- set up by the program before the window is shown ---
    // The files named on the command line; taken like a received list at the first activation.
    void setCommandLine(const QStringList& files);
    void setEditorLauncher(SubtitleEditorLauncher* launcher) { editorLauncher_ = launcher; }
    // Shows the options dialog modally on its "Ogólne" page.
    void setOptionsDialog(std::function<void()> show) {
        showOptions_ = std::move(show);
        scheduleIdle();
    }
    // The web update, started at the first activation. The window takes ownership.
    void setUpdater(Updater* updater);
    const QString& executableFolder() const { return executableFolder_; }

    // The property paths of this window that language files translate.
    static QStringList translationPaths();

    // The start-up sequence (settings, layout, speller kind, language, dictionary, plug-in). Runs once,
    // at the latest when the window is first shown.
    void FormShow();
    bool startedUp() const { return startedUp_; }

    // --- the exchange transport's entry points ---
public Q_SLOTS:
    // A file-list text arrived ("\"/f/a.avi\" \"/f/b.txt\""): both lists are replaced by its files, now or,
    // while the subtitle editor is open or a long operation (the renaming) works on the lists, once that
    // has ended. A list arriving while another waits or is being added is ignored. Names that are not
    // absolute, or that were not UTF-8 on the way, are refused and named in the completion message.
    // Returns the reply for the sender: 0 when the list was taken, 1 when it was ignored.
    int ReceiveFileList(const QString& text);
    // A restore request: the window leaves the minimised state.
    void RestoreRequest();

public:
    // --- state ---
    PairingLists& lists() { return *lists_; }
    AddingState addingState() const { return addingState_; }
    bool isEditing() const { return editing_; }
    const QStringList& receivedNames() const { return receivedNames_; }
    const QStringList& nfoHeader() const { return memoNag_; }
    const QStringList& nfoFooter() const { return memoStop_; }
    const SubtitlePlugin& plugin() const { return plugin_; }
    TMediaInfo& media() { return *media_; }
    ProgramContext& context() const { return context_; }

    // --- commands (each runs through the program's error boundary) ---
    void AddFiles(PairingListKind target, const QStringList& files);
    void cmdADDClick(PairingListKind target);
    void cmdDelClick(PairingListKind target);
    void cmdClearClick();
    void cmdSaveClick();
    void cmdAnalizaClick();
    void cmdExportClick();
    void cmdOptionsClick();
    void cmdVelmaroClick();
    void cmdWWWExplorerClick();
    void ShowSubtitleDownload();
    // The enabling of the commands and the resumption of a waiting list; runs when the window has nothing
    // else to do after a change.
    void EventsIdle();
    // The switch menu's entries, computed each time it opens.
    void TBSubmenuItem1Popup();
    bool IsCatalogueRunning() const;

    // The file-list text of the export: every film, quoted, separated by spaces.
    QString ExportListText() const;
    // What the export starts: the relay with the catalogue's name, its executable and every film.
    QString RelayPath() const;
    QStringList RelayArguments() const;

    // --- the widgets, by their component names ---
    QWidget* TopDock = nullptr;
    QToolBar* tbGlowny = nullptr;
    QToolBar* tbSwitch = nullptr;
    QAction* cmdExit = nullptr;
    QAction* cmdClear = nullptr;
    QAction* cmdSave = nullptr;
    QAction* cmdAnaliza = nullptr;
    QAction* cmdExport = nullptr;
    QAction* cmdOptions = nullptr;
    QToolButton* TBSubmenuItem1 = nullptr;
    QMenu* pmSwitch = nullptr;
    QAction* cmdVelmaro = nullptr;
    QAction* cmdWWWExplorer = nullptr;
    QRadioButton* rbT_ORG = nullptr;
    QRadioButton* rbT_PL = nullptr;
    QLineEdit* EditT_ORG = nullptr;
    QLineEdit* EditT_PL = nullptr;
    QSplitter* Splitter1 = nullptr;
    FileListView* lbAVI = nullptr;
    FileListView* lbTXT = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* lbCD = nullptr;
    QRadioButton* rbZamien = nullptr;
    QRadioButton* rbPrzesun = nullptr;
    QProgressBar* pbUpdate = nullptr;
    QMenu* pmAVI = nullptr;
    QAction* cmdADD = nullptr;
    QAction* cmdDel = nullptr;
    QMenu* pmTXT = nullptr;
    QAction* cmdADDT = nullptr;
    QAction* cmdDelT = nullptr;
    QAction* cmdDownload = nullptr; // the plug-in's entry, when there is one

signals:
    // The start-up sequence has run.
    void startedUpSignal();
    // A received list has been added (the completion box was closed).
    void receivedListAdded();

public:
    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    // creation
    void buildToolbars();
    void buildLists();
    void buildMenus();
    void FormCreate();
    void registerProgram();
    void findCatalogue();
    void registerComponentLibrary();
    // start-up pieces
    void LoadSettings();
    void placeWindow();
    void keepFrameOnScreen();
    // What the colour layout gives the main window beyond ApplyLayout: the CD count's colour and the
    // picture behind the toolbars.
    void applyWindowLayout();
    void LoadSubtitlePlugin();
    void retranslateRuntimeTexts();
    void showShortcutsInHints();
    // Without the catalogue program neither switch entry can ever be enabled: the drop-down is hidden.
    void showApplicableSwitches();
    // activation and received lists
    void EventsActivate();
    void TakeCommandLine();
    void ProcessFileList();
    // The editor is open or a long operation works on the lists: received lists wait.
    bool listsAreBusy() const;
    void addReceivedFiles();
    void closeDialogsInFront();
    void bringToFront(QWidget* window);
    // commands
    void openEditor(int row);
    QString filmFpsForEditor(int row);
    void showRenameReport(const RenameReport& report, const QString& heading);
    void scheduleIdle();
    void updateCommands();
    void popupMenu(QMenu* menu, FileListView* view, const QPoint& pos);
    void pmAVIPopup(QMenu* menu);
    void FormCloseQuery();
    void connectUpdater();
    // Tells where a checked update package lies (and offers to open its folder).
    void announceUpdate(const QString& version, const QString& file, bool newlyDownloaded);

    ProgramContext& context_;
    QString captionText_;
    QString executableFolder_;
    QString libraryFolder_;
    PairingLists* lists_;
    TMediaInfo* media_;
    SubtitlePlugin plugin_;
    SubtitleEditorLauncher* editorLauncher_ = nullptr;
    std::function<void()> showOptions_;
    QPointer<Updater> updater_;
    QTimer* idleTimer_;

    QStringList memoNag_;
    QStringList memoStop_;
    QStringList commandLine_;
    QString receivedText_;
    QStringList receivedNames_;
    AddingState addingState_ = AddingState::Idle;
    bool editing_ = false;
    bool commandLineTaken_ = false;
    bool firstActivationDone_ = false;
    bool startedUp_ = false;
    bool closed_ = false;
};

} // namespace vantrel
