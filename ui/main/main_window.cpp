/*
 * Builds the main window and links its controls to one PairingLists: two tool bars in a strip at
 * the top, the two title fields, a film list and a subtitle list side by side, and a bottom strip
 * with the film count and the move mode. Each command runs its body through RunCommand. Model row
 * changes and selection changes in either list do not act at once: they start a zero-interval
 * single-shot timer, so any number of them in one pass of the event loop leads to a single
 * EventsIdle call. The build steps must run in order, because buildLists places TopDock from
 * buildToolbars and buildMenus attaches to the list views from buildLists.
 */
#include "ui/main/main_window.h"

#include "ui/common/accessible_names.h"
#include "ui/common/long_operation.h"
#include "ui/common/program_context.h"
#include "ui/common/run_command.h"
#include "ui/common/wait_window.h" // LongOperation holds a QPointer<WaitPanel>
#include "ui/common/window_flags.h"
#include "ui/main/file_list_view.h"
#include "ui/main/open_file_filters.h"
#include "ui/main/subtitle_editor_launcher.h"
#include "ui/main/toolbar_icons.h"

#include <QAction>
#include <QButtonGroup>
#include <QCoreApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QRadioButton>
#include <QResizeEvent>
#include <QShortcut>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace vantrel {

namespace {

// Hints wait a tenth of a second and stay 25 seconds.
constexpr int kHintDuration = 25000;

// The hint goes to both the tool tip and the status tip, so the status bar shows it too; the
// object name is the middle part of the matching "fmGlownyST.<name>.Hint" entry in
// translationPaths.
QAction* MakeAction(QObject* owner, const char* name, const QString& hint, ToolbarIconKind icon) {
    auto* action = new QAction(ToolbarIcon(icon), hint, owner);
    action->setObjectName(QLatin1String(name));
    action->setToolTip(hint);
    action->setStatusTip(hint);
    return action;
}

// A hint names the command's key, as a menu item shows it beside its caption: "Zamknij program (Ctrl+Q)".
// Idempotent, since a language without the hint's key leaves the text that is already there.
void ShowShortcutInHint(QAction* action) {
    // NativeText spells the key the way the platform shows it. Actions with no shortcut (cmdClear,
    // cmdExport) give an empty string and keep their hint unchanged.
    const QString keys = action->shortcut().toString(QKeySequence::NativeText);
    if (keys.isEmpty())
        return;
    // For Ctrl+Q the suffix is " (Ctrl+Q)", and "Zamknij program" becomes "Zamknij program
    // (Ctrl+Q)"; the endsWith check keeps a second call from adding it twice.
    const QString suffix = QStringLiteral(" (%1)").arg(keys);
    const QString hint = action->toolTip();
    if (!hint.endsWith(suffix))
        action->setToolTip(hint + suffix);
}

// Unlike MakeAction, this sets a display time on the widget: 25000 ms, so a long hint stays up
// long enough to read.
void SetHint(QWidget* widget, const QString& hint) {
    widget->setToolTip(hint);
    widget->setStatusTip(hint);
    widget->setToolTipDuration(kHintDuration);
}

} // namespace

// An empty executableFolder falls back to the application's folder, and an empty libraryFolder
// falls back to executableFolder_. Members are initialised in declaration order, so that second
// fallback needs executableFolder_ declared before libraryFolder_.
TfmGlownyST::TfmGlownyST(ProgramContext& context, const QString& captionText, const QString& executableFolder,
                         const QString& libraryFolder, QWidget* parent)
    : QMainWindow(parent), context_(context), captionText_(captionText),
      executableFolder_(executableFolder.isEmpty() ? QCoreApplication::applicationDirPath()
                                                   : executableFolder),
      libraryFolder_(libraryFolder.isEmpty() ? executableFolder_ : libraryFolder),
      lists_(new PairingLists(this)), media_(new TMediaInfo(this)), idleTimer_(new QTimer(this)) {
    setObjectName(QLatin1String(kComponentName));
    setWindowTitle(captionText_);
    setWindowFlags(kMainWindowFlags);
    setMinimumSize(480, 500);
    resize(481, 493);

    // A single-shot timer with interval 0 fires once the event loop has handled the events already
    // queued, so EventsIdle sees the state after a whole burst of changes.
    idleTimer_->setSingleShot(true);
    idleTimer_->setInterval(0);
    connect(idleTimer_, &QTimer::timeout, this, &TfmGlownyST::EventsIdle);

    // TopDock must exist before buildLists puts it into the central layout, and lbAVI and lbTXT
    // must exist before buildMenus connects their context menus.
    buildToolbars();
    buildLists();
    buildMenus();
    context_.setMainWindow(this);
    context_.addWindow(this, translationPaths());
    // Slots connected to one signal run in connection order, so after a language change the new
    // texts are set first and the key suffixes are then added to them.
    connect(&context_, &ProgramContext::languageChanged, this, &TfmGlownyST::retranslateRuntimeTexts);
    connect(&context_, &ProgramContext::languageChanged, this, &TfmGlownyST::showShortcutsInHints);
    connect(&context_, &ProgramContext::layoutChanged, this, &TfmGlownyST::applyWindowLayout);
    FormCreate();
    // The languageChanged connection handles only later changes, so the texts in place at start
    // get their key suffixes here.
    showShortcutsInHints();
    showApplicableSwitches();
    // Sets the first enabled state of the commands from the current list counts and context flags.
    updateCommands();
}

// Only these six tool bar actions get key suffixes. The loop covers all six, and
// ShowShortcutInHint leaves those without a key unchanged.
void TfmGlownyST::showShortcutsInHints() {
    for (QAction* action : {cmdExit, cmdClear, cmdSave, cmdAnaliza, cmdExport, cmdOptions})
        ShowShortcutInHint(action);
}

TfmGlownyST::~TfmGlownyST() = default;

// Each path is "fmGlownyST.<object name>.<property>", and every object name matches a
// setObjectName call in this file. The two placeholderText entries refer to the property
// FileListView declares with Q_PROPERTY.
QStringList TfmGlownyST::translationPaths() {
    static const char* const kPaths[] = {
        "fmGlownyST.cmdExit.Hint",
        "fmGlownyST.cmdClear.Hint",
        "fmGlownyST.cmdSave.Hint",
        "fmGlownyST.cmdAnaliza.Hint",
        "fmGlownyST.cmdExport.Hint",
        "fmGlownyST.cmdOptions.Hint",
        "fmGlownyST.TBSubmenuItem1.Hint",
        "fmGlownyST.cmdVelmaro.Caption",
        "fmGlownyST.cmdWWWExplorer.Caption",
        "fmGlownyST.rbT_ORG.Caption",
        "fmGlownyST.rbT_ORG.Hint",
        "fmGlownyST.rbT_PL.Caption",
        "fmGlownyST.rbT_PL.Hint",
        "fmGlownyST.rbZamien.Caption",
        "fmGlownyST.rbZamien.Hint",
        "fmGlownyST.rbPrzesun.Caption",
        "fmGlownyST.rbPrzesun.Hint",
        "fmGlownyST.Label1.Caption",
        "fmGlownyST.cmdADD.Caption",
        "fmGlownyST.cmdDel.Caption",
        "fmGlownyST.cmdADDT.Caption",
        "fmGlownyST.cmdDelT.Caption",
        "fmGlownyST.lbAVI.placeholderText",
        "fmGlownyST.lbTXT.placeholderText",
    };
    // The static table is turned into a new QStringList on every call.
    QStringList paths;
    for (const char* path : kPaths)
        paths << QLatin1String(path);
    return paths;
}

void TfmGlownyST::buildToolbars() {
    // A plain widget with a horizontal layout holds the two tool bars; buildLists places it at the
    // top of the central widget, not in a main-window tool bar area. Auto fill paints the palette
    // background behind it.
    TopDock = new QWidget(this);
    TopDock->setObjectName(QStringLiteral("TopDock"));
    TopDock->setAutoFillBackground(true);
    auto* dockLayout = new QHBoxLayout(TopDock);
    dockLayout->setContentsMargins(2, 1, 2, 1);
    dockLayout->setSpacing(0);

    tbGlowny = new QToolBar(TopDock);
    tbGlowny->setObjectName(QStringLiteral("tbGlowny"));
    tbGlowny->setToolButtonStyle(Qt::ToolButtonIconOnly);
    tbGlowny->setIconSize(QSize(24, 24));
    tbGlowny->setFloatable(false);
    tbGlowny->setMovable(false);

    cmdExit = MakeAction(this, "cmdExit", QStringLiteral("Zamknij program"), ToolbarIconKind::Exit);
    cmdClear = MakeAction(this, "cmdClear", QStringLiteral("Czyść okna"), ToolbarIconKind::Clear);
    cmdSave =
        MakeAction(this, "cmdSave", QStringLiteral("Zmień nazwy plików wg opcji"), ToolbarIconKind::Rename);
    cmdAnaliza = MakeAction(this, "cmdAnaliza", QStringLiteral("Rozpocznij analizę plików tekstowych"),
                            ToolbarIconKind::Edit);
    cmdExport = MakeAction(this, "cmdExport", QStringLiteral("Exportuj do Velmaro"), ToolbarIconKind::Export);
    cmdOptions = MakeAction(this, "cmdOptions", QStringLiteral("Opcje programu"), ToolbarIconKind::Options);
    cmdExit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q)); // the same on every desktop
    cmdSave->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    cmdAnaliza->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    // Preferences is a standard key whose sequence depends on the platform; where it is empty, the
    // hint gets no suffix.
    cmdOptions->setShortcut(QKeySequence::Preferences);
    // These three stay disabled until updateCommands finds films, subtitles or the needed context
    // flags.
    cmdSave->setEnabled(false);
    cmdAnaliza->setEnabled(false);
    cmdExport->setEnabled(false);

    tbGlowny->addAction(cmdExit);
    tbGlowny->addSeparator();
    tbGlowny->addAction(cmdClear);
    tbGlowny->addAction(cmdSave);
    tbGlowny->addAction(cmdAnaliza);
    tbGlowny->addAction(cmdExport);
    tbGlowny->addAction(cmdOptions);
    addAction(cmdExit); // the shortcuts work wherever the focus is in the window
    addAction(cmdSave);
    addAction(cmdAnaliza);
    addAction(cmdOptions);

    // close() goes through the normal close handling, so it behaves the same as closing the window
    // from its frame.
    connect(cmdExit, &QAction::triggered, this, &QWidget::close);
    connect(cmdClear, &QAction::triggered, this, &TfmGlownyST::cmdClearClick);
    connect(cmdSave, &QAction::triggered, this, &TfmGlownyST::cmdSaveClick);
    connect(cmdAnaliza, &QAction::triggered, this, &TfmGlownyST::cmdAnalizaClick);
    connect(cmdExport, &QAction::triggered, this, &TfmGlownyST::cmdExportClick);
    connect(cmdOptions, &QAction::triggered, this, &TfmGlownyST::cmdOptionsClick);

    tbSwitch = new QToolBar(TopDock);
    tbSwitch->setObjectName(QStringLiteral("tbSwitch"));
    tbSwitch->setToolButtonStyle(Qt::ToolButtonIconOnly);
    tbSwitch->setIconSize(QSize(24, 24));
    tbSwitch->setFloatable(false);
    tbSwitch->setMovable(false);
    pmSwitch = new QMenu(this);
    pmSwitch->setObjectName(QStringLiteral("pmSwitch"));
    cmdVelmaro = new QAction(QStringLiteral("Velmaro"), this);
    cmdVelmaro->setObjectName(QStringLiteral("cmdVelmaro"));
    cmdWWWExplorer = new QAction(QStringLiteral("WWW Explorer"), this);
    cmdWWWExplorer->setObjectName(QStringLiteral("cmdWWWExplorer"));
    pmSwitch->addAction(cmdVelmaro);
    pmSwitch->addAction(cmdWWWExplorer);
    // aboutToShow runs TBSubmenuItem1Popup before each opening of the switch menu, so it can
    // adjust the items first.
    connect(pmSwitch, &QMenu::aboutToShow, this, &TfmGlownyST::TBSubmenuItem1Popup);
    connect(cmdVelmaro, &QAction::triggered, this, &TfmGlownyST::cmdVelmaroClick);
    connect(cmdWWWExplorer, &QAction::triggered, this, &TfmGlownyST::cmdWWWExplorerClick);
    TBSubmenuItem1 = new QToolButton(tbSwitch);
    TBSubmenuItem1->setObjectName(QStringLiteral("TBSubmenuItem1"));
    TBSubmenuItem1->setIcon(ToolbarIcon(ToolbarIconKind::Switch));
    // InstantPopup opens the menu on any click, so the button has no action of its own to trigger.
    TBSubmenuItem1->setPopupMode(QToolButton::InstantPopup);
    TBSubmenuItem1->setMenu(pmSwitch);
    TBSubmenuItem1->setAutoRaise(true);
    SetHint(TBSubmenuItem1, QStringLiteral("Przełącz na"));
    tbSwitch->addWidget(TBSubmenuItem1);

    // A tool bar keeps its buttons out of the focus chain; here they are reached with Tab like any button
    // (its separators are not).
    for (QToolBar* bar : {tbGlowny, tbSwitch}) {
        for (QAction* action : bar->actions()) {
            // tbSwitch's button was added with addWidget, so widgetForAction returns that
            // QToolButton and it is covered as well. Separator widgets are not QToolButtons, so
            // the cast gives null and they are skipped.
            if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action))) {
                button->setToolTipDuration(kHintDuration);
                button->setFocusPolicy(Qt::TabFocus);
            }
        }
    }

    dockLayout->addWidget(tbGlowny);
    // The stretch pushes tbSwitch to the right edge of the strip.
    dockLayout->addStretch(1);
    dockLayout->addWidget(tbSwitch);
}

void TfmGlownyST::buildLists() {
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("pMain"));
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(TopDock);

    // Top strip: the two title choices above the two title fields.
    auto* top = new QWidget(central);
    top->setObjectName(QStringLiteral("pTop"));
    auto* titles = new QGridLayout(top);
    titles->setContentsMargins(0, 2, 0, 2);
    titles->setHorizontalSpacing(2);
    titles->setVerticalSpacing(1);
    rbT_ORG = new QRadioButton(QStringLiteral("Tytuł oryginalny:"), top);
    rbT_ORG->setObjectName(QStringLiteral("rbT_ORG"));
    rbT_PL = new QRadioButton(QStringLiteral("Tytuł lokalny:"), top);
    rbT_PL->setObjectName(QStringLiteral("rbT_PL"));
    const QString titleHint = QStringLiteral("Określa wg którego tytułu będą nadawane nazwy plików NFO");
    SetHint(rbT_ORG, titleHint);
    SetHint(rbT_PL, titleHint);
    // A QButtonGroup is exclusive by default, so checking one title choice unchecks the other.
    auto* titleGroup = new QButtonGroup(this);
    titleGroup->addButton(rbT_ORG);
    titleGroup->addButton(rbT_PL);
    // This check happens before the toggled connection below exists, so the start state sends
    // nothing to lists_.
    rbT_ORG->setChecked(true);
    EditT_ORG = new QLineEdit(top);
    EditT_ORG->setObjectName(QStringLiteral("EditT_ORG"));
    EditT_PL = new QLineEdit(top);
    EditT_PL->setObjectName(QStringLiteral("EditT_PL"));
    EditT_ORG->setClearButtonEnabled(true);
    EditT_PL->setClearButtonEnabled(true);
    SetNamedBy(EditT_ORG, rbT_ORG);
    SetNamedBy(EditT_PL, rbT_PL);
    titles->addWidget(rbT_ORG, 0, 0);
    titles->addWidget(rbT_PL, 0, 1);
    titles->addWidget(EditT_ORG, 1, 0);
    titles->addWidget(EditT_PL, 1, 1);
    titles->setColumnStretch(0, 1);
    titles->setColumnStretch(1, 1);
    layout->addWidget(top);

    // Only rbT_ORG is watched. In an exclusive pair, checking either button toggles rbT_ORG, so
    // one connection covers both choices.
    connect(rbT_ORG, &QRadioButton::toggled, this,
            [this](bool on) { lists_->setTitleChoice(on ? TitleChoice::Original : TitleChoice::Local); });
    // textEdited fires only for typing, not for setText, so when the titlesChanged handler writes
    // a title back, nothing is sent to lists_ again.
    connect(EditT_ORG, &QLineEdit::textEdited, lists_, &PairingLists::setOriginalTitle);
    connect(EditT_PL, &QLineEdit::textEdited, lists_, &PairingLists::setLocalTitle);
    connect(lists_, &PairingLists::titlesChanged, this, [this] {
        // Each field is compared before setText, because setText moves the cursor and clears the
        // field's undo history; a field that already matches keeps both.
        if (EditT_ORG->text() != lists_->originalTitle())
            EditT_ORG->setText(lists_->originalTitle());
        if (EditT_PL->text() != lists_->localTitle())
            EditT_PL->setText(lists_->localTitle());
    });

    // The two lists side by side, a one-pixel splitter between them.
    Splitter1 = new QSplitter(Qt::Horizontal, central);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setHandleWidth(1);
    // Neither list can be dragged down to zero width.
    Splitter1->setChildrenCollapsible(false);
    lbAVI = new FileListView(*lists_, PairingListKind::Films, Splitter1);
    lbAVI->setObjectName(QStringLiteral("lbAVI"));
    lbTXT = new FileListView(*lists_, PairingListKind::Subtitles, Splitter1);
    lbTXT->setObjectName(QStringLiteral("lbTXT"));
    lbAVI->setPlaceholderText(QStringLiteral("Przeciągnij tutaj pliki filmowe"));
    lbTXT->setPlaceholderText(QStringLiteral("Przeciągnij tutaj pliki z napisami"));
    SetAccessibleTextKeys(lbAVI, QStringLiteral("Filmy"),
                          QStringLiteral("Pliki filmów w kolejności, w jakiej łączą się w pary z napisami"));
    SetAccessibleTextKeys(lbTXT, QStringLiteral("Napisy"),
                          QStringLiteral("Pliki napisów w kolejności, w jakiej łączą się w pary z filmami"));
    // The peers are set both ways, so a selection made in either list is followed in the other.
    lbAVI->setPeer(lbTXT);
    lbTXT->setPeer(lbAVI);
    Splitter1->addWidget(lbAVI);
    Splitter1->addWidget(lbTXT);
    // Stretch factor 1 gives all spare height to the lists; the strips above and below keep their
    // size hint.
    layout->addWidget(Splitter1, 1);

    // Bottom strip: the film count and how a dragged entry moves.
    auto* bottom = new QWidget(central);
    bottom->setObjectName(QStringLiteral("pBottom"));
    auto* strip = new QHBoxLayout(bottom);
    strip->setContentsMargins(4, 2, 4, 2);
    Label1 = new QLabel(QStringLiteral("Ilość CD: "), bottom);
    Label1->setObjectName(QStringLiteral("Label1"));
    // Starts at "0", and the filmCountChanged connection further down keeps it current.
    lbCD = new QLabel(QStringLiteral("0"), bottom);
    lbCD->setObjectName(QStringLiteral("lbCD"));
    QFont bold = lbCD->font();
    bold.setBold(true);
    lbCD->setFont(bold);
    // The '&' marks give Alt+Z and Alt+P to the two move modes.
    rbZamien = new QRadioButton(QStringLiteral("&Zamień miejscami"), bottom);
    rbZamien->setObjectName(QStringLiteral("rbZamien"));
    rbPrzesun = new QRadioButton(QStringLiteral("&Przesuń resztę i zrób miejsce"), bottom);
    rbPrzesun->setObjectName(QStringLiteral("rbPrzesun"));
    const QString moveHint = QStringLiteral("Określa sposób przenoszenia elementów");
    SetHint(rbZamien, moveHint);
    SetHint(rbPrzesun, moveHint);
    auto* moveGroup = new QButtonGroup(this);
    moveGroup->addButton(rbZamien);
    moveGroup->addButton(rbPrzesun);
    // Swap is the default move mode.
    rbZamien->setChecked(true);
    strip->addWidget(Label1);
    strip->addWidget(lbCD);
    strip->addStretch(1);
    strip->addWidget(rbZamien);
    strip->addWidget(rbPrzesun);
    layout->addWidget(bottom);
    setCentralWidget(central);

    pbUpdate = new QProgressBar(this);
    pbUpdate->setObjectName(QStringLiteral("pbUpdate"));
    // A range of 0 to 100 makes every value a percentage.
    pbUpdate->setRange(0, 100);
    pbUpdate->setMaximumWidth(160);
    pbUpdate->setTextVisible(false);
    statusBar()->addPermanentWidget(pbUpdate);
    statusBar()->setSizeGripEnabled(true);
    pbUpdate->hide();

    // The lambda reads the radio buttons each time a drag asks for a mode, so a change takes
    // effect on the next drag without setting the source again. Both views share this one lambda.
    const auto moveMode = [this] {
        return rbZamien->isChecked() ? MoveMode::Swap : MoveMode::Shift;
    };
    lbAVI->setMoveModeSource(moveMode);
    lbTXT->setMoveModeSource(moveMode);
    for (FileListView* view : {lbAVI, lbTXT}) {
        // A drop on either list is handled the same way: each file goes to ClassifyAndAdd, and the
        // view's kind is not passed.
        connect(view, &FileListView::filesDropped, this, [this](const QStringList& files) {
            RunCommand(this, [&] {
                for (const QString& file : files)
                    lists_->ClassifyAndAdd(file);
            });
        });
        // A selection change only schedules idle work; several changes in one pass end in one
        // EventsIdle call.
        connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                &TfmGlownyST::scheduleIdle);
        // WidgetShortcut makes Delete and Insert act only while this list has focus, so in a title
        // field these keys still edit text.
        auto* remove = new QShortcut(QKeySequence::Delete, view, nullptr, nullptr, Qt::WidgetShortcut);
        connect(remove, &QShortcut::activated, this, [this, view] { cmdDelClick(view->kind()); });
        auto* add = new QShortcut(QKeySequence(Qt::Key_Insert), view, nullptr, nullptr, Qt::WidgetShortcut);
        connect(add, &QShortcut::activated, this, [this, view] { cmdADDClick(view->kind()); });
    }
    connect(lbTXT, &QAbstractItemView::doubleClicked, this, &TfmGlownyST::cmdAnalizaClick);

    connect(lists_, &PairingLists::filmCountChanged, this,
            [this](int count) { lbCD->setText(QString::number(count)); });
    // Both models are cast to the common base so that the braced list has a single element type.
    for (QAbstractItemModel* model : {static_cast<QAbstractItemModel*>(lists_->filmModel()),
                                      static_cast<QAbstractItemModel*>(lists_->subtitleModel())}) {
        connect(model, &QAbstractItemModel::rowsInserted, this, &TfmGlownyST::scheduleIdle);
        connect(model, &QAbstractItemModel::rowsRemoved, this, &TfmGlownyST::scheduleIdle);
        connect(model, &QAbstractItemModel::modelReset, this, &TfmGlownyST::scheduleIdle);
    }

    // Alt+O and Alt+L reach the title fields from anywhere in the window.
    auto* toOriginal = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_O), this);
    // EditT_ORG is the context object, so the connection ends when that field is destroyed.
    connect(toOriginal, &QShortcut::activated, EditT_ORG,
            [this] { EditT_ORG->setFocus(Qt::ShortcutFocusReason); });
    auto* toLocal = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_L), this);
    connect(toLocal, &QShortcut::activated, EditT_PL,
            [this] { EditT_PL->setFocus(Qt::ShortcutFocusReason); });
}

void TfmGlownyST::buildMenus() {
    pmAVI = new QMenu(this);
    pmAVI->setObjectName(QStringLiteral("pmAVI"));
    // addAction parents each item to its menu; the loop further down moves them to the window.
    cmdADD = pmAVI->addAction(ToolbarIcon(ToolbarIconKind::AddFiles), QStringLiteral("Dodaj pliki filmowe"));
    cmdADD->setObjectName(QStringLiteral("cmdADD"));
    pmAVI->addSeparator();
    cmdDel = pmAVI->addAction(ToolbarIcon(ToolbarIconKind::Remove), QStringLiteral("Usuń pozycję"));
    cmdDel->setObjectName(QStringLiteral("cmdDel"));

    pmTXT = new QMenu(this);
    pmTXT->setObjectName(QStringLiteral("pmTXT"));
    cmdADDT =
        pmTXT->addAction(ToolbarIcon(ToolbarIconKind::AddFiles), QStringLiteral("Dodaj pliki tekstowe"));
    cmdADDT->setObjectName(QStringLiteral("cmdADDT"));
    pmTXT->addSeparator();
    cmdDelT = pmTXT->addAction(ToolbarIcon(ToolbarIconKind::Remove), QStringLiteral("Usuń pozycję"));
    cmdDelT->setObjectName(QStringLiteral("cmdDelT"));

    // The menus show the keys the lists take (Ins adds, Del removes); the keys themselves belong to the
    // lists, so here they act only while the menu is open.
    for (QAction* action : {cmdADD, cmdADDT}) {
        action->setShortcut(QKeySequence(Qt::Key_Insert));
        action->setShortcutContext(Qt::WidgetShortcut);
    }
    for (QAction* action : {cmdDel, cmdDelT}) {
        action->setShortcut(QKeySequence::Delete);
        action->setShortcutContext(Qt::WidgetShortcut);
    }

    // The menus are owned by the window; their items are found by name from it as well.
    for (QAction* action : {cmdADD, cmdDel, cmdADDT, cmdDelT})
        action->setParent(this);

    connect(cmdADD, &QAction::triggered, this, [this] { cmdADDClick(PairingListKind::Films); });
    connect(cmdADDT, &QAction::triggered, this, [this] { cmdADDClick(PairingListKind::Subtitles); });
    connect(cmdDel, &QAction::triggered, this, [this] { cmdDelClick(PairingListKind::Films); });
    connect(cmdDelT, &QAction::triggered, this, [this] { cmdDelClick(PairingListKind::Subtitles); });
    // Both menus share pmAVIPopup, which tells them apart by comparing the menu pointer with
    // pmAVI.
    connect(pmAVI, &QMenu::aboutToShow, this, [this] { pmAVIPopup(pmAVI); });
    connect(pmTXT, &QMenu::aboutToShow, this, [this] { pmAVIPopup(pmTXT); });

    for (FileListView* view : {lbAVI, lbTXT}) {
        view->setContextMenuPolicy(Qt::CustomContextMenu);
        // Each view gets its own menu: films get pmAVI, subtitles get pmTXT.
        QMenu* menu = view == lbAVI ? pmAVI : pmTXT;
        connect(view, &QWidget::customContextMenuRequested, this,
                [this, menu, view](const QPoint& pos) { popupMenu(menu, view, pos); });
    }
}

void TfmGlownyST::popupMenu(QMenu* menu, FileListView* view, const QPoint& pos) {
    // For a scroll area, customContextMenuRequested gives pos in viewport coordinates, so it is
    // mapped from the viewport and not from the view.
    menu->popup(view->viewport()->mapToGlobal(pos));
}

// This runs before each opening. Remove is enabled only when that list has at least one entry,
// whether or not a row is selected; Add is always enabled.
void TfmGlownyST::pmAVIPopup(QMenu* menu) {
    const bool films = menu == pmAVI;
    const int count = films ? lists_->filmCount() : lists_->subtitleCount();
    (films ? cmdDel : cmdDelT)->setEnabled(count > 0);
    (films ? cmdADD : cmdADDT)->setEnabled(true);
}

// Every file goes into the named list as given, with no classification, unlike a drop.
void TfmGlownyST::AddFiles(PairingListKind target, const QStringList& files) {
    RunCommand(this, [&] {
        for (const QString& file : files)
            lists_->AddToList(target, file);
    });
}

// Menu items and the Insert key both open this dialog. ExistingFiles allows several files to be
// picked, but only ones that exist. A cancelled dialog returns with the lists unchanged.
void TfmGlownyST::cmdADDClick(PairingListKind target) {
    RunCommand(this, [&] {
        const bool films = target == PairingListKind::Films;
        // The '&' is removed so a mnemonic in the item text does not show in the dialog title; for
        // example "&Dodaj" would become "Dodaj".
        const QString title = (films ? cmdADD : cmdADDT)->text().remove(QLatin1Char('&'));
        QFileDialog openDlg(this, title, OpenDialogFolder(*lists_, target));
        openDlg.setObjectName(QStringLiteral("openDlg"));
        openDlg.setFileMode(QFileDialog::ExistingFiles);
        openDlg.setAcceptMode(QFileDialog::AcceptOpen);
        QStringList filters =
            FileDialogNameFilters(QString::fromUtf8(films ? kFilmFileFilter : kSubtitleFileFilter));
        if (!films)
            filters.prepend(EveryKindFilter(QStringLiteral("All Subtitle Files"), filters));
        openDlg.setNameFilters(filters);
        openDlg.setSizeGripEnabled(true);
        if (openDlg.exec() != QDialog::Accepted)
            return;
        const QStringList files = openDlg.selectedFiles();
        for (const QString& file : files)
            lists_->AddToList(target, file);
    });
}

// Removes the selected entry (row -1 when none is selected) and then selects the row that now
// holds the next entry.
void TfmGlownyST::cmdDelClick(PairingListKind target) {
    RunCommand(this, [&] {
        FileListView* view = target == PairingListKind::Films ? lbAVI : lbTXT;
        const int index = view->selectedRow();
        lists_->RemoveEntry(target, index);
        // The entry that moved up takes the selection, so Delete can be pressed again.
        const int count = target == PairingListKind::Films ? lists_->filmCount() : lists_->subtitleCount();
        // Example: with 5 entries, removing row 4 leaves 4, so row 3 is selected; removing row 1
        // selects row 1, the entry that moved up. With no selection, or once the list is empty,
        // nothing is selected.
        if (index >= 0 && count > 0)
            view->selectRow(std::min(index, count - 1));
    });
}

void TfmGlownyST::cmdClearClick() {
    // Runs through RunCommand like the other commands.
    RunCommand(this, [&] { lists_->Clear(); });
}

void TfmGlownyST::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    // The film list takes half of the client width whenever the window changes size.
    const int width = Splitter1->width();
    // Example: width 481 with a 1-pixel handle gives sizes 240 and 481 - 240 - 1 = 240. The max
    // keeps the second size from going negative on a zero width.
    const int half = width / 2;
    Splitter1->setSizes({half, std::max(0, width - half - Splitter1->handleWidth())});
}

void TfmGlownyST::scheduleIdle() {
    // If the timer is already running, an EventsIdle call is already pending, so the request joins
    // it.
    if (!idleTimer_->isActive())
        idleTimer_->start();
}

void TfmGlownyST::updateCommands() {
    // While a long operation runs, the enabled states are left as they are.
    if (LongOperation::isRunning(this))
        return; // the operation puts the commands back itself
    const bool films = lists_->filmCount() > 0;
    // Save needs at least one film and CanWrite; Export also needs CatalogueInstalled. Analiza
    // needs an editor launcher, at least one subtitle and a selected row in the subtitle list.
    // Options depends only on whether showOptions_ is set. cmdClear is not changed here.
    cmdSave->setEnabled(films && context_.CanWrite);
    cmdExport->setEnabled(films && context_.CatalogueInstalled && context_.CanWrite);
    cmdAnaliza->setEnabled(editorLauncher_ && lists_->subtitleCount() > 0 && lbTXT->selectedRow() >= 0);
    cmdOptions->setEnabled(bool(showOptions_));
}

} // namespace vantrel
