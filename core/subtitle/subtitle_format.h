#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The five subtitle formats, their timing notation and the columns of their line table.
namespace vantrel {

// Index into the editor's format list; the values are stored in NFO files and settings by index.
enum class SubtitleFormat : int {
    Unknown = 0,
    TMPlayer = 1,
    MicroDVD = 2,
    DKS = 3,
    PowerDivX = 4,
    MediaPlayer2 = 5,
};

enum class TimingNotation : int {
    Time = 0,
    Frame = 1,
    Unknown = 2,
};

constexpr int kSubtitleFormatCount = 6;

// The list text of a format ("Nieznany", "TMPlayer", ... "MediaPlayer 2"); never translated.
QString SubtitleFormatName(SubtitleFormat format);
// All six list texts in index order.
QStringList SubtitleFormatNames();
// The format whose list text is name (exact, or ignoring case and spaces); nullopt otherwise.
std::optional<SubtitleFormat> SubtitleFormatFromName(const QString& name);
// Time for TMPlayer, DKS, PowerDivX; Frame for MicroDVD, MediaPlayer 2; Unknown for format 0.
TimingNotation NotationOfFormat(SubtitleFormat format);
bool IsFrameFormat(SubtitleFormat format);
// The label text of a notation: "Zapis czasowy.", "Zapis ramkowy." or "Zapis nieznany." (untranslated).
QString NotationText(TimingNotation notation);
// The extension files of a format usually have, without its full stop: "sub" for MicroDVD, "txt" for
// TMPlayer and MediaPlayer 2, "dks" for DKS, "psb" for PowerDivX; empty for format 0.
QString UsualFileExtension(SubtitleFormat format);

// What a column of the line table holds. The order is fixed: SubtitleLine indexes its values by it.
enum class SubtitleColumn {
    StartHours,
    StartMinutes,
    StartSeconds,
    EndHours,
    EndMinutes,
    EndSeconds,
    StartFrame,
    EndFrame,
    Text,
};

bool IsTimeComponent(SubtitleColumn column);
bool IsFrameColumn(SubtitleColumn column);

// The columns of a format's table in order (empty for format 0); the text column is always last.
std::vector<SubtitleColumn> SubtitleColumns(SubtitleFormat format);
// The column titles, which are also the grid's titles ("H:M:S", "M", "S", "H:M:S ", ..., "Text").
QStringList SubtitleColumnTitles(SubtitleFormat format);

} // namespace vantrel
