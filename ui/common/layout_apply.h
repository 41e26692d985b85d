#pragma once

#include "core/config/layout.h"
#include "ui/common/colors.h"

#include <QList>
#include <QString>

class QAbstractItemView;
class QObject;
class QWidget;

// The colour layout on the windows. Forms and panels take WINDOWS_TLO, the button panels named "pPANEL"
// WINDOWS_PANEL, input fields and lists WINDOWS_POLA; tool tips HINT_TXT; pop-up menus and toolbars are
// drawn from the MENU and TB colours through style sheets.
namespace vantrel {

// The property by which a field of the program's own (not a Qt input widget) is coloured as one.
inline constexpr char kInputFieldProperty[] = "vantrelInputField";

// Colours every window of the list and everything inside it.
void ApplyLayout(const TGrafika& layout, const QList<QObject*>& windows);

// The grid colours of a data grid: background, text, selection, selected text, column titles.
void ApplyGridColors(QAbstractItemView* grid, const TGrafika& layout);

// The style sheets ApplyLayout gives pop-up menus and toolbars.
QString MenuStyleSheet(const TGrafika& layout);
QString ToolBarStyleSheet(const TGrafika& layout);

// The dock picture: catalogue folder + "Scripts/Layout/" + BITMAP_TLO stretched to the dock's width and
// to its height plus 5 rows (cut off at the bottom); no picture when TLO_YES or when it cannot be read.
void LoadDockBackground(QWidget* dock, const TGrafika& layout, const QString& catalogueFolder);

} // namespace vantrel
