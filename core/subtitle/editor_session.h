#pragma once

#include <QString>

// What an editor remembers about its work on a document besides the table: where it stands, where the
// last search ended, the frame rate it reads frames with. None of it is an undo step.
namespace vantrel {

struct EditorSession {
    int currentRow = -1;      // view position; -1 without rows
    int rememberedRow = -1;   // a row number put aside to come back to
    int lastFindRow = -1;     // the row the previous search ended on; -1 for a new table
    bool titleSorted = false; // a title click chose the sort since the table was built
    QString fpsText = QStringLiteral("25.000");

    // A new table: nothing found, nothing remembered, no title clicked.
    void forgetTable() {
        rememberedRow = -1;
        lastFindRow = -1;
        titleSorted = false;
    }
};

} // namespace vantrel
