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

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QRadioButton>
#include <QStatusBar>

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

} // namespace

// --- renaming ---------------------------------------------------------------------------------------

void TfmGlownyST::cmdSaveClick() {
    updateCommands(); // a key or double click may come before the idle pass
    if (!cmdSave->isEnabled())
        return;
    RunCommand(this, [&] {
        const RenamePlan plan = PlanRenaming(*lists_, context_.options);
        {
            std::unique_ptr<TdlgRenamePreview> preview(TdlgRenamePreview::forPlan(context_, plan, this));
            if (preview->exec() != QDialog::Accepted)
                return;
        }

        RenameReport report;
        std::exception_ptr failure;
        {
            LongOperation operation(context_, this);
            RenameServices services = DefaultRenameServices(media_, &operation.mediaHost(*media_));
            services.progress = operation.renameProgress([this](int done, int total, const QString& current) {
                statusBar()->showMessage(
                    QStringLiteral("%1 (%2/%3)").arg(QFileInfo(current).fileName()).arg(done + 1).arg(total));
            });
            if (editorLauncher_) {
                services.analyseSubtitle = [this](int index,
                                                  const QString& fullName) -> std::optional<QString> {
                    const QString fps =
                        index < lists_->filmCount() ? lists_->films().at(index).Media.Fps : QString();
                    EditingScope scope(editing_, [this] { scheduleIdle(); });
                    return editorLauncher_->analyseSubtitle(this, fullName, fps);
                };
            }
            // Labels in the language of the title captions: one language per NFO file.
            const NfoTexts texts{memoNag_, memoStop_, rbT_ORG->text(), rbT_PL->text(),
                                 [this](const QString& key) {
                                     return context_.LookupMessage(key);
                                 }};
            try {
                report = RunRenaming(*lists_, context_.options, context_.nfoFields, texts, services);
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
        const QString fps = row < lists_->filmCount() ? lists_->films().at(row).Media.Fps : QString();
        std::optional<QString> newName;
        {
            EditingScope scope(editing_, [this] { scheduleIdle(); });
            newName = editorLauncher_->editSubtitle(this, fileName, fps);
        }
        if (newName && !newName->isEmpty() && row < lists_->subtitleCount())
            lists_->setSubtitleName(row, *newName);
    });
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
