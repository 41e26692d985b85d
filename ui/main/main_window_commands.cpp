// The main window's commands beyond the lists: renaming with its preview, the subtitle editor, the export
// to the catalogue program, the switch menu, the options and the subtitle-download plug-in.
#include "ui/main/main_window.h"

#include "core/config/catalogue.h"
#include "core/platform/named_mutex.h"
#include "core/platform/process_launcher.h"
#include "ui/common/long_operation.h"
#include "ui/common/message_box.h"
#include "ui/common/program_context.h"
#include "ui/common/run_command.h"
#include "ui/common/wait_window.h" // LongOperation holds a QPointer<WaitPanel>
#include "ui/main/file_list_view.h"
#include "ui/main/received_list.h"
#include "ui/main/rename_preview.h"
#include "ui/main/subtitle_editor_launcher.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QRadioButton>
#include <QStatusBar>
#include <QToolBar>

#include <exception>
#include <memory>

namespace vantrel {

namespace {

constexpr const char* kRelayExecutable = "Ferrolin";

// Keeps the editing flag set while the editor is open from this window, also when it throws.
class EditingScope {
public:
    EditingScope(bool& flag, std::function<void()> done) : flag_(flag), done_(std::move(done)) {
        flag_ = true;
    }
    ~EditingScope() {
        flag_ = false;
        done_();
    }

private:
    bool& flag_;
    std::function<void()> done_;
};

// The renaming runs on its own copy of the lists, taken when the user confirmed the preview, so that
// nothing the event loop delivers meanwhile can pull entries from under it. Each entry the run changes is
// copied back to the window's lists while they still hold that entry at that place.
class RenameCopy {
public:
    RenameCopy(PairingLists& shown) : shown_(shown) {
        for (const TFileAVI& film : shown.films()) {
            copy_.AddFilmFile(film.FullName());
            copy_.setFilmTechnical(copy_.filmCount() - 1, film.Media);
            filmNames_ << film.FullName();
        }
        for (const TFileTXT& subtitle : shown.subtitles()) {
            copy_.AddSubtitleFile(subtitle.FullName());
            subtitleNames_ << subtitle.FullName();
        }
        if (copy_.films() != shown.films() || copy_.subtitles() != shown.subtitles())
            throw Error(QStringLiteral("Nieznany błąd zapisu."));
        copy_.setOriginalTitle(shown.originalTitle());
        copy_.setLocalTitle(shown.localTitle());
        copy_.setTitleChoice(shown.titleChoice());
        QObject::connect(copy_.filmModel(), &QAbstractItemModel::dataChanged, &copy_,
                         [this](const QModelIndex& top, const QModelIndex& bottom) {
                             for (int row = top.row(); row <= bottom.row(); ++row)
                                 copyFilmBack(row);
                         });
        QObject::connect(copy_.subtitleModel(), &QAbstractItemModel::dataChanged, &copy_,
                         [this](const QModelIndex& top, const QModelIndex& bottom) {
                             for (int row = top.row(); row <= bottom.row(); ++row)
                                 copySubtitleBack(row);
                         });
    }

    PairingLists& lists() { return copy_; }

private:
    void copyFilmBack(int row) {
        if (row < 0 || row >= copy_.filmCount() || row >= shown_.filmCount() ||
            shown_.films().at(row).FullName() != filmNames_.at(row))
            return;
        const TFileAVI& done = copy_.films().at(row);
        if (done.FullName() != filmNames_.at(row))
            shown_.setFilmName(row, done.FullName());
        if (shown_.films().at(row).Media != done.Media)
            shown_.setFilmTechnical(row, done.Media);
        filmNames_[row] = done.FullName();
    }
    void copySubtitleBack(int row) {
        if (row < 0 || row >= copy_.subtitleCount() || row >= shown_.subtitleCount() ||
            shown_.subtitles().at(row).FullName() != subtitleNames_.at(row))
            return;
        const QString done = copy_.subtitles().at(row).FullName();
        if (done != subtitleNames_.at(row))
            shown_.setSubtitleName(row, done);
        subtitleNames_[row] = done;
    }

    PairingLists& shown_;
    PairingLists copy_;
    QStringList filmNames_;
    QStringList subtitleNames_;
};

} // namespace

// --- renaming ---------------------------------------------------------------------------------------

void TfmGlownyST::cmdSaveClick() {
    updateCommands(); // a key or double click may come before the idle pass
    if (!cmdSave->isEnabled())
        return;
    RunCommand(this, [&] {
        // Labels in the language of the title captions: one language per NFO file.
        const NfoTexts texts{memoNag_, memoStop_, rbT_ORG->text(), rbT_PL->text(),
                             [this](const QString& key) {
                                 return context_.LookupMessage(key);
                             }};
        // One plan: the preview shows it and the run carries out this very copy. Making it only reads (the
        // lists, the disk), so it runs on a worker; the language file's lookup stays on this thread.
        const RenamePlan plan = [&] {
            LongOperation operation(context_, this);
            NfoTexts planTexts = texts;
            planTexts.lookup = nullptr;
            return operation.run([&] { return PlanRenaming(*lists_, context_.options, planTexts); });
        }();
        {
            std::unique_ptr<TdlgRenamePreview> preview(TdlgRenamePreview::forPlan(context_, plan, this));
            if (preview->exec() != QDialog::Accepted)
                return;
        }

        RenameReport report;
        std::exception_ptr failure;
        {
            RenameCopy run(*lists_);
            PairingLists& runLists = run.lists();
            LongOperation operation(context_, this);
            const auto showStep = [this](int done, int total, const QString& current) {
                statusBar()->showMessage(
                    QStringLiteral("%1 (%2/%3)").arg(QFileInfo(current).fileName()).arg(done + 1).arg(total));
            };
            MediaHost& mediaHost = operation.mediaHost(*media_);
            RenameServices services = DefaultRenameServices(media_, &mediaHost);
            // The films are read first, on a worker (reading changes nothing); the run then only renames
            // and writes, here, taking what was read.
            PlannedFilmValues filmValues;
            if (context_.options.AutoTech) {
                connect(&operation, &LongOperation::progressed, this, showStep);
                filmValues = operation.run([&] { return AnalysePlannedFilms(plan, *media_, mediaHost); });
                services.filmValues = &filmValues;
            }
            services.progress = operation.renameProgress(showStep);
            if (editorLauncher_) {
                services.analyseSubtitle =
                    [this, &runLists](int index, const QString& fullName) -> std::optional<QString> {
                    const QString fps =
                        index < runLists.filmCount() ? runLists.films().at(index).Media.Fps : QString();
                    EditingScope scope(editing_, [this] { scheduleIdle(); });
                    return editorLauncher_->analyseSubtitle(this, fullName, fps);
                };
            }
            try {
                report = RunRenaming(runLists, plan, context_.options, context_.nfoFields, texts, services);
            } catch (const RenamingError& e) {
                report = e.report();
                failure = std::current_exception();
            }
        }
        statusBar()->clearMessage();
        if (!report.failed.isEmpty() || !report.nfoLossy.isEmpty())
            showRenameReport(report,
                             context_.LookupMessage(QStringLiteral("Nie wszystko poszło zgodnie z planem:")));
        if (failure)
            std::rethrow_exception(failure);
    });
    scheduleIdle();
}

void TfmGlownyST::showRenameReport(const RenameReport& report, const QString& heading) {
    std::unique_ptr<TdlgRenamePreview> dialog(TdlgRenamePreview::forReport(context_, report, heading, this));
    dialog->exec();
}

// --- the subtitle editor ----------------------------------------------------------------------------

void TfmGlownyST::cmdAnalizaClick() {
    updateCommands();
    if (!cmdAnaliza->isEnabled())
        return;
    openEditor(lbTXT->selectedRow());
}

void TfmGlownyST::openEditor(int row) {
    if (!editorLauncher_ || row < 0 || row >= lists_->subtitleCount())
        return;
    RunCommand(this, [&] {
        const QString fileName = lists_->subtitles().at(row).FullName();
        const QString fps = filmFpsForEditor(row);
        std::optional<QString> newName;
        {
            EditingScope scope(editing_, [this] { scheduleIdle(); });
            newName = editorLauncher_->editSubtitle(this, fileName, fps);
        }
        if (newName && !newName->isEmpty() && row < lists_->subtitleCount())
            lists_->setSubtitleName(row, *newName);
    });
}

// The frame rate of the film paired with the subtitle (the lists keep both selections on one row). A
// film whose frame rate is not known yet is read now, so that frame counts in the editor are the
// film's, and its entry keeps what was read. Empty when there is no film or it gives none.
QString TfmGlownyST::filmFpsForEditor(int row) {
    if (row >= lists_->filmCount())
        return {};
    const TFileAVI& film = lists_->films().at(row);
    if (!film.Media.Fps.isEmpty())
        return film.Media.Fps;
    const QString fullName = film.FullName();
    LongOperation operation(context_, this);
    MediaHost& host = operation.mediaHost(*media_);
    // Reading a film changes nothing: it runs on a worker, and the lists are written here afterwards.
    operation.run([&] { media_->AnalyzeFile(fullName, host); });
    // A read cut short by Stop, or one that failed, is not kept: the next opening reads again.
    if (!media_->StopRequested() && !media_->AnalysisFailure() && row < lists_->filmCount() &&
        lists_->films().at(row).FullName() == fullName)
        lists_->setFilmTechnical(row, media_->values());
    return media_->GetFps();
}

// --- export and the switch menu ---------------------------------------------------------------------

QString TfmGlownyST::ExportListText() const {
    QStringList names;
    for (const TFileAVI& film : lists_->films())
        names << film.FullName();
    return JoinReceivedList(names);
}

QString TfmGlownyST::RelayPath() const {
    return QDir(executableFolder_).filePath(QLatin1String(kRelayExecutable));
}

QStringList TfmGlownyST::RelayArguments() const {
    QStringList arguments{QLatin1String(catalogue::kMutexName),
                          catalogue::ExecutablePath(context_.options.CatalogueFolder)};
    for (const TFileAVI& film : lists_->films())
        arguments << film.FullName();
    return arguments;
}

void TfmGlownyST::cmdExportClick() {
    updateCommands();
    if (!context_.CatalogueInstalled || !cmdExport->isEnabled())
        return;
    RunCommand(this, [&] {
        const QString relay = RelayPath();
        if (!QFileInfo(relay).isFile())
            return; // no relay beside the program: nothing to say
        const ProcessLauncher::Result started = ProcessLauncher::startDetached(relay, RelayArguments());
        if (!started.started) {
            QMessageBox box(QMessageBox::Critical, QStringLiteral("Error"),
                            QStringLiteral("Bad to start %1").arg(QFileInfo(relay).fileName()),
                            QMessageBox::Ok, this);
            box.setObjectName(QStringLiteral("RelayError"));
            box.setDetailedText(started.error);
            box.exec();
        }
    });
}

bool TfmGlownyST::IsCatalogueRunning() const {
    try {
        return NamedMutex::exists(QLatin1String(catalogue::kMutexName));
    } catch (const Error&) {
        return false;
    }
}

void TfmGlownyST::TBSubmenuItem1Popup() {
    const QString folder = context_.options.CatalogueFolder;
    cmdVelmaro->setEnabled(context_.CatalogueInstalled && !IsCatalogueRunning());
    cmdWWWExplorer->setEnabled(!folder.trimmed().isEmpty() &&
                               QFileInfo(catalogue::BrowserExecutablePath(folder)).isFile());
}

void TfmGlownyST::showApplicableSwitches() {
    // Both entries start from the catalogue's folder, known once at creation for the whole run.
    const bool applicable = context_.CatalogueInstalled;
    cmdVelmaro->setVisible(applicable);
    cmdWWWExplorer->setVisible(applicable);
    tbSwitch->setVisible(applicable);
}

void TfmGlownyST::cmdVelmaroClick() {
    if (!context_.CatalogueInstalled)
        return;
    ProcessLauncher::startDetached(catalogue::ExecutablePath(context_.options.CatalogueFolder), {});
}

void TfmGlownyST::cmdWWWExplorerClick() {
    const QString folder = context_.options.CatalogueFolder;
    if (folder.trimmed().isEmpty())
        return;
    ProcessLauncher::startDetached(catalogue::BrowserExecutablePath(folder), {});
}

// --- options and the plug-in ------------------------------------------------------------------------

void TfmGlownyST::cmdOptionsClick() {
    if (!showOptions_)
        return;
    RunCommand(this, [&] { showOptions_(); });
    lists_->setTitleSuffix(context_.options.ADDName);
    scheduleIdle();
}

void TfmGlownyST::ShowSubtitleDownload() {
    RunCommand(this, [&] {
        SubtitlePlugin::Request request;
        request.application = QStringLiteral("Vantrel");
        request.appHandle = quint64(winId());
        request.caption = context_.LookupMessage(QStringLiteral("Moduł wspomagający ściąganie napisów"));
        request.colours = ColourBlockOf(context_.layout);
        request.folder = context_.options.PathReszta;
        context_.options.AdresURL = AdresURLFromPluginResult(plugin_.call(request));
    });
}

} // namespace vantrel
