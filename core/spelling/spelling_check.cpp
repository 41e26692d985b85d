/*
 * Runs the interactive spelling check over a subtitle document row by row. Each row's text gets a
 * space after every "|", goes through Speller::checkText, and, when the user changed it, loses
 * those spaces again and is stored through the storeText hook or straight into the document.
 * Between rows the document moves on with next(), the host yields and progress is reported. The
 * loop ends on Cancel, a load failure, a stop request or the last row.
 */
#include "core/spelling/spelling_check.h"

#include "core/util/text_utils.h"

namespace vantrel {

QString PrepareForSpelling(const QString& text) {
    QString result;
    // One extra character per "|": 'a|b|c' (5 characters, 2 bars) reserves 7.
    result.reserve(text.size() + CountChar(text, u'|'));
    for (QChar c : text) {
        result.append(c);
        if (c == u'|')
            result.append(u' ');
    }
    return result;
}

QString RestoreAfterSpelling(const QString& text) {
    return ReplaceAll(text, QStringLiteral("| "), QStringLiteral("|"));
}

SpellingRunResult RunSpellingCheck(SubtitleDocument& document, Speller& speller, const SpellingAsker& ask,
                                   const SpellingRunHooks& hooks) {
    SpellingRunResult result;
    // With no rows, max keeps the range at 0 rather than -1.
    const int maximum = std::max(0, document.rowCount() - 1);
    if (hooks.progress)
        hooks.progress(0, maximum);
    if (document.hasTable() && document.currentRow() >= 0) {
        while (true) {
            const int row = document.currentRow();
            const QString prepared = PrepareForSpelling(document.line(row).text);
            const CheckTextResult checked = speller.checkText(prepared, ask);
            ++result.rowsChecked;
            // A store error does not end the run; a later one overwrites an earlier one.
            if (!checked.error.isEmpty())
                result.error = checked.error;
            if (checked.state == kSpellStateCancelled || checked.state == kSpellStateLoadFailed) {
                result.state = checked.state;
                break;
            }
            if (checked.text != prepared) {
                const QString stored = RestoreAfterSpelling(checked.text);
                if (hooks.storeText) {
                    hooks.storeText(row, stored);
                } else {
                    document.setText(row, stored);
                    document.setChanged(true);
                }
                ++result.rowsChanged;
            }
            // The stop request is read only after moving on, so the current row is always finished
            // first.
            const bool moved = document.next();
            if (document.stopPressed() || (hooks.host && hooks.host->stopRequested())) {
                result.stopped = true;
                break;
            }
            if (!moved)
                break;
            if (hooks.host)
                hooks.host->yield();
            if (hooks.progress)
                hooks.progress(document.rowNumber(), maximum);
        }
    }
    // Runs on every path, including when there is no table or current row.
    document.setStopPressed(false);
    return result;
}

} // namespace vantrel
