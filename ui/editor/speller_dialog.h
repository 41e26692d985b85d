#pragma once

#include "core/spelling/speller.h"

#include <QDialog>
#include <QHash>
#include <QObject>
#include <QPointer>

#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTextBrowser;

// The speller as the editor window holds it (component "Dict"): the engine, the 28 texts of its dialog
// from the language file, and the modal dialog that puts each questioned word to the user.
namespace vantrel {

// The dialog texts by their language keys (kSpellerDialogKeys); a key without a text shows itself.
class SpellerTexts {
public:
    SpellerTexts();
    // Each text is lookup(key).
    explicit SpellerTexts(const std::function<QString(const QString&)>& lookup);
    QString text(const QString& key) const;
    int size() const { return int(texts_.size()); }

private:
    QHash<QString, QString> texts_;
};

// One question at a time: the text with the questioned part in bold red, the replacement field,
// the suggestions and the answer buttons.
class TSpellerDialog : public QDialog {
    Q_OBJECT

public:
    explicit TSpellerDialog(QWidget* parent = nullptr);

    void setTexts(const SpellerTexts& texts, const QString& caption, const QString& languageName);
    void setQuestion(const SpellingQuestion& question);
    SpellingAnswer answer() const { return answer_; }
    // Called by the options button; the dialog stays open.
    void setOptionsHandler(std::function<void()> handler) { optionsHandler_ = std::move(handler); }

    // The text view's HTML for a question (the questioned part in bold red).
    static QString questionHtml(const SpellingQuestion& question);

    QTextBrowser* textView() const { return textView_; }
    QLineEdit* replacementField() const { return replacement_; }
    QListWidget* suggestionList() const { return suggestions_; }

public Q_SLOTS:
    void reject() override; // Escape and the close box: Cancel

private:
    void finish(SpellingAnswer::Action action);
    void updateButtons();

    SpellerTexts texts_;
    SpellingQuestion question_;
    SpellingAnswer answer_;
    std::function<void()> optionsHandler_;

    QLabel* problem_;
    QTextBrowser* textView_;
    QLineEdit* replacement_;
    QLabel* variantsLabel_;
    QListWidget* suggestions_;
    QLabel* languageLabel_;
    QLabel* language_;
    QPushButton* skip_;
    QPushButton* skipAll_;
    QPushButton* add_;
    QPushButton* change_;
    QPushButton* changeAll_;
    QPushButton* delete_;
    QPushButton* cancelEdit_;
    QPushButton* options_;
    QPushButton* cancel_;
};

// The component "Dict": the speller of the editor window. Its Caption ("Słownik: %s", the language's
// name in place of %s) is the dialog's caption and is translated through "fmAnaliza.Dict.Caption".
class SpellerComponent : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ caption WRITE setCaption)

public:
    explicit SpellerComponent(QObject* parent = nullptr);

    Speller& speller() { return speller_; }
    QString caption() const { return caption_; }
    void setCaption(const QString& caption) { caption_ = caption; }
    void setTexts(const SpellerTexts& texts) { texts_ = texts; }
    const SpellerTexts& texts() const { return texts_; }
    // The options button of the dialog.
    void setOptionsHandler(std::function<void()> handler) { optionsHandler_ = std::move(handler); }

    // The language's own name for the dialog caption ("polski").
    QString languageName() const;
    // The caption with the language's name in place of %s.
    QString dialogCaption() const;

    // Asks with the modal dialog over parent (one per question, where the last one was).
    SpellingAsker asker(QWidget* parent);
    // The dialog while it asks; null otherwise.
    TSpellerDialog* dialog() const { return dialog_; }

private:
    Speller speller_;
    QString caption_ = QStringLiteral("Słownik: %s");
    SpellerTexts texts_;
    std::function<void()> optionsHandler_;
    QPointer<TSpellerDialog> dialog_;
    QByteArray geometry_;
};

} // namespace vantrel
