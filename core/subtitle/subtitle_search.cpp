#include "core/subtitle/subtitle_search.h"

namespace vantrel {

bool FindInText(SubtitleDocument& document, const QString& searchText) {
    if (searchText.isEmpty() || !document.hasTable() || document.rowCount() == 0)
        return false;
    const QString wanted = searchText.toUpper();
    if (document.isLast())
        document.first();
    if (document.currentRow() < 0)
        document.first();
    if (document.currentRow() == document.lastFindRow())
        document.next();
    const int start = document.currentRow();
    const int count = document.rowCount();
    auto matches = [&](int row) {
        return document.line(row).text.toUpper().contains(wanted);
    };
    int found = -1;
    for (int row = start; row < count && found < 0; ++row) {
        if (matches(row))
            found = row;
    }
    if (found < 0 && start > 0) {
        for (int row = 0; row < count && found < 0; ++row) {
            if (matches(row))
                found = row;
        }
    }
    const int land = found >= 0 ? found : count - 1;
    document.setCurrentRow(land);
    document.setLastFindRow(land);
    return found >= 0;
}

} // namespace vantrel
