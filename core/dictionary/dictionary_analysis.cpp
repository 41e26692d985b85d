#include "core/dictionary/dictionary_analysis.h"

namespace vantrel {

namespace {

// Characters after which a capital I opens a sentence (or a new subtitle row) and stays.
const QString kSentenceSet = QStringLiteral("|.?-!\"");
// Non-letters that may stand beside an I that is really an l inside a word.
const QString kNeighbourSet = QStringLiteral("0123456789(),.!?:; \"'");

// 1-based; outside the text reads as a character that is in no class and no set.
QChar At(const QString& text, qsizetype position) {
    return position >= 1 && position <= text.size() ? text[position - 1] : QChar();
}

bool InSet(QChar c, const QString& set) {
    return !c.isNull() && set.contains(c);
}

// A cheap fingerprint of which characters a text holds: a phrase whose fingerprint has a bit the
// line lacks cannot occur in it, which spares most substring searches.
quint64 CharMask(QStringView text) {
    quint64 mask = 0;
    for (QChar c : text)
        mask |= quint64(1) << (c.unicode() & 63);
    return mask;
}

std::vector<SubtitleColumn> KeyColumns(SubtitleFormat format) {
    std::vector<SubtitleColumn> columns = SubtitleColumns(format);
    if (!columns.empty())
        columns.pop_back(); // the text
    return columns;
}

QStringList KeysOf(const SubtitleLine& line, const std::vector<SubtitleColumn>& columns) {
    QStringList keys;
    keys.reserve(qsizetype(columns.size()));
    for (SubtitleColumn c : columns)
        keys.append(line.value(c));
    return keys;
}

} // namespace

QString CapitalIMessage(const QString& messageTemplate, const CapitalIQuestion& question) {
    QString message = messageTemplate;
    message.replace(QStringLiteral("%s"), question.displayText + u'\r');
    return message;
}

QString BlankLineRemoval(const QString& text) {
    qsizetype other = 0;
    QChar kept;
    for (QChar c : text) {
        if (c == u' ')
            continue;
        if (++other > 1)
            return text;
        kept = c;
    }
    if (other == 0 || kept == u'|')
        return QString();
    return text;
}

int CheckCapitalI(QString& text, bool showBox, const CapitalIAsker& ask) {
    qsizetype start = text.indexOf(u'I') + 1;
    if (start == 0)
        return kAnswerNone;
    if (start == 1 || (start == 2 && text[0] == u' ')) {
        // A capital I that opens the line is left alone.
        start = text.indexOf(u'I', start) + 1;
        if (start == 0)
            return kAnswerNone;
    }
    int result = kAnswerNone;
    for (qsizetype i = start; i <= text.size(); ++i) {
        if (text[i - 1] != u'I')
            continue;
        const QChar before2 = At(text, i - 2);
        const QChar before = At(text, i - 1);
        const QChar after = At(text, i + 1);
        if (InSet(before2, kSentenceSet) || InSet(before, kSentenceSet))
            continue;
        if (!before.isLetter() && !after.isLetter() && !InSet(before, kNeighbourSet) &&
            !InSet(after, kNeighbourSet))
            continue;
        if (before.isUpper() && after.isUpper())
            continue; // a word in capitals
        int answer = kAnswerYes;
        if (showBox && ask) {
            CapitalIQuestion question;
            question.text = text;
            question.position = int(i);
            question.displayText = text;
            question.displayText.replace(u'|', u'\r');
            question.displayText.insert(i - 1, u'&');
            answer = ask(question);
        }
        result = answer;
        if (answer == kAnswerAbort)
            return kAnswerAbort;
        if (answer == kAnswerYes)
            text[i - 1] = u'l';
    }
    return result;
}

QStringList KeyFieldNames(SubtitleFormat format) {
    QStringList titles = SubtitleColumnTitles(format);
    if (!titles.isEmpty())
        titles.removeLast();
    return titles;
}

QStringList KeyFieldsOf(const SubtitleLine& line, SubtitleFormat format) {
    return KeysOf(line, KeyColumns(format));
}

DictionaryAnalysis::DictionaryAnalysis(const PhraseList& cutList, const PhraseList& replaceList,
                                       AnalysisSwitches switches)
    : switches_(switches) {
    cut_.reserve(size_t(cutList.size()));
    for (const Phrase& p : cutList)
        cut_.push_back({p.find, {}, CharMask(p.find)});
    replace_.reserve(size_t(replaceList.size()));
    for (const Phrase& p : replaceList) {
        replace_.push_back({p.find, p.replacement, CharMask(p.find)});
        replaceHasEmptyFind_ = replaceHasEmptyFind_ || p.find.isEmpty();
    }
}

QString DictionaryAnalysis::CutLine(const QString& text) {
    bool remove = false;
    if (!cut_.empty()) {
        const quint64 lineMask = CharMask(text);
        for (size_t k = 0; k < cut_.size() && !remove; ++k) {
            const Prepared& p = cut_[k];
            remove = !p.find.isEmpty() && (p.mask & ~lineMask) == 0 && text.contains(p.find);
            // The blank-line rule runs after each row that did not match; its outcome is the same
            // for every row, so the first one decides it.
            if (!remove && k == 0 && switches_.inteli)
                remove = BlankLineRemoval(text).isEmpty();
        }
    }
    if (!remove)
        return text;
    if (!text.isEmpty())
        lineMark_ = u'D';
    return QString();
}

QString DictionaryAnalysis::ReplaceLine(const QString& text) {
    QString work = text;
    quint64 mask = CharMask(work);
    for (const Prepared& p : replace_) {
        if (p.find.isEmpty()) {
            if (!work.isEmpty())
                return text; // replacing an empty phrase is refused; the whole step is dropped
            continue;
        }
        if ((p.mask & ~mask) != 0 || !work.contains(p.find))
            continue;
        work.replace(p.find, p.replacement);
        mask = CharMask(work);
    }
    if (!askingStopped_ && CheckCapitalI(work, switches_.view, hooks_.askCapitalI) == kAnswerAbort)
        askingStopped_ = true;
    if (work != text)
        lineMark_ = u'R';
    return work;
}

QList<PreviewRow> DictionaryAnalysis::AnalyseLines(const SubtitleDocument& document) {
    stopRequested_ = false;
    askingStopped_ = false;
    QList<PreviewRow> rows;
    if (!document.hasTable())
        return rows;
    const std::vector<SubtitleColumn> keyColumns = KeyColumns(document.tableFormat());
    // The count is read again on every line: yielding lets the window run, and nothing may be
    // read past the end should the table have shrunk meanwhile.
    for (int i = 0; i < document.rowCount(); ++i) {
        lineMark_ = QChar();
        const SubtitleLine& line = document.line(i);
        const QString text = line.text;
        QString result = switches_.cut ? CutLine(text) : text;
        if (!result.isEmpty())
            result = switches_.replace ? ReplaceLine(text) : text;
        if (result != text && !lineMark_.isNull())
            rows.append({KeysOf(line, keyColumns), lineMark_ == u'R' ? result : text, lineMark_,
                         document.storedIndex(i), text});
        if (hooks_.progress)
            hooks_.progress(i + 1, document.rowCount(), switches_.speed ? -1 : int(rows.size()));
        if (stopRequested())
            break;
        if (hooks_.host)
            hooks_.host->yield();
    }
    return rows;
}

int ApplyChanges(SubtitleDocument& document, const QList<PreviewRow>& rows,
                 const std::function<void(int done, int total)>& progress) {
    if (rows.isEmpty() || !document.hasTable())
        return 0;
    const std::vector<SubtitleColumn> keyColumns = KeyColumns(document.tableFormat());

    SubtitleDocumentState state = document.state();
    std::vector<char> deleted(state.rows.size(), 0);
    int applied = 0;
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const PreviewRow& row = rows[r];
        const size_t stored = size_t(row.storedRow);
        if (row.storedRow >= 0 && stored < state.rows.size() && !deleted[stored]) {
            SubtitleLine& line = state.rows[stored];
            if (line.text == row.sourceText && KeysOf(line, keyColumns) == row.keys) {
                if (row.mark == u'D')
                    deleted[stored] = 1;
                else
                    line.text = row.text;
                ++applied;
            }
        }
        if (progress)
            progress(int(r + 1), int(rows.size()));
    }

    std::vector<SubtitleLine> kept;
    kept.reserve(state.rows.size());
    for (size_t k = 0; k < state.rows.size(); ++k)
        if (!deleted[k])
            kept.push_back(std::move(state.rows[k]));
    state.rows = std::move(kept);
    state.currentStoredRow = state.rows.empty() ? -1 : 0;
    document.restoreState(state);
    document.first();
    document.setChanged(true);
    return applied;
}

} // namespace vantrel
