/*
 * Builds the program's options dialog. A General page holds the program language, the file-name
 * suffix, six switches and the NFO field group, and a Dictionaries page holds the speller
 * language, the user dictionary and twelve speller switches. Check boxes and lists write into
 * context_.options or context_.nfoFields as soon as they change. showEvent, through FormShow,
 * snapshots layout and options and loads the controls with signals blocked, so loading writes
 * nothing back. Ok and Apply run ApplyOptions to push the settings to the program; Cancel restores
 * the snapshots and applies them. Captions are Polish message keys, looked up again on each
 * languageChanged.
 */
#include "ui/common/options_dialog.h"

#include "core/config/language.h"
#include "core/config/speller_language.h"
#include "core/dictionary/dictionary_store.h"
#include "core/spelling/speller.h" // kDefaultSpellerLanguage
#include "ui/common/accessible_names.h"
#include "ui/common/colors.h"
#include "ui/common/message_box.h"
#include "ui/common/program_context.h"
#include "ui/common/sharing_report.h"
#include "ui/common/window_flags.h"
#include "ui/common/window_utils.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vantrel {

namespace {

// Ties an NFO field to its check box's object name and construction caption; retranslate later
// replaces the caption with NfoFieldLabel.
struct NfoBox {
    NfoField field;
    const char* name;
    const char* caption;
};

// In the order of the bits.
const std::array<NfoBox, 12> kNfoBoxes{{
    {nfoROZMIAR, "cbROZMIAR", "Rozmiar"},
    {nfoILOSC_CD, "cbILOSC_CD", "Ilość CD"},
    {nfoCVIDEO, "cbCVIDEO", "Kodek Video"},
    {nfoROZDZIEL, "cbROZDZIEL", "Rozdzielczość"},
    {nfoFPS, "cbFPS", "FPS"},
    {nfoCZAS, "cbCZAS", "Czas trwania"},
    {nfoVBITRATE, "cbVBITRATE", "Video Bitrate"},
    {nfoCAUDIO, "cbCAUDIO", "Kodek Audio"},
    {nfoSAMPLE_R, "cbSAMPLE_R", "Sample Rate"},
    {nfoABITRATE, "cbABITRATE", "Audio Bitrate"},
    {nfoKANALY, "cbKANALY", "Ilość Kanałów"},
    {nfoSUBTYPE, "cbSUBTYPE", "Typ napisów"},
}};

// The member pointer lets one lambda read or write any of these TOptions bools through
// context_.options.*field.
struct FieldBox {
    bool TOptions::*field;
    const char* name;
    const char* caption;
};

// The order matters: buildGeneralPage places the boxes by index through its cell table and gives
// the first one (AutoTech) its tooltip.
const std::array<FieldBox, 6> kGeneralBoxes{{
    {&TOptions::AutoTech, "cbAutoTech", "Czytaj Tech Info"},
    {&TOptions::CzyNFO, "cbNFO", "Generuj pliki NFO"},
    {&TOptions::CzyAnaliza, "cbCzyAnaliza", "Dokonuj analizy słownikowej podczas zmiany nazwy plików"},
    {&TOptions::AView, "cbView", "Podgląd"},
    {&TOptions::AInteli, "cbInteli", "Inteligentne usuwanie linii"},
    {&TOptions::ASpeed, "cbSpeed", "Przyśpiesz operacje"},
}};

// Laid out one per row in this order on the dictionary page.
const std::array<FieldBox, 12> kSpellerBoxes{{
    {&TOptions::dictSuggestFromUserDict, "cbdictSuggestFromUserDict", "Użyj słownika użytkownika"},
    {&TOptions::dictIgnoreAllCaps, "cbdictIgnoreAllCaps", "Ignoruj wielkie litery"},
    {&TOptions::dictIgnoreMixedDigits, "cbdictIgnoreMixedDigits", "Ignoruj wyrazy zawierajace cyfry"},
    {&TOptions::dictIgnoreRomanNumerals, "cbdictIgnoreRomanNumerals", "Ignoruj cyfry rzymskie"},
    {&TOptions::dictFindUncappedSentences, "cbdictFindUncappedSentences",
     "Znajdź zdania zaczynające się małą literą"},
    {&TOptions::dictFindMissingSpaces, "cbdictFindMissingSpaces", "Znajdź brakujące spacje"},
    {&TOptions::dictFindRepeatWord, "cbdictFindRepeatWord", "Znajdź powtórzone słowa"},
    {&TOptions::dictFindExtraSpaces, "cbdictFindExtraSpaces", "Znajdź powtórzone spacje"},
    {&TOptions::dictFindSpacesBeforePunc, "cbdictFindSpacesBeforePunc",
     "Usuń spację przed znakiem interpunkcyjnym"},
    {&TOptions::dictFindSpacesAfterPunc, "cbdictFindSpacesAfterPunc",
     "Dodaj spację po znaku interpunkcyjnym"},
    {&TOptions::dictRateSuggestions, "cbdictRateSuggestions", "Porządkuj podpowiedzi wg podobieństwa"},
    {&TOptions::dictFindInitialNumerals, "cbdictFindInitialNumerals", "Znajdź wyrazy zaczynające się cyfrą"},
}};

// Returns the widget so creation and naming fit in one expression.
template <typename T> T* named(T* widget, const char* name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// The page's controls inside a scroll area: the dialog keeps its designed size where this platform's
// controls take more room than the design gave them, and scrolls rather than cutting any of them.
QWidget* ScrollingContent(QWidget* page) {
    // The page's layout holds only the scroll area; callers build their controls into the returned
    // content widget.
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(page);
    scroll->setFrameShape(QFrame::NoFrame);
    // Tab goes to the page's controls, which the area scrolls into view; the area itself is no stop.
    scroll->setFocusPolicy(Qt::NoFocus);
    // A resizable widget makes the content follow the viewport's size, so scrolling starts only
    // when the content's hint is larger.
    scroll->setWidgetResizable(true);
    auto* content = new QWidget;
    // For example, page "tabGeneral" gets content "tabGeneralContent".
    content->setObjectName(page->objectName() + QStringLiteral("Content"));
    scroll->setWidget(content);
    // With autofill off on both, the page background shows through the area.
    scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    pageLayout->addWidget(scroll);
    return content;
}

QPushButton* makeButton(QWidget* parent, const char* name, const char* caption, const char* hint) {
    auto* button = named(new QPushButton(QString::fromUtf8(caption), parent), name);
    button->setToolTip(QString::fromUtf8(hint));
    // No push button turns default on focus, so Enter does not fire whichever one last had the
    // focus.
    button->setAutoDefault(false);
    return button;
}

} // namespace

// ---------------------------------------------------------------- TframeNFO

TframeNFO::TframeNFO(ProgramContext& context, QWidget* parent)
    : QGroupBox(QStringLiteral(" NFO "), parent), context_(context) {
    setObjectName(QStringLiteral("frameNFO"));
    auto* grid = new QGridLayout(this);
    // Three boxes per row: box 7 lands at row 7 / 3 = 2, column 7 % 3 = 1.
    for (std::size_t i = 0; i < kNfoBoxes.size(); ++i) {
        const NfoBox& spec = kNfoBoxes[i];
        auto* box = named(new QCheckBox(QString::fromUtf8(spec.caption), this), spec.name);
        grid->addWidget(box, int(i) / 3, int(i) % 3);
        // Each toggle sets or clears its own bit in context_.nfoFields at once.
        connect(box, &QCheckBox::toggled, this,
                [this, field = spec.field](bool on) { context_.nfoFields.setFlag(field, on); });
        boxes_[i] = box;
    }
    auto* selectAll = makeButton(this, "cmdSelAll", "Wszystko", "Zaznacza wszystkie pola");
    auto* invert = makeButton(this, "cmdInv", "Inwersja", "Inwersja zaznaczenia pól");
    // Both act through the check boxes, so the bits follow them.
    connect(selectAll, &QPushButton::clicked, this, [this] {
        // setChecked emits toggled only for boxes whose state changes, and that keeps the bits in
        // step.
        for (QCheckBox* box : boxes_)
            box->setChecked(true);
    });
    connect(invert, &QPushButton::clicked, this, [this] {
        for (QCheckBox* box : boxes_)
            box->setChecked(!box->isChecked());
    });
    // The two buttons beside the boxes keep the group low.
    grid->setVerticalSpacing(2);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(selectAll);
    buttons->addWidget(invert);
    buttons->addStretch();
    // The button column spans rows 0 to 3 in grid column 3, beside the boxes.
    grid->addLayout(buttons, 0, 3, 4, 1);
    // Row by row: each button after the row of boxes it stands beside.
    QList<QWidget*> order(boxes_.begin(), boxes_.end());
    // Inserting at 6 before 3 keeps the later index pointing at the original sixth box. The result
    // is boxes 0–2, selectAll, boxes 3–5, invert, boxes 6–11.
    order.insert(6, invert);
    order.insert(3, selectAll);
    ChainTabOrder(order);
    // Called once here so the texts start in the current language, and again on every language
    // change.
    retranslate();
    connect(&context_, &ProgramContext::languageChanged, this, &TframeNFO::retranslate);
}

void TframeNFO::retranslate() {
    // The captions are the labels of the NFO lines: both come from the same messages.
    const auto lookup = [this](const QString& key) {
        return context_.LookupMessage(key);
    };
    for (std::size_t i = 0; i < kNfoBoxes.size(); ++i)
        boxes_[i]->setText(NfoFieldLabel(kNfoBoxes[i].field, lookup));
    const auto tr = [&lookup](const char* key) {
        return lookup(QString::fromUtf8(key));
    };
    // Found by the object names given in the constructor; renaming either button there breaks
    // these lookups.
    auto* selectAll = findChild<QPushButton*>(QStringLiteral("cmdSelAll"));
    auto* invert = findChild<QPushButton*>(QStringLiteral("cmdInv"));
    selectAll->setText(tr("Wszystko"));
    selectAll->setToolTip(tr("Zaznacza wszystkie pola"));
    invert->setText(tr("Inwersja"));
    invert->setToolTip(tr("Inwersja zaznaczenia pól"));
}

void TframeNFO::FrameEnter() {
    for (std::size_t i = 0; i < kNfoBoxes.size(); ++i) {
        // Blocking stops the toggled handlers from writing the bits back while the boxes are
        // loaded from them.
        const QSignalBlocker block(boxes_[i]);
        boxes_[i]->setChecked(context_.nfoFields.testFlag(kNfoBoxes[i].field));
    }
}

// Linear search over the twelve entries; nullptr for a field not among them.
QCheckBox* TframeNFO::checkBox(NfoField field) const {
    for (std::size_t i = 0; i < kNfoBoxes.size(); ++i) {
        if (kNfoBoxes[i].field == field)
            return boxes_[i];
    }
    return nullptr;
}

// ---------------------------------------------------------------- TdlgOptions

TdlgOptions::TdlgOptions(ProgramContext& context, QWidget* parent)
    : QDialog(parent, kFixedDialogFlags), context_(context), spellerFolders_(HunspellFolders()) {
    setObjectName(QStringLiteral("dlgOptions"));
    setWindowTitle(QStringLiteral("Opcje programu"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // pages_ holds the tab widget. ShowSpellerOptions also uses its layout to show the dictionary
    // page alone.
    pages_ = new QWidget(this);
    auto* pagesLayout = new QVBoxLayout(pages_);
    pagesLayout->setContentsMargins(6, 6, 6, 6);
    pgControl_ = named(new QTabWidget(pages_), "pgControl");
    pagesLayout->addWidget(pgControl_);
    tabGeneral_ = named(new QWidget, "tabGeneral");
    tabDictionary_ = named(new QWidget, "tabDictionary");
    buildGeneralPage(tabGeneral_);
    buildDictionaryPage(tabDictionary_);
    pgControl_->addTab(tabGeneral_, QStringLiteral("Ogólne"));
    pgControl_->addTab(tabDictionary_, QStringLiteral("Słowniki"));
    // retranslate translates these window titles and copies them to the tab texts.
    tabGeneral_->setWindowTitle(QStringLiteral("Ogólne"));
    tabDictionary_->setWindowTitle(QStringLiteral("Słowniki"));
    layout->addWidget(pages_, 1);

    auto* panel = named(new QFrame(this), "pPANEL");
    panel->setFrameShape(QFrame::StyledPanel);
    auto* buttons = new QHBoxLayout(panel);
    cmdOk_ = makeButton(panel, "cmdOk", "&Ok", "Zamyka okienko");
    cmdZastosuj_ = makeButton(panel, "cmdZastosuj", "&Zastosuj", "Stosuje bieżące zmiany");
    cmdCancel_ = makeButton(panel, "cmdCancel", "&Anuluj", "Anuluje zmiany");
    buttons->addStretch();
    // All three buttons go through cmdOkClick, which tells them apart by pointer.
    for (QPushButton* b : {cmdOk_, cmdZastosuj_, cmdCancel_}) {
        buttons->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, b] { cmdOkClick(b); });
    }
    layout->addWidget(panel);
    retranslate();
    connect(&context_, &ProgramContext::languageChanged, this, &TdlgOptions::retranslate);
    fitSize();
    KeepControlsNamed(this);
}

// Cancel must not go through QDialog's plain reject: TdlgOptions::reject routes it through
// cmdOkClick to restore the snapshots.
void TdlgOptions::retranslate() {
    // Keys are the captions without the blanks that pad some of them (a language file cannot keep
    // blanks around a key); the padding stays.
    const auto tr = [this](const char* caption) {
        const QString text = QString::fromUtf8(caption);
        const QString key = text.trimmed();
        // The guard fixes the lead at 0 for an all-blank caption.
        const qsizetype lead = key.isEmpty() ? 0 : text.indexOf(key);
        return text.left(lead) + context_.LookupMessage(key) + text.mid(lead + key.size());
    };
    const auto text = [this, &tr](const char* name, const char* caption, const char* hint = nullptr) {
        // A name with no matching child gives null and nothing is set; the cast chain picks the
        // right text setter for buttons, labels and groups.
        auto* widget = findChild<QWidget*>(QLatin1String(name));
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            button->setText(tr(caption));
        else if (auto* label = qobject_cast<QLabel*>(widget))
            label->setText(tr(caption));
        else if (auto* group = qobject_cast<QGroupBox*>(widget))
            group->setTitle(tr(caption));
        if (widget && hint)
            widget->setToolTip(tr(hint));
    };
    setWindowTitle(tr("Opcje programu"));
    tabGeneral_->setWindowTitle(tr("Ogólne"));
    tabDictionary_->setWindowTitle(tr("Słowniki"));
    for (QWidget* page : {tabGeneral_, tabDictionary_}) {
        // indexOf is -1 while ShowSpellerOptions has the dictionary page out of the tabs, and that
        // page is then skipped.
        const int index = pgControl_->indexOf(page);
        if (index >= 0)
            pgControl_->setTabText(index, page->windowTitle());
    }
    text("gbLang", " Język programu ");
    text("lbAutor", "Autor:");
    text("lbEmail", "E-mail:");
    text("gbFiles", " Pliki ");
    text("lbADDName", "Dodaj do nazwy pliku: ");
    for (const FieldBox& spec : kGeneralBoxes)
        text(spec.name, spec.caption);
    for (const FieldBox& spec : kSpellerBoxes)
        text(spec.name, spec.caption);
    // Sets cbAutoTech's caption again together with its tooltip; the loop above sets captions
    // only.
    text("cbAutoTech", "Czytaj Tech Info",
         "Przy exporcie do programu Velmaro automatycznie wpisze Tech Info");
    text("lbLanguage", "Domyślny język napisów:");
    text("lbDictOrt", "Słownik użytkownika (MSOffice):");
    text("gbSpellOptions", " Słownik MS Office ");
    text("cmdOk", "&Ok", "Zamyka okienko");
    text("cmdZastosuj", "&Zastosuj", "Stosuje bieżące zmiany");
    text("cmdCancel", "&Anuluj", "Anuluje zmiany");
    // Refreshes the version line, whose "Wersja:" prefix is itself translated.
    ShowLanguageInfo();
    // Size is recomputed after the new texts are set.
    fitSize(); // a translation may need more room
}

void TdlgOptions::fitSize() {
    // The designed size, larger only where the texts (a translation) need more.
    setFixedSize(QSize(474, 350).expandedTo(minimumSizeHint()));
}

void TdlgOptions::buildGeneralPage(QWidget* page) {
    // From here page is the scrolling content, not the tab itself.
    page = ScrollingContent(page);
    auto* layout = new QVBoxLayout(page);
    layout->setSpacing(4);

    auto* gbLang = named(new QGroupBox(QStringLiteral(" Język programu "), page), "gbLang");
    auto* langLayout = new QGridLayout(gbLang);
    langLayout->setVerticalSpacing(2);
    cbLang_ = named(new QComboBox(gbLang), "cbLang");
    lbVer_ = named(new QLabel(gbLang), "lbVer");
    auto* lbAutor = named(new QLabel(QStringLiteral("Autor:"), gbLang), "lbAutor");
    lbAutorL_ = named(new QLabel(gbLang), "lbAutorL");
    auto* lbEmail = named(new QLabel(QStringLiteral("E-mail:"), gbLang), "lbEmail");
    lbEmailL_ = named(new QLabel(gbLang), "lbEmailL");
    langOpis_ = named(new QPlainTextEdit(gbLang), "LangOpis");
    langOpis_->setReadOnly(true);
    langOpis_->setMaximumHeight(44);
    langLayout->addWidget(cbLang_, 0, 0);
    langLayout->addWidget(lbVer_, 0, 1);
    langLayout->addWidget(lbAutor, 1, 0);
    langLayout->addWidget(lbAutorL_, 1, 1);
    langLayout->addWidget(lbEmail, 2, 0);
    langLayout->addWidget(lbEmailL_, 2, 1);
    langLayout->addWidget(langOpis_, 0, 2, 3, 1);
    connect(cbLang_, &QComboBox::currentIndexChanged, this, &TdlgOptions::cbLangChange);
    layout->addWidget(gbLang);

    auto* gbFiles = named(new QGroupBox(QStringLiteral(" Pliki "), page), "gbFiles");
    auto* filesLayout = new QGridLayout(gbFiles);
    filesLayout->setVerticalSpacing(2);
    auto* lbADDName = named(new QLabel(QStringLiteral("Dodaj do nazwy pliku: "), gbFiles), "lbADDName");
    editADDName_ = named(new QLineEdit(gbFiles), "EditADDName");
    lbADDName->setBuddy(editADDName_);
    filesLayout->addWidget(lbADDName, 0, 0);
    filesLayout->addWidget(editADDName_, 0, 1);
    // Row and column of each box; the analysis switch needs a whole row.
    constexpr std::array<std::array<int, 3>, 6> cells{
        {{1, 0, 1}, {1, 1, 1}, {2, 0, 2}, {3, 0, 1}, {3, 1, 1}, {4, 0, 1}}};
    for (std::size_t i = 0; i < kGeneralBoxes.size(); ++i) {
        const FieldBox& spec = kGeneralBoxes[i];
        auto* box = named(new QCheckBox(QString::fromUtf8(spec.caption), gbFiles), spec.name);
        // optionBoxes_ gathers the boxes of both pages. Their toggled handlers are connected at
        // the end of buildDictionaryPage, so this page must be built first.
        optionBoxes_.append({box, spec.field});
        filesLayout->addWidget(box, cells[i][0], cells[i][1], 1, cells[i][2]);
    }
    layout->addWidget(gbFiles);
    // first() is AutoTech because of kGeneralBoxes' order.
    optionBoxes_.first().box->setToolTip(
        QStringLiteral("Przy exporcie do programu Velmaro\nautomatycznie wpisze Tech Info"));

    frameNFO_ = new TframeNFO(context_, page);
    layout->addWidget(frameNFO_);
    layout->addStretch();
}

void TdlgOptions::buildDictionaryPage(QWidget* page) {
    page = ScrollingContent(page);
    auto* layout = new QVBoxLayout(page);
    auto* form = new QGridLayout;
    auto* lbLanguage = named(new QLabel(QStringLiteral("Domyślny język napisów:"), page), "lbLanguage");
    cbLanguage_ = named(new QComboBox(page), "cbLanguage");
    lbLanguage->setBuddy(cbLanguage_);
    // Shows which speller the selected language uses; enableSpellerOptions sets its text.
    label3_ = named(new QLabel(page), "Label3");
    form->addWidget(lbLanguage, 0, 0);
    form->addWidget(cbLanguage_, 0, 1);
    form->addWidget(label3_, 0, 2);
    lbDictOrt_ = named(new QLabel(QStringLiteral("Słownik użytkownika (MSOffice):"), page), "lbDictOrt");
    editDictOrt_ = named(new QLineEdit(page), "EditDictOrt");
    // The file can only be chosen through the "..." button, which stores the full path in the
    // options.
    editDictOrt_->setReadOnly(true);
    lbDictOrt_->setBuddy(editDictOrt_);
    cmdDictOrt_ = named(new QPushButton(QStringLiteral("..."), page), "cmdDictOrt");
    cmdDictOrt_->setAutoDefault(false);
    form->addWidget(lbDictOrt_, 1, 0);
    form->addWidget(editDictOrt_, 1, 1);
    form->addWidget(cmdDictOrt_, 1, 2);
    layout->addLayout(form);
    connect(cbLanguage_, &QComboBox::currentIndexChanged, this, &TdlgOptions::cbLanguageChange);
    connect(cmdDictOrt_, &QPushButton::clicked, this, &TdlgOptions::cmdDictOrtClick);

    gbSpellOptions_ = named(new QGroupBox(QStringLiteral(" Słownik MS Office "), page), "gbSpellOptions");
    auto* grid = new QGridLayout(gbSpellOptions_);
    grid->setVerticalSpacing(2);
    for (std::size_t i = 0; i < kSpellerBoxes.size(); ++i) {
        const FieldBox& spec = kSpellerBoxes[i];
        auto* box = named(new QCheckBox(QString::fromUtf8(spec.caption), gbSpellOptions_), spec.name);
        grid->addWidget(box, int(i), 0);
        optionBoxes_.append({box, spec.field});
    }
    layout->addWidget(gbSpellOptions_);
    layout->addStretch();

    // Connects every box collected so far, from both pages; each toggle writes its option at once.
    for (const OptionBox& option : std::as_const(optionBoxes_)) {
        connect(option.box, &QCheckBox::toggled, this,
                [this, field = option.field](bool on) { context_.options.*field = on; });
    }
}

int TdlgOptions::execGeneral() {
    // Opens on the General page whatever tab was current before.
    pgControl_->setCurrentWidget(tabGeneral_);
    CenterInParent(this);
    return exec();
}

int TdlgOptions::ShowSpellerOptions() {
    // The "Słowniki" page stands alone on the dialog for the time of the showing.
    const int index = pgControl_->indexOf(tabDictionary_);
    const QString title = pgControl_->tabText(index);
    pgControl_->removeTab(index);
    pgControl_->hide();
    // Adding the tab to pages_' layout reparents it out of the tab widget for this showing.
    pages_->layout()->addWidget(tabDictionary_);
    tabDictionary_->show();
    int result = mrCancel;
    // The destructor runs when the function returns, after exec. It puts the page back at its old
    // index and title, shows the tabs again and reconfigures the speller.
    struct PutBack {
        TdlgOptions* dialog;
        int index;
        QString title;
        ~PutBack() {
            dialog->pages_->layout()->removeWidget(dialog->tabDictionary_);
            dialog->pgControl_->insertTab(index, dialog->tabDictionary_, title);
            dialog->pgControl_->show();
            if (dialog->context_.configureSpeller)
                dialog->context_.configureSpeller();
        }
    } putBack{this, index, title};
    CenterInParent(this);
    result = exec();
    // result is copied out before putBack's destructor runs.
    return result;
}

void TdlgOptions::showEvent(QShowEvent* event) {
    // Runs on every showing, so each exec starts from the current options and fresh snapshots.
    FormShow();
    fitSize();
    QDialog::showEvent(event);
}

void TdlgOptions::FormShow() {
    // These copies are what Cancel restores; Apply does not refresh them, so Cancel after Apply
    // undoes back to the state at showing.
    layoutCopy_ = context_.layout;
    optionsCopy_ = context_.options;
    fillLanguages();
    // The installed speller languages are read only while the list is empty, so when none are
    // found they are read again on each showing.
    if (spellerLanguages_.isEmpty()) {
        spellerLanguages_ = InstalledSpellerLanguages(spellerFolders_);
        const QSignalBlocker block(cbLanguage_);
        cbLanguage_->clear();
        for (const SpellerLanguage& entry : std::as_const(spellerLanguages_))
            cbLanguage_->addItem(entry.displayText());
        // No selection yet, which lets selectSpellerLanguage's fallback apply.
        cbLanguage_->setCurrentIndex(-1);
    }
    loadControls();
    frameNFO_->FrameEnter();
}

void TdlgOptions::fillLanguages() {
    // Blocking keeps clear and addItems from reaching cbLangChange and rewriting options.Lang.
    const QSignalBlocker block(cbLang_);
    cbLang_->clear();
    cbLang_->addItems(ListLanguages(context_.programFolder()));
    // findText gives -1 when the option names no listed file, leaving nothing selected.
    cbLang_->setCurrentIndex(
        cbLang_->findText(context_.options.Lang, Qt::MatchExactly | Qt::MatchCaseSensitive));
    ShowLanguageInfo();
}

void TdlgOptions::ShowLanguageInfo() {
    langOpis_->clear();
    // Reads the header of the file named by options.Lang. cbLangChange updates that field before
    // calling this, so it follows the list.
    const TLang lang = ReadLanguageHeader(LanguageFilePath(context_.programFolder(), context_.options.Lang));
    lbAutorL_->setText(lang.Author);
    lbVer_->setText(context_.LookupMessage(QStringLiteral("Wersja:")) + QLatin1Char(' ') + lang.Version);
    lbEmailL_->setText(lang.Mail);
    langOpis_->appendPlainText(lang.Comments);
}

void TdlgOptions::loadControls() {
    const TOptions& options = context_.options;
    editADDName_->setText(options.ADDName);
    for (const OptionBox& option : std::as_const(optionBoxes_)) {
        // Blocked so loading does not run the toggled handlers.
        const QSignalBlocker block(option.box);
        option.box->setChecked(options.*option.field);
    }
    selectSpellerLanguage();
    const QFileInfo dictionary(options.ADictOrt);
    // Shows only the file name. It stays blank when the option is empty or the path is not an
    // existing file.
    editDictOrt_->setText(!options.ADictOrt.isEmpty() && dictionary.isFile() ? dictionary.fileName()
                                                                             : QString());
}

void TdlgOptions::selectSpellerLanguage() {
    const TLangTypeNo parsed = ParseSpellerLanguage(context_.options.ALanguage);
    // An entry matches only when both the speller letter and the language name agree.
    const auto find = [this](QChar letter, const QString& name) {
        for (int i = 0; i < spellerLanguages_.size(); ++i) {
            if (spellerLanguages_[i].letter == letter && spellerLanguages_[i].name == name)
                return i;
        }
        return -1;
    };
    int index = find(parsed.Letter, parsed.Name);
    // The fallback applies only when there is no match, nothing is selected yet and the list is
    // not empty; a later showing with no match keeps the earlier selection.
    if (index < 0 && cbLanguage_->currentIndex() < 0 && !spellerLanguages_.isEmpty()) {
        // Nothing chosen yet: rather than a blank list, the language the speller falls back on when the
        // option names none ("0"), else the last entry.
        if (parsed.Name.isEmpty()) {
            const std::optional<int> lcid = LocaleNameToLCID(kDefaultSpellerLanguage);
            index = lcid ? find(parsed.Letter, LCIDToLanguageName(*lcid)) : -1;
        }
        if (index < 0)
            index = int(spellerLanguages_.size()) - 1;
    }
    if (index >= 0) {
        // Blocked so this selection does not rewrite ALanguage through cbLanguageChange.
        const QSignalBlocker block(cbLanguage_);
        cbLanguage_->setCurrentIndex(index);
    }
    // Enabling follows the letter parsed from the option, even when the fallback picked an entry
    // with another letter.
    enableSpellerOptions(parsed.Letter);
}

void TdlgOptions::enableSpellerOptions(QChar letter) {
    // Any letter other than 'I' counts as the Office speller: 'I' disables the dictionary controls
    // and shows "ISpell".
    const bool office = letter != QLatin1Char('I');
    for (QWidget* w : {static_cast<QWidget*>(lbDictOrt_), static_cast<QWidget*>(editDictOrt_),
                       static_cast<QWidget*>(cmdDictOrt_), static_cast<QWidget*>(gbSpellOptions_)})
        w->setEnabled(office);
    label3_->setText(office ? QStringLiteral("MS Office") : QStringLiteral("ISpell"));
}

void TdlgOptions::cbLanguageChange(int index) {
    // Ignores the -1 from clearing the list and any index past the entries.
    if (index < 0 || index >= spellerLanguages_.size())
        return;
    const SpellerLanguage& entry = spellerLanguages_[index];
    int lcid = 0;
    if (!LanguageNameToLCID(entry.name, &lcid))
        lcid = 0;
    // Example: an LCID of 1045 with letter 'M' stores "1045#M"; a name with no LCID stores "0#M".
    context_.options.ALanguage = QString::number(lcid) + QLatin1Char('#') + entry.letter;
    context_.options.SpellerKind = entry.letter;
    enableSpellerOptions(entry.letter);
}

void TdlgOptions::cbLangChange(int index) {
    if (index < 0)
        return;
    // Written at once; ShowLanguageInfo reads it back to refresh the author, version and
    // description.
    context_.options.Lang = cbLang_->itemText(index);
    ShowLanguageInfo();
}

void TdlgOptions::cmdDictOrtClick() {
    QFileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("dlgDictOrt"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(
        {context_.LookupMessage(QStringLiteral("Słownik ortograficzny")) + QStringLiteral(" (*.dic)"),
         context_.LookupMessage(QStringLiteral("Wszystkie pliki")) + QStringLiteral(" (*)")});
    dialog.setDefaultSuffix(QStringLiteral("dic"));
    // Starts in the folder of the current dictionary when one is set.
    if (!context_.options.ADictOrt.isEmpty())
        dialog.setDirectory(QFileInfo(context_.options.ADictOrt).absolutePath());
    // Cancelling the file dialog leaves the option and the field unchanged.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QFileInfo chosen(dialog.selectedFiles().first());
    editDictOrt_->setText(chosen.fileName());
    // The full path goes to the options; the field shows only the name.
    context_.options.ADictOrt = chosen.absoluteFilePath();
}

void TdlgOptions::reject() {
    cmdOkClick(cmdCancel_);
}

void TdlgOptions::cmdOkClick(QPushButton* sender) {
    // Cancel restores both snapshots and then applies them, undoing whatever the live handlers
    // already changed.
    if (sender == cmdCancel_) {
        context_.layout = layoutCopy_;
        context_.options = optionsCopy_;
        // The apply step reads the language list and the suffix field: they show the restored values first,
        // or Cancel would apply what it is meant to undo.
        {
            const QSignalBlocker block(cbLang_);
            cbLang_->setCurrentIndex(
                cbLang_->findText(context_.options.Lang, Qt::MatchExactly | Qt::MatchCaseSensitive));
        }
        editADDName_->setText(context_.options.ADDName);
        ApplyOptions();
        done(mrCancel);
        return;
    }
    ApplyOptions();
    // Apply (cmdZastosuj_) applies and leaves the dialog open; only Ok closes it, with mrOk.
    if (sender == cmdOk_)
        done(mrOk);
}

void TdlgOptions::ApplyOptions() {
    context_.applyLayout();
    if (QWidget* main = context_.mainWindow())
        SetTextColor(main, context_.layout.FONT_COLOR);
    // With no entry selected (no file of the language) the language stays as it is.
    if (cbLang_->currentIndex() >= 0)
        context_.options.Lang = cbLang_->currentText();
    context_.setLanguage(context_.options.Lang);
    context_.translateWindows();
    // The suffix is taken from the field only here, not on each keystroke.
    context_.options.ADDName = editADDName_->text();
    // configureSpeller is optional and called only when set.
    if (context_.configureSpeller)
        context_.configureSpeller();
    // Stores the dictionary, passing CanWrite, and hands the resulting conflict lines to
    // ShowSharingConflicts.
    ShowSharingConflicts(
        context_, {},
        DictionaryConflictLines(context_, context_.dictionary().StoreDictionary(context_.CanWrite)));
}

} // namespace vantrel
