#include "ui/common/translation.h"

#include "core/config/language.h"

#include <QStackedWidget>
#include <QTabWidget>
#include <QWidget>

namespace vantrel {

namespace {

// A page of a tab widget shows its caption on its tab, not in a title bar.
void mirrorTabCaption(QObject* target) {
    auto* page = qobject_cast<QWidget*>(target);
    if (!page || page->windowTitle().isEmpty())
        return;
    auto* stack = qobject_cast<QStackedWidget*>(page->parentWidget());
    auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
    if (!tabs)
        return;
    const int index = tabs->indexOf(page);
    if (index >= 0)
        tabs->setTabText(index, page->windowTitle());
}

void mirrorHint(QObject* target) {
    if (target->metaObject()->indexOfProperty("statusTip") >= 0 &&
        target->metaObject()->indexOfProperty("toolTip") >= 0)
        target->setProperty("statusTip", target->property("toolTip"));
}

} // namespace

QStringList TranslateWidgets(TLanguage& language, const QList<QObject*>& roots, const QStringList& paths) {
    const QStringList keep = language.Properties;
    language.Properties = paths;
    const QStringList unresolved = language.Translate(roots);
    language.Properties = keep;

    for (const QString& path : paths) {
        if (path.trimmed().isEmpty())
            continue;
        const ResolvedPath resolved = ResolvePath(roots, path);
        if (!resolved.resolved())
            continue;
        if (resolved.propertyName.compare(QLatin1String("Hint"), Qt::CaseInsensitive) == 0)
            mirrorHint(resolved.target);
        else if (resolved.propertyName.compare(QLatin1String("Caption"), Qt::CaseInsensitive) == 0)
            mirrorTabCaption(resolved.target);
    }
    return unresolved;
}

QStringList UnresolvedTranslationPaths(const QList<QObject*>& roots, const QStringList& paths) {
    return UnresolvedPaths(roots, paths);
}

} // namespace vantrel
