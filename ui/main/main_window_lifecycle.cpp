// The main window's life: creation, the start-up sequence, the first activation, received file lists and
// closing.
#include "ui/main/main_window.h"

#include "core/config/catalogue.h"
#include "core/config/language.h"
#include "core/config/layout.h"
#include "core/config/speller_language.h"
#include "core/dictionary/dictionary_store.h"
#include "core/platform/library_loader.h"
#include "core/platform/platform_error.h"
#include "core/platform/registry.h"
#include "core/util/text_utils.h"
#include "ui/common/colors.h"
#include "ui/common/hint_style.h"
#include "ui/common/layout_apply.h" // LoadDockBackground
#include "ui/common/long_operation.h"
#include "ui/common/message_box.h"
#include "ui/common/program_context.h"
#include "ui/common/run_command.h"
#include "ui/common/sharing_report.h"
#include "ui/common/window_utils.h"
#include "ui/main/file_list_view.h"
#include "ui/main/received_list.h"
#include "ui/main/updater.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QRadioButton>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>

namespace vantrel {

namespace {

constexpr const char* kOwnRegistryApplication = "Vantrel";
constexpr const char* kComponentLibraryFile = "libQuorrel.so";
constexpr qsizetype kRefusedNamesShown = 20;

QString WithSeparator(const QString& folder) {
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

} // namespace

// --- creation ---------------------------------------------------------------------------------------

void TfmGlownyST::FormCreate() {
    InstallHintStyle(); // hints show after a tenth of a second
    receivedNames_.clear();
    context_.CatalogueInstalled = false;
    context_.options.CatalogueFolder.clear();

    if (context_.CanWrite)
        QDir().mkpath(QDir(context_.programFolder()).filePath(QLatin1String(kLanguageFolder)));
    registerProgram();
    findCatalogue();
    registerComponentLibrary();

    QString codecFile = QDir(context_.programFolder()).filePath(QStringLiteral("MediaInfo.ini"));
    if (!QFileInfo::exists(codecFile) &&
        QFileInfo::exists(QDir(executableFolder_).filePath(QStringLiteral("MediaInfo.ini"))))
        codecFile = QDir(executableFolder_).filePath(QStringLiteral("MediaInfo.ini"));
    media_->setINIFile(codecFile);
    media_->setShowInfo(false);
}

void TfmGlownyST::registerProgram() {
    try {
        Registry own{QString::fromLatin1(kOwnRegistryApplication)};
        own.writeString(QStringLiteral("Ver"), captionText_);
        own.writeString(QStringLiteral("Path"), WithSeparator(context_.programFolder()));
    } catch (const Error&) {
        // The program runs without its registration; relays find it by its running marker anyway.
    }
}

void TfmGlownyST::findCatalogue() {
    try {
        // Read at once, without asking whether the key exists first: the store reports damage only on the
        // first access of the process, and that must be a read that checks it.
        const Registry catalogueKey{QLatin1String(catalogue::kRegistryApplication)};
        const catalogue::Location location = catalogue::FindCatalogue(
            [&catalogueKey](const QString& name) { return catalogueKey.readString(name); });
        context_.options.CatalogueFolder = location.folder;
        context_.options.CatalogueVersion = location.version;
        context_.CatalogueInstalled = location.installed;
    } catch (const Error&) {
        context_.CatalogueInstalled = false;
        ShowStandardDialog(QStringLiteral("Vantrel"),
                           context_.LookupMessage(QStringLiteral("Uszkodzone klucze rejestru!")),
                           QMessageBox::Warning, QMessageBox::Ok, this);
    }
}

void TfmGlownyST::registerComponentLibrary() {
    const QString path = LibraryLoader::pathInside(libraryFolder_, QLatin1String(kComponentLibraryFile));
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    try {
        RegisterLibrary(path);
    } catch (const std::exception&) {
        // A missing or failing component library is not the user's concern here.
    }
}

void TfmGlownyST::setCommandLine(const QStringList& files) {
    commandLine_ = files;
}

// --- start-up ---------------------------------------------------------------------------------------

void TfmGlownyST::setVisible(bool visible) {
    // The start-up runs before the window exists on the screen: a window placed only then has its frame,
    // not its inner area, put at the saved position, which is where closing finds it again.
    if (visible && !startedUp_ && !isVisible())
        FormShow();
    QMainWindow::setVisible(visible);
}

void TfmGlownyST::showEvent(QShowEvent* event) {
    if (!startedUp_)
        FormShow();
    // Not every desktop activates a new window (focus-stealing prevention, a bare X server, "Open with"):
    // the files are taken once the window is up and the event loop runs.
    if (!commandLineTaken_) {
        QTimer::singleShot(0, this, [this] {
            if (!commandLineTaken_)
                TakeCommandLine();
        });
    }
    QMainWindow::showEvent(event);
}

void TfmGlownyST::FormShow() {
    if (startedUp_)
        return;
    startedUp_ = true;
    RunCommand(this, [&] {
        LoadSettings();

        context_.layout = LoadLayout(context_.options.CatalogueFolder, context_.options.Graf_CFG);
        context_.applyLayout(); // the main window's own parts follow through layoutChanged

        context_.options.SpellerKind = ParseSpellerLanguage(context_.options.ALanguage).Letter;

        commandLineTaken_ = false;
        addingState_ = AddingState::Idle;
        editing_ = false;

        context_.setLanguage(context_.options.Lang);
        context_.translateWindows();

        const DictionaryStore::StartupResult dictionary =
            context_.dictionary().startUp(context_.programFolder());
        if (dictionary.status == DictionaryStore::StartupStatus::SchemaError) {
            ShowKomunikat(context_, MessageIcon::Error, context_.LookupMessage(QStringLiteral("Błąd")),
                          context_.LookupMessage(dictionary.messageKey) + QLatin1Char(' ') +
                              dictionary.messageArgument,
                          {ButtonKind::Ok});
        }

        LoadSubtitlePlugin();
    });
    emit startedUpSignal();
}

void TfmGlownyST::LoadSettings() {
    const SettingsLoadResult result = vantrel::LoadSettings(context_.settingsEnvironment(), context_.options,
                                                            context_.nfoFields, context_.exportFields);
    memoNag_ = result.nfoHeader;
    memoStop_ = result.nfoFooter;
    lists_->setTitleSuffix(context_.options.ADDName);
    context_.settingsBaseline = result.baseline;
    if (result.settingsRefused) {
        ShowKomunikat(context_, MessageIcon::Warning, context_.LookupMessage(QStringLiteral("Uwaga")),
                      result.settingsRefused->translated(
                          [this](const QString& key) { return context_.LookupMessage(key); }),
                      {ButtonKind::Ok});
    }
    if (result.schemaError) {
        ShowKomunikat(context_, MessageIcon::Error, context_.LookupMessage(QStringLiteral("Błąd")),
                      context_.LookupMessage(QStringLiteral("Błąd schematu.")) + QLatin1Char(' ') +
                          context_.options.CatalogueFolder,
                      {ButtonKind::Ok});
    }
    placeWindow();
}

void TfmGlownyST::placeWindow() {
    const TOptions& options = context_.options;
    const QRect saved = options.windowBounds();
    // Damaged or foreign settings (a window far off, or taller than any screen) are brought into the
    // available area of the screen they point at; a place on a screen no longer there moves to another.
    const QRect bounds = ClampToArea(saved, AvailableAreaFor(saved), minimumSize());
    const QByteArray state = bounds == saved ? options.windowState() : QByteArray();
    if (state.isEmpty() || !restoreGeometry(state)) {
        move(bounds.topLeft());
        resize(bounds.size());
    }
    if (options.isMaximized())
        setWindowState(windowState() | Qt::WindowMaximized);
    else
        setWindowState(windowState() & ~Qt::WindowMaximized);
}

void TfmGlownyST::keepFrameOnScreen() {
    // The frame the window manager adds is known only now: the whole window must still be in view.
    if (isMaximized() || isFullScreen() || isMinimized())
        return;
    const QRect frame = frameGeometry();
    const QRect inside = ClampToArea(frame, AvailableAreaFor(frame), frame.size() - size() + minimumSize());
    if (inside == frame)
        return;
    const QSize inner = inside.size() - (frame.size() - size());
    move(inside.topLeft());
    resize(inner);
}

void TfmGlownyST::applyWindowLayout() {
    SetTextColor(lbCD, context_.layout.WINDOWS_MSG_FONT);
    LoadDockBackground(TopDock, context_.layout, context_.options.CatalogueFolder);
}

void TfmGlownyST::LoadSubtitlePlugin() {
    if (!plugin_.load({libraryFolder_}) || !plugin_.hasEntry())
        return;
    pmTXT->addSeparator();
    cmdDownload = pmTXT->addAction(context_.LookupMessage(QStringLiteral("Ściąganie napisów")));
    cmdDownload->setObjectName(QStringLiteral("cmdDownload"));
    cmdDownload->setParent(this);
    cmdDownload->setEnabled(true);
    connect(cmdDownload, &QAction::triggered, this, &TfmGlownyST::ShowSubtitleDownload);
}

void TfmGlownyST::retranslateRuntimeTexts() {
    // The toolbar shows pictures; a command's name (in the toolbar's overflow menu, to screen readers)
    // is its hint, in the same language.
    for (QAction* command : {cmdExit, cmdClear, cmdSave, cmdAnaliza, cmdExport, cmdOptions}) {
        if (command && !command->toolTip().isEmpty())
            command->setText(command->toolTip());
    }
    if (cmdDownload)
        cmdDownload->setText(context_.LookupMessage(QStringLiteral("Ściąganie napisów")));
}

// --- activation -------------------------------------------------------------------------------------

bool TfmGlownyST::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate && (!firstActivationDone_ || !commandLineTaken_)) {
        // After the activation has been handled: the steps may show message boxes.
        QTimer::singleShot(0, this, &TfmGlownyST::EventsActivate);
    }
    return QMainWindow::event(event);
}

void TfmGlownyST::EventsActivate() {
    if (!firstActivationDone_) {
        firstActivationDone_ = true;
        keepFrameOnScreen();
        if (!context_.CanWrite) {
            const TGrafika& layout = context_.layout;
            ShowKomunikat(
                context_, MessageIcon::Warning, context_.LookupMessage(QStringLiteral("Uwaga")),
                context_.LookupMessage(QStringLiteral(
                    "Brak możliwości zapisu. Uruchom program z innego nośnika lub zmień prawa dostępu!")),
                {ButtonKind::Ok}, {layout.WINDOWS_TLO, layout.WINDOWS_PANEL, layout.WINDOWS_MSG_FONT});
        }
        QDir::setCurrent(context_.programFolder());
        if (updater_)
            updater_->start();
    }
    if (!commandLineTaken_)
        TakeCommandLine();
}

void TfmGlownyST::TakeCommandLine() {
    commandLineTaken_ = true;
    if (commandLine_.isEmpty())
        return;
    ReceiveFileList(JoinReceivedList(commandLine_));
}

// --- received lists ---------------------------------------------------------------------------------

int TfmGlownyST::ReceiveFileList(const QString& text) {
    // Another list waits or is being added: this one is ignored, and the sender is told so.
    if (addingState_ != AddingState::Idle)
        return 1;
    RunCommand(this, [&] {
        receivedText_ = text;
        ProcessFileList();
    });
    return 0;
}

bool TfmGlownyST::listsAreBusy() const {
    return editing_ || LongOperation::isRunning(this);
}

void TfmGlownyST::ProcessFileList() {
    const QPointer<QWidget> noted =
        QApplication::activeModalWidget() ? QApplication::activeModalWidget() : QApplication::activeWindow();
    receivedNames_ = SplitReceivedList(receivedText_);
    if (isMinimized())
        RestoreRequest();
    if (listsAreBusy()) {
        // A long operation (the renaming) works on the lists: the list waits for it as for the editor.
        // Only the editor, which the user has in front, is worth a box; the operation shows its progress.
        addingState_ = AddingState::Pending;
        if (editing_) {
            bringToFront(this);
            ShowKomunikat(context_, MessageIcon::Warning, context_.LookupMessage(QStringLiteral("Uwaga")),
                          context_.LookupMessage(QStringLiteral(
                              "Trwa edycja napisów. Wznowienie nastąpi po zakończeniu bieżącej operacji.")),
                          {ButtonKind::Ok});
            bringToFront(noted);
        }
        return;
    }
    addingState_ = AddingState::Adding;
    addReceivedFiles();
}

void TfmGlownyST::addReceivedFiles() {
    struct BackToIdle {
        TfmGlownyST* window;
        ~BackToIdle() {
            window->receivedNames_.clear();
            window->addingState_ = AddingState::Idle;
        }
    } backToIdle{this};

    closeDialogsInFront();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    lists_->Clear();
    QStringList refused;
    try {
        for (const QString& name : std::as_const(receivedNames_)) {
            const QString reason = RefusedReceivedName(name);
            if (reason.isEmpty())
                lists_->ClassifyAndAdd(name);
            else
                refused << name + QStringLiteral(": ") + context_.LookupMessage(reason);
        }
    } catch (const std::exception&) {
        QApplication::restoreOverrideCursor();
        ShowKomunikat(context_, MessageIcon::Error, context_.LookupMessage(QStringLiteral("Błąd")),
                      context_.LookupMessage(QStringLiteral("Nieznany błąd zapisu.")), {ButtonKind::Ok});
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    QApplication::restoreOverrideCursor();
    bringToFront(this);
    QString done = context_.LookupMessage(QStringLiteral("Zakończono dodawanie filmu."));
    if (refused.size() > kRefusedNamesShown) {
        // A whole list of unusable names would make a box taller than the screen.
        const qsizetype more = refused.size() - kRefusedNamesShown;
        refused = refused.mid(0, kRefusedNamesShown);
        refused << QStringLiteral("… (+%1)").arg(more);
    }
    if (!refused.isEmpty())
        done += QStringLiteral("\n\n") + context_.LookupMessage(QStringLiteral("Tych plików nie dodano:")) +
                QLatin1Char('\n') + refused.join(QLatin1Char('\n'));
    ShowKomunikat(context_, MessageIcon::Information, context_.LookupMessage(QStringLiteral("Informacja")),
                  done, {ButtonKind::Ok});
    emit receivedListAdded();
}

void TfmGlownyST::closeDialogsInFront() {
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        if (window == this || !window->isVisible())
            continue;
        if (auto* dialog = qobject_cast<QDialog*>(window))
            dialog->reject();
        else if (window->windowType() == Qt::Popup || window->windowType() == Qt::Dialog)
            window->close();
    }
}

void TfmGlownyST::bringToFront(QWidget* window) {
    if (!window || !window->isVisible())
        return;
    window->raise();
    window->activateWindow();
}

void TfmGlownyST::RestoreRequest() {
    if (!isMinimized())
        return;
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    bringToFront(this);
}

void TfmGlownyST::EventsIdle() {
    if (addingState_ == AddingState::Pending && !listsAreBusy()) {
        addingState_ = AddingState::Adding;
        RunCommand(this, [&] {
            ShowKomunikat(
                context_, MessageIcon::Information, context_.LookupMessage(QStringLiteral("Informacja")),
                context_.LookupMessage(QStringLiteral("Nastąpiło wznowienie operacji dodawania filmów.")),
                {ButtonKind::Ok});
            addReceivedFiles();
        });
        addingState_ = AddingState::Idle;
    }
    updateCommands();
}

// --- closing ----------------------------------------------------------------------------------------

void TfmGlownyST::closeEvent(QCloseEvent* event) {
    if (!closed_) {
        closed_ = true;
        FormCloseQuery();
    }
    event->accept();
    QMainWindow::closeEvent(event);
}

void TfmGlownyST::FormCloseQuery() {
    // Closing is always allowed; a settings file that cannot be written is reported and the rest still runs.
    RunCommand(this, [&] {
        context_.options.storeWindow(isMaximized(), QRect(pos(), size()), saveGeometry());
        const SettingsSaveResult saved =
            SaveSettings(context_.settingsEnvironment(), context_.options, context_.nfoFields,
                         context_.exportFields, context_.settingsBaseline);
        if (!saved.conflicts.isEmpty())
            ShowSharingConflicts(context_, SettingsConflictLines(context_, saved), {});
    });
    const DictionaryStore::SaveReport dictionary = context_.dictionary().StoreDictionary(context_.CanWrite);
    if (!dictionary.conflicts.isEmpty())
        ShowSharingConflicts(context_, {}, DictionaryConflictLines(context_, dictionary));
    receivedNames_.clear();
    plugin_.unload();
    cmdDownload = nullptr;
}

// --- web update -------------------------------------------------------------------------------------

void TfmGlownyST::setUpdater(Updater* updater) {
    if (updater_)
        updater_->deleteLater();
    updater_ = updater;
    if (!updater)
        return;
    updater->setParent(this);
    connectUpdater();
}

void TfmGlownyST::connectUpdater() {
    connect(updater_, &Updater::fileProgress, this, [this](const QString&, qint64 size, qint64 position) {
        if (size <= 0)
            return;
        // The bar counts in ints; large files are shown in kilobytes.
        const qint64 scale = size > std::numeric_limits<int>::max() ? 1024 : 1;
        pbUpdate->setMaximum(int(size / scale));
        pbUpdate->setValue(int(std::min(position, size) / scale));
        pbUpdate->setVisible(true);
    });
    connect(updater_, &Updater::fileDownloaded, this,
            [this](const QString&) { pbUpdate->setVisible(false); });
    connect(updater_, &Updater::packageReady, this, &TfmGlownyST::announceUpdate);
}

void TfmGlownyST::announceUpdate(const QString& version, const QString& file, bool newlyDownloaded) {
    const QString where = QDir::toNativeSeparators(file);
    if (!newlyDownloaded) {
        // Said once when it arrived; later starts only remind, without a box.
        statusBar()->showMessage(
            FillMessage(context_.LookupMessage(QStringLiteral("Nowa wersja %1 czeka na instalację: %2")),
                        {version, where}));
        return;
    }
    // The program installs nothing itself: the user learns where the checked package lies and may open
    // its folder.
    const int answer = ShowKomunikat(
        context_, MessageIcon::Question, context_.LookupMessage(QStringLiteral("Pytanie")),
        FillMessage(context_.LookupMessage(QStringLiteral(
                        "Pobrano i sprawdzono nową wersję %1: %2. Otworzyć folder z pakietem?")),
                    {version, where}),
        {ButtonKind::Yes, ButtonKind::No});
    if (answer == mrYes)
        QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(file).absolutePath()));
}

} // namespace vantrel
