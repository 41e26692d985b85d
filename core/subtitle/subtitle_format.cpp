/*
 * Maps the format enum to its list name, timing notation, usual file extension and table columns,
 * and builds the column titles from those columns. Each lookup is either a switch over the enum or
 * an index into one static array of six names kept in enum order, so a new format needs an entry
 * in every switch and in the array. SubtitleColumnTitles walks SubtitleColumns, so titles and
 * columns always come in the same order and count.
 */
#include "core/subtitle/subtitle_format.h"

#include <array>

namespace vantrel {

namespace {

// The names stand in SubtitleFormat value order, so a format's name is the entry at its value; the
// array is built once, on first use.
const std::array<QString, kSubtitleFormatCount>& formatNames() {
    static const std::array<QString, kSubtitleFormatCount> names{
        QStringLiteral("Nieznany"), QStringLiteral("TMPlayer"),  QStringLiteral("MicroDVD"),
        QStringLiteral("DKS"),      QStringLiteral("PowerDivX"), QStringLiteral("MediaPlayer 2"),
    };
    return names;
}

} // namespace

QString SubtitleFormatName(SubtitleFormat format) {
    const int index = static_cast<int>(format);
    // A value outside the enum range gets the format 0 name rather than reading past the array.
    if (index < 0 || index >= kSubtitleFormatCount)
        return formatNames()[0];
    return formatNames()[static_cast<size_t>(index)];
}

QStringList SubtitleFormatNames() {
    return QStringList(formatNames().begin(), formatNames().end());
}

std::optional<SubtitleFormat> SubtitleFormatFromName(const QString& name) {
    // An exact match is tried first; otherwise both sides lose their spaces and case, so "Media
    // Player 2" or "mediaplayer2" give MediaPlayer2 and "tmplayer" gives TMPlayer; no match gives
    // nullopt.
    auto squeeze = [](const QString& s) {
        QString out = s;
        out.remove(u' ');
        return out.toLower();
    };
    const QString wanted = squeeze(name);
    for (int i = 0; i < kSubtitleFormatCount; ++i) {
        if (name == formatNames()[static_cast<size_t>(i)] ||
            wanted == squeeze(formatNames()[static_cast<size_t>(i)]))
            return static_cast<SubtitleFormat>(i);
    }
    return std::nullopt;
}

TimingNotation NotationOfFormat(SubtitleFormat format) {
    switch (format) {
    case SubtitleFormat::TMPlayer:
    case SubtitleFormat::DKS:
    case SubtitleFormat::PowerDivX:
        return TimingNotation::Time;
    case SubtitleFormat::MicroDVD:
    case SubtitleFormat::MediaPlayer2:
        return TimingNotation::Frame;
    case SubtitleFormat::Unknown:
        break;
    }
    // Format 0 and any value outside the enum fall through to Unknown, so IsFrameFormat is false
    // for them.
    return TimingNotation::Unknown;
}

bool IsFrameFormat(SubtitleFormat format) {
    return NotationOfFormat(format) == TimingNotation::Frame;
}

QString NotationText(TimingNotation notation) {
    switch (notation) {
    case TimingNotation::Time:
        return QStringLiteral("Zapis czasowy.");
    case TimingNotation::Frame:
        return QStringLiteral("Zapis ramkowy.");
    case TimingNotation::Unknown:
        break;
    }
    return QStringLiteral("Zapis nieznany.");
}

QString UsualFileExtension(SubtitleFormat format) {
    switch (format) {
    case SubtitleFormat::TMPlayer:
    case SubtitleFormat::MediaPlayer2:
        return QStringLiteral("txt");
    case SubtitleFormat::MicroDVD:
        return QStringLiteral("sub");
    case SubtitleFormat::DKS:
        return QStringLiteral("dks");
    case SubtitleFormat::PowerDivX:
        return QStringLiteral("psb");
    case SubtitleFormat::Unknown:
        break;
    }
    // Format 0, or any value outside the enum, gets an empty extension.
    return {};
}

// Relies on the enum order: the six hour, minute and second columns come before StartFrame,
// EndFrame and Text.
bool IsTimeComponent(SubtitleColumn column) {
    return column <= SubtitleColumn::EndSeconds;
}

bool IsFrameColumn(SubtitleColumn column) {
    return column == SubtitleColumn::StartFrame || column == SubtitleColumn::EndFrame;
}

// PowerDivX adds the three end components after the start ones, and the frame formats have one
// column per frame; any other value gets no columns, so its title list is empty too.
std::vector<SubtitleColumn> SubtitleColumns(SubtitleFormat format) {
    using C = SubtitleColumn;
    switch (format) {
    case SubtitleFormat::TMPlayer:
    case SubtitleFormat::DKS:
        return {C::StartHours, C::StartMinutes, C::StartSeconds, C::Text};
    case SubtitleFormat::PowerDivX:
        return {C::StartHours, C::StartMinutes, C::StartSeconds, C::EndHours,
                C::EndMinutes, C::EndSeconds,   C::Text};
    case SubtitleFormat::MicroDVD:
    case SubtitleFormat::MediaPlayer2:
        return {C::StartFrame, C::EndFrame, C::Text};
    case SubtitleFormat::Unknown:
        break;
    }
    return {};
}

QStringList SubtitleColumnTitles(SubtitleFormat format) {
    QStringList titles;
    for (SubtitleColumn c : SubtitleColumns(format)) {
        switch (c) {
        case SubtitleColumn::StartHours:
            titles << QStringLiteral("H:M:S");
            break;
        case SubtitleColumn::StartMinutes:
            titles << QStringLiteral("M");
            break;
        case SubtitleColumn::StartSeconds:
            titles << QStringLiteral("S");
            break;
        // The end titles carry a trailing space, so no two titles of a PowerDivX table are equal
        // strings.
        case SubtitleColumn::EndHours:
            titles << QStringLiteral("H:M:S ");
            break;
        case SubtitleColumn::EndMinutes:
            titles << QStringLiteral("M ");
            break;
        case SubtitleColumn::EndSeconds:
            titles << QStringLiteral("S ");
            break;
        // The start-frame column is titled for both frames because the grid's start display shows
        // "start / end".
        case SubtitleColumn::StartFrame:
            titles << QStringLiteral("Start / End");
            break;
        case SubtitleColumn::EndFrame:
            titles << QStringLiteral("End");
            break;
        case SubtitleColumn::Text:
            titles << QStringLiteral("Text");
            break;
        }
    }
    return titles;
}

} // namespace vantrel
