#pragma once

#include <QList>
#include <QString>

namespace vantrel {

// One row of a dictionary list: a cut phrase (replacement unused) or a search phrase and its
// replacement.
struct Phrase {
    QString find;
    QString replacement;
    friend bool operator==(const Phrase&, const Phrase&) = default;
};

using PhraseList = QList<Phrase>;

// Stored values are cut to this many characters.
constexpr int kMaxPhraseLength = 250;

inline QString LimitPhrase(const QString& text) {
    return text.size() > kMaxPhraseLength ? text.left(kMaxPhraseLength) : text;
}

// How the lists show a phrase: every space as "_", so leading and trailing spaces are visible.
inline QString DisplayPhrase(const QString& text) {
    QString shown = text;
    shown.replace(u' ', u'_');
    return shown;
}

} // namespace vantrel
