#pragma once

#include <QChar>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class Hunspell;

// The spelling engine: Hunspell over a dictionary installed on the system, with our own layer for what
// the engine does not do itself (the user dictionary file, "ignore all", "change all" and the twelve
// option flags). Kind 'I' is plain Hunspell; kind 'O' adds the user dictionary and the option flags.
namespace vantrel {

struct TOptions;

// The option flags, bit 0 to 11 in the order of the options record (SpellerOptionBits).
enum SpellerOption : quint16 {
    SuggestFromUserDict = 1u << 0,
    IgnoreAllCaps = 1u << 1,
    IgnoreMixedDigits = 1u << 2,
    IgnoreRomanNumerals = 1u << 3,
    FindUncappedSentences = 1u << 4,
    FindMissingSpaces = 1u << 5,
    FindRepeatWord = 1u << 6,
    FindExtraSpaces = 1u << 7,
    FindSpacesBeforePunc = 1u << 8,
    FindSpacesAfterPunc = 1u << 9,
    RateSuggestions = 1u << 10,
    FindInitialNumerals = 1u << 11,
};

// Result states of a check, as the editor reads them.
constexpr int kSpellStateNone = 0;
constexpr int kSpellStateCancelled = 2;
constexpr int kSpellStateLoadFailed = 3;

// The designed language of the speller (locale identifier 1045).
inline const QString kDefaultSpellerLanguage = QStringLiteral("pl_PL");

// Folders searched for <language>.aff and <language>.dic, in order: $DICPATH, then the system's.
QStringList DefaultDictionaryFolders();

// What a questioned place is. Each kind has its dialog text (language key in SpellingProblemKey).
enum class SpellingProblem {
    NotFound,       // the word is not in the dictionary
    Caps,           // the word is known, but not with these capitals
    Abbrev,         // a known abbreviation without its full stop
    NoSentenceCap,  // a sentence starts with a small letter
    ExtraSpaces,    // more than one space, or a space before a punctuation mark or after an opening one
    MissingSpace,   // no space after a punctuation mark
    InitialNumeral, // a word that starts with a digit
    RepeatedWord,   // the same word twice in a row
};
const char* SpellingProblemKey(SpellingProblem problem);

struct SpellingQuestion {
    SpellingProblem problem = SpellingProblem::NotFound;
    QString text;   // the whole text being checked, with the changes made so far
    int start = 0;  // 0-based position of the questioned part in text
    int length = 0; // its length
    QString word;   // the questioned part itself
    QStringList suggestions;
    bool canAdd = false; // a word that may go into the dictionary
};

struct SpellingAnswer {
    enum Action { Change, ChangeAll, Skip, SkipAll, Add, Delete, Cancel };
    Action action = Skip;
    QString replacement; // Change and ChangeAll
};

using SpellingAsker = std::function<SpellingAnswer(const SpellingQuestion&)>;

struct CheckTextResult {
    QString text;                // the text with the user's changes
    int state = kSpellStateNone; // kSpellStateCancelled or kSpellStateLoadFailed end a run
    QString error;               // why loading failed, or why a word could not be stored
};

class Speller {
public:
    explicit Speller(QStringList dictionaryFolders = DefaultDictionaryFolders());
    ~Speller();
    Speller(const Speller&) = delete;
    Speller& operator=(const Speller&) = delete;

    // 'I' or 'O'; any other letter counts as 'O' (the Office engine), as the options read it.
    QChar kind() const { return kind_; }
    void setKind(QChar kind);
    // A dictionary name such as "pl_PL" (or "pl"); the dictionary is loaded at the next check.
    QString language() const { return language_; }
    void setLanguage(const QString& language);
    // Kind 'O' only: a word list, one word a line (UTF-8, UTF-16 with BOM, or Windows-1250); words added
    // by the user are appended to it. Empty: none.
    QString userDictionary() const { return userDictionary_; }
    void setUserDictionary(const QString& path);
    // Kind 'O' only: SpellerOption bits.
    quint16 options() const { return options_; }
    void setOptions(quint16 bits);
    // The flags that take effect: none for kind 'I'.
    quint16 effectiveOptions() const;

    // Loads the dictionary (and the user dictionary) when not loaded yet. False with *error on failure.
    bool ensureLoaded(QString* error = nullptr);
    bool isLoaded() const { return hunspell_ != nullptr; }
    // The dictionary files in use (or that would be used); empty when none is installed.
    QString affixFile() const;

    bool isCorrect(const QString& word);
    QStringList suggest(const QString& word);

    // The user's answers that outlive one question.
    void ignoreAll(const QString& word) { ignored_.insert(word); }
    void changeAll(const QString& word, const QString& replacement) { changeAll_.insert(word, replacement); }
    // Forgets the answers that outlive one question ("ignore all", "change all") and the words added
    // without a user dictionary; the loaded dictionary stays.
    void forgetAnswers();
    // Adds a word for this run and, with kind 'O' and a user dictionary, to that file. False with
    // *error when the file could not be written (the word is still known for this run).
    bool addWord(const QString& word, QString* error = nullptr);

    // The first questioned place at or after position from (0-based); nullopt when there is none.
    // Words under "change all" are not questioned: see checkText.
    std::optional<SpellingQuestion> findProblem(const QString& text, int from);

    // The interactive check of one text: asks about each questioned place and applies the answers.
    CheckTextResult checkText(const QString& text, const SpellingAsker& ask);

private:
    struct Word {
        int start = 0;
        int end = 0; // one past the last character
    };
    struct Codec;

    static QList<Word> words(const QString& text);
    // *automatic (when given) turns true for a word under "change all"; suggestions[0] is its replacement.
    std::optional<SpellingQuestion> nextProblem(const QString& text, int from, bool* automatic);
    std::optional<SpellingQuestion> wordProblem(const QString& text, const QList<Word>& words, int index,
                                                int from, quint16 flags, bool* automatic);
    std::optional<SpellingQuestion> gapProblem(const QString& text, int gapStart, int gapEnd, int from,
                                               quint16 flags) const;
    bool isIgnored(SpellingProblem problem, const QString& part) const;
    bool isUserWord(const QString& word) const;
    bool spellRaw(const QString& word);
    void addToEngine(const QString& word);
    void dropUserDictionaryWords();
    // Takes words out of the engine, except those also in kept.
    void removeFromEngine(const QSet<QString>& words, const QSet<QString>& kept);

    QStringList folders_;
    QChar kind_ = QLatin1Char('I');
    QString language_ = kDefaultSpellerLanguage;
    QString userDictionary_;
    quint16 options_ = 0;

    std::unique_ptr<Hunspell> hunspell_;
    std::unique_ptr<Codec> codec_; // the dictionary's own encoding, both ways
    QByteArray encoding_;
    bool userLoaded_ = false;
    QSet<QString> fileWords_;    // from the user dictionary file
    QSet<QString> sessionWords_; // added while the user dictionary was not in use
    QSet<QString> ignored_;
    QSet<QString> ignoredOther_; // "problem:part" of questions other than unknown words
    QHash<QString, QString> changeAll_;
};

// Sets the speller up from the options: kind from SpellerKind; for kind 'O' also the user dictionary
// (ADictOrt) and the twelve flags; the language from the locale identifier in ALanguage when it names
// a known one (otherwise the speller keeps its language).
void ConfigureSpeller(Speller& speller, const TOptions& options);

} // namespace vantrel
