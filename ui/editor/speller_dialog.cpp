/*
 * Builds the modal spelling question dialog and the component that shows it. SpellerTexts maps
 * each dialog key to its translated text and falls back to the key. TSpellerDialog takes those
 * texts through setTexts and one question through setQuestion, and stores the pressed button and
 * the replacement in its answer before it closes. SpellerComponent holds the engine, texts,
 * caption and options handler, and its asker makes a fresh dialog for every question, restores the
 * last geometry and returns the answer once exec ends.
 */
#include "ui/editor/speller_dialog.h"

#include "ui/common/accessible_names.h"
#include "ui/common/window_flags.h"

#include "core/config/language.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace vantrel {

// The identity lookup makes every key its own text, so a dialog set up without a language file
// shows the keys.
SpellerTexts::SpellerTexts() : SpellerTexts([](const QString& key) { return key; }) {}

SpellerTexts::SpellerTexts(const std::function<QString(const QString&)>& lookup) {
    for (const char* key : kSpellerDialogKeys) {
        const QString name = QString::fromLatin1(key);
        texts_.insert(name, lookup(name));
    }
}

QString SpellerTexts::text(const QString& key) const {
    // A key that was never looked up also comes back as itself.
    return texts_.value(key, key);
}

namespace {

QFont textFont(bool questioned = false) {
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(13);
    font.setBold(questioned);
    return font;
}

QPushButton* makeButton(QWidget* parent, const char* name) {
    auto* button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    // Without autoDefault, a focused button does not take Enter; Enter goes to the dialog's
    // default button, Change or Delete as updateButtons sets it.
    button->setAutoDefault(false);
    return button;
}

} // namespace

TSpellerDialog::TSpellerDialog(QWidget* parent) : QDialog(parent, kDialogFlags) {
    setObjectName(QStringLiteral("dlgSpeller"));
    setModal(true);

    problem_ = new QLabel(this);
    problem_->setObjectName(QStringLiteral("lbProblem"));
    textView_ = new QTextBrowser(this);
    textView_->setObjectName(QStringLiteral("memoText"));
    textView_->setFont(textFont());
    textView_->setOpenLinks(false);
    // A fixed height means a long subtitle text scrolls inside the view instead of making the
    // dialog taller.
    textView_->setFixedHeight(72);
    replacement_ = new QLineEdit(this);
    replacement_->setObjectName(QStringLiteral("EditWord"));
    replacement_->setFont(textFont());
    variantsLabel_ = new QLabel(this);
    variantsLabel_->setObjectName(QStringLiteral("lbVariants"));
    suggestions_ = new QListWidget(this);
    suggestions_->setObjectName(QStringLiteral("lbSuggestions"));
    suggestions_->setFont(textFont());
    variantsLabel_->setBuddy(suggestions_);
    SetNamedBy(textView_, problem_);
    SetAccessibleTextKeys(replacement_, QStringLiteral("Zamień na"));
    SetAccessibleTextKeys(suggestions_, {}, QStringLiteral("Słowa proponowane w miejsce sprawdzanego"));
    languageLabel_ = new QLabel(this);
    languageLabel_->setObjectName(QStringLiteral("lbLanguageCaption"));
    language_ = new QLabel(this);
    language_->setObjectName(QStringLiteral("lbLanguage"));

    skip_ = makeButton(this, "cmdSkip");
    skipAll_ = makeButton(this, "cmdSkipAll");
    add_ = makeButton(this, "cmdAdd");
    change_ = makeButton(this, "cmdChange");
    changeAll_ = makeButton(this, "cmdChangeAll");
    delete_ = makeButton(this, "cmdDelete");
    cancelEdit_ = makeButton(this, "cmdCancelEdit");
    options_ = makeButton(this, "cmdOptions");
    // The caption's mnemonic leads to the options, where the language is chosen.
    languageLabel_->setBuddy(options_);
    cancel_ = makeButton(this, "cmdCancel");
    change_->setDefault(true);

    auto* grid = new QGridLayout(this);
    grid->addWidget(problem_, 0, 0);
    // The text view spans rows 1 to 3 beside Skip, Skip all and Add; the suggestions span rows 6
    // to 8 beside Change, Change all and Delete.
    grid->addWidget(textView_, 1, 0, 3, 1);
    grid->addWidget(skip_, 1, 1);
    grid->addWidget(skipAll_, 2, 1);
    grid->addWidget(add_, 3, 1);
    auto* wordRow = new QHBoxLayout;
    wordRow->addWidget(replacement_, 1);
    wordRow->addWidget(cancelEdit_);
    grid->addLayout(wordRow, 4, 0);
    grid->addWidget(variantsLabel_, 5, 0);
    grid->addWidget(suggestions_, 6, 0, 3, 1);
    grid->addWidget(change_, 6, 1);
    grid->addWidget(changeAll_, 7, 1);
    grid->addWidget(delete_, 8, 1);
    auto* languageRow = new QHBoxLayout;
    languageRow->addWidget(languageLabel_);
    languageRow->addWidget(language_, 1);
    grid->addLayout(languageRow, 9, 0);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(options_);
    bottom->addWidget(cancel_);
    grid->addLayout(bottom, 9, 1);
    grid->setColumnStretch(0, 1);
    // Row by row: each answer button comes right after the text it stands beside.
    ChainTabOrder({textView_, skip_, skipAll_, add_, replacement_, cancelEdit_, suggestions_, change_,
                   changeAll_, delete_, options_, cancel_});

    connect(skip_, &QPushButton::clicked, this, [this] { finish(SpellingAnswer::Skip); });
    connect(skipAll_, &QPushButton::clicked, this, [this] { finish(SpellingAnswer::SkipAll); });
    connect(add_, &QPushButton::clicked, this, [this] { finish(SpellingAnswer::Add); });
    connect(change_, &QPushButton::clicked, this, [this] { finish(SpellingAnswer::Change); });
    connect(changeAll_, &QPushButton::clicked, this, [this] { finish(SpellingAnswer::ChangeAll); });
    connect(delete_, &QPushButton::clicked, this, [this] { finish(SpellingAnswer::Delete); });
    connect(cancel_, &QPushButton::clicked, this, &TSpellerDialog::reject);
    // Cancel edit puts the questioned word back into the field, and through textChanged that also
    // updates the buttons.
    connect(cancelEdit_, &QPushButton::clicked, this, [this] { replacement_->setText(question_.word); });
    connect(options_, &QPushButton::clicked, this, [this] {
        if (optionsHandler_)
            optionsHandler_();
    });
    connect(replacement_, &QLineEdit::textChanged, this, &TSpellerDialog::updateButtons);
    // Clearing the list in setQuestion emits a null text, which is skipped so the field is not
    // emptied by it; picking a suggestion copies it into the field.
    connect(suggestions_, &QListWidget::currentTextChanged, this, [this](const QString& text) {
        if (!text.isNull())
            replacement_->setText(text);
    });
    // A double click answers Change with the clicked suggestion, which the click has already made
    // current and copied into the field.
    connect(suggestions_, &QListWidget::itemDoubleClicked, this, [this] { finish(SpellingAnswer::Change); });
    // Until the owner calls setTexts, the labels show their keys and the language name is empty.
    setTexts(SpellerTexts(), QStringLiteral("Słownik: %s"), QString());
    resize(520, 360);
    KeepControlsNamed(this);
}

void TSpellerDialog::setTexts(const SpellerTexts& texts, const QString& caption,
                              const QString& languageName) {
    texts_ = texts;
    setWindowTitle(caption);
    variantsLabel_->setText(texts.text(QStringLiteral("spOVariants")));
    languageLabel_->setText(texts.text(QStringLiteral("spOLanguage")));
    language_->setText(languageName);
    skip_->setText(texts.text(QStringLiteral("spOSkip")));
    skipAll_->setText(texts.text(QStringLiteral("spOSkipAll")));
    add_->setText(texts.text(QStringLiteral("spOAdd")));
    change_->setText(texts.text(QStringLiteral("spOChange")));
    changeAll_->setText(texts.text(QStringLiteral("spOChangeAll")));
    delete_->setText(texts.text(QStringLiteral("spODelete")));
    cancelEdit_->setText(texts.text(QStringLiteral("spOCancelEdit")));
    options_->setText(texts.text(QStringLiteral("spOOptions")));
    cancel_->setText(texts.text(QStringLiteral("spOCancel")));
    // The problem label follows the current question, so texts set after a question still relabel
    // it.
    problem_->setText(texts.text(QString::fromLatin1(SpellingProblemKey(question_.problem))));
}

QString TSpellerDialog::questionHtml(const SpellingQuestion& question) {
    auto escaped = [](const QString& text) {
        QString html = text.toHtmlEscaped();
        // HTML collapses runs of spaces. Turning each pair into a non-breaking space and a space
        // keeps "a  b" two spaces wide.
        html.replace(QStringLiteral("  "), QStringLiteral("&nbsp; "));
        return html;
    };
    const QString before = question.text.left(question.start);
    const QString part = question.text.mid(question.start, question.length);
    const QString after = question.text.mid(question.start + question.length);
    // A questioned run of spaces is shown as dots so that the user sees what is meant.
    const QString shown = part.trimmed().isEmpty() ? QString(part.size(), QChar(0x00B7)) : part;
    return QStringLiteral("<span style=\"font-family: Arial; font-size: 13px\">%1<span style=\"color: red; "
                          "font-weight: bold; font-family: Arial\">%2</span>%3</span>")
        .arg(escaped(before), escaped(shown), escaped(after));
}

void TSpellerDialog::setQuestion(const SpellingQuestion& question) {
    question_ = question;
    // The previous answer goes back to its default, so nothing from the last question carries
    // over.
    answer_ = {};
    problem_->setText(texts_.text(QString::fromLatin1(SpellingProblemKey(question.problem))));
    textView_->setHtml(questionHtml(question));
    suggestions_->clear();
    suggestions_->addItems(question.suggestions);
    const QString preset = question.suggestions.isEmpty() ? question.word : question.suggestions.first();
    // For a repeated word the field starts empty, so updateButtons disables Change until something
    // is typed and Delete stays the default.
    replacement_->setText(question.problem == SpellingProblem::RepeatedWord ? QString() : preset);
    if (!question.suggestions.isEmpty())
        suggestions_->setCurrentRow(0);
    replacement_->setFocus();
    // Focus plus a full selection let the first keystroke replace the preset.
    replacement_->selectAll();
    updateButtons();
}

// Runs on every edit of the field. For a repeated word, Delete becomes the default, Change is
// enabled only with a non-empty replacement, and Change all and Cancel edit are disabled. For
// other problems, Cancel edit is enabled only once the field differs from the word.
void TSpellerDialog::updateButtons() {
    add_->setEnabled(question_.canAdd);
    const bool repeated = question_.problem == SpellingProblem::RepeatedWord;
    change_->setDefault(!repeated);
    delete_->setDefault(repeated);
    change_->setEnabled(!repeated || !replacement_->text().isEmpty());
    changeAll_->setEnabled(!repeated);
    cancelEdit_->setEnabled(replacement_->text() != question_.word && !repeated);
}

void TSpellerDialog::finish(SpellingAnswer::Action action) {
    // Stores the button and the field's text, then accept() ends exec so the asker can read
    // answer().
    answer_.action = action;
    answer_.replacement = replacement_->text();
    accept();
}

void TSpellerDialog::reject() {
    // Escape, the close box and Cancel all give Cancel with an empty replacement, whatever the
    // field holds.
    answer_ = {SpellingAnswer::Cancel, {}};
    QDialog::reject();
}

SpellerComponent::SpellerComponent(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("Dict"));
}

QString SpellerComponent::languageName() const {
    const QLocale locale(speller_.language());
    // A code QLocale cannot place gives the C locale, and the raw code is shown instead; a known
    // code gives the language's own name, such as "Deutsch" for "de".
    if (locale.language() == QLocale::C)
        return speller_.language();
    return locale.nativeLanguageName();
}

QString SpellerComponent::dialogCaption() const {
    QString caption = caption_;
    // Every %s is replaced; a caption without %s is used as it stands.
    caption.replace(QStringLiteral("%s"), languageName());
    return caption;
}

SpellingAsker SpellerComponent::asker(QWidget* parent) {
    // The returned function captures this, so it must not be called after the component is
    // destroyed.
    return [this, parent](const SpellingQuestion& question) {
        // A dialog per question: a long operation that started before it does not disable its buttons.
        TSpellerDialog dialog(parent);
        // dialog_ points at the stack dialog only while it asks, and it is reset before the dialog
        // goes out of scope.
        dialog_ = &dialog;
        // The first question has no saved geometry, so its dialog keeps its default size.
        if (!geometry_.isEmpty())
            dialog.restoreGeometry(geometry_);
        dialog.setTexts(texts_, dialogCaption(), languageName());
        dialog.setOptionsHandler(optionsHandler_);
        dialog.setQuestion(question);
        dialog.exec();
        // The geometry is saved after every question, so the next dialog opens where this one was
        // left.
        geometry_ = dialog.saveGeometry();
        dialog_ = nullptr;
        return dialog.answer();
    };
}

} // namespace vantrel
