#pragma once

#include "core/config/layout.h"

#include <QString>
#include <QStringList>

// The settings the small input dialogs read at each showing. They persist between calls: a caller sets
// what it needs and inherits the rest from the previous caller or the defaults. They live in the
// ProgramContext.
namespace vantrel {

// Windows system colours, as the layout file writes them.
inline constexpr WinColor kColorButtonFace = WinColor(0x8000000F);
inline constexpr WinColor kColorWindow = WinColor(0x80000005);
inline constexpr WinColor kColorBlack = 0;

struct TTextEditParameters {
    QString Caption = QStringLiteral("Podaj żądaną wartość");
    bool Flat = true;
    bool AutoSelect = true; // select the whole text when the field gets the focus
    WinColor FormColor = kColorButtonFace;
    WinColor PanelColor = kColorButtonFace;
    WinColor EditColor = kColorWindow;
    QString Value;
    QString Label = QStringLiteral("Wartość 1:");
    QString Comment; // bold line above the field; hidden when blank
};

struct TText2EditParameters {
    QString Caption;
    bool Flat = true;
    bool AutoSelect = true;
    WinColor FormColor = kColorButtonFace;
    WinColor PanelColor = kColorButtonFace;
    WinColor EditColor = kColorWindow;
    QString Value1;
    QString Value2;
    QString Label1 = QStringLiteral("Wartość 1");
    QString Label2 = QStringLiteral("Wartość 2");
};

struct TText2EditResult {
    QString Text1;
    QString Text2;
};

struct TMyListaParameters {
    QString Caption = QStringLiteral("Podaj żądaną wartość"); // bold centred heading of the top panel
    QString FontName;                                         // font of the labels; empty: the default
    WinColor Color = kColorButtonFace;                        // window and bottom panel
    WinColor Color2 = kColorButtonFace;                       // top panel
    WinColor ListColor = kColorWindow;
    WinColor ButtonFontColor = kColorBlack;
    QStringList Items;
    QString Label = QStringLiteral("Wartość 1:");
    QString Header; // wrapped note under the heading; hidden when blank
};

} // namespace vantrel
