// File names from outside (drops, received lists, command lines) driven through the lists and the name
// rules: numbering must follow positions and a new name must never leave its folder.
#include "core/pairing/pairing_lists.h"
#include "core/pairing/renaming.h"

#include <QString>

#include <cstdint>
#include <cstdlib>

using namespace vantrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    PairingLists lists;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        if (line.isEmpty())
            continue;
        const ushort op = line.at(0).unicode() % 8;
        const QString arg = line.mid(1);
        const int a = arg.size() > 0 ? arg.at(0).unicode() % 16 - 1 : -1;
        const int b = arg.size() > 1 ? arg.at(1).unicode() % 16 - 1 : -1;
        switch (op) {
        case 0:
            lists.ClassifyAndAdd(QStringLiteral("/nonexistent/") + arg);
            break;
        case 1:
            lists.AddFilmFile(arg);
            break;
        case 2:
            lists.AddSubtitleFile(arg);
            break;
        case 3:
            lists.RemoveEntry(PairingListKind::Films, a);
            break;
        case 4:
            lists.MoveEntry(PairingListKind::Films, a, b, MoveMode::Swap);
            break;
        case 5:
            lists.MoveEntry(PairingListKind::Subtitles, a, b, MoveMode::Shift);
            break;
        case 6:
            lists.setOriginalTitle(arg);
            break;
        default: {
            const QString name = NewEntryFileName(arg, 1, 2, NormalizeSuffix(arg), arg);
            if (name.contains(QLatin1Char('/')))
                std::abort();
            break;
        }
        }
    }
    for (int i = 0; i < lists.filmCount(); ++i)
        if (lists.films().at(i).Number != i + 1 || lists.films().at(i).FileName.contains(QLatin1Char('/')))
            std::abort();
    for (int i = 0; i < lists.subtitleCount(); ++i)
        if (lists.subtitles().at(i).Number != i + 1)
            std::abort();
    TOptions options;
    const RenamePlan plan = PlanRenaming(lists, options);
    for (const PlannedRename& p : plan.films)
        if (SplitFullName(p.newName).folder != SplitFullName(p.oldName).folder)
            std::abort();
    return 0;
}
