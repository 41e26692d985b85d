/*
 * Checks text against a Hunspell dictionary and reports spelling and typing problems one at a time
 * as SpellingQuestions. Speller loads the dictionary lazily in ensureLoaded, with a Codec that
 * turns QStrings into the bytes of the dictionary's declared encoding (UTF-8 or a single-byte
 * table), then adds the session's words and the user dictionary file's words to the engine.
 * nextProblem splits the text with words() and, for each word in turn, checks the gap before it
 * (spaces, punctuation) and then the word itself, reporting only problems at or after a given
 * position. checkText loops over nextProblem, asks a callback what to do, edits its own copy of
 * the text and moves the position past each change. Changing the language discards the engine;
 * changing the kind or the user dictionary removes the file's words so that the next ensureLoaded
 * reads them again.
 */
#include "core/spelling/speller.h"

#include "core/config/options.h"
#include "core/config/speller_language.h"
#include "core/spelling/user_dictionary.h"
#include "core/util/encodings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

#include <hunspell.hxx>

#include <algorithm>
#include <array>
#include <vector>

namespace vantrel {
namespace {

// Combining marks count as word characters, so a letter written as a base plus an accent mark
// stays inside one word.
bool isWordChar(QChar c) {
    return c.isLetterOrNumber() || c.isMark();
}

// Both the typewriter apostrophe and the typographic right single quote can join word parts in
// words().
bool isApostrophe(QChar c) {
    return c == u'\'' || c == u'\u2019';
}

bool hasLetter(const QString& word) {
    return std::any_of(word.begin(), word.end(), [](QChar c) { return c.isLetter(); });
}

bool hasDigit(const QString& word) {
    return std::any_of(word.begin(), word.end(), [](QChar c) { return c.isDigit(); });
}

// False for an empty string; a word made only of digits, such as "123", is never sent to the
// dictionary.
bool isAllDigits(const QString& word) {
    return !word.isEmpty() && std::all_of(word.begin(), word.end(), [](QChar c) { return c.isDigit(); });
}

// Needs at least one letter and no lower-case letter, so "ABC1" counts as all caps but "123" does
// not.
bool isAllCaps(const QString& word) {
    return hasLetter(word) && std::none_of(word.begin(), word.end(), [](QChar c) { return c.isLower(); });
}

// Every group of the pattern can match nothing, so the pattern alone would accept an empty word;
// the emptiness test prevents that. Only upper-case numerals match: "XIV" does, "xiv" and "IIII"
// do not.
bool isRomanNumeral(const QString& word) {
    static const QRegularExpression roman(
        QStringLiteral("^M{0,4}(CM|CD|D?C{0,3})(XC|XL|L?X{0,3})(IX|IV|V?I{0,3})$"));
    return !word.isEmpty() && roman.match(word).hasMatch();
}

// Punctuation that a space should not stand before, that needs a space after it, and that opens.
constexpr QStringView kClosingMarks = u",.!?:;)]}\u201D\u00BB";
// Only these marks are checked for a missing space after them in gapProblem; closing brackets and
// quotes are not.
constexpr QStringView kSentenceMarks = u",.!?:;";
constexpr QStringView kOpeningMarks = u"([{\u201E\u00AB";

// Levenshtein distance kept in a single row, comparing characters without regard to case: "Kot"
// and "kat" give 1, because K and k match and o becomes a. Time grows with a.size() times
// b.size(); memory with b.size() only.
int editDistance(const QString& a, const QString& b) {
    std::vector<int> row(static_cast<size_t>(b.size()) + 1);
    for (size_t j = 0; j < row.size(); ++j)
        row[j] = static_cast<int>(j);
    for (qsizetype i = 1; i <= a.size(); ++i) {
        // diagonal keeps the previous row's value at column j-1, which the inner loop has already
        // overwritten in row.
        int diagonal = row[0];
        row[0] = static_cast<int>(i);
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const int above = row[static_cast<size_t>(j)];
            const int cost = a[i - 1].toLower() == b[j - 1].toLower() ? 0 : 1;
            row[static_cast<size_t>(j)] =
                std::min({above + 1, row[static_cast<size_t>(j - 1)] + 1, diagonal + cost});
            diagonal = above;
        }
    }
    return row.back();
}

// Only the first UTF-16 unit is upper-cased and the rest is left as is: "ala" becomes "Ala", and
// "aLA" becomes "ALA".
QString capitalised(const QString& word) {
    if (word.isEmpty())
        return word;
    return word.left(1).toUpper() + word.mid(1);
}

// Qt's name for the encodings Hunspell dictionaries declare.
QByteArray qtEncodingName(const QByteArray& hunspellName) {
    // "MICROSOFT-CP" is 12 characters long, so "microsoft-cp1250" becomes "windows-1250"; names
    // starting with TIS620 become "TIS-620"; any other name is returned trimmed, with its case
    // kept.
    const QByteArray upper = hunspellName.trimmed().toUpper();
    if (upper.startsWith("MICROSOFT-CP"))
        return "windows-" + upper.mid(12);
    if (upper.startsWith("TIS620"))
        return "TIS-620";
    return hunspellName.trimmed();
}

// A single-byte code page as a table both ways, built from Qt's own decoder.
struct ByteTable {
    // toUnicode is indexed by byte. fromUnicode maps back, and when two bytes decode to the same
    // character the later byte replaces the earlier one, so encode yields the higher byte.
    std::array<char16_t, 256> toUnicode{};
    QHash<char16_t, uchar> fromUnicode;
};

// A new decoder is made for each byte so that no state or error from one byte carries over to the
// next. When the name is unknown, or a byte does not decode cleanly to exactly one character, byte
// b stands for code point b. Every one of the 256 bytes therefore gets an entry, and decode never
// fails.
ByteTable makeByteTable(const QByteArray& qtName) {
    ByteTable table;
    for (int b = 0; b < 256; ++b) {
        QStringDecoder decoder(qtName.constData());
        const char byte = static_cast<char>(b);
        QString decoded = decoder.isValid() ? decoder.decode(QByteArrayView(&byte, 1)) : QString();
        if (decoded.size() != 1 || (decoder.isValid() && decoder.hasError()))
            decoded = QString(QChar(static_cast<char16_t>(b))); // Latin-1 where the name is unknown
        table.toUnicode[static_cast<size_t>(b)] = decoded[0].unicode();
        table.fromUnicode.insert(decoded[0].unicode(), static_cast<uchar>(b));
    }
    return table;
}

} // namespace

struct Speller::Codec {
    bool utf8 = true;
    ByteTable table;

    // UTF-8 always succeeds. In table mode, a single character missing from fromUnicode makes the
    // whole word nullopt; callers then treat the word as unknown (spellRaw), return no
    // suggestions, or skip adding or removing it.
    std::optional<std::string> encode(const QString& text) const {
        if (utf8)
            return text.toStdString();
        std::string bytes;
        bytes.reserve(static_cast<size_t>(text.size()));
        for (QChar c : text) {
            const auto it = table.fromUnicode.constFind(c.unicode());
            if (it == table.fromUnicode.constEnd())
                return std::nullopt;
            bytes.push_back(static_cast<char>(*it));
        }
        return bytes;
    }
    // In table mode each byte maps through toUnicode, which has all 256 entries, so every byte
    // yields exactly one character.
    QString decode(const std::string& bytes) const {
        if (utf8)
            return QString::fromStdString(bytes);
        QString text;
        text.reserve(static_cast<qsizetype>(bytes.size()));
        for (char b : bytes)
            text.append(QChar(table.toUnicode[static_cast<uchar>(b)]));
        return text;
    }
};

// DICPATH entries come first, split at colons with empty entries dropped, followed by the fixed
// system folders; affixFile searches in this order, so a dictionary in a DICPATH folder wins.
QStringList DefaultDictionaryFolders() {
    QStringList folders = qEnvironmentVariable("DICPATH").split(u':', Qt::SkipEmptyParts);
    folders << QStringLiteral("/usr/local/share/hunspell") << QStringLiteral("/usr/share/hunspell")
            << QStringLiteral("/usr/share/myspell/dicts") << QStringLiteral("/usr/share/myspell");
    return folders;
}

// Maps each problem to its message key; a value outside the enum gets the NotFound key.
const char* SpellingProblemKey(SpellingProblem problem) {
    switch (problem) {
    case SpellingProblem::NotFound:
        return "spONotFound";
    case SpellingProblem::Caps:
        return "spOCaps";
    case SpellingProblem::Abbrev:
        return "spOAbbrev";
    case SpellingProblem::NoSentenceCap:
        return "spONoSentenceCap";
    case SpellingProblem::ExtraSpaces:
        return "spOExtraSpaces";
    case SpellingProblem::MissingSpace:
        return "spOMissingSpace";
    case SpellingProblem::InitialNumeral:
        return "spOInitialNumeral";
    case SpellingProblem::RepeatedWord:
        return "spORepeatedWord";
    }
    return "spONotFound";
}

Speller::Speller(QStringList dictionaryFolders) : folders_(std::move(dictionaryFolders)) {}

Speller::~Speller() = default;

// Any kind other than 'I' is stored as 'O'. A real change drops the file words, since only kind
// 'O' reads the user dictionary (ensureLoaded).
void Speller::setKind(QChar kind) {
    const QChar normal = kind == u'I' ? QChar(u'I') : QChar(u'O');
    if (normal == kind_)
        return;
    kind_ = normal;
    dropUserDictionaryWords();
}

// Discarding the engine and codec makes the next ensureLoaded load the new language. File words
// are cleared without removal because their engine is gone, while session words stay and are added
// back on load.
void Speller::setLanguage(const QString& language) {
    if (language == language_)
        return;
    language_ = language;
    hunspell_.reset();
    codec_.reset();
    userLoaded_ = false;
    fileWords_.clear();
}

// The old file's words leave the engine before the path changes; the new file is read on the next
// ensureLoaded.
void Speller::setUserDictionary(const QString& path) {
    if (path == userDictionary_)
        return;
    dropUserDictionaryWords();
    userDictionary_ = path;
}

// Only the low 12 option bits are kept.
void Speller::setOptions(quint16 bits) {
    options_ = bits & 0x0FFF;
}

// For kind 'I' every option reads as off, so only the dictionary check runs: no gap, repeat,
// numeral or sentence checks, and suggestions are not reordered.
quint16 Speller::effectiveOptions() const {
    return kind_ == u'I' ? 0 : options_;
}

// Names that are empty, contain '/' or start with '.' are refused, so the language cannot form a
// path. An exact name.aff with a matching .dic in the earliest folder wins; otherwise a name
// without '_' is tried as a prefix, in folder order and then in name order within each folder.
QString Speller::affixFile() const {
    const QString name = language_.trimmed();
    if (name.isEmpty() || name.contains(u'/') || name.startsWith(u'.'))
        return {};
    for (const QString& folder : folders_) {
        const QString aff = folder + u'/' + name + QStringLiteral(".aff");
        if (QFileInfo(aff).isFile() && QFileInfo(folder + u'/' + name + QStringLiteral(".dic")).isFile())
            return aff;
    }
    // "pl" finds "pl_PL"; the first such dictionary in folder order wins.
    if (!name.contains(u'_')) {
        for (const QString& folder : folders_) {
            const QStringList found =
                QDir(folder).entryList({name + QStringLiteral("_*.aff")}, QDir::Files, QDir::Name);
            for (const QString& aff : found) {
                // chopped(4) removes ".aff", giving the shared base of the .aff and .dic pair.
                const QString base = folder + u'/' + aff.chopped(4);
                if (QFileInfo(base + QStringLiteral(".dic")).isFile())
                    return base + QStringLiteral(".aff");
            }
        }
    }
    return {};
}

// Runs in two stages. First, when there is no engine, it builds one and stores it only after its
// codec is ready, then adds the session words back. Second, the user file is read once per load,
// and userLoaded_ is set before reading, so an empty file is not read again until
// dropUserDictionaryWords or a reload. Returns false, and fills error, only when no .aff/.dic pair
// is found.
bool Speller::ensureLoaded(QString* error) {
    if (!hunspell_) {
        const QString aff = affixFile();
        if (aff.isEmpty()) {
            if (error)
                *error = QStringLiteral("No Hunspell dictionary \"%1\" in %2")
                             .arg(language_, folders_.join(QStringLiteral(", ")));
            return false;
        }
        const QString dic = aff.chopped(4) + QStringLiteral(".dic");
        auto hunspell = std::make_unique<Hunspell>(QFile::encodeName(aff).constData(),
                                                   QFile::encodeName(dic).constData());
        const QByteArray encoding = QByteArray::fromStdString(hunspell->get_dict_encoding());
        auto codec = std::make_unique<Codec>();
        // Case and hyphens are ignored, so "utf-8" and "UTF8" both select UTF-8; any other name
        // goes through the byte table.
        codec->utf8 = encoding.trimmed().toUpper().replace('-', "") == "UTF8";
        if (!codec->utf8)
            codec->table = makeByteTable(qtEncodingName(encoding));
        hunspell_ = std::move(hunspell);
        codec_ = std::move(codec);
        encoding_ = encoding;
        for (const QString& word : std::as_const(sessionWords_))
            addToEngine(word);
        // A new engine has none of the file's words yet, so the user file must be read again
        // below.
        userLoaded_ = false;
        fileWords_.clear();
    }
    if (!userLoaded_) {
        userLoaded_ = true;
        // Only kind 'O' with a configured path reads the user dictionary file.
        if (kind_ == u'O' && !userDictionary_.isEmpty()) {
            fileWords_ = ReadUserDictionary(userDictionary_);
            for (const QString& word : std::as_const(fileWords_))
                addToEngine(word);
        }
    }
    return true;
}

// A word that is also a session word stays in the engine, because removeFromEngine keeps the words
// in sessionWords_.
void Speller::dropUserDictionaryWords() {
    removeFromEngine(fileWords_, sessionWords_);
    fileWords_.clear();
    userLoaded_ = false;
}

// Does nothing before an engine exists. A word the codec cannot encode is skipped, just as
// addToEngine skipped it.
void Speller::removeFromEngine(const QSet<QString>& words, const QSet<QString>& kept) {
    if (!hunspell_)
        return;
    for (const QString& word : words) {
        if (!kept.contains(word)) {
            if (const auto bytes = codec_->encode(word))
                hunspell_->remove(*bytes);
        }
    }
}

// Forgets every answer of the session: added words (except those also in the file), skip-all
// words, skipped other problems and change-all pairs.
void Speller::forgetAnswers() {
    removeFromEngine(sessionWords_, fileWords_);
    sessionWords_.clear();
    ignored_.clear();
    ignoredOther_.clear();
    changeAll_.clear();
}

void Speller::addToEngine(const QString& word) {
    if (const auto bytes = codec_->encode(word))
        hunspell_->add(*bytes);
}

// User words are accepted before the engine is asked, so a word the codec cannot encode still
// passes once it has been added.
bool Speller::isUserWord(const QString& word) const {
    return sessionWords_.contains(word) || fileWords_.contains(word);
}

// Asks the engine alone, without the user sets and without loading; false when nothing is loaded
// or the word cannot be encoded.
bool Speller::spellRaw(const QString& word) {
    if (!hunspell_)
        return false;
    const auto bytes = codec_->encode(word);
    return bytes && hunspell_->spell(*bytes);
}

bool Speller::isCorrect(const QString& word) {
    if (!ensureLoaded())
        return false;
    return isUserWord(word) || spellRaw(word);
}

// Hunspell's suggestions are decoded first. For kind 'O` without SuggestFromUserDict, user words
// are then removed. RateSuggestions sorts by edit distance, and ties keep Hunspell's order: for
// "teh", "tech" (1) comes before "the" (2). Removing duplicates last keeps the first, best-ranked
// copy.
QStringList Speller::suggest(const QString& word) {
    if (!ensureLoaded())
        return {};
    const auto bytes = codec_->encode(word);
    if (!bytes)
        return {};
    QStringList list;
    for (const std::string& s : hunspell_->suggest(*bytes))
        list.append(codec_->decode(s));
    const quint16 flags = effectiveOptions();
    if (kind_ == u'O' && !(flags & SuggestFromUserDict))
        list.erase(
            std::remove_if(list.begin(), list.end(), [this](const QString& s) { return isUserWord(s); }),
            list.end());
    if (flags & RateSuggestions) {
        std::stable_sort(list.begin(), list.end(), [&word](const QString& a, const QString& b) {
            return editDistance(word, a) < editDistance(word, b);
        });
    }
    list.removeDuplicates();
    return list;
}

// An empty word counts as success. For kind 'O' with a path, the word is appended to the file and
// becomes a file word; otherwise it is a session word. If appending fails, the word is still
// accepted for this session and the error comes back with false. When nothing is loaded yet,
// ensureLoaded adds the word later.
bool Speller::addWord(const QString& word, QString* error) {
    if (word.isEmpty())
        return true;
    const bool written = kind_ == u'O' && !userDictionary_.isEmpty();
    QString failure;
    if (written && !AppendToUserDictionary(userDictionary_, word, &failure)) {
        sessionWords_.insert(word);
        if (hunspell_)
            addToEngine(word);
        if (error)
            *error = failure;
        return false;
    }
    if (written)
        fileWords_.insert(word);
    else
        sessionWords_.insert(word);
    if (hunspell_)
        addToEngine(word);
    return true;
}

// Splits the text into [start, end) spans. A hyphen or apostrophe joins parts only when a word
// character follows it at once: "a-b c" gives [0,3) and [4,5), while a trailing hyphen in "word-
// x" ends the first word before the hyphen.
QList<Speller::Word> Speller::words(const QString& text) {
    QList<Word> list;
    const int n = static_cast<int>(text.size());
    int i = 0;
    while (i < n) {
        if (!isWordChar(text[i])) {
            ++i;
            continue;
        }
        Word w;
        w.start = i;
        while (i < n) {
            if (isWordChar(text[i])) {
                ++i;
            } else if ((text[i] == u'-' || isApostrophe(text[i])) && i + 1 < n && isWordChar(text[i + 1])) {
                i += 2;
            } else {
                break;
            }
        }
        w.end = i;
        list.append(w);
    }
    return list;
}

// Passes no automatic flag, so a word with a change-all entry is not reported here; only checkText
// applies such changes.
std::optional<SpellingQuestion> Speller::findProblem(const QString& text, int from) {
    if (!ensureLoaded())
        return std::nullopt;
    return nextProblem(text, from, nullptr);
}

// The whole text is split every time, so context before from (the previous word, the start of a
// sentence) is still seen; problems that start before from are not reported. The checks run as:
// the gap before word i, then word i, and finally the gap after the last word.
std::optional<SpellingQuestion> Speller::nextProblem(const QString& text, int from, bool* automatic) {
    const quint16 flags = effectiveOptions();
    const QList<Word> list = words(text);
    int gapStart = 0;
    for (int i = 0; i < list.size(); ++i) {
        if (auto q = gapProblem(text, gapStart, list[i].start, from, flags))
            return q;
        if (auto q = wordProblem(text, list, i, from, flags, automatic))
            return q;
        gapStart = list[i].end;
    }
    return gapProblem(text, gapStart, static_cast<int>(text.size()), from, flags);
}

// The key is the problem's number, a colon and the text in question, as stored by checkText for
// Skip all.
bool Speller::isIgnored(SpellingProblem problem, const QString& part) const {
    return ignoredOther_.contains(QString::number(static_cast<int>(problem)) + u':' + part);
}

std::optional<SpellingQuestion> Speller::gapProblem(const QString& text, int gapStart, int gapEnd, int from,
                                                    quint16 flags) const {
    constexpr quint16 gapFlags =
        FindMissingSpaces | FindExtraSpaces | FindSpacesBeforePunc | FindSpacesAfterPunc;
    if (!(flags & gapFlags))
        return std::nullopt;
    const int n = static_cast<int>(text.size());
    auto question = [&](SpellingProblem problem, int start, int end,
                        QStringList suggestions) -> std::optional<SpellingQuestion> {
        SpellingQuestion q;
        q.problem = problem;
        q.text = text;
        q.start = start;
        q.length = end - start;
        q.word = text.mid(start, end - start);
        q.suggestions = std::move(suggestions);
        if (isIgnored(problem, q.word))
            return std::nullopt;
        return q;
    };
    // Walks the characters between two words; each run of spaces is handled as a whole.
    for (int j = gapStart; j < gapEnd;) {
        const QChar c = text[j];
        if (c == u' ') {
            int k = j;
            while (k < gapEnd && text[k] == u' ')
                ++k;
            // The space the editor puts after a screen-row break is not the user's.
            const int start = (j > 0 && text[j - 1] == u'|') ? j + 1 : j;
            // j > 0 means leading spaces of the text are never reported. After '|', start skips
            // the first space, so a single space there is never reported.
            if (start < k && start >= from && j > 0) {
                // A space before two dots that have another character after them is not counted as
                // standing before a mark, so " ..." leading into more text is not flagged.
                const bool beforeMark = k < n && kClosingMarks.contains(text[k]) &&
                                        !(k + 2 < n && text[k] == u'.' && text[k + 1] == u'.');
                if ((flags & FindSpacesBeforePunc) && beforeMark && text[j - 1] != u'|')
                    if (auto q = question(SpellingProblem::ExtraSpaces, start, k, {}))
                        return q;
                if ((flags & FindSpacesAfterPunc) && kOpeningMarks.contains(text[j - 1]))
                    if (auto q = question(SpellingProblem::ExtraSpaces, start, k, {}))
                        return q;
                // Two or more spaces with text after them are reduced to one space: "a   b" gives
                // start 1 and length 3, with " " as the suggestion. Spaces at the end of the text
                // are not reported.
                if ((flags & FindExtraSpaces) && k - start >= 2 && k < n)
                    if (auto q = question(SpellingProblem::ExtraSpaces, start, k, {QStringLiteral(" ")}))
                        return q;
            }
            j = k;
            continue;
        }
        // "kota.Ala": a mark squeezed between two words.
        if ((flags & FindMissingSpaces) && j >= from && kSentenceMarks.contains(c) && j == gapStart &&
            gapEnd == j + 1 && j > 0 && gapEnd < n && text[j - 1].isLetter() && text[gapEnd].isLetter()) {
            // Reached only when the gap is exactly one sentence mark with letters directly on both
            // sides, so "3.5" (digits) and "ok. Then" (already spaced) are not reported; the
            // suggestion adds a space after the mark.
            if (auto q = question(SpellingProblem::MissingSpace, j, j + 1, {QString(c) + u' '}))
                return q;
        }
        ++j;
    }
    return std::nullopt;
}

namespace {

// The first word of a sentence: nothing before it but blanks, dashes, quotes and row breaks, or a
// sentence end before those (an ellipsis carries the sentence on).
bool startsSentence(const QString& text, int start) {
    int p = start - 1;
    static constexpr QStringView skipped = u" |-\u2013\u2014\"'\u201E\u201D(\u00AB\u00BB";
    while (p >= 0 && skipped.contains(text[p]))
        --p;
    // The start of the text counts as the start of a sentence.
    if (p < 0)
        return true;
    const QChar c = text[p];
    if (c == u'!' || c == u'?')
        return true;
    // Two dots form an ellipsis, so "wait.. then" does not start a new sentence, while "end. then"
    // does.
    if (c == u'.')
        return !(p > 0 && text[p - 1] == u'.');
    return false;
}

} // namespace

// Checks run in a fixed order, and the first one that applies is returned: repeated word, leading
// numeral, dictionary (change-all, abbreviation, capitals, unknown), then sentence capital. Each
// question runs from its start to the end of this word.
std::optional<SpellingQuestion> Speller::wordProblem(const QString& text, const QList<Word>& list, int index,
                                                     int from, quint16 flags, bool* automatic) {
    const Word& w = list[index];
    const QString word = text.mid(w.start, w.end - w.start);
    auto question = [&](SpellingProblem problem, int start, QStringList suggestions) {
        SpellingQuestion q;
        q.problem = problem;
        q.text = text;
        q.start = start;
        q.length = w.end - start;
        q.word = text.mid(start, w.end - start);
        q.suggestions = std::move(suggestions);
        q.canAdd = problem == SpellingProblem::NotFound;
        return q;
    };

    // Reported when the spaces between the two words begin at or after from, even if this word
    // starts before from. The question spans those spaces and the second word: in "the the" it
    // starts at 3 and covers " the".
    if ((flags & FindRepeatWord) && index > 0 && list[index - 1].end >= from && hasLetter(word)) {
        const Word& prev = list[index - 1];
        const QString between = text.mid(prev.end, w.start - prev.end);
        const QString previous = text.mid(prev.start, prev.end - prev.start);
        if (!between.isEmpty() && between.count(u' ') == between.size() &&
            previous.compare(word, Qt::CaseInsensitive) == 0 &&
            !isIgnored(SpellingProblem::RepeatedWord, word.toLower()))
            return question(SpellingProblem::RepeatedWord, prev.end, {});
    }
    // Apart from a repeat, nothing is reported for a word that starts before from.
    if (w.start < from)
        return std::nullopt;

    // A word that starts with a digit and contains a letter, such as "3rd", is reported.
    if ((flags & FindInitialNumerals) && word[0].isDigit() && hasLetter(word) &&
        !isIgnored(SpellingProblem::InitialNumeral, word))
        return question(SpellingProblem::InitialNumeral, w.start, {});

    bool check = !isAllDigits(word);
    if (check && (flags & IgnoreMixedDigits) && hasDigit(word))
        check = false;
    if (check && (flags & IgnoreAllCaps) && isAllCaps(word))
        check = false;
    if (check && (flags & IgnoreRomanNumerals) && isRomanNumeral(word))
        check = false;
    // With no automatic flag (findProblem), a change-all word gives no question and goes on to the
    // sentence-capital check.
    if (check && !ignored_.contains(word)) {
        if (const auto it = changeAll_.constFind(word); it != changeAll_.constEnd()) {
            if (automatic) {
                *automatic = true;
                return question(SpellingProblem::NotFound, w.start, {*it});
            }
        } else if (!isCorrect(word)) {
            // A word the dictionary knows only with a dot is fine when a dot follows it. Without
            // that dot, an Abbrev question suggests adding one: "etc" followed by a space gives
            // "etc.".
            const bool dotFollows = w.end < text.size() && text[w.end] == u'.';
            const bool knownWithDot = spellRaw(word + u'.');
            if (!(dotFollows && knownWithDot)) {
                if (knownWithDot)
                    return question(SpellingProblem::Abbrev, w.start, {word + u'.'});
                // Capitals are tried before plain suggestions: "HOuse" is offered "house". When
                // the lower-case form equals the word, the capitalised form is tried, so "paris"
                // is offered "Paris".
                const QString lower = word.toLower();
                if (lower != word && isCorrect(lower))
                    return question(SpellingProblem::Caps, w.start, {lower});
                const QString cap = capitalised(lower);
                if (cap != word && isCorrect(cap))
                    return question(SpellingProblem::Caps, w.start, {cap});
                return question(SpellingProblem::NotFound, w.start, suggest(word));
            }
        }
    }

    // The sentence check also runs for words that passed or were skipped by the dictionary check.
    if ((flags & FindUncappedSentences) && word[0].isLower() && startsSentence(text, w.start) &&
        !isIgnored(SpellingProblem::NoSentenceCap, word))
        return question(SpellingProblem::NoSentenceCap, w.start, {capitalised(word)});
    return std::nullopt;
}

// Works on result.text, a copy of the input. pos moves to just after each change so the inserted
// text is not checked again. Without an asker, only change-all replacements are made and every
// other problem is passed over. On Cancel, the edits made so far stay in result.text.
CheckTextResult Speller::checkText(const QString& text, const SpellingAsker& ask) {
    CheckTextResult result;
    result.text = text;
    QString error;
    if (!ensureLoaded(&error)) {
        result.state = kSpellStateLoadFailed;
        result.error = error;
        return result;
    }
    QString& t = result.text;
    int pos = 0;
    while (true) {
        bool automatic = false;
        const std::optional<SpellingQuestion> q = nextProblem(t, pos, &automatic);
        if (!q)
            break;
        // A change-all replacement is applied without asking.
        if (automatic) {
            const QString& replacement = q->suggestions.first();
            t.replace(q->start, q->length, replacement);
            pos = q->start + static_cast<int>(replacement.size());
            continue;
        }
        if (!ask) {
            pos = q->start + q->length;
            continue;
        }
        const SpellingAnswer answer = ask(*q);
        // Only word problems go to the change-all and ignore-all lists; other problems are
        // remembered in ignoredOther_.
        const bool wordKind = q->problem == SpellingProblem::NotFound ||
                              q->problem == SpellingProblem::Caps || q->problem == SpellingProblem::Abbrev;
        switch (answer.action) {
        case SpellingAnswer::ChangeAll:
            if (wordKind)
                changeAll(q->word, answer.replacement);
            [[fallthrough]];
        case SpellingAnswer::Change:
            t.replace(q->start, q->length, answer.replacement);
            pos = q->start + static_cast<int>(answer.replacement.size());
            break;
        case SpellingAnswer::SkipAll:
            // A repeated-word answer is stored trimmed and lower-cased (" The" becomes "the"),
            // which is the form wordProblem looks up.
            if (wordKind)
                ignoreAll(q->word);
            else if (q->problem == SpellingProblem::RepeatedWord)
                ignoredOther_.insert(QString::number(static_cast<int>(q->problem)) + u':' +
                                     q->word.trimmed().toLower());
            else
                ignoredOther_.insert(QString::number(static_cast<int>(q->problem)) + u':' + q->word);
            pos = q->start + q->length;
            break;
        case SpellingAnswer::Add:
            // A failed write to the user dictionary is recorded in result.error, but checking
            // continues; addWord has already accepted the word for the session.
            if (!addWord(q->word, &error))
                result.error = error;
            pos = q->start + q->length;
            break;
        // Word problems take one neighbouring space with them, preferring the space before:
        // deleting "bad" from "a bad word" removes " bad" and leaves "a word". Gap problems remove
        // exactly their own span.
        case SpellingAnswer::Delete: {
            int start = q->start;
            int length = q->length;
            if (wordKind || q->problem == SpellingProblem::InitialNumeral ||
                q->problem == SpellingProblem::NoSentenceCap) {
                // A deleted word takes one of its spaces with it.
                if (start > 0 && t[start - 1] == u' ') {
                    --start;
                    ++length;
                } else if (start + length < t.size() && t[start + length] == u' ') {
                    ++length;
                }
            }
            t.remove(start, length);
            // The position stays at the cut, so the text that now meets there is checked again.
            pos = start;
            break;
        }
        case SpellingAnswer::Cancel:
            result.state = kSpellStateCancelled;
            return result;
        case SpellingAnswer::Skip:
            pos = q->start + q->length;
            break;
        }
    }
    return result;
}

// The part of ALanguage before '#' is read as a decimal number, and the language changes only when
// LCIDToLocaleName maps that number; with no '#', '#' first, or a failed parse, the language stays
// as it was. Kind 'I' returns before the user dictionary and options are set, so those keep their
// earlier values, which effectiveOptions ignores for 'I'.
void ConfigureSpeller(Speller& speller, const TOptions& options) {
    const QString value = options.ALanguage;
    const qsizetype hash = value.indexOf(u'#');
    if (hash > 0) {
        bool ok = false;
        const int lcid = value.left(hash).trimmed().toInt(&ok, 10);
        if (ok) {
            if (const auto locale = LCIDToLocaleName(lcid))
                speller.setLanguage(*locale);
        }
    }
    if (options.SpellerKind == u'I') {
        speller.setKind(QLatin1Char('I'));
        return;
    }
    speller.setKind(QLatin1Char('O'));
    speller.setUserDictionary(options.ADictOrt);
    speller.setOptions(SpellerOptionBits(options));
}

} // namespace vantrel
