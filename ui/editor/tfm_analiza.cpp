// The editor window: its controls, showing and closing, the format list, the grid and the line fields.
// The commands of the toolbar and the two analysis groups are in tfm_analiza_commands.cpp.
#include "ui/editor/tfm_analiza.h"
#include "ui/common/accessible_names.h"

#include "core/config/language.h"
#include "core/dictionary/dictionary_store.h"
#include "core/spelling/speller.h"
#include "core/subtitle/subtitle_convert.h"
#include "core/subtitle/subtitle_line_ops.h"
#include "core/subtitle/subtitle_model.h"
#include "core/subtitle/subtitle_reader.h"
#include "core/subtitle/subtitle_timing.h"
#include "ui/common/current_row_link.h"
#include "ui/common/dravik_db_grid.h"
#include "ui/common/layout_apply.h"
#include "ui/common/long_operation.h"
#include "ui/common/message_box.h"
#include "ui/common/options_dialog.h"
#include "ui/common/program_context.h"
#include "ui/common/run_command.h"
#include "ui/common/wait_window.h"
#include "ui/editor/dlg_slownik_txt.h"
#include "ui/editor/dlg_work.h"
#include "ui/editor/editor_undo.h"
#include "ui/editor/editor_widgets.h"
#include "ui/editor/line_field.h"
#include "ui/editor/speller_dialog.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QStandardItemModel>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUndoStack>
#include <QVBoxLayout>

#include <utility>

namespace vantrel {
namespace {

// Returns the same pointer with its concrete type kept, so a widget can be created and named in
// one expression; the name is converted from a Latin-1 C string.
template <typename T> T* named(T* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption, const QString& hint) {
    auto* button = named(new QPushButton(caption, parent), name);
    button->setToolTip(hint);
    // With auto-default off, Enter in the dialog does not press whichever of these buttons has the
    // focus.
    button->setAutoDefault(false);
    return button;
}

QToolButton* makeToolButton(QWidget* parent, const char* name, QStyle::StandardPixmap pixmap,
                            const char* themeIcon, const QString& hint) {
    auto* button = named(new QToolButton(parent), name);
    // The theme icon is used where the platform's icon theme has it; otherwise the style's
    // standard pixmap stands in, so every tool button has an icon.
    button->setIcon(QIcon::fromTheme(QString::fromLatin1(themeIcon), parent->style()->standardIcon(pixmap)));
    button->setToolTip(hint);
    button->setAutoRaise(true);
    return button;
}

QLabel* makeLabel(QWidget* parent, const char* name, const QString& text, bool bold = false) {
    auto* label = named(new QLabel(text, parent), name);
    // Bold copies the label's own font and changes only its weight, so size and family stay those
    // of the parent.
    if (bold) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    return label;
}

// The range always starts at zero; the two flags are passed to the field as they stand.
TSpinField* makeSpin(QWidget* parent, const char* name, int maximum, bool twoDigits, bool arrowsOnly) {
    auto* spin = named(new TSpinField(parent), name);
    spin->setRange(0, maximum);
    spin->setTwoDigits(twoDigits);
    spin->setArrowsOnly(arrowsOnly);
    return spin;
}

// Visibility is compared relative to the parent, so a widget hidden only because its parent is
// hidden is not touched, and setVisible runs only on a real change.
void setShown(QWidget* widget, bool shown) {
    if (widget->isVisibleTo(widget->parentWidget()) != shown)
        widget->setVisible(shown);
}

// A field that already shows the text keeps its cursor and selection.
void setText(TLineField* field, const QString& text) {
    if (field->text() != text)
        field->setText(text);
}

// Shown beside the counter while the current row holds values the fields cannot hold; %s the values.
constexpr char kUnheldValuesText[] =
    "Pola nie przyjmują wartości %s (puste, nie liczby lub poza zakresem): są pokazane tak, jak są "
    "zapisane, i zostają bez zmian.";

} // namespace

// The list from EditorTranslatedProperties is what the constructor registers this window with in
// the program context.
QStringList TfmAnaliza::translationPaths() {
    return EditorTranslatedProperties();
}

// Widgets are built before the tab order is chained and before any dialog or connection refers to
// them; bindDocument runs last because it needs undo_, the grid and the undo actions to exist.
TfmAnaliza::TfmAnaliza(ProgramContext& context, QWidget* parent)
    : QDialog(parent), context_(context), contextAlive_(&context),
      document_(std::make_unique<SubtitleDocument>()), undo_(std::make_unique<EditorUndo>()) {
    setObjectName(QStringLiteral("fmAnaliza"));
    setWindowTitle(QStringLiteral("Analiza pliku z napisami:"));
    setModal(true);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setSizeGripEnabled(true);
    buildWidgets();
    resize(780, 580);
    // The top rows are read across: the speed-up box beside the FPS, then the analysis group row by row.
    ChainTabOrder({cbFormat, EditFPS, cbSpeed, cmdSlownik, cbCut, cbInteli, cmdAnalizaSl, cbReplace, cbView,
                   cmdOrto, cmdSetTime});

    // The speller component and the three dialogs are children of this window, so they are deleted
    // with it.
    Dict = new SpellerComponent(this);
    dictionaryEditor_ = new TdlgSlownikTXT(context_, this);
    preview_ = new TdlgWork(context_, this);
    findDlg_ = new TFindDialog(this);
    // A search asked for in the find dialog is carried out by findDlgFind.
    connect(findDlg_, &TFindDialog::find, this, [this](const QString& text) { findDlgFind(text); });

    // Only this window is registered with its translated properties; the two dialogs are
    // registered without a list.
    context_.addWindow(this, translationPaths());
    context_.addWindow(dictionaryEditor_);
    context_.addWindow(preview_);
    // The hook captures this window; the destructor clears it again so the context is left with no
    // call into a destroyed window.
    context_.configureSpeller = [this] {
        ConfigureSpeller(Dict->speller(), context_.options);
    };
    // The options dialog is parented to the speller's dialog while that dialog exists, so it opens
    // over it; otherwise it belongs to this window.
    Dict->setOptionsHandler([this] {
        RunCommand(Dict->dialog() ? static_cast<QWidget*>(Dict->dialog()) : this, [this] {
            TdlgOptions options(context_, Dict->dialog());
            options.ShowSpellerOptions();
        });
    });
    // A language change rebuilds the texts that were set in code rather than in the translated
    // properties.
    connect(&context_, &ProgramContext::languageChanged, this, &TfmAnaliza::translateBuiltTexts);

    // The same layout colours go to the main grid and to the grids of both owned dialogs; the hint
    // colour is converted with WinColorToRgb before it is used.
    ApplyGridColors(gridTXT, context_.layout);
    gridTXT->setSuColorHint(QColor::fromRgba(WinColorToRgb(context_.layout.HINT_TXT)));
    ApplyGridColors(preview_->gridWork, context_.layout);
    ApplyGridColors(dictionaryEditor_->gridSlownikCUT, context_.layout);
    ApplyGridColors(dictionaryEditor_->gridSlownikReplace, context_.layout);

    // Both the stack's signals and EditorUndo's own canUndoChanged lead to updateIdleState, so the
    // undo and redo actions follow either source.
    connect(&undo_->stack(), &QUndoStack::canUndoChanged, this, &TfmAnaliza::updateIdleState);
    connect(&undo_->stack(), &QUndoStack::canRedoChanged, this, &TfmAnaliza::updateIdleState);
    connect(undo_.get(), &EditorUndo::canUndoChanged, this, &TfmAnaliza::updateIdleState);
    // Binds the initial empty document, so the grid and fields have a model before any file is
    // loaded.
    bindDocument();
}

TfmAnaliza::~TfmAnaliza() {
    // The hook is cleared only while contextAlive_ is non-null.
    if (contextAlive_)
        contextAlive_->configureSpeller = nullptr;
    // The link is deleted here explicitly and the pointer reset, so nothing later sees a dangling
    // link_.
    delete link_;
    link_ = nullptr;
}

QUndoStack& TfmAnaliza::undoStack() {
    return undo_->stack();
}

TdlgSlownikTXT* TfmAnaliza::dictionaryEditor() {
    return dictionaryEditor_;
}

TdlgWork* TfmAnaliza::previewDialog() {
    return preview_;
}

// --- building ----------------------------------------------------------------------------------------

void TfmAnaliza::buildWidgets() {
    // The order of the sections is the order top to bottom; only the grid gets a stretch factor,
    // so it alone takes extra height when the window grows.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(buildTop());
    TB = named(new QToolBar(this), "TB");
    // setUpToolBar creates cmdUndo and cmdRedo, which get their actions further down, so it must
    // run before that point.
    setUpToolBar();
    layout->addWidget(TB);
    gridTXT = named(new TDravikDBGrid(this), "gridTXT");
    gridTXT->setSelectionMode(QAbstractItemView::SingleSelection);
    SetAccessibleTextKeys(gridTXT, QStringLiteral("Linie napisów"),
                          QStringLiteral("Linie pliku napisów z czasami i tekstem"));
    // The grid's context menu lists the actions added to it, which are the undo and redo actions
    // added below.
    gridTXT->setContextMenuPolicy(Qt::ActionsContextMenu);
    layout->addWidget(gridTXT, 1);
    layout->addWidget(buildFields());
    layout->addWidget(buildBottom());

    // A click on a column title goes through RunCommand to gridTXTTitleClick, which decides
    // whether the document sorts.
    connect(gridTXT->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { RunCommand(this, [&] { gridTXTTitleClick(column); }); });

    actUndo = new QAction(QStringLiteral("Cofnij"), this);
    actUndo->setObjectName(QStringLiteral("actUndo"));
    // Undo uses the platform's standard keys; redo is given Ctrl+Y and Ctrl+Shift+Z explicitly, so
    // both combinations work.
    actUndo->setShortcuts(QKeySequence::Undo);
    actUndo->setIcon(
        QIcon::fromTheme(QStringLiteral("edit-undo"), style()->standardIcon(QStyle::SP_ArrowBack)));
    actRedo = new QAction(QStringLiteral("Ponów"), this);
    actRedo->setObjectName(QStringLiteral("actRedo"));
    actRedo->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    actRedo->setIcon(
        QIcon::fromTheme(QStringLiteral("edit-redo"), style()->standardIcon(QStyle::SP_ArrowForward)));
    // Window context makes the shortcuts fire wherever the focus is inside this window; adding
    // them to the grid as well puts them into its context menu.
    for (QAction* action : {actUndo, actRedo}) {
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
        gridTXT->addAction(action);
    }
    // The trigger repeats the conditions of updateIdleState at the moment it runs: nothing is
    // undone during a long run or while an unknown format is locked.
    connect(actUndo, &QAction::triggered, this, [this] {
        RunCommand(this, [this] {
            if (!longOperationRunning() && !formatLocked_)
                undo_->undo();
        });
    });
    connect(actRedo, &QAction::triggered, this, [this] {
        RunCommand(this, [this] {
            if (!longOperationRunning() && !formatLocked_)
                undo_->redo();
        });
    });
    // The toolbar buttons take text, icon, tooltip and enabled state from their actions.
    cmdUndo->setDefaultAction(actUndo);
    cmdRedo->setDefaultAction(actRedo);
    cmdUndo->setObjectName(QStringLiteral("cmdUndo"));
    cmdRedo->setObjectName(QStringLiteral("cmdRedo"));

    // Ctrl+F clicks the find button only when it is enabled, so the shortcut follows the state set
    // by applyFormatEnabling.
    auto* find = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), this);
    find->setObjectName(QStringLiteral("scFind"));
    connect(find, &QShortcut::activated, this, [this] {
        if (cmdFind->isEnabled())
            cmdFind->click();
    });

    // The line fields' own undo would fight the window's: Ctrl+Z and Ctrl+Y go to the window.
    for (TLineField* field : {EditText, EditText1})
        field->installEventFilter(this);
    // The spin fields get the same filter as the line fields, so Ctrl+Z and Ctrl+Y reach the
    // window from them too.
    for (TSpinField* spin : {H1, M1, S1, H2, M2, S2, FS, FE})
        spin->installEventFilter(this);
}

QWidget* TfmAnaliza::buildTop() {
    auto* top = new QWidget(this);
    top->setObjectName(QStringLiteral("pTop"));
    Label1 = makeLabel(top, "Label1", QStringLiteral("Format:"));
    cbFormat = named(new QComboBox(top), "cbFormat");
    // The item index in this list is the numeric value of SubtitleFormat; the casts in
    // setFormatIndexSilently and cbFormatChange rely on that order.
    cbFormat->addItems(SubtitleFormatNames());
    // "Nieznany" names a file that was not recognised; it is no format to convert to.
    if (auto* items = qobject_cast<QStandardItemModel*>(cbFormat->model()))
        items->item(static_cast<int>(SubtitleFormat::Unknown))->setEnabled(false);
    Label1->setBuddy(cbFormat);
    Label3 = makeLabel(top, "Label3", QStringLiteral("FPS:"));
    EditFPS = named(new QLineEdit(top), "EditFPS");
    // The mask allows two digits, a dot and three digits, every digit optional, so an empty field
    // reads as the dot with blanks; FormShow tests for exactly that.
    EditFPS->setInputMask(QStringLiteral("99.999"));
    EditFPS->setFixedWidth(EditFPS->fontMetrics().horizontalAdvance(QStringLiteral("000.0000")) + 12);
    Label3->setBuddy(EditFPS);
    // Left empty here; updateNotation fills it with the text for the current timing notation.
    lbfrTime = makeLabel(top, "lbfrTime", QString(), true);

    gbAnalSlow = named(new QGroupBox(QStringLiteral(" Analiza słownikowa "), top), "gbAnalSlow");
    cmdSlownik =
        makeButton(gbAnalSlow, "cmdSlownik", QStringLiteral("Słownik"), QStringLiteral("Edycja słownika"));
    cmdAnalizaSl = makeButton(gbAnalSlow, "cmdAnalizaSl", QStringLiteral("Analizuj"),
                              QStringLiteral("Analizuje plik tekstowy"));
    cbCut = named(new QCheckBox(QStringLiteral("Użyj słownika: Wytnij"), gbAnalSlow), "cbCut");
    cbReplace = named(new QCheckBox(QStringLiteral("Użyj słownika: Zamień"), gbAnalSlow), "cbReplace");
    cbInteli = named(new QCheckBox(QStringLiteral("Inteligentne usuwanie linii"), gbAnalSlow), "cbInteli");
    cbView = named(new QCheckBox(QStringLiteral("Podgląd"), gbAnalSlow), "cbView");
    // Both progress bars run from 0 to 100 without a percentage text and are kept thin; FormShow
    // sets them back to zero.
    Postep1 = named(new QProgressBar(gbAnalSlow), "Postep1");
    Postep1->setRange(0, 100);
    Postep1->setTextVisible(false);
    Postep1->setMaximumHeight(10);
    // Buttons sit in column 0, the four check boxes in columns 1 and 2, and the progress bar spans
    // all three columns in row 2.
    auto* slow = new QGridLayout(gbAnalSlow);
    slow->addWidget(cmdSlownik, 0, 0);
    slow->addWidget(cmdAnalizaSl, 1, 0);
    slow->addWidget(cbCut, 0, 1);
    slow->addWidget(cbReplace, 1, 1);
    slow->addWidget(cbInteli, 0, 2);
    slow->addWidget(cbView, 1, 2);
    slow->addWidget(Postep1, 2, 0, 1, 3);

    gbAnalOrto = named(new QGroupBox(QStringLiteral(" Analiza ortograficzna "), top), "gbAnalOrto");
    cmdOrto = makeButton(gbAnalOrto, "cmdOrto", QStringLiteral("Analizuj"),
                         QStringLiteral("Analizuje plik tekstowy"));
    Postep2 = named(new QProgressBar(gbAnalOrto), "Postep2");
    Postep2->setRange(0, 100);
    Postep2->setTextVisible(false);
    Postep2->setMaximumHeight(10);
    auto* orto = new QVBoxLayout(gbAnalOrto);
    orto->addWidget(cmdOrto);
    orto->addStretch();
    orto->addWidget(Postep2);

    cbSpeed = named(new QCheckBox(QStringLiteral("Przyśpiesz operacje blokując widok"), top), "cbSpeed");

    auto* first = new QHBoxLayout;
    first->addWidget(Label1);
    first->addWidget(cbFormat);
    first->addSpacing(12);
    first->addWidget(Label3);
    first->addWidget(EditFPS);
    first->addSpacing(12);
    first->addWidget(lbfrTime);
    first->addStretch();
    first->addWidget(cbSpeed);
    auto* groups = new QHBoxLayout;
    // The dictionary group gets three parts of the width for each part the spelling group gets.
    groups->addWidget(gbAnalSlow, 3);
    groups->addWidget(gbAnalOrto, 1);
    auto* layout = new QVBoxLayout(top);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(first);
    layout->addLayout(groups);

    // activated fires only on a choice made by the user, so programmatic index changes never start
    // a conversion.
    connect(cbFormat, &QComboBox::activated, this,
            [this](int index) { RunCommand(this, [&] { cbFormatChange(index); }); });
    // Every change of the FPS text, typed or set in code, is passed to the document at once; the
    // document's own fpsTextChanged comes back through bindDocument.
    connect(EditFPS, &QLineEdit::textChanged, this,
            [this](const QString& text) { document_->setFpsText(text); });
    connect(cmdSlownik, &QPushButton::clicked, this,
            [this] { RunCommand(this, [this] { cmdSlownikClick(); }); });
    connect(cmdAnalizaSl, &QPushButton::clicked, this,
            [this] { RunCommand(this, [this] { cmdAnalizaSlClick(); }); });
    connect(cmdOrto, &QPushButton::clicked, this, [this] { RunCommand(this, [this] { cmdOrtoClick(); }); });
    return top;
}

void TfmAnaliza::setUpToolBar() {
    TB->setIconSize(QSize(16, 16));
    cmdSetTime = makeToolButton(TB, "cmdSetTime", QStyle::SP_MediaSeekForward, "media-seek-forward",
                                QStringLiteral("Przesuń napisy o zadany czas"));
    cbTime = named(new QComboBox(TB), "cbTime");
    cbTime->setToolTip(QStringLiteral("Sposób korekcji czasu"));
    cbTime->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // CW runs from 0 to 59 with 2 as its start value; it is the last argument cbFormatChange
    // passes to ConvertSubtitleFormat.
    CW = named(new QSpinBox(TB), "CW");
    CW->setRange(0, 59);
    CW->setValue(2);
    CW->setToolTip(QStringLiteral("Określa czas trwania dla danej linii"));
    cmdJoinPrev = makeToolButton(TB, "cmdJoinPrev", QStyle::SP_ArrowUp, "go-up",
                                 QStringLiteral("Połącz z poprzednią linią"));
    cmdDivide = makeToolButton(TB, "cmdDivide", QStyle::SP_ToolBarHorizontalExtensionButton,
                               "format-justify-left", QStringLiteral("Podziel linie dłuższe niż"));
    // ILZ runs from 10 to 255 with 60 as its start value; FormShow replaces that with the stored
    // line size, and ILZChange writes each change back into the options.
    ILZ = named(new QSpinBox(TB), "ILZ");
    ILZ->setRange(10, 255);
    ILZ->setValue(60);
    ILZ->setToolTip(QStringLiteral("Określa max ilość znaków w linii"));
    cmdDel = makeToolButton(TB, "cmdDel", QStyle::SP_TrashIcon, "edit-delete",
                            QStringLiteral("Usuń bieżącą linię"));
    cmdPasteEmpty = makeToolButton(TB, "cmdPasteEmpty", QStyle::SP_FileIcon, "list-add",
                                   QStringLiteral("Wstaw pustą linię"));
    // These two are plain tool buttons; buildWidgets gives them the undo and redo actions and
    // their object names.
    cmdUndo = new QToolButton(TB);
    cmdRedo = new QToolButton(TB);
    cmdUndo->setAutoRaise(true);
    cmdRedo->setAutoRaise(true);

    TB->addWidget(cmdSetTime);
    TB->addWidget(cbTime);
    TB->addWidget(CW);
    TB->addSeparator();
    TB->addWidget(cmdJoinPrev);
    TB->addWidget(cmdDivide);
    TB->addWidget(ILZ);
    TB->addWidget(cmdDel);
    TB->addWidget(cmdPasteEmpty);
    TB->addSeparator();
    TB->addWidget(cmdUndo);
    TB->addWidget(cmdRedo);

    connect(cmdSetTime, &QToolButton::clicked, this,
            [this] { RunCommand(this, [this] { cmdSetTimeClick(); }); });
    connect(cmdJoinPrev, &QToolButton::clicked, this,
            [this] { RunCommand(this, [this] { cmdJoinPrevClick(); }); });
    connect(cmdDivide, &QToolButton::clicked, this,
            [this] { RunCommand(this, [this] { cmdDivideClick(); }); });
    connect(cmdDel, &QToolButton::clicked, this, [this] { RunCommand(this, [this] { cmdDelClick(); }); });
    connect(cmdPasteEmpty, &QToolButton::clicked, this,
            [this] { RunCommand(this, [this] { cmdPasteEmptyClick(); }); });
    connect(ILZ, &QSpinBox::valueChanged, this, &TfmAnaliza::ILZChange);
}

QWidget* TfmAnaliza::buildFields() {
    auto* fields = new QWidget(this);
    fields->setObjectName(QStringLiteral("pFields"));
    pTIME = named(new QFrame(fields), "pTIME");
    // Every time spin, hours included, has 59 as its maximum.
    H1 = makeSpin(pTIME, "H1", 59, true, true);
    M1 = makeSpin(pTIME, "M1", 59, true, false);
    S1 = makeSpin(pTIME, "S1", 59, true, false);
    lbEnd = makeLabel(pTIME, "lbEnd", QStringLiteral("–"));
    H2 = makeSpin(pTIME, "H2", 59, true, false);
    M2 = makeSpin(pTIME, "M2", 59, true, false);
    S2 = makeSpin(pTIME, "S2", 59, true, false);
    EditText = named(new TLineField(pTIME), "EditText");
    auto* time = new QHBoxLayout(pTIME);
    time->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : std::initializer_list<QWidget*>{H1, M1, S1, lbEnd, H2, M2, S2})
        time->addWidget(w);
    time->addWidget(EditText, 1);

    pFRAME = named(new QFrame(fields), "pFRAME");
    // The frame spins accept up to 999999999.
    FS = makeSpin(pFRAME, "FS", 999999999, false, true);
    FE = makeSpin(pFRAME, "FE", 999999999, false, true);
    EditText1 = named(new TLineField(pFRAME), "EditText1");
    auto* frame = new QHBoxLayout(pFRAME);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(FS);
    frame->addWidget(FE);
    frame->addWidget(EditText1, 1);
    // The frame row starts hidden; updateNotation shows either the time row or the frame row for
    // the current notation.
    pFRAME->hide();

    auto* layout = new QVBoxLayout(fields);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pTIME);
    layout->addWidget(pFRAME);

    // Each spin is paired with the column it edits, so one handler, H1Change, serves all eight.
    const std::array<std::pair<TSpinField*, SubtitleColumn>, 8> spins{{{H1, SubtitleColumn::StartHours},
                                                                       {M1, SubtitleColumn::StartMinutes},
                                                                       {S1, SubtitleColumn::StartSeconds},
                                                                       {H2, SubtitleColumn::EndHours},
                                                                       {M2, SubtitleColumn::EndMinutes},
                                                                       {S2, SubtitleColumn::EndSeconds},
                                                                       {FS, SubtitleColumn::StartFrame},
                                                                       {FE, SubtitleColumn::EndFrame}}};
    for (const auto& [spin, column] : spins) {
        // The column is copied into a plain variable because a structured binding cannot be
        // captured by a lambda before C++20.
        const SubtitleColumn field = column;
        connect(spin, &QSpinBox::valueChanged, this, [this, field] { H1Change(field); });
    }
    // Both text fields share one accessible name, since only one of them is shown at a time.
    const std::array<std::pair<QWidget*, const char*>, 10> fieldNames{{{H1, "Początek: godziny"},
                                                                       {M1, "Początek: minuty"},
                                                                       {S1, "Początek: sekundy"},
                                                                       {H2, "Koniec: godziny"},
                                                                       {M2, "Koniec: minuty"},
                                                                       {S2, "Koniec: sekundy"},
                                                                       {FS, "Klatka początkowa"},
                                                                       {FE, "Klatka końcowa"},
                                                                       {EditText, "Tekst linii"},
                                                                       {EditText1, "Tekst linii"}}};
    for (const auto& [field, key] : fieldNames)
        SetAccessibleTextKeys(field, QString::fromUtf8(key));
    // The end cannot be spun to before the start; what is typed, or stored, is not held to it.
    const std::array<std::pair<TSpinField*, SubtitleColumn>, 4> ends{{{H2, SubtitleColumn::EndHours},
                                                                      {M2, SubtitleColumn::EndMinutes},
                                                                      {S2, SubtitleColumn::EndSeconds},
                                                                      {FE, SubtitleColumn::EndFrame}}};
    // The floor is computed again at each step from the current line, so it follows the row and
    // its start value as they change.
    for (const auto& [spin, column] : ends) {
        const SubtitleColumn field = column;
        spin->setStepFloor([this, field] { return EndStepFloor(CurrentLineFields(*document_), field); });
    }
    // textEdited fires only on the user's edits, not on setText, so refilling the fields from the
    // document does not call H1Change for the text.
    connect(EditText, &TLineField::textEdited, this, [this] { H1Change(SubtitleColumn::Text); });
    connect(EditText1, &TLineField::textEdited, this, [this] { H1Change(SubtitleColumn::Text); });
    return fields;
}

QWidget* TfmAnaliza::buildBottom() {
    pPANEL = named(new QFrame(this), "pPANEL");
    pPANEL->setFrameShape(QFrame::StyledPanel);
    Label2 = makeLabel(pPANEL, "Label2", QStringLiteral("Napisów: "));
    lbIlosc = makeLabel(pPANEL, "lbIlosc", QStringLiteral("0 / 0"), true);
    // The note beside the counter is empty until RefreshLineFields finds stored values the fields
    // cannot hold; word wrap lets a long note fit.
    lbFieldNote = makeLabel(pPANEL, "lbFieldNote", QString());
    lbFieldNote->setWordWrap(true);
    cmdFirst = makeToolButton(pPANEL, "cmdFirst", QStyle::SP_MediaSkipBackward, "go-first",
                              QStringLiteral("Pierwsza pozycja"));
    cmdLast = makeToolButton(pPANEL, "cmdLast", QStyle::SP_MediaSkipForward, "go-last",
                             QStringLiteral("Ostatnia pozycja"));
    cmdFind =
        makeButton(pPANEL, "cmdFind", QStringLiteral("&Szukaj"), QStringLiteral("Wyszukuje ciąg znaków"));
    cmdSave = makeButton(pPANEL, "cmdSave", QStringLiteral("&Zapisz"), QStringLiteral("Zapisuje zmiany"));
    cmdSaveAs = makeButton(pPANEL, "cmdSaveAs", QStringLiteral("Zapisz &jako"),
                           QStringLiteral("Zapisuje zmiany pod wskazaną nazwą"));
    // STOP is made bold so it stands out from the other buttons.
    cmdStop =
        makeButton(pPANEL, "cmdStop", QStringLiteral("STOP"), QStringLiteral("Przerywa bieżącą operację"));
    QFont bold = cmdStop->font();
    bold.setBold(true);
    cmdStop->setFont(bold);
    cmdOk = makeButton(pPANEL, "cmdOk", QStringLiteral("&Ok"), QStringLiteral("Zamyka okienko"));

    auto* layout = new QHBoxLayout(pPANEL);
    layout->addWidget(Label2);
    layout->addWidget(lbIlosc);
    layout->addSpacing(8);
    layout->addWidget(cmdFirst);
    layout->addWidget(cmdLast);
    layout->addWidget(lbFieldNote, 1);
    layout->addWidget(cmdFind);
    layout->addWidget(cmdSave);
    layout->addWidget(cmdSaveAs);
    layout->addWidget(cmdStop);
    layout->addWidget(cmdOk);

    connect(cmdFirst, &QToolButton::clicked, this, [this] { RunCommand(this, [this] { cmdFirstClick(); }); });
    connect(cmdLast, &QToolButton::clicked, this, [this] { RunCommand(this, [this] { cmdLastClick(); }); });
    connect(cmdFind, &QPushButton::clicked, this, [this] { RunCommand(this, [this] { cmdFindClick(); }); });
    connect(cmdSave, &QPushButton::clicked, this, [this] { RunCommand(this, [this] { cmdSaveClick(); }); });
    connect(cmdSaveAs, &QPushButton::clicked, this,
            [this] { RunCommand(this, [this] { cmdSaveAsClick(); }); });
    // STOP is connected straight to its slot, unlike the other buttons, which go through
    // RunCommand; it only sets the stop flag while a run is active.
    connect(cmdStop, &QPushButton::clicked, this, &TfmAnaliza::cmdStopClick);
    connect(cmdOk, &QPushButton::clicked, this, [this] { RunCommand(this, [this] { cmdOkClick(); }); });
    return pPANEL;
}

// --- the document ------------------------------------------------------------------------------------

void TfmAnaliza::loadFile(const QString& path) {
    // The new document is built and loaded on its own first, so a failure leaves the current
    // document, its binding and its undo untouched.
    auto document = std::make_unique<SubtitleDocument>();
    document->loadFile(path); // throws; the old document stays
    // The new document takes the FPS currently shown before it is bound.
    document->setFpsText(EditFPS->text());
    // The undo is detached before the swap, so it never holds the document that is about to be
    // replaced.
    undo_->setDocument(nullptr);
    std::unique_ptr<SubtitleDocument> old = std::exchange(document_, std::move(document));
    bindDocument(); // the grid leaves the old model before it goes
    // The old document is destroyed last, once the grid, the link and the undo no longer refer to
    // it.
    old.reset();
}

QString TfmAnaliza::fileName() const {
    return document_->path();
}

void TfmAnaliza::setFps(const QString& fps) {
    EditFPS->setText(fps);
}

QString TfmAnaliza::fps() const {
    return EditFPS->text();
}

void TfmAnaliza::bindDocument() {
    // The previous link is deleted first; on the first call link_ is null, and deleting null does
    // nothing.
    delete link_;
    SubtitleDocument* doc = document_.get();
    // The link's lambdas capture the raw document pointer; this is sound only because the link is
    // deleted and rebuilt before any document it points to goes away.
    link_ = new CurrentRowLink(
        gridTXT, doc->model(), [doc] { return doc->currentRow(); },
        [doc](int row) { doc->setCurrentRow(row); }, this);
    undo_->setDocument(doc);
    doc->setFpsText(EditFPS->text());
    // Undo and redo of a conversion bring the format back: the window follows what the document is.
    connect(doc, &SubtitleDocument::formatChanged, this, [this] {
        if (!longOperationRunning())
            followDocumentFormat();
    });
    // The field is set only when its text differs, which stops the loop of textChanged, setFpsText
    // and fpsTextChanged after one round.
    connect(doc, &SubtitleDocument::fpsTextChanged, this, [this](const QString& fps) {
        if (EditFPS->text() != fps)
            EditFPS->setText(fps);
    });
    connect(doc, &SubtitleDocument::currentRowChanged, this, [this](int row) {
        // While a long run walks the rows the grid is not moved row by row (see afterLongOperation).
        if (longOperationRunning())
            return;
        link_->showRow(row);
        RefreshLineFields();
    });
    QAbstractItemModel* model = doc->model();
    // After a reset the columns are always set up again, since their number and visibility can
    // change; the fields are refilled only outside a long run.
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        setUpColumns();
        if (!longOperationRunning())
            RefreshLineFields();
    });
    // One refresh serves every other model change, each ignored while a long run is active;
    // afterLongOperation refreshes once at the end instead.
    auto refresh = [this] {
        if (!longOperationRunning())
            RefreshLineFields();
    };
    connect(model, &QAbstractItemModel::dataChanged, this, refresh);
    connect(model, &QAbstractItemModel::layoutChanged, this, refresh);
    connect(model, &QAbstractItemModel::rowsInserted, this, refresh);
    connect(model, &QAbstractItemModel::rowsRemoved, this, refresh);
    // Columns and fields are set up at once for the newly bound model, without waiting for a
    // change signal.
    setUpColumns();
    RefreshLineFields();
}

void TfmAnaliza::setUpColumns() {
    const SubtitleTableModel* model = document_->model();
    const int columns = model->columnCount();
    // Styles are cleared first, so those set for a previous format's columns do not remain.
    gridTXT->clearColumnStyles();
    QFont keyFont = gridTXT->font();
    keyFont.setBold(true);
    for (int column = 0; column < columns; ++column) {
        const bool text = column == columns - 1;
        // The last column holds the text and is always shown; every other column is hidden unless
        // the model reports it as shown, and gets a bold navy style.
        gridTXT->setColumnHidden(column, !text && !model->isColumnShown(column));
        if (!text)
            gridTXT->setColumnStyle(column, {keyFont, QColor(0, 0, 128), std::nullopt});
    }
    // Sorting by title is handled by the document, so the header's indicator starts hidden after
    // each setup.
    gridTXT->horizontalHeader()->setSortIndicatorShown(false);
}

void TfmAnaliza::sizeColumns() {
    // Without a line table there is nothing to measure and the widths stay as they are.
    if (!document_->hasTable())
        return;
    const bool frames = IsFrameFormat(document_->tableFormat());
    // Column 0 is sized to its widest text plus a margin: a widest text of 60 pixels gives 80 in a
    // frame format and 75 otherwise.
    gridTXT->setColumnWidth(0, gridTXT->widestTextWidth(0) + (frames ? 20 : 15));
    // Only PowerDivX also sizes column 3, which holds its end time.
    if (document_->tableFormat() == SubtitleFormat::PowerDivX)
        gridTXT->setColumnWidth(3, gridTXT->widestTextWidth(3) + 15);
    fitTextColumn();
}

void TfmAnaliza::fitTextColumn() {
    // The text column is always the last one; a model with no columns gives -1 and nothing is
    // sized.
    const int text = document_->model()->columnCount() - 1;
    if (text < 0)
        return;
    gridTXT->FitColumn(text);
    // Short lines would leave a bare strip beside the text column: it takes the rest of the grid.
    const int spare = gridTXT->viewport()->width() - gridTXT->horizontalHeader()->length();
    if (spare > 0)
        gridTXT->setColumnWidth(text, gridTXT->columnWidth(text) + spare);
}

bool TfmAnaliza::longOperationRunning() const {
    // Reports whether a LongOperation is active for this window; the refresh handlers and commands
    // check it to stay out of a run.
    return LongOperation::isRunning(this);
}

void TfmAnaliza::afterLongOperation() {
    // The grid was not moved row by row during the run, so the link first brings it to the
    // document's current row, then the fields and the idle state follow.
    link_->syncFromCore();
    RefreshLineFields();
    updateIdleState();
}

// --- showing and closing -------------------------------------------------------------------------------

void TfmAnaliza::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, for instance when a minimised window is
    // restored, and must not reset the editor or load again.
    if (event->spontaneous())
        return;
    FormShow();
    // Each programmatic show takes a new generation, so a timer left from an earlier show does
    // nothing.
    const int generation = ++activationGeneration_;
    // The first activation loads the file; a platform that activates no window still gets it.
    QTimer::singleShot(0, this, [this, generation] {
        if (generation == activationGeneration_ && isVisible() && !activated_)
            FormActivate();
    });
}

void TfmAnaliza::changeEvent(QEvent* event) {
    // Whichever comes first, this activation or the queued timer, calls FormActivate; activated_
    // turns the other into a no-op.
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && isVisible() && !activated_)
        FormActivate();
}

void TfmAnaliza::FormShow() {
    // Each showing starts with no changes recorded, no stop pending, no activation yet and nothing
    // saved.
    document_->setChanged(false);
    document_->setStopPressed(false);
    activated_ = false;
    saved_ = false;
    Postep1->setValue(0);
    Postep2->setValue(0);
    translateBuiltTexts();
    cbTime->setCurrentIndex(0); // every showing starts by shifting all rows, whatever the last one used
    formatLocked_ = false;
    cbFormat->setEnabled(true);
    pTIME->setEnabled(true);
    pFRAME->setEnabled(true);
    // The list goes back to its first entry without calling cbFormatChange; the detected format is
    // set after loading in FormActivate.
    setFormatIndexSilently(0);
    lbIlosc->setText(QStringLiteral("0 / 0"));
    // The mask leaves only the dot and blanks in an empty field, so removing the dot and trimming
    // tests for no digits at all; such a field gets 25.000.
    if (EditFPS->text().remove(QLatin1Char('.')).trimmed().isEmpty())
        EditFPS->setText(QStringLiteral("25.000"));
    document_->setFpsText(EditFPS->text());
    cbCut->setChecked(true);
    cbReplace->setChecked(true);
    // The dictionary check boxes always start checked; the other three come from the stored
    // options.
    cbView->setChecked(context_.options.AView);
    cbInteli->setChecked(context_.options.AInteli);
    cbSpeed->setChecked(context_.options.ASpeed);
    ConfigureSpeller(Dict->speller(), context_.options);
    Dict->setTexts(SpellerTexts([this](const QString& key) { return context_.LookupMessage(key); }));
    {
        // The line size is set with signals blocked, so the clamp does not write back: a stored
        // size of 5 is shown as 10 while the options keep 5.
        const QSignalBlocker block(ILZ);
        ILZ->setValue(std::clamp(context_.options.LineSize, ILZ->minimum(), ILZ->maximum()));
    }
    // Enabling and the idle state are set last, once the format list and the lock have been reset.
    applyFormatEnabling();
    updateIdleState();
}

void TfmAnaliza::translateBuiltTexts() {
    // The window title is the looked-up caption, a space and the bare file name of the document's
    // path.
    const QString name = QFileInfo(document_->path()).fileName();
    setWindowTitle(context_.LookupMessage(QStringLiteral("Analiza pliku z napisami:")) + u' ' + name);
    // currentIndex is -1 on an empty list, which max turns into 0 before the list is rebuilt.
    const int mode = std::max(0, cbTime->currentIndex());
    cbTime->clear();
    for (const QString& item : ShiftModeTexts())
        cbTime->addItem(context_.LookupMessage(item));
    // A language change while the window is shown keeps the chosen shift mode; otherwise the first
    // mode is chosen.
    cbTime->setCurrentIndex(isVisible() ? mode : 0);
    actUndo->setText(context_.LookupMessage(QStringLiteral("Cofnij")));
    actRedo->setText(context_.LookupMessage(QStringLiteral("Ponów")));
    // The tooltips name Ctrl+Z and Ctrl+Y, the first key of each action.
    actUndo->setToolTip(actUndo->text() + QStringLiteral(" (Ctrl+Z)"));
    actRedo->setToolTip(actRedo->text() + QStringLiteral(" (Ctrl+Y)"));
    findDlg_->setTexts(context_.LookupMessage(QStringLiteral("Znajdź")),
                       context_.LookupMessage(QStringLiteral("&Znajdź:")),
                       context_.LookupMessage(QStringLiteral("Znajdź &następny")),
                       context_.LookupMessage(QStringLiteral("Anuluj")));
    // updateNotation looks up the notation label again in the new language.
    updateNotation();
}

void TfmAnaliza::FormActivate() {
    // activated_ is set before anything runs, so an activation arriving during the load does not
    // start it a second time.
    activated_ = true;
    RunCommand(this, [this] {
        SubtitleFormat format = SubtitleFormat::Unknown;
        {
            // The operation lives only in this block; its end, before the format step, puts back
            // what the run disabled.
            LongOperation operation(context_, this, cmdStop);
            format = document_->detectFormat();
            loadedFormat_ = format;
            if (document_->buildLineTable(format)) {
                // The line table exists from here on; the yield lets the window update before the
                // lines are read.
                operation.yieldNow();
                ReadSubtitleLines(*document_, operation.subtitleCallbacks(*document_));
                // A STOP pressed while reading is cleared, so it does not end the next operation.
                document_->setStopPressed(false);
            }
        }
        // The format list's step (and the lock of an unknown format) after the run, whose end puts
        // back what it disabled.
        setFormatIndexSilently(static_cast<int>(format));
        // The detected format goes through the same path as a choice in the list: an unknown one
        // shows the warning and locks the editor.
        cbFormatChange(static_cast<int>(format));
        // The undo is attached to the document only after loading and the format step.
        undo_->setDocument(document_.get());
        afterLongOperation();
        sizeColumns();
        updateCounter();
        // A tag of 1 starts the dictionary analysis right after loading, but only when a line
        // table exists.
        if (tag_ == 1 && document_->hasTable())
            cmdAnalizaSlClick();
    });
    // The grid gets the focus after the command has run, whether or not it threw.
    gridTXT->setFocus();
}

void TfmAnaliza::done(int result) {
    // While a run is active the dialog stays open; it is only asked to stop.
    if (longOperationRunning()) {
        document_->setStopPressed(true); // closing waits: STOP ends the run first
        return;
    }
    // FormCloseQuery runs before the dialog closes, so each way out releases the table and the
    // undo history.
    FormCloseQuery();
    QDialog::done(result);
}

void TfmAnaliza::closeEvent(QCloseEvent* event) {
    // The close box is refused during a run and whenever askToSaveBeforeLeaving returns false.
    if (longOperationRunning() || !askToSaveBeforeLeaving()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TfmAnaliza::keyPressEvent(QKeyEvent* event) {
    // Escape leaves the way the close box does, question included, not by a bare reject.
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfmAnaliza::FormCloseQuery() {
    // The tag is reset, so the automatic dictionary analysis of FormActivate happens only for the
    // showing it was set for.
    tag_ = 0;
    // The speller's user dictionary is set to an empty name on each close.
    Dict->speller().setUserDictionary(QString());
    findDlg_->hide();
    // The stack is cleared and the line table discarded while no document is attached to the undo;
    // the document is attached again only afterwards.
    undo_->setDocument(nullptr);
    undo_->stack().clear();
    document_->discardTable();
    undo_->setDocument(document_.get());
}

bool TfmAnaliza::eventFilter(QObject* watched, QEvent* event) {
    // The field gets the key only if it accepts the override; filtering the override out keeps it
    // unaccepted, so the key runs as a shortcut.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Ctrl+Y is tested on its own, beside the standard redo keys, because the window's redo
        // action has it explicitly.
        if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo) ||
            (key->modifiers() == Qt::ControlModifier && key->key() == Qt::Key_Y))
            return true; // not taken by the field: the window's shortcut runs
    }
    // Every other event goes on as normal.
    return QDialog::eventFilter(watched, event);
}

// --- format --------------------------------------------------------------------------------------------

void TfmAnaliza::setFormatIndexSilently(int index) {
    // Signals are blocked, so no listener reacts to a change made in code.
    const QSignalBlocker block(cbFormat);
    cbFormat->setCurrentIndex(index);
}

void TfmAnaliza::cbFormatChange(int index) {
    // The list index is read as a SubtitleFormat, relying on the order set in buildTop.
    const SubtitleFormat chosen = static_cast<SubtitleFormat>(index);
    const SubtitleFormat old = document_->format();
    // For example, with the document in a known format, a choice of unknown only puts the list
    // back to that known format and changes nothing else.
    if (chosen == SubtitleFormat::Unknown && old != SubtitleFormat::Unknown) {
        setFormatIndexSilently(static_cast<int>(old)); // a recognised file cannot become unknown
        return;
    }
    // Saving is first enabled by write permission alone; applyFormatEnabling below also requires a
    // known, unlocked format.
    cmdSave->setEnabled(context_.CanWrite);
    cmdSaveAs->setEnabled(context_.CanWrite);
    // Unknown is reached only when the document is unknown too: it is converted without progress
    // callbacks, the warning is shown and the editor is locked.
    if (chosen == SubtitleFormat::Unknown) {
        ConvertSubtitleFormat(*document_, chosen, EditFPS->text(), CW->value());
        ShowKomunikat(
            context_, MessageIcon::Warning, context_.LookupMessage(QStringLiteral("Uwaga")),
            context_.LookupMessage(QStringLiteral(
                "Nieznany format lub 7 z pierwszych 10 lini nie spełnia wymogów znanych formatów.")),
            {ButtonKind::Ok});
        lockUnknownFormat();
    } else if (chosen != old) {
        // A change to another format is one undo step, and the conversion runs as a long operation
        // with STOP.
        try {
            undo_->record(context_.LookupMessage(QStringLiteral("Zmiana formatu")), [&] {
                LongOperation operation(context_, this, cmdStop);
                ConvertSubtitleFormat(*document_, chosen, EditFPS->text(), CW->value(),
                                      operation.subtitleCallbacks(*document_));
            });
        } catch (...) {
            // The document is as it was: so is the list.
            setFormatIndexSilently(static_cast<int>(document_->format()));
            afterLongOperation();
            throw;
        }
        afterLongOperation();
        sizeColumns();
    } else {
        // Choosing the format the document already has only sets it again, with no conversion and
        // no undo step.
        document_->setFormat(chosen);
    }
    // Notation, enabling and counter are updated on every path that did not return.
    updateNotation();
    applyFormatEnabling();
    updateCounter();
    gridTXT->setFocus();
}

void TfmAnaliza::followDocumentFormat() {
    // Follows a format change made by undo or redo: the list is set without a conversion and the
    // dependent widgets are updated.
    setFormatIndexSilently(static_cast<int>(document_->format()));
    updateNotation();
    applyFormatEnabling();
    updateCounter();
}

void TfmAnaliza::lockUnknownFormat() {
    // The lock disables all line fields and the format list; only FormShow lifts it again.
    formatLocked_ = true;
    pTIME->setEnabled(false);
    pFRAME->setEnabled(false);
    cbFormat->setEnabled(false);
    updateIdleState();
}

void TfmAnaliza::updateNotation() {
    const TimingNotation notation = document_->notation();
    // Exactly one of the two rows is shown: the time row for time notation, the frame row for any
    // other notation.
    setShown(pTIME, notation == TimingNotation::Time);
    setShown(pFRAME, notation != TimingNotation::Time);
    lbfrTime->setText(context_.LookupMessage(NotationText(notation)));
    // The end time fields and the dash before them are shown only in PowerDivX, so other time
    // formats show the start time alone.
    const bool powerDivX = document_->format() == SubtitleFormat::PowerDivX;
    for (QWidget* w : std::initializer_list<QWidget*>{lbEnd, H2, M2, S2})
        setShown(w, powerDivX);
}

void TfmAnaliza::applyFormatEnabling() {
    // A format counts as known only if it is not Unknown and the editor is not locked.
    const bool known = document_->format() != SubtitleFormat::Unknown && !formatLocked_;
    gbAnalOrto->setEnabled(known);
    gbAnalSlow->setEnabled(known);
    // The dictionary button follows the dictionary's availability alone, but it stays unusable
    // while its group is disabled, since a disabled parent disables its children.
    cmdSlownik->setEnabled(context_.dictionary().isAvailable());
    TB->setEnabled(known);
    cmdFind->setEnabled(known);
    cmdSave->setEnabled(known && context_.CanWrite);
    cmdSaveAs->setEnabled(known && context_.CanWrite);
}

// --- the grid and the fields ---------------------------------------------------------------------------

void TfmAnaliza::gridTXTTitleClick(int column) {
    // Any refusal, or a title the document does not sort by, hides the indicator.
    QHeaderView* header = gridTXT->horizontalHeader();
    if (!document_->hasTable() || formatLocked_ || longOperationRunning() ||
        !document_->sortByColumnTitle(column)) {
        header->setSortIndicatorShown(false);
        return;
    }
    const std::optional<SubtitleSort> sort = document_->sort();
    if (!sort) {
        header->setSortIndicatorShown(false);
        return;
    }
    // The indicator goes on column 3 when the document sorted by the end, and on column 0 for any
    // other key.
    const int shownColumn = sort->key == SubtitleSortKey::End ? 3 : 0;
    header->setSortIndicator(shownColumn, sort->descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    header->setSortIndicatorShown(true);
}

void TfmAnaliza::RefreshLineFields() {
    // While the preview is shown with the speed-up box checked, the fields are not refilled at
    // all.
    if (preview_ && preview_->isVisible() && cbSpeed->isChecked())
        return;
    // refilling_ is raised for the whole refill and lowered before the idle state is updated.
    refilling_ = true;
    // The fields show the row as it is stored: a value a field cannot hold is shown as it stands,
    // read-only, and named beside the counter; nothing here changes what a field shows.
    const LineFields fields = CurrentLineFields(*document_);
    // Without a current line every field is cleared and disabled below.
    const bool row = document_->currentLine() != nullptr;
    const std::vector<SubtitleColumn> columns = document_->columns();
    QStringList unheld;
    // A value is named in the note only if a row exists, its column belongs to the document's
    // columns, and the spin reports it could not show the stored text.
    auto show = [&](TSpinField* spin, SubtitleColumn column, const QString& stored) {
        const bool used = row && std::find(columns.begin(), columns.end(), column) != columns.end();
        if (!spin->showStoredText(stored) && used)
            unheld << QStringLiteral("„%1”").arg(stored);
    };
    show(H1, SubtitleColumn::StartHours, fields.start.hours);
    show(M1, SubtitleColumn::StartMinutes, fields.start.minutes);
    show(S1, SubtitleColumn::StartSeconds, fields.start.seconds);
    show(H2, SubtitleColumn::EndHours, fields.end.hours);
    show(M2, SubtitleColumn::EndMinutes, fields.end.minutes);
    show(S2, SubtitleColumn::EndSeconds, fields.end.seconds);
    show(FS, SubtitleColumn::StartFrame, fields.start.frame);
    show(FE, SubtitleColumn::EndFrame, fields.end.frame);
    for (TLineField* field : {EditText, EditText1})
        setText(field, fields.text);
    // All ten fields, hidden ones included, are enabled only when a current line exists.
    for (QWidget* w : std::initializer_list<QWidget*>{H1, M1, S1, H2, M2, S2, EditText, FS, FE, EditText1})
        w->setEnabled(row);
    // The note text is looked up before %s is replaced, so a translation keeps the placeholder;
    // with nothing unheld the note becomes empty.
    QStringList notes;
    if (!unheld.isEmpty())
        notes << context_.LookupMessage(QString::fromUtf8(kUnheldValuesText))
                     .replace(QStringLiteral("%s"), unheld.join(QStringLiteral(", ")));
    lbFieldNote->setText(notes.join(u' '));
    // The counter is updated with the fields, since the current row or the row count may have
    // changed.
    updateCounter();
    refilling_ = false;
    updateIdleState();
}

void TfmAnaliza::updateCounter() {
    // Without a line table the counter keeps its last text, which FormShow sets to 0 / 0.
    if (document_->hasTable())
        lbIlosc->setText(document_->counterText());
}

void TfmAnaliza::updateIdleState() {
    // Joining and undo or redo are allowed only when no run is active and no unknown format is
    // locked; joining also needs CanJoinWithPrevious.
    const bool free = !formatLocked_ && !longOperationRunning();
    cmdJoinPrev->setEnabled(free && CanJoinWithPrevious(*document_));
    actUndo->setEnabled(free && undo_->canUndo());
    actRedo->setEnabled(free && undo_->canRedo());
}

void TfmAnaliza::ILZChange(int value) {
    // Each change of ILZ is stored at once in the options as the line size.
    context_.options.LineSize = value;
}

void TfmAnaliza::cmdFirstClick() {
    // First and last act only when a line table exists; the document moves its current row, and
    // the grid follows through currentRowChanged.
    if (document_->hasTable())
        document_->first();
}

void TfmAnaliza::cmdLastClick() {
    if (document_->hasTable())
        document_->last();
}

// STOP only sets the document's stop flag; the run ends once it reads that flag.
void TfmAnaliza::cmdStopClick() {
    // A click while nothing runs is dropped, so that it cannot end the next run before it starts.
    if (longOperationRunning())
        document_->setStopPressed(true);
}

} // namespace vantrel
