#include "core/config/layout.h"

#include "core/config/catalogue.h"
#include "core/util/ini_file.h"

#include <QFileInfo>

#include <cstddef>

namespace vantrel {

static_assert(offsetof(TGrafika, FONT_COLOR) - offsetof(TGrafika, GRID_TLO) ==
                  (kColourBlockSize - 1) * sizeof(WinColor),
              "the seventeen layout colours must stay contiguous");

namespace {

struct ColourKey {
    const char* key;
    WinColor TGrafika::*field;
};

const std::array<ColourKey, kColourBlockSize> kColourKeys{{
    {"GRID_TLO", &TGrafika::GRID_TLO},
    {"GRID_FONT", &TGrafika::GRID_FONT},
    {"GRID_HIGHLIGHT", &TGrafika::GRID_HIGHLIGHT},
    {"GRID_HIGHLIGHT_FONT", &TGrafika::GRID_HIGHLIGHT_FONT},
    {"GRID_TYTUL", &TGrafika::GRID_TYTUL},
    {"GRID_TYTUL_FONT", &TGrafika::GRID_TYTUL_FONT},
    {"GRID_NONE", &TGrafika::GRID_NONE},
    {"GRID_OBEJRZANE", &TGrafika::GRID_OBEJRZANE},
    {"GRID_HISTORIA", &TGrafika::GRID_HISTORIA},
    {"WINDOWS_TLO", &TGrafika::WINDOWS_TLO},
    {"WINDOWS_PANEL", &TGrafika::WINDOWS_PANEL},
    {"WINDOWS_POLA", &TGrafika::WINDOWS_POLA},
    {"WINDOWS_MSG_TLO", &TGrafika::WINDOWS_MSG_TLO},
    {"WINDOWS_MSG_PANEL", &TGrafika::WINDOWS_MSG_PANEL},
    {"WINDOWS_MSG_FONT", &TGrafika::WINDOWS_MSG_FONT},
    {"HINT_TXT", &TGrafika::HINT_TXT},
    {"FONT_COLOR", &TGrafika::FONT_COLOR},
}};

const std::array<ColourKey, 10> kMenuKeys{{
    {"MENU_TLO", &TGrafika::MENU_TLO},
    {"MENU_ACTIVE", &TGrafika::MENU_ACTIVE},
    {"MENU_TLO_G_START", &TGrafika::MENU_TLO_G_START},
    {"MENU_TLO_G_END", &TGrafika::MENU_TLO_G_END},
    {"MENU_ICO_G_START", &TGrafika::MENU_ICO_G_START},
    {"MENU_ICO_G_END", &TGrafika::MENU_ICO_G_END},
    {"MENU_POPUP_G_START", &TGrafika::MENU_POPUP_G_START},
    {"MENU_POPUP_G_END", &TGrafika::MENU_POPUP_G_END},
    {"MENU_TEXT", &TGrafika::MENU_TEXT},
    {"MENU_TEXT_ACTIV", &TGrafika::MENU_TEXT_ACTIV},
}};

const std::array<ColourKey, 4> kToolbarKeys{{
    {"TB_TLO", &TGrafika::TB_TLO},
    {"TB_ACTIVE", &TGrafika::TB_ACTIVE},
    {"TB_ACTIVE_R", &TGrafika::TB_ACTIVE_R},
    {"TB_UNACTIVE", &TGrafika::TB_UNACTIVE},
}};

template <std::size_t N>
void readColours(const IniFile& ini, const QString& section, const std::array<ColourKey, N>& keys,
                 TGrafika& layout) {
    for (const ColourKey& entry : keys)
        layout.*entry.field = ini.ReadInteger(section, QLatin1String(entry.key), layout.*entry.field);
}

// The classic Windows scheme, by COLOR_* index (COLOR_SCROLLBAR = 0 .. COLOR_MENUBAR = 30).
constexpr std::array<quint32, 31> kSystemColours{{
    0xC8C8C8, // 0 scroll bar
    0x3A6EA5, // 1 background (desktop)
    0x0A246A, // 2 active caption
    0x808080, // 3 inactive caption
    0xD4D0C8, // 4 menu
    0xFFFFFF, // 5 window
    0x000000, // 6 window frame
    0x000000, // 7 menu text
    0x000000, // 8 window text
    0xFFFFFF, // 9 caption text
    0xD4D0C8, // 10 active border
    0xD4D0C8, // 11 inactive border
    0x808080, // 12 application workspace
    0x0A246A, // 13 highlight
    0xFFFFFF, // 14 highlight text
    0xD4D0C8, // 15 button face
    0x808080, // 16 button shadow
    0x808080, // 17 grey text
    0x000000, // 18 button text
    0xD4D0C8, // 19 inactive caption text
    0xFFFFFF, // 20 button highlight
    0x404040, // 21 3D dark shadow
    0xD4D0C8, // 22 3D light
    0x000000, // 23 info text
    0xFFFFE1, // 24 info background
    0xB5B5B5, // 25 (unused slot)
    0x0000FF, // 26 hot light
    0xA6CAF0, // 27 gradient active caption
    0xC0C0C0, // 28 gradient inactive caption
    0x316AC5, // 29 menu highlight
    0xD4D0C8, // 30 menu bar
}};

} // namespace

TGrafika TGrafika::Standard() {
    TGrafika layout;
    layout.NAME = QStringLiteral("Standard");
    layout.TLO_YES = true; // no picture
    return layout;
}

ColourBlock ColourBlockOf(const TGrafika& layout) {
    ColourBlock block{};
    for (std::size_t i = 0; i < kColourKeys.size(); ++i)
        block[i] = layout.*kColourKeys[i].field;
    return block;
}

QString LayoutPicturePath(const QString& catalogueFolder, const TGrafika& layout) {
    if (QString(layout.BITMAP_TLO).remove(QLatin1Char(' ')).isEmpty() || catalogueFolder.trimmed().isEmpty())
        return {};
    return catalogue::LayoutFilePath(catalogueFolder, layout.BITMAP_TLO);
}

TGrafika LoadLayout(const QString& catalogueFolder, const QString& fileName) {
    TGrafika layout;
    // Without a catalogue there is nowhere to read from; a relative path would depend on the working folder.
    const bool readable =
        !QString(catalogueFolder).remove(QLatin1Char(' ')).isEmpty() && !fileName.trimmed().isEmpty();
    if (readable) {
        const IniFile ini(catalogue::LayoutFilePath(catalogueFolder, fileName));
        const QString header = QStringLiteral("HEADER");
        layout.NAME = ini.ReadString(header, QStringLiteral("NAME"), QString());
        layout.BITMAP_TLO = ini.ReadString(header, QStringLiteral("BITMAP_TLO"), QString());
        layout.TLO_YES = ini.ReadBool(header, QStringLiteral("TLO_YES"), false);
        if (!QString(layout.BITMAP_TLO).remove(QLatin1Char(' ')).isEmpty() &&
            !QFileInfo(catalogue::LayoutFilePath(catalogueFolder, layout.BITMAP_TLO)).isFile())
            layout.BITMAP_TLO.clear();
        readColours(ini, QStringLiteral("COLORS"), kColourKeys, layout);
        const QString menu = QStringLiteral("MENU");
        readColours(ini, menu, kMenuKeys, layout);
        layout.GRADIENT = ini.ReadBool(menu, QStringLiteral("GRADIENT"), false);
        layout.SHADOW = ini.ReadBool(menu, QStringLiteral("SHADOW"), false);
        readColours(ini, menu, kToolbarKeys, layout);
    }
    if (QString(layout.BITMAP_TLO).remove(QLatin1Char(' ')).isEmpty())
        layout.TLO_YES = true;
    return layout;
}

quint32 WinColorToRgb(WinColor colour) {
    const quint32 value = quint32(colour);
    quint32 rgb;
    if ((value >> 24) == 0x80u) {
        const quint32 index = value & 0xFFu;
        rgb = index < kSystemColours.size() ? kSystemColours[index] : 0x000000u;
    } else {
        const quint32 red = value & 0xFFu;
        const quint32 green = (value >> 8) & 0xFFu;
        const quint32 blue = (value >> 16) & 0xFFu;
        rgb = (red << 16) | (green << 8) | blue;
    }
    return 0xFF000000u | rgb;
}

WinColor RgbToWinColor(quint32 rgb) {
    const quint32 red = (rgb >> 16) & 0xFFu;
    const quint32 green = (rgb >> 8) & 0xFFu;
    const quint32 blue = rgb & 0xFFu;
    return WinColor(red | (green << 8) | (blue << 16));
}

} // namespace vantrel
