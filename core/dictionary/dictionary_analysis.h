#pragma once

#include "core/dictionary/phrase.h"
#include "core/subtitle/subtitle_document.h"
#include "core/util/operation_host.h"

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// The dictionary clean-up of an open subtitle document: lines holding a cut phrase are proposed for
// deletion ("D"), replace phrases are substituted and a doubtful capital I is offered for correction
// ("R"). The pass only proposes; ApplyChanges writes the kept proposals into the document.
namespace vantrel {

// The editor's five check boxes.
struct AnalysisSwitches {
    bool cut = true;     // use the cut list
    bool replace = true; // use the replace list (and the capital-I check)
    bool inteli = false; // delete lines of nothing but spaces or a lone "|"
    bool view = false;   // preview the changes; capital-I questions are shown only then
    bool speed = false;  // the UI freezes the preview; the per-line count report is skipped
};

// Answers of the message box, as its modal results.
constexpr int kAnswerNone = 0;
constexpr int kAnswerCancel = 2; // Esc
constexpr int kAnswerAbort = 3;  // "Przerwij"
constexpr int kAnswerYes = 6;
constexpr int kAnswerNo = 7;

// The question about one capital I. The UI translates kCapitalIMessage, fills it with
// CapitalIMessage() and shows it with the warning icon, caption "Uwaga" and Yes, No, Abort.
struct CapitalIQuestion {
    QString text;        // the working text of the line
    int position = 0;    // 1-based position of the I in text
    QString displayText; // text with "|" as CR and "&" before the I (the box underlines it)
};

inline const QString kCapitalIMessage =
    QStringLiteral("%sW powyższym wierszu wykryto znak I (duże i). Zamienić na l (małe L)?");
inline const QString kCapitalICaption = QStringLiteral("Uwaga");

// messageTemplate (kCapitalIMessage or its translation) with "%s" replaced by the display text and a CR.
QString CapitalIMessage(const QString& messageTemplate, const CapitalIQuestion& question);

using CapitalIAsker = std::function<int(const CapitalIQuestion&)>;

// Spaces removed, an empty text or a lone "|" gives the empty text; any other text comes back unchanged.
QString BlankLineRemoval(const QString& text);

// Offers each doubtful capital I for replacement by "l", changing text in place. With showBox false
// nothing is asked and every one is replaced (the box answers as its first button, Yes); an unset ask
// answers Yes as well. Returns the last answer, kAnswerNone when nothing was asked, kAnswerAbort when
// the user stopped the questions.
int CheckCapitalI(QString& text, bool showBox, const CapitalIAsker& ask);

// One proposed change.
struct PreviewRow {
    QStringList keys; // the line's time or frame fields, as stored, in column order
    QString text;     // "R": the new text; "D": the text of the line that goes
    QChar mark;       // 'D' or 'R'
    // The row the proposal came from: its stored index and its text at the time of the pass. Several
    // rows may share a time (whole-second formats make that common), so the time alone cannot say.
    int storedRow = -1;
    QString sourceText = {};
    friend bool operator==(const PreviewRow&, const PreviewRow&) = default;
};

// Titles of the key fields of a format ("H:M:S", "M", "S" ...), i.e. every column but the text.
QStringList KeyFieldNames(SubtitleFormat format);
// The key fields of one line of a table of that format.
QStringList KeyFieldsOf(const SubtitleLine& line, SubtitleFormat format);

class DictionaryAnalysis {
public:
    struct Hooks {
        // After every line: the host yields (a window processes its events) and its token ends the pass.
        OperationHost* host = nullptr;
        CapitalIAsker askCapitalI; // shown only when the view switch is on
        // Lines done of total, and the number of proposals so far (found is -1 with the speed switch).
        std::function<void(int done, int total, int found)> progress;
    };

    DictionaryAnalysis(const PhraseList& cutList, const PhraseList& replaceList, AnalysisSwitches switches);

    void setHooks(Hooks hooks) { hooks_ = std::move(hooks); }
    const AnalysisSwitches& switches() const { return switches_; }

    // The steps of one line. Each sets lineMark() to 'D' or 'R' when it changes the text.
    QString CutLine(const QString& text);
    QString ReplaceLine(const QString& text);
    QChar lineMark() const { return lineMark_; }
    void clearLineMark() { lineMark_ = QChar(); }

    // The pass over every row of the document in view order. Proposals come in view order.
    QList<PreviewRow> AnalyseLines(const SubtitleDocument& document);

    // STOP: the pass ends after the current line, keeping what it found. The host's token does the same.
    void requestStop() { stopRequested_ = true; }
    bool stopRequested() const { return stopRequested_ || (hooks_.host && hooks_.host->stopRequested()); }
    // Set when the user answered "Przerwij"; no more questions in this pass.
    bool askingStopped() const { return askingStopped_; }

private:
    struct Prepared {
        QString find;
        QString replacement;
        quint64 mask = 0; // characters of find, to skip lines that cannot hold it
    };

    AnalysisSwitches switches_;
    std::vector<Prepared> cut_;
    std::vector<Prepared> replace_;
    bool replaceHasEmptyFind_ = false;
    Hooks hooks_;
    QChar lineMark_;
    bool stopRequested_ = false;
    bool askingStopped_ = false;
};

// Writes the proposals into the document: the row each came from gets the new text ("R") or is deleted
// ("D"), provided it is still there with the key fields and text it had in the pass; a proposal whose
// row no longer matches (or was already changed by an earlier proposal) changes nothing. Sets the
// document's changed flag unless rows is empty. Returns how many proposals found their row. All changes
// land as one reset of the table.
int ApplyChanges(SubtitleDocument& document, const QList<PreviewRow>& rows,
                 const std::function<void(int done, int total)>& progress = {});

} // namespace vantrel
