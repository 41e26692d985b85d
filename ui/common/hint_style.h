#pragma once

#include <QProxyStyle>

// How soon a hint (tool tip) appears: a tenth of a second after the pointer rests, where Qt's styles wait
// about a second. The application's style is wrapped once; everything else is the style's own.
namespace vantrel {

constexpr int kHintWakeUpDelay = 100;

class HintStyle : public QProxyStyle {
    Q_OBJECT

public:
    explicit HintStyle(const QString& baseStyleName);

    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
};

// Makes the application's style a HintStyle over the style it has; does nothing when it already is one.
void InstallHintStyle();

} // namespace vantrel
