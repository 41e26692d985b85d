#include "ui/common/hint_style.h"

#include <QApplication>

namespace vantrel {

HintStyle::HintStyle(const QString& baseStyleName) : QProxyStyle(baseStyleName) {
    setObjectName(QStringLiteral("HintStyle"));
}

int HintStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                         QStyleHintReturn* returnData) const {
    if (hint == SH_ToolTip_WakeUpDelay)
        return kHintWakeUpDelay;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

void InstallHintStyle() {
    if (qobject_cast<HintStyle*>(QApplication::style()))
        return;
    // A style of the same name, not the application's own object: setStyle destroys the style it replaces.
    QApplication::setStyle(new HintStyle(QApplication::style()->name()));
}

} // namespace vantrel
