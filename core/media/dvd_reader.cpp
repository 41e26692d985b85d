#include "core/media/dvd_reader.h"

#include "core/media/mpeg_reader.h"
#include "core/media/reader_support.h"

#include <QDir>
#include <QFileInfo>

#include <memory>
#include <optional>

namespace vantrel {

namespace {

constexpr int64_t kSector = 2048;
constexpr int kPgcBytes = 28; // playing time, frames byte and the eight audio control words
// In a title-set information file.
constexpr int64_t kProgramChainTableSectorAt = 204;
constexpr int64_t kVideoAttributesAt = 512;
// In a sequence header, from its start code: the 18-bit rate and what follows it.
constexpr int64_t kBitRateAt = 8;

struct ProgramChain {
    uint8_t hours = 0, minutes = 0, seconds = 0, frames = 0;
    bool hasAudio = false;
    int totalSeconds() const {
        const auto bcd = [](uint8_t b) {
            return (b >> 4) * 10 + (b & 0x0F);
        };
        return bcd(hours) * 3600 + bcd(minutes) * 60 + bcd(seconds);
    }
};

ProgramChain readProgramChain(ByteSource& ifo, int64_t offset) {
    const QByteArray b = CheckedReader(ifo, "DVD").bytes(offset, kPgcBytes);
    ProgramChain pgc;
    pgc.hours = uint8_t(b[4]);
    pgc.minutes = uint8_t(b[5]);
    pgc.seconds = uint8_t(b[6]);
    pgc.frames = uint8_t(b[7]);
    for (int i = 12; i < 28; i += 2)
        if (b[i] != 0 || b[i + 1] != 0)
            pgc.hasAudio = true;
    return pgc;
}

QString hex2(uint8_t b) {
    return QString::number(b, 16).toUpper().rightJustified(2, QLatin1Char('0'));
}

void applyProgramChain(const ProgramChain& pgc, MediaValues& v) {
    switch (pgc.frames >> 6) {
    case 3:
        v.Fps = QStringLiteral("30.000");
        break;
    case 1:
        v.Fps = QStringLiteral("25.000");
        break;
    default:
        v.Fps = QStringLiteral("ILLEGAL");
        break;
    }
    // The time bytes are binary-coded decimal: their hexadecimal digits are the decimal ones.
    v.Duration =
        hex2(pgc.hours) + QLatin1Char(':') + hex2(pgc.minutes) + QLatin1Char(':') + hex2(pgc.seconds);
}

// Title set number of a name "VTS_nn_0.IFO" (any letter case), or -1.
int titleSetNumber(const QString& name) {
    if (name.size() < 8 || !name.startsWith(QLatin1String("VTS_"), Qt::CaseInsensitive))
        return -1;
    const qsizetype sep = name.indexOf(QLatin1Char('_'), 4);
    if (sep < 0)
        return -1;
    bool ok = false;
    const int n = name.mid(4, sep - 4).toInt(&ok);
    return ok ? n : -1;
}

bool isTitleSetAt(const QString& name, int position) {
    const QString a = QStringLiteral("VTS_0%1_0.IFO").arg(position);
    const QString b = QStringLiteral("VTS_%1_0.IFO").arg(position);
    return name.compare(a, Qt::CaseInsensitive) == 0 || name.compare(b, Qt::CaseInsensitive) == 0;
}

// The listed name that equals wanted without regard to letter case, or wanted itself.
QString listedName(const QStringList& listing, const QString& wanted) {
    for (const QString& n : listing)
        if (n.compare(wanted, Qt::CaseInsensitive) == 0)
            return n;
    return wanted;
}

struct DvdRun {
    MediaReadContext& ctx;
    QString folder;
    QStringList ifoList;
    QStringList vobList;
    int64_t vobSum = 0;
    std::unique_ptr<FileByteSource> ifo; // the information file now worked on

    QString path(const QString& name) const { return QDir(folder).filePath(name); }

    // The title set is replaced by VTS_01 ... VTS_08 of the same folder while it does not look like a film.
    void readTitleTimeWithFallback() {
        bool accepted = ReadTitleTime(*ifo, ctx.values);
        for (int n = 1; !accepted && n <= 8; ++n) {
            const QString name = listedName(ifoList, QStringLiteral("VTS_0%1_0.IFO").arg(n));
            const QString full = path(name);
            if (!QFileInfo::exists(full)) {
                // Later numbers are not looked for once one is missing: one message is enough.
                ctx.host.showInfo(QStringLiteral("Brak pliku: ") + full);
                return;
            }
            auto next = std::make_unique<FileByteSource>(full);
            if (!next->isOpen())
                throw MediaReadError(QStringLiteral("cannot open ") + full);
            ifo = std::move(next);
            ctx.currentFileName = full;
            const bool ok = ReadTitleTime(*ifo, ctx.values);
            accepted = ok || n == 8;
        }
    }

    void readVideoBitrate() {
        // VTS_01_0.IFO → VTS_01_1.VOB: the first title video file of the same set.
        QString name = QFileInfo(ctx.currentFileName).fileName();
        if (name.size() < 8)
            return;
        name[7] = QLatin1Char('1');
        name = QFileInfo(name).completeBaseName() + QStringLiteral(".VOB");
        name = listedName(vobList, name);
        FileByteSource vob(path(name));
        if (!vob.isOpen())
            return;
        ScanPacer pacer(ctx);
        // A file with no sequence header near its start is not read to its end.
        const int64_t size = std::min(vob.size(), kMpegHeaderSearchBound);
        constexpr int64_t kBlock = FileByteSource::kBlockSize / 2;
        for (int64_t start = 0; start + 4 <= size; start += kBlock) {
            // Blocks overlap by three bytes so a start code across a boundary is still seen.
            const QByteArray block = vob.readAt(start, std::min(kBlock + 3, size - start));
            const auto* b = reinterpret_cast<const uint8_t*>(block.constData());
            for (int64_t i = 0; i < kBlock && i + 4 <= block.size(); ++i) {
                if (pacer.stopAfterStep())
                    return;
                if (b[i] == 0 && b[i + 1] == 0 && b[i + 2] == 1 && b[i + 3] == 0xB3) {
                    const QByteArray s = vob.readAt(start + i + kBitRateAt, 3);
                    if (s.size() < 3)
                        return;
                    const int value = (uint8_t(s[0]) << 10) | (uint8_t(s[1]) << 2) | (uint8_t(s[2]) >> 6);
                    ctx.values.VideoBitrate = SequenceBitrateText(value);
                    return;
                }
            }
        }
    }

    void readAttributes() {
        readTitleTimeWithFallback();
        ctx.values.FileSize = DvdSizeText(vobSum);
        ReadDvdVideoAttributes(*ifo, ctx.values);
        try {
            readVideoBitrate();
        } catch (const std::exception&) {
            // A title video file that fails to read costs the bit rate only.
        }
    }
};

} // namespace

bool ReadTitleTime(ByteSource& ifo, MediaValues& v) {
    CheckedReader in(ifo, "DVD");
    const int64_t table = int64_t(in.be32(kProgramChainTableSectorAt)) * kSector;
    const uint16_t count = in.be16(table);
    if (count == 0)
        return false;

    // Every program chain of the title set is read; the longest one with a frame rate is the film.
    std::optional<ProgramChain> chosen;
    for (int i = 0; i < count; ++i) {
        uint32_t offset = 0;
        if (!ifo.readBE32(table + 8 + 8 * int64_t(i) + 4, offset))
            break;
        const ProgramChain pgc = readProgramChain(ifo, table + offset);
        if (pgc.frames == 0)
            continue;
        if (!chosen || pgc.totalSeconds() > chosen->totalSeconds())
            chosen = pgc;
    }
    if (!chosen)
        return false;
    applyProgramChain(*chosen, v);
    return chosen->hasAudio;
}

void ReadDvdVideoAttributes(ByteSource& ifo, MediaValues& v) {
    const QByteArray b = CheckedReader(ifo, "DVD").bytes(kVideoAttributesAt, 2);
    const auto a0 = uint8_t(b[0]);
    const auto a1 = uint8_t(b[1]);
    v.VideoCodec = (a0 & 0x40) ? QStringLiteral("MPEG2 - Microsoft Video MPEG 2")
                               : QStringLiteral("MPEG1 - Microsoft Video MPEG 1");
    static const char* const kSizes[2][4] = {{"720 x 480", "704 x 480", "352 x 480", "352 x 240"},
                                             {"720 x 576", "704 x 576", "352 x 576", "352 x 288"}};
    const int norm = (a0 >> 4) & 3;
    // The picture size is the three bits 5-3 (dvdauthor writes 704 wide as 0x08, 352 x 240 as 0x18);
    // bit 2 is the letterbox flag. Reserved norms and sizes claim no picture size.
    const int index = (a1 >> 3) & 7;
    if (norm < 2 && index < 4)
        v.Resolution = QLatin1String(kSizes[norm][index]);
}

QStringList ListDvdFiles(const QString& folder, const QString& mask) {
    QDir dir(folder);
    dir.setNameFilters({mask});
    dir.setFilter(QDir::Files | QDir::Hidden | QDir::System);
    dir.setSorting(QDir::Name | QDir::IgnoreCase);
    return dir.entryList(); // QDir matches name filters without regard to case by default
}

QString DvdSizeText(int64_t bytes) {
    const double mb = double(bytes) / 1024.0 / 1024.0;
    if (mb >= 1024.0)
        return QString::number(mb / 1024.0, 'f', 2) + QStringLiteral(" GB");
    return QString::number(mb, 'f', 2) + QStringLiteral(" MB");
}

void ReadDvd(MediaReadContext& ctx) {
    MediaValues& v = ctx.values;
    v.ClearValues();
    DvdRun run{ctx, QFileInfo(ctx.currentFileName).absolutePath(), {}, {}, 0, {}};
    run.ifoList = ListDvdFiles(run.folder, QStringLiteral("*.IFO"));
    run.vobList = ListDvdFiles(run.folder, QStringLiteral("*.VOB"));
    const auto info = [&ctx](const QString& text) {
        if (ctx.showInfo)
            ctx.host.showInfo(text);
    };
    if (run.vobList.isEmpty()) {
        info(QStringLiteral("Brak plików VOB!"));
        return;
    }

    // Without ShowInfo only the first title set is offered.
    const int candidates = ctx.showInfo ? int(run.ifoList.size()) : std::min<int>(2, int(run.ifoList.size()));
    QStringList lines;
    QStringList names;
    for (int i = 0; i < candidates; ++i) {
        const QString& name = run.ifoList.at(i);
        if (!isTitleSetAt(name, i))
            continue;
        FileByteSource ifo(run.path(name));
        ctx.currentFileName = run.path(name);
        if (ifo.isOpen()) {
            try {
                ReadTitleTime(ifo, v);
            } catch (const std::exception&) {
                // A damaged title set still gets its line; the analysis of the chosen one will tell.
            }
        }
        lines.append(name + QStringLiteral(": Time: ") + v.Duration);
        names.append(name);
        ctx.host.yield();
        if (ctx.stopped())
            return;
    }
    if (lines.isEmpty()) {
        info(QStringLiteral("Brak właściwego pliku IFO!"));
        return;
    }
    if (ctx.stopped())
        return;
    // The times read for the listing are not results: only the chosen title set's values are.
    v.ClearValues();

    int chosen = 0;
    if (lines.size() > 1) {
        chosen = ctx.host.pickTitle(ctx.titleDvdStream, ctx.textDvdStream, lines);
        if (chosen < 0 || chosen >= lines.size())
            return;
    }
    const QString name = names.at(chosen);
    ctx.currentFileName = run.path(name);
    if (!QFileInfo::exists(ctx.currentFileName)) {
        info(QStringLiteral("Brak pliku: ") + name);
        return;
    }
    run.ifo = std::make_unique<FileByteSource>(ctx.currentFileName);
    if (!run.ifo->isOpen())
        throw MediaReadError(QStringLiteral("cannot open ") + ctx.currentFileName);

    // The title set's video files, the menu file VTS_nn_0.VOB left out.
    const int setNumber = titleSetNumber(name);
    const QString prefix = QStringLiteral("VTS_%1_").arg(setNumber, 2, 10, QLatin1Char('0'));
    const QString menu = prefix + QStringLiteral("0.VOB");
    ScanPacer pacer(ctx);
    for (const QString& vob : std::as_const(run.vobList)) {
        if (pacer.stopAfterStep())
            return;
        if (vob.contains(prefix, Qt::CaseInsensitive) && !vob.contains(menu, Qt::CaseInsensitive))
            run.vobSum += QFileInfo(run.path(vob)).size();
    }
    run.readAttributes();
}

} // namespace vantrel
