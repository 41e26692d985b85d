#include "ui/common/accessible_names.h"

#include "ui/common/layout_apply.h"
#include "ui/common/program_context.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextEdit>
#include <QToolButton>
#include <QVariant>

namespace vantrel {

namespace {

// The name the naming set last: a name that differs from it was set by other code and is kept.
constexpr const char* kDerivedName = "vantrelDerivedAccessibleName";
constexpr const char* kNameKey = "vantrelAccessibleNameKey";
constexpr const char* kDescriptionKey = "vantrelAccessibleDescriptionKey";
constexpr const char* kNamedBy = "vantrelAccessibleNamedBy";
constexpr const char* kWatched = "vantrelAccessibleNamesWatched";

// A caption worth reading out: "..." on a browse button says nothing.
bool Speaks(const QString& text) {
    for (const QChar c : text) {
        if (c.isLetterOrNumber())
            return true;
    }
    return false;
}

bool InsideQtPart(const QWidget* widget) {
    for (const QWidget* w = widget->parentWidget(); w && !w->isWindow(); w = w->parentWidget()) {
        if (qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QComboBox*>(w))
            return true;
        // An editor open in a grid cell belongs to the grid.
        if (qobject_cast<const QAbstractItemView*>(w))
            return true;
    }
    return false;
}

QString LookupKey(const QWidget* control, const QString& key) {
    if (const ProgramContext* context = ProgramContext::of(control))
        return context->LookupMessage(key);
    return key;
}

QString HintOf(const QWidget* control) {
    QString hint = control->toolTip();
    if (hint.isEmpty()) {
        if (const auto* tool = qobject_cast<const QToolButton*>(control); tool && tool->defaultAction())
            hint = tool->defaultAction()->toolTip();
    }
    return AccessibleCaption(hint);
}

QString CaptionOf(const QObject* widget) {
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        return AccessibleCaption(label->text());
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        return AccessibleCaption(button->text());
    if (const auto* box = qobject_cast<const QGroupBox*>(widget))
        return AccessibleCaption(box->title());
    return {};
}

// The name nothing else gives: empty where Qt reads the control's own caption live.
QString DerivedName(const QWidget* control, const QHash<const QWidget*, const QLabel*>& buddies) {
    if (const auto* button = qobject_cast<const QAbstractButton*>(control)) {
        if (Speaks(AccessibleCaption(button->text())))
            return {};
        if (const auto* tool = qobject_cast<const QToolButton*>(button); tool && tool->defaultAction()) {
            const QString text = AccessibleCaption(tool->defaultAction()->text());
            if (Speaks(text))
                return text;
        }
        return HintOf(control);
    }
    if (const QLabel* label = buddies.value(control)) {
        const QString caption = CaptionOf(label);
        if (Speaks(caption))
            return caption;
    }
    if (const QString by = control->property(kNamedBy).toString(); !by.isEmpty()) {
        if (const QString caption = CaptionOf(control->window()->findChild<QWidget*>(by)); Speaks(caption))
            return caption;
    }
    if (const QString hint = HintOf(control); !hint.isEmpty())
        return hint;
    const QVariant placeholder = control->property("placeholderText");
    if (placeholder.isValid())
        return AccessibleCaption(placeholder.toString());
    return {};
}

void NameControl(QWidget* control, const QHash<const QWidget*, const QLabel*>& buddies) {
    const QString nameKey = control->property(kNameKey).toString();
    if (!nameKey.isEmpty()) {
        control->setAccessibleName(AccessibleCaption(LookupKey(control, nameKey)));
    } else {
        const QString ours = control->property(kDerivedName).toString();
        if (control->accessibleName().isEmpty() || control->accessibleName() == ours) {
            const QString name = DerivedName(control, buddies);
            control->setAccessibleName(name);
            control->setProperty(kDerivedName, name);
        }
    }
    const QString descriptionKey = control->property(kDescriptionKey).toString();
    if (!descriptionKey.isEmpty())
        control->setAccessibleDescription(LookupKey(control, descriptionKey));
}

class ShowWatcher : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->isWidgetType())
            NameControls(static_cast<QWidget*>(watched));
        return false;
    }
};

} // namespace

void ChainTabOrder(const QList<QWidget*>& widgets) {
    for (qsizetype i = 1; i < widgets.size(); ++i)
        QWidget::setTabOrder(widgets[i - 1], widgets[i]);
}

void SetNamedBy(QWidget* control, QWidget* caption) {
    // By objectName, so that nothing dangles if the caption goes first.
    control->setProperty(kNamedBy, caption->objectName());
}

QString AccessibleCaption(const QString& caption) {
    QString text;
    text.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == QLatin1Char('&')) {
            if (i + 1 < caption.size() && caption[i + 1] == QLatin1Char('&'))
                text += QLatin1Char('&');
            ++i;
            if (i < caption.size() && caption[i] != QLatin1Char('&'))
                text += caption[i];
            continue;
        }
        text += caption[i];
    }
    text = text.trimmed();
    while (text.endsWith(QLatin1Char(':')))
        text = text.chopped(1).trimmed();
    return text;
}

bool IsNamedControl(const QWidget* widget) {
    if (!widget || widget->isWindow() || widget->objectName().startsWith(QLatin1String("qt_")))
        return false;
    if (qobject_cast<const QHeaderView*>(widget) || qobject_cast<const QScrollBar*>(widget))
        return false;
    const bool control =
        qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QLineEdit*>(widget) ||
        qobject_cast<const QComboBox*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget) ||
        qobject_cast<const QAbstractSlider*>(widget) || qobject_cast<const QAbstractItemView*>(widget) ||
        qobject_cast<const QTextEdit*>(widget) || qobject_cast<const QPlainTextEdit*>(widget) ||
        widget->property(kInputFieldProperty).toBool(); // the program's own fields
    return control && !InsideQtPart(widget);
}

void NameControls(QWidget* window) {
    if (!window)
        return;
    const QList<QWidget*> widgets = window->findChildren<QWidget*>();
    QHash<const QWidget*, const QLabel*> buddies;
    for (const QWidget* widget : widgets) {
        if (const auto* label = qobject_cast<const QLabel*>(widget); label && label->buddy())
            buddies.insert(label->buddy(), label);
    }
    for (QWidget* widget : widgets) {
        if (widget->window() == window && IsNamedControl(widget))
            NameControl(widget, buddies);
    }
}

void KeepControlsNamed(QWidget* window) {
    if (!window)
        return;
    NameControls(window);
    if (window->property(kWatched).toBool())
        return;
    window->setProperty(kWatched, true);
    window->installEventFilter(new ShowWatcher(window));
}

void SetAccessibleTextKeys(QWidget* control, const QString& nameKey, const QString& descriptionKey) {
    control->setProperty(kNameKey, nameKey);
    control->setProperty(kDescriptionKey, descriptionKey);
    NameControl(control, {});
}

} // namespace vantrel
