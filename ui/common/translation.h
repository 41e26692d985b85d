#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QObject;

// The window side of the language files: the "Translations" section applied to the program's windows
// through property paths such as "fmAnaliza.cmdStop.Caption". The first name of a path is a window's
// objectName, each further name an objectName inside it (letter case ignored). "Caption" reaches a
// button's or label's text, a group box's title or a window's title; "Hint" reaches the tool tip.
namespace vantrel {

class TLanguage;

// Runs the pass of paths over the windows (roots) with language's file, as TLanguage::Translate does,
// and keeps the Qt side in step: a hint is also the status tip, and a tab page's caption is its tab's
// text. Returns the paths that reach no object or property.
QStringList TranslateWidgets(TLanguage& language, const QList<QObject*>& roots, const QStringList& paths);

// The paths that reach no object or property among roots: a window's test states that none of its
// paths is broken with
//     QCOMPARE(UnresolvedTranslationPaths({&window}, paths), QStringList());
QStringList UnresolvedTranslationPaths(const QList<QObject*>& roots, const QStringList& paths);

} // namespace vantrel
