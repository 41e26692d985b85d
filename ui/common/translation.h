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

// The language Qt's own texts (standard dialogs, the buttons of button boxes) follow for a language
// file: the code in its header's "LOCALE" key ("de", "pt_BR"), else the language its file is named after
// ("Polish.lng" is "pl"), else the language its header's "NAME" names in English or in itself
// ("Polski"). A missing file counts by its name alone. Empty when none of these names a language.
QString QtLanguageOfLanguageFile(const QString& languageFile);

// Installs Qt's own translation (qtbase_<language>.qm from Qt's translations folder) that the language
// file calls for, in place of the one installed before. English, Qt's own language, and a language Qt has
// no translation for need none: Qt's texts are then English. Widgets showing Qt's texts follow by the
// application's language-change event. Qt's translators belong to the application, so there is one
// for the whole program: the last language set wins.
void FollowLanguageInQt(const QString& languageFile);
// The language whose Qt translation is installed; empty when none is.
QString InstalledQtLanguage();
// Where Qt's translations are read from.
QString QtTranslationsFolder();

} // namespace vantrel
