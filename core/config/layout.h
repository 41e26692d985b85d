#pragma once

#include <QString>
#include <QtGlobal>

#include <array>

// The colour layout shared with the catalogue program: an INI file in its Scripts/Layout folder with the
// sections HEADER, COLORS and MENU. Colours keep the Windows form (0x00BBGGRR; top byte 0x80 names a
// system colour by index) so they reach the plug-in unchanged; WinColorToRgb turns one into a QRgb value
// (0xAARRGGBB, as QColor::fromRgba takes it) so core needs nothing of QtGui.
namespace vantrel {

using WinColor = qint32;

struct TGrafika {
    QString NAME;
    QString BITMAP_TLO;
    bool TLO_YES = false;
    // The seventeen colours from GRID_TLO to FONT_COLOR stay contiguous in this order (see ColourBlock).
    WinColor GRID_TLO = 16777215;
    WinColor GRID_FONT = 0;
    WinColor GRID_HIGHLIGHT = 8404992;
    WinColor GRID_HIGHLIGHT_FONT = 16777215;
    WinColor GRID_TYTUL = 12632256;
    WinColor GRID_TYTUL_FONT = 0;
    WinColor GRID_NONE = 128;
    WinColor GRID_OBEJRZANE = 10066380;
    WinColor GRID_HISTORIA = 4227072;
    WinColor WINDOWS_TLO = 12632256;
    WinColor WINDOWS_PANEL = 12632256;
    WinColor WINDOWS_POLA = 16777215;
    WinColor WINDOWS_MSG_TLO = 12632256;
    WinColor WINDOWS_MSG_PANEL = 12632256;
    WinColor WINDOWS_MSG_FONT = 0;
    WinColor HINT_TXT = 13434879;
    WinColor FONT_COLOR = -2147483640; // the system's window-text colour
    WinColor MENU_TLO = 13160660;
    WinColor MENU_ACTIVE = 6956042;
    WinColor MENU_TLO_G_START = 13160660;
    WinColor MENU_TLO_G_END = 13160660;
    WinColor MENU_ICO_G_START = 13160660;
    WinColor MENU_ICO_G_END = 13160660;
    WinColor MENU_POPUP_G_START = 6956042;
    WinColor MENU_POPUP_G_END = 6956042;
    WinColor MENU_TEXT = 16777215;
    WinColor MENU_TEXT_ACTIV = 16777215;
    WinColor TB_TLO = 13160660;
    WinColor TB_ACTIVE = 6956042;
    WinColor TB_ACTIVE_R = 13160660;
    WinColor TB_UNACTIVE = 6956042;
    bool GRADIENT = false;
    bool SHADOW = false;

    bool operator==(const TGrafika&) const = default;

    // The built-in layout used when the catalogue names none.
    static TGrafika Standard();
};

inline constexpr int kColourBlockSize = 17;
using ColourBlock = std::array<WinColor, kColourBlockSize>;
// GRID_TLO .. FONT_COLOR in order: exactly what the subtitle plug-in receives.
ColourBlock ColourBlockOf(const TGrafika& layout);

// Reads <catalogueFolder>Scripts/Layout/<fileName>. Missing file or keys give the defaults; a blank
// folder or file name reads nothing. A picture that does not exist beside the layout is dropped, and
// without a picture TLO_YES is forced true.
TGrafika LoadLayout(const QString& catalogueFolder, const QString& fileName);
// The picture's full path, empty when the layout names none.
QString LayoutPicturePath(const QString& catalogueFolder, const TGrafika& layout);

// 0xFFRRGGBB for a Windows colour value; system colours (top byte 0x80) map to the classic Windows
// scheme by their COLOR_* index; any other top byte is taken as plain RGB of the lower three bytes.
quint32 WinColorToRgb(WinColor colour);
// The Windows form of an opaque RGB value.
WinColor RgbToWinColor(quint32 rgb);

} // namespace vantrel
