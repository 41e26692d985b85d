/*
 * Reads the header elements of a Matroska or WebM file to describe its first video and first audio
 * track, its duration and their bit rates. read() checks the EBML header and document type, finds
 * the segment, and walks the segment's top-level elements up to the first cluster. On that walk it
 * reads Info, Tracks and Tags directly and follows SeekHead entries to those not yet found.
 * Afterwards it looks into the first cluster for an audio frame and, when Info states no duration,
 * into the file's tail for the last cluster. The findings gather in MatroskaReader's members, are
 * turned into a FilmStreams by videoOf and audioOf, and are written into the context's values;
 * damaged structure throws MediaReadError through fail().
 */
#include "core/media/matroska_reader.h"

#include "core/media/film_streams.h"
#include "core/media/wave_format.h"

#include <QHash>
#include <QtEndian>

#include <cmath>
#include <cstring>
#include <optional>

namespace vantrel {

namespace {

// Element ids keep their length-marker bits, exactly as parseHeader assembles them from the file's
// first id bytes, so they compare directly with its results.
constexpr uint32_t kEbmlHeader = 0x1A45DFA3;
constexpr uint32_t kDocType = 0x4282;
constexpr uint32_t kSegment = 0x18538067;
constexpr uint32_t kSeekHead = 0x114D9B74;
constexpr uint32_t kSeek = 0x4DBB;
constexpr uint32_t kSeekId = 0x53AB;
constexpr uint32_t kSeekPosition = 0x53AC;
constexpr uint32_t kInfo = 0x1549A966;
constexpr uint32_t kTimestampScale = 0x2AD7B1;
constexpr uint32_t kDuration = 0x4489;
constexpr uint32_t kTracks = 0x1654AE6B;
constexpr uint32_t kTrackEntry = 0xAE;
constexpr uint32_t kTrackNumber = 0xD7;
constexpr uint32_t kTrackType = 0x83;
constexpr uint32_t kCodecId = 0x86;
constexpr uint32_t kCodecPrivate = 0x63A2;
constexpr uint32_t kDefaultDuration = 0x23E383;
constexpr uint32_t kVideo = 0xE0;
constexpr uint32_t kPixelWidth = 0xB0;
constexpr uint32_t kPixelHeight = 0xBA;
constexpr uint32_t kDisplayWidth = 0x54B0;
constexpr uint32_t kDisplayHeight = 0x54BA;
constexpr uint32_t kAudio = 0xE1;
constexpr uint32_t kSamplingFrequency = 0xB5;
constexpr uint32_t kOutputSamplingFrequency = 0x78B5;
constexpr uint32_t kChannels = 0x9F;
constexpr uint32_t kBitDepth = 0x6264;
constexpr uint32_t kTrackUid = 0x73C5;
constexpr uint32_t kTags = 0x1254C367;
constexpr uint32_t kTag = 0x7373;
constexpr uint32_t kTargets = 0x63C0;
constexpr uint32_t kTagTrackUid = 0x63C5;
constexpr uint32_t kSimpleTag = 0x67C8;
constexpr uint32_t kTagName = 0x45A3;
constexpr uint32_t kTagString = 0x4487;
constexpr uint32_t kCluster = 0x1F43B675;
constexpr uint32_t kSimpleBlock = 0xA3;
constexpr uint32_t kBlockGroup = 0xA0;
constexpr uint32_t kBlock = 0xA1;

// TrackType values that readTracks matches; tracks of any other type are parsed but never kept.
constexpr int kTrackTypeVideo = 1;
constexpr int kTrackTypeAudio = 2;

// Bounds: a header element larger than this is damage, not a film; the top-level walk stops after this
// many elements; the first cluster is looked into this far for an audio block.
constexpr int64_t kMaxHeaderElement = 8 * 1024 * 1024;
constexpr int kMaxTopLevelElements = 64;
// Caps both the number of seek heads read in one file and how deep readAt may follow seek heads
// that point at further seek heads.
constexpr int kMaxSeekHeads = 4;
constexpr int64_t kClusterLookBytes = 1024 * 1024;
// Bounds the children stepped over inside one cluster, both in the first cluster and in each tail
// cluster candidate.
constexpr int kMaxClusterChildren = 256;
// At most this many payload bytes of the first audio block are handed to FindAudioFrameFacts.
constexpr int64_t kAudioFrameLookBytes = 4096;
// A live recording states no duration: the last cluster within this many bytes of the end tells it.
constexpr int64_t kTailLookBytes = 512 * 1024;
// Only durationFromLastCluster reads it, to take each candidate cluster's base time.
constexpr uint32_t kClusterTimestamp = 0xE7;

// A size field whose value bits are all ones means "unknown"; parseHeader maps every such length
// to this one value.
constexpr uint64_t kUnknownSize = ~uint64_t(0);

// An element's id, its body size and the absolute (or buffer-relative) offset where its body
// begins.
struct ElementHeader {
    uint32_t id = 0;
    uint64_t size = 0; // kUnknownSize for live recordings
    int64_t dataStart = 0;
    bool unknownSize() const { return size == kUnknownSize; }
};

// A variable-length integer at p (n bytes available): its length, or 0 when it is not one.
int vintLength(const uint8_t* p, int64_t n) {
    // A zero first byte is rejected because its length would exceed eight and the loop below would
    // never find a set bit.
    if (n < 1 || p[0] == 0)
        return 0;
    int length = 1;
    // The length is the position of the first set bit: 0x1A (00011010) gives 4, 0x82 gives 1.
    for (uint8_t mask = 0x80; !(p[0] & mask); mask >>= 1)
        ++length;
    // The value must fit in the n bytes given, so a header cut at the end of a read yields 0.
    return length <= n ? length : 0;
}

// An element's id and size from bytes in memory; nullopt when they are cut short or malformed.
std::optional<ElementHeader> parseHeader(const uint8_t* p, int64_t n, int64_t at) {
    // Ids longer than four bytes cannot fit the 32-bit id and are treated as malformed.
    const int idLength = vintLength(p, n);
    if (idLength == 0 || idLength > 4)
        return std::nullopt;
    // The id keeps its marker bit, so bytes 1A 45 DF A3 give 0x1A45DFA3.
    uint32_t id = 0;
    for (int i = 0; i < idLength; ++i)
        id = (id << 8) | p[i];
    const int sizeLength = vintLength(p + idLength, n - idLength);
    if (sizeLength == 0)
        return std::nullopt;
    const uint8_t* s = p + idLength;
    // The size drops its marker bit: 0x81 gives 1, and 0x40 0x10 gives 0x10.
    uint64_t size = s[0] & (0xFF >> sizeLength);
    // One-byte 0xFF starts as 0x7F and stays all ones; for an eight-byte size the mask leaves 0,
    // which counts as all ones, and then every following byte must be 0xFF.
    bool allOnes = size == uint64_t(0xFF >> sizeLength);
    for (int i = 1; i < sizeLength; ++i) {
        size = (size << 8) | s[i];
        allOnes = allOnes && s[i] == 0xFF;
    }
    ElementHeader h;
    h.id = id;
    h.size = allOnes ? kUnknownSize : size;
    // dataStart is relative to whatever `at` was relative to: the file for readHeader, a buffer
    // for forEachChild and the tail scan.
    h.dataStart = at + idLength + sizeLength;
    return h;
}

std::optional<ElementHeader> readHeader(ByteSource& src, int64_t at) {
    // Twelve bytes cover the longest header accepted: four id bytes and eight size bytes; near the
    // end of the file fewer come back and parseHeader rejects what does not fit.
    const QByteArray b = src.readAt(at, 12);
    return parseHeader(reinterpret_cast<const uint8_t*>(b.constData()), b.size(), at);
}

// Big-endian unsigned value of up to eight bytes; an empty body gives 0 and bytes past the eighth
// are ignored.
uint64_t uintValue(const QByteArray& b) {
    uint64_t v = 0;
    for (qsizetype i = 0; i < b.size() && i < 8; ++i)
        v = (v << 8) | uint8_t(b[i]);
    return v;
}

// Only the four- and eight-byte big-endian IEEE forms are read; any other length gives 0.
double floatValue(const QByteArray& b) {
    if (b.size() == 4) {
        const uint32_t bits = qFromBigEndian<uint32_t>(b.constData());
        float f;
        std::memcpy(&f, &bits, 4);
        return f;
    }
    if (b.size() == 8) {
        const uint64_t bits = qFromBigEndian<uint64_t>(b.constData());
        double d;
        std::memcpy(&d, &bits, 8);
        return d;
    }
    return 0;
}

// The children of one element held in memory, in order.
template <typename Fn> void forEachChild(const QByteArray& body, Fn&& fn) {
    const auto* p = reinterpret_cast<const uint8_t*>(body.constData());
    int64_t at = 0;
    // Offsets are relative to body, so parseHeader's dataStart indexes body directly.
    while (at < body.size()) {
        const std::optional<ElementHeader> h = parseHeader(p + at, body.size() - at, at);
        // A malformed header or an unknown size inside a held body ends the walk; children already
        // passed stand.
        if (!h || h->unknownSize())
            return;
        const int64_t avail = body.size() - h->dataStart;
        // A child claiming more than is left is handed over cut to what is there, and the walk
        // then stops at the check below.
        const int64_t size = int64_t(std::min<uint64_t>(h->size, uint64_t(avail)));
        fn(h->id, body.mid(h->dataStart, size));
        if (h->size > uint64_t(avail))
            return;
        at = h->dataStart + size;
    }
}

// The fields read from one TrackEntry and its Video and Audio children; zero means the element was
// absent.
struct Track {
    uint64_t number = 0;
    uint64_t uid = 0;
    int type = 0;
    QByteArray codecId;
    QByteArray codecPrivate;
    uint64_t defaultDuration = 0;
    uint64_t pixelWidth = 0, pixelHeight = 0, displayWidth = 0, displayHeight = 0;
    double samplingFrequency = 0, outputSamplingFrequency = 0;
    // Kept when the track has no Channels element, so audioOf reports one channel.
    uint64_t channels = 1; // the format's default
    uint64_t bitDepth = 0;
};

// One reader per file: read() runs once and the members below carry findings from the segment walk
// to the final output.
class MatroskaReader {
public:
    explicit MatroskaReader(MediaReadContext& ctx) : ctx_(ctx), src_(ctx.source) {}
    void read();

private:
    // Every structural failure ends the read by exception; the message names what was damaged.
    [[noreturn]] void fail(const QString& why) const {
        throw MediaReadError(QStringLiteral("The Matroska file is damaged: %1").arg(why));
    }
    QByteArray body(const ElementHeader& h, const char* what);
    void walkSegment();
    void readSeekHead(const ElementHeader& h, int depth);
    void readAt(int64_t position, uint32_t expected, int depth);
    void readInfo(const QByteArray& body);
    void readTracks(const QByteArray& body);
    void readTags(const QByteArray& body);
    void readFirstAudioFrame();
    void durationFromLastCluster();
    FilmVideo videoOf(const Track& t) const;
    FilmAudio audioOf(const Track& t) const;

    MediaReadContext& ctx_;
    ByteSource& src_;
    // Absolute offset of the segment's body; seek positions are counted from here.
    int64_t segmentStart_ = 0;
    // The segment's end, clamped to the file's size when the size is unknown or larger than the
    // file.
    int64_t segmentEnd_ = 0;
    // Absolute offset of the first cluster found by walkSegment, or -1 when the walk never reached
    // one.
    int64_t firstCluster_ = -1;
    bool haveInfo_ = false, haveTracks_ = false;
    // Nanoseconds per timestamp unit; 1,000,000 (milliseconds) unless Info states a positive one.
    double timestampScale_ = 1000000;
    // In timestamp units; negative until Info or the tail scan supplies one.
    double duration_ = -1;
    std::optional<Track> video_, audio_;
    std::optional<AudioFrameFacts> audioFrame_;
    // A later tag for the same track replaces the earlier rate, since QHash::insert overwrites.
    QHash<uint64_t, double> statisticsRate_; // track UID → bits per second from the statistics tags
    bool haveTags_ = false;
    // Counts every seek head read in the file, across the walk and nested seeks, against
    // kMaxSeekHeads.
    int seekHeads_ = 0;
};

// Reads an element's whole body into memory; an unknown size takes up to the cap or to the end of
// the file, whichever is less.
QByteArray MatroskaReader::body(const ElementHeader& h, const char* what) {
    uint64_t size = h.size;
    if (h.unknownSize())
        size = uint64_t(std::min<int64_t>(kMaxHeaderElement, src_.size() - h.dataStart));
    // A stated size above 8 MiB fails rather than being read, so one corrupt size cannot force a
    // huge allocation.
    if (size > uint64_t(kMaxHeaderElement))
        fail(QStringLiteral("its %1 claims %2 bytes").arg(QLatin1String(what)).arg(h.size));
    const QByteArray b = src_.readAt(h.dataStart, int64_t(size));
    // A short read means the file ends inside the element, which is reported as damage.
    if (b.size() != int64_t(size))
        fail(QStringLiteral("its %1 is cut short").arg(QLatin1String(what)));
    return b;
}

// Info found again later in the file is read again, and its values overwrite the earlier ones.
void MatroskaReader::readInfo(const QByteArray& b) {
    haveInfo_ = true;
    forEachChild(b, [this](uint32_t id, const QByteArray& v) {
        // A zero scale is ignored, so the 1,000,000 default stays and later divisions by
        // timestampScale_ never divide by zero.
        if (id == kTimestampScale && uintValue(v) > 0)
            timestampScale_ = double(uintValue(v));
        else if (id == kDuration)
            duration_ = floatValue(v);
    });
}

void MatroskaReader::readTracks(const QByteArray& b) {
    haveTracks_ = true;
    // Each TrackEntry is parsed in full into a fresh Track before deciding whether it is kept.
    forEachChild(b, [this](uint32_t id, const QByteArray& entry) {
        if (id != kTrackEntry)
            return;
        Track t;
        // Unknown children are skipped by the default case; repeated children overwrite, so the
        // last one wins.
        forEachChild(entry, [&t](uint32_t id, const QByteArray& v) {
            switch (id) {
            case kTrackNumber:
                t.number = uintValue(v);
                break;
            case kTrackUid:
                t.uid = uintValue(v);
                break;
            case kTrackType:
                t.type = int(uintValue(v));
                break;
            case kCodecId:
                t.codecId = v;
                break;
            case kCodecPrivate:
                t.codecPrivate = v;
                break;
            case kDefaultDuration:
                t.defaultDuration = uintValue(v);
                break;
            case kVideo:
                forEachChild(v, [&t](uint32_t id, const QByteArray& x) {
                    if (id == kPixelWidth)
                        t.pixelWidth = uintValue(x);
                    else if (id == kPixelHeight)
                        t.pixelHeight = uintValue(x);
                    else if (id == kDisplayWidth)
                        t.displayWidth = uintValue(x);
                    else if (id == kDisplayHeight)
                        t.displayHeight = uintValue(x);
                });
                break;
            case kAudio:
                forEachChild(v, [&t](uint32_t id, const QByteArray& x) {
                    if (id == kSamplingFrequency)
                        t.samplingFrequency = floatValue(x);
                    else if (id == kOutputSamplingFrequency)
                        t.outputSamplingFrequency = floatValue(x);
                    else if (id == kChannels)
                        t.channels = uintValue(x);
                    else if (id == kBitDepth)
                        t.bitDepth = uintValue(x);
                });
                break;
            default:
                break;
            }
        });
        // The first video and the first audio track are the film's.
        if (t.type == kTrackTypeVideo && !video_)
            video_ = t;
        else if (t.type == kTrackTypeAudio && !audio_)
            audio_ = t;
    });
}

// Muxers such as mkvmerge store per-track statistics (BPS: the track's bytes over its duration) as tags.
void MatroskaReader::readTags(const QByteArray& b) {
    // Set before parsing, so a Tags element met again by walk or seek is not read twice.
    haveTags_ = true;
    forEachChild(b, [this](uint32_t id, const QByteArray& tag) {
        if (id != kTag)
            return;
        // A tag may target several tracks; its rate is applied to every UID listed in its Targets,
        // and a tag with no UID sets nothing.
        QList<uint64_t> tracks;
        double bps = -1;
        forEachChild(tag, [&](uint32_t id, const QByteArray& v) {
            if (id == kTargets) {
                forEachChild(v, [&](uint32_t id, const QByteArray& x) {
                    if (id == kTagTrackUid)
                        tracks.append(uintValue(x));
                });
            } else if (id == kSimpleTag) {
                QByteArray name, value;
                forEachChild(v, [&](uint32_t id, const QByteArray& x) {
                    if (id == kTagName)
                        name = x;
                    else if (id == kTagString)
                        value = x;
                });
                bool ok = false;
                const double rate = value.toDouble(&ok);
                // The value is text, so "4812345" parses to 4812345.0; non-numeric or negative
                // values are dropped and the last valid BPS in the tag wins.
                if ((name == "BPS" || name == "BPS-eng") && ok && rate >= 0)
                    bps = rate;
            }
        });
        if (bps >= 0)
            for (uint64_t uid : std::as_const(tracks))
                statisticsRate_.insert(uid, bps);
    });
}

// Seek entries are collected first and followed afterwards, since following one may itself read
// further seek heads.
void MatroskaReader::readSeekHead(const ElementHeader& h, int depth) {
    // The counter rises even for refused calls, so a chain of seek heads stops after the fourth.
    if (++seekHeads_ > kMaxSeekHeads)
        return;
    struct Target {
        uint32_t id;
        int64_t position;
    };
    QList<Target> targets;
    forEachChild(body(h, "SeekHead"), [&targets](uint32_t id, const QByteArray& seek) {
        if (id != kSeek)
            return;
        // Position -1 marks an entry without a usable SeekPosition; those are skipped below.
        Target t{0, -1};
        forEachChild(seek, [&t](uint32_t id, const QByteArray& v) {
            if (id == kSeekId)
                t.id = uint32_t(uintValue(v));
            else if (id == kSeekPosition && v.size() <= 8)
                t.position = int64_t(std::min<uint64_t>(uintValue(v), uint64_t(INT64_MAX / 2)));
        });
        targets.append(t);
    });
    // Seek positions are relative to the segment's body; the clamp to INT64_MAX / 2 above keeps
    // the addition from overflowing.
    for (const Target& t : std::as_const(targets)) {
        if (t.position < 0)
            continue;
        // Only elements still missing are followed, so an element found directly by the walk is
        // never re-read through its index entry; clusters and other targets are ignored.
        if ((t.id == kInfo && !haveInfo_) || (t.id == kTracks && !haveTracks_) ||
            (t.id == kTags && !haveTags_) || t.id == kSeekHead)
            readAt(segmentStart_ + t.position, t.id, depth + 1);
    }
}

// Reads the element a seek entry points at, but only when the id there matches what the entry
// promised.
void MatroskaReader::readAt(int64_t position, uint32_t expected, int depth) {
    // The depth bound stops seek heads that point at each other even before the seekHeads_ count
    // does.
    if (depth > kMaxSeekHeads || position >= src_.size())
        return;
    const std::optional<ElementHeader> h = readHeader(src_, position);
    if (!h || h->id != expected)
        return; // a stale index entry: the walk's own findings stand
    if (expected == kInfo)
        readInfo(body(*h, "Info"));
    else if (expected == kTracks)
        readTracks(body(*h, "Tracks"));
    else if (expected == kTags)
        readTags(body(*h, "Tags"));
    else if (expected == kSeekHead)
        readSeekHead(*h, depth);
}

// Steps over top-level elements by size from the segment's start, reading the header elements it
// meets, until the first cluster, the segment end, a bad header or the element cap.
void MatroskaReader::walkSegment() {
    int64_t at = segmentStart_;
    // A stop request between elements returns early; read() checks it again before going on.
    for (int i = 0; i < kMaxTopLevelElements && at < segmentEnd_; ++i) {
        if (ctx_.stopped())
            return;
        const std::optional<ElementHeader> h = readHeader(src_, at);
        if (!h)
            return; // cut short: what was found stands
        // Clusters hold media data, so the walk ends at the first one and keeps its offset for
        // readFirstAudioFrame.
        if (h->id == kCluster) {
            firstCluster_ = at;
            return;
        }
        if (h->id == kInfo)
            readInfo(body(*h, "Info"));
        else if (h->id == kTracks)
            readTracks(body(*h, "Tracks"));
        else if (h->id == kTags && !haveTags_)
            readTags(body(*h, "Tags"));
        else if (h->id == kSeekHead)
            readSeekHead(*h, 0);
        // Elements are stepped over by their sizes, unread, up to the first cluster.
        if (h->unknownSize())
            return;
        // An element that would run past the segment's end ends the walk, since its neighbours
        // cannot be located.
        if (h->size > uint64_t(segmentEnd_ - h->dataStart))
            return;
        at = h->dataStart + int64_t(h->size);
    }
}

// Codecs whose track header states no bit rate: the first frame of the first block says it.
void MatroskaReader::readFirstAudioFrame() {
    if (firstCluster_ < 0 || !audio_)
        return;
    // The first cluster's children are read from the file one header at a time, without loading
    // the cluster.
    const std::optional<ElementHeader> cluster = readHeader(src_, firstCluster_);
    if (!cluster)
        return;
    // The look window is at most 1 MiB past the cluster's body start and never past the file's
    // end, whether the cluster's size is known or not.
    const int64_t end =
        cluster->unknownSize()
            ? std::min(src_.size(), cluster->dataStart + kClusterLookBytes)
            : std::min<int64_t>(src_.size(),
                                cluster->dataStart +
                                    int64_t(std::min<uint64_t>(cluster->size, uint64_t(kClusterLookBytes))));
    int64_t at = cluster->dataStart;
    for (int i = 0; i < kMaxClusterChildren && at < end; ++i) {
        std::optional<ElementHeader> h = readHeader(src_, at);
        // A child with an unknown size or one larger than the file cannot be stepped over, so the
        // search ends without facts.
        if (!h || h->unknownSize() || h->size > uint64_t(src_.size()))
            return;
        ElementHeader block = *h;
        // A BlockGroup counts only when its first child is a Block; otherwise id 0 makes the group
        // be stepped over whole.
        if (h->id == kBlockGroup) {
            const std::optional<ElementHeader> inner = readHeader(src_, h->dataStart);
            if (!inner || inner->id != kBlock || inner->unknownSize())
                block.id = 0;
            else
                block = *inner;
        }
        // A block starts with its track number as a variable-length integer, then two timecode
        // bytes and one flag byte.
        if (block.id == kSimpleBlock || block.id == kBlock) {
            const QByteArray head = src_.readAt(block.dataStart, 8);
            const auto* p = reinterpret_cast<const uint8_t*>(head.constData());
            const int length = vintLength(p, head.size());
            if (length > 0 && length <= 8) {
                // The marker bit is dropped, so track byte 0x82 gives track 2, which is compared
                // with the audio track's TrackNumber.
                uint64_t track = p[0] & (0xFF >> length);
                for (int k = 1; k < length; ++k)
                    track = (track << 8) | p[k];
                if (track == audio_->number) {
                    // Laced blocks start with lace sizes: the frame's own sync word is searched for.
                    const int64_t payload = block.dataStart + length + 3;
                    // At most 4096 bytes and never more than the block claims; the first audio
                    // block found ends the search either way.
                    const int64_t n = std::min<int64_t>(
                        kAudioFrameLookBytes,
                        int64_t(std::min<uint64_t>(block.size, uint64_t(kAudioFrameLookBytes))));
                    audioFrame_ = FindAudioFrameFacts(src_.readAt(payload, n), ctx_.codecs);
                    return;
                }
            }
        }
        at = h->dataStart + int64_t(h->size);
    }
}

// The last cluster's time plus its last block's; with the video's frame duration when it states one.
void MatroskaReader::durationFromLastCluster() {
    // Only the last 512 KiB, or the whole segment if it is smaller, is read into memory and
    // searched.
    const int64_t from = std::max(segmentStart_, src_.size() - kTailLookBytes);
    const QByteArray tail = src_.readAt(from, src_.size() - from);
    // The cluster id's four bytes as they appear in the file.
    static const QByteArray kClusterId("\x1F\x43\xB6\x75", 4);
    const auto* p = reinterpret_cast<const uint8_t*>(tail.constData());
    // Matches are tried from the end backwards; a match that is not a real cluster header is
    // skipped and the next earlier match tried, stopping after offset 0.
    for (qsizetype at = tail.lastIndexOf(kClusterId); at >= 0;
         at = at > 0 ? tail.lastIndexOf(kClusterId, at - 1) : -1) {
        // Offsets passed here are relative to tail, so child positions below index tail directly.
        const std::optional<ElementHeader> cluster = parseHeader(p + at, tail.size() - at, at);
        if (!cluster)
            continue;
        int64_t child = cluster->dataStart;
        std::optional<uint64_t> timestamp;
        int64_t lastBlock = 0;
        // Children are walked only within the tail buffer; a child cut off by the end of the
        // buffer ends that cluster's walk.
        for (int i = 0; i < kMaxClusterChildren && child < tail.size(); ++i) {
            const std::optional<ElementHeader> h = parseHeader(p + child, tail.size() - child, child);
            // Nested children use the same checks: an unknown or overlong size stops the walk,
            // keeping what was found so far.
            if (!h || h->unknownSize() || h->size > uint64_t(tail.size() - h->dataStart))
                break;
            const QByteArray v = tail.mid(h->dataStart, int64_t(h->size));
            if (h->id == kClusterTimestamp) {
                timestamp = uintValue(v);
            } else if (h->id == kSimpleBlock || h->id == kBlockGroup) {
                QByteArray block = v;
                if (h->id == kBlockGroup) {
                    const auto* b = reinterpret_cast<const uint8_t*>(v.constData());
                    const std::optional<ElementHeader> inner = parseHeader(b, v.size(), 0);
                    block = inner && inner->id == kBlock ? v.mid(inner->dataStart) : QByteArray();
                }
                const auto* b = reinterpret_cast<const uint8_t*>(block.constData());
                const int length = vintLength(b, block.size());
                // The block's timecode is a signed 16-bit offset from the cluster's time; the
                // largest seen is kept, since blocks may be out of order.
                if (length > 0 && block.size() >= length + 2)
                    lastBlock = std::max<int64_t>(lastBlock, int16_t((b[length] << 8) | b[length + 1]));
            } else if (h->id == kCluster) {
                break;
            }
            child = h->dataStart + int64_t(h->size);
        }
        // A candidate without a cluster timestamp tells nothing; the search goes on to earlier
        // matches.
        if (!timestamp)
            continue;
        // With scale 1,000,000, timestamp 60000, last block 960 and a video frame of 40,000,000
        // ns, ns is 61,000,000,000 and duration_ becomes 61000 units, which read() turns into 61
        // seconds.
        double ns = (double(*timestamp) + double(lastBlock)) * timestampScale_;
        if (video_ && video_->defaultDuration > 0)
            ns += double(video_->defaultDuration);
        // Stored back in timestamp units, the same form as the Info duration.
        duration_ = ns / timestampScale_;
        return;
    }
}

// Maps the codec id to display text; ids it does not know are reported as the raw codec id.
FilmVideo MatroskaReader::videoOf(const Track& t) const {
    FilmVideo v;
    const QByteArray& id = t.codecId;
    if (id == "V_MPEG4/ISO/AVC")
        v.codec = QLatin1String(kAvcCodecText);
    else if (id == "V_MPEGH/ISO/HEVC")
        v.codec = QLatin1String(kHevcCodecText);
    else if (id == "V_AV1")
        v.codec = QLatin1String(kAv1CodecText);
    else if (id == "V_VP9")
        v.codec = QLatin1String(kVp9CodecText);
    else if (id == "V_VP8")
        v.codec = QLatin1String(kVp8CodecText);
    else if (id.startsWith("V_MPEG4/ISO/"))
        v.codec = Mpeg4VisualCodecText(t.codecPrivate, ctx_.codecs);
    else if (id == "V_MPEG2")
        v.codec = QLatin1String(kMpeg2VideoCodecText);
    else if (id == "V_MPEG1")
        v.codec = QLatin1String(kMpeg1VideoCodecText);
    else if (id == "V_THEORA")
        v.codec = QLatin1String(kTheoraCodecText);
    else if (id == "V_PRORES")
        v.codec = ProResCodecText(t.codecPrivate.left(4));
    else if (id == "V_MS/VFW/FOURCC" && t.codecPrivate.size() >= 20) {
        // A bitmap header: the compression code at byte 16.
        const QByteArray code = t.codecPrivate.mid(16, 4);
        // The four-character code is cut at its first NUL, so a code padded with zero bytes is
        // looked up without them.
        const QString name = ctx_.codecs.VideoCodecName(
            QString::fromLatin1(code.left(code.indexOf('\0') < 0 ? 4 : code.indexOf('\0'))));
        v.codec = name;
    }
    // Covers unknown ids and known ones whose helper returned nothing, such as a bitmap header too
    // short to read.
    if (v.codec.isEmpty())
        v.codec = QString::fromLatin1(id);
    // Pixel size is preferred; the display size stands in only when pixel size is absent or zero.
    v.width = int64_t(t.pixelWidth ? t.pixelWidth : t.displayWidth);
    v.height = int64_t(t.pixelHeight ? t.pixelHeight : t.displayHeight);
    // DefaultDuration is nanoseconds per frame: 41,708,333 ns gives about 23.976 frames per
    // second.
    if (t.defaultDuration > 0)
        v.fps = 1e9 / double(t.defaultDuration);
    // MPEG-1 and MPEG-2 tracks may carry a sequence header in their private data, which gives a
    // bit rate and, when no frame duration was stated, a frame rate.
    if (id == "V_MPEG2" || id == "V_MPEG1") {
        if (const auto seq = FindMpeg2SequenceHeader(t.codecPrivate)) {
            v.bitsPerSecond = seq->bitsPerSecond;
            if (v.fps <= 0)
                v.fps = seq->fps;
        }
    }
    return v;
}

// Maps the audio codec id to display text and fills sample rate, channels and, where the headers
// state one, a bit rate.
FilmAudio MatroskaReader::audioOf(const Track& t) const {
    FilmAudio a;
    const QByteArray& id = t.codecId;
    // The output frequency is preferred when stated; the result is rounded to whole hertz.
    a.sampleRate = int64_t(
        std::llround(t.outputSamplingFrequency > 0 ? t.outputSamplingFrequency : t.samplingFrequency));
    // Channels are clamped to 65535 so a corrupt count still fits an int.
    a.channels = int(std::min<uint64_t>(t.channels, 0xFFFF));
    // The AudioSpecificConfig in the private data wins; the id's suffix is used only when it
    // cannot be parsed, and 0 stands for unknown.
    if (id.startsWith("A_AAC")) {
        int objectType = 0;
        if (const auto config = ParseAacConfig(t.codecPrivate))
            objectType = config->objectType;
        else if (id.endsWith("/LC"))
            objectType = 2;
        else if (id.endsWith("/MAIN"))
            objectType = 1;
        else if (id.endsWith("/SBR"))
            objectType = 5;
        a.codec = AacCodecText(objectType);
    } else if (id == "A_AC3") {
        a.codec = Ac3CodecText(ctx_.codecs);
    } else if (id == "A_EAC3") {
        a.codec = QLatin1String(kEac3CodecText);
    } else if (id.startsWith("A_DTS")) {
        a.codec = QLatin1String(kDtsCodecText);
    } else if (id == "A_OPUS") {
        a.codec = QLatin1String(kOpusCodecText);
    } else if (id == "A_VORBIS") {
        a.codec = QLatin1String(kVorbisCodecText);
        // Xiph-laced headers: the identification header's nominal rate is the stored one.
        const qsizetype at = t.codecPrivate.indexOf("\x01vorbis");
        // The identification header must be long enough to hold the 32-bit nominal rate 20 bytes
        // after its start.
        if (at >= 0 && t.codecPrivate.size() >= at + 24) {
            // Little-endian; zero or negative nominal rates mean none is stated and leave the bit
            // rate unset.
            const int32_t nominal = qFromLittleEndian<int32_t>(t.codecPrivate.constData() + at + 20);
            if (nominal > 0)
                a.bitsPerSecond = nominal;
        }
    } else if (id == "A_FLAC") {
        a.codec = QLatin1String(kFlacCodecText);
    } else if (id == "A_MPEG/L3") {
        a.codec = MpegAudioCodecText(3, ctx_.codecs);
    } else if (id == "A_MPEG/L2") {
        a.codec = MpegAudioCodecText(2, ctx_.codecs);
    } else if (id == "A_MPEG/L1") {
        a.codec = MpegAudioCodecText(1, ctx_.codecs);
    } else if (id.startsWith("A_PCM/")) {
        a.codec = QLatin1String(kPcmCodecText);
        // PCM's rate follows from its format: 48000 Hz × 2 channels × 24 bits gives 2,304,000 bits
        // per second.
        if (t.bitDepth > 0)
            a.bitsPerSecond = double(a.sampleRate) * double(a.channels) * double(t.bitDepth);
    } else if (id == "A_MS/ACM" && t.codecPrivate.size() >= 16) {
        // The private data holds a wave format structure, read through the same helpers as wave
        // files; its average bytes per second times 8 gives the rate.
        MemoryByteSource wave(t.codecPrivate);
        CheckedReader in(wave, "Matroska");
        a.codec = ctx_.codecs.AudioFormatName(WaveFormatTag(in, 0));
        a.bitsPerSecond = double(in.le32(kWaveAvgBytesPerSecAt)) * 8.0;
    } else {
        a.codec = QString::fromLatin1(id);
    }
    // The first frame's rate is used only when no header gave one, and never for AAC.
    if (a.bitsPerSecond < 0 && audioFrame_ && audioFrame_->bitsPerSecond >= 0 && !id.startsWith("A_AAC"))
        a.bitsPerSecond = audioFrame_->bitsPerSecond;
    return a;
}

// Runs the whole read in order: header checks, segment walk, first-frame and tail fallbacks, then
// output.
void MatroskaReader::read() {
    MediaValues& values = ctx_.values;
    // Values are cleared first, so a failure or a stop leaves no values from an earlier file.
    values.ClearValues();
    const std::optional<ElementHeader> ebml = readHeader(src_, 0);
    // The file must begin with the EBML header and its size must be known, since the segment is
    // looked for after it.
    if (!ebml || ebml->id != kEbmlHeader || ebml->unknownSize())
        fail(QStringLiteral("no EBML header"));
    const QByteArray header = body(*ebml, "EBML header");
    QByteArray docType;
    // An absent DocType leaves docType empty, which fails the check below.
    forEachChild(header, [&docType](uint32_t id, const QByteArray& v) {
        if (id == kDocType)
            docType = v;
    });
    if (docType != "matroska" && docType != "webm")
        fail(QStringLiteral("the document type is not Matroska"));

    // Top-level elements before the segment (Void and the like) are stepped over.
    int64_t at = ebml->dataStart + int64_t(ebml->size);
    std::optional<ElementHeader> segment;
    // Elements between the EBML header and the segment are stepped over by size, at most 64 of
    // them.
    for (int i = 0; i < kMaxTopLevelElements; ++i) {
        segment = readHeader(src_, at);
        if (!segment)
            fail(QStringLiteral("the file ends before its segment"));
        if (segment->id == kSegment)
            break;
        // An unknown or oversized element before the segment cannot be stepped over, so the
        // segment cannot be found.
        if (segment->unknownSize() || segment->size > uint64_t(src_.size()))
            fail(QStringLiteral("no segment"));
        at = segment->dataStart + int64_t(segment->size);
        segment.reset();
    }
    if (!segment)
        fail(QStringLiteral("no segment"));
    segmentStart_ = segment->dataStart;
    // The segment's end is the file's end when its size is unknown or claims more than the file
    // holds.
    segmentEnd_ = segment->unknownSize() || segment->size > uint64_t(src_.size() - segmentStart_)
                      ? src_.size()
                      : segmentStart_ + int64_t(segment->size);

    walkSegment();
    // When stopped, nothing is written; the values stay cleared.
    if (ctx_.stopped())
        return;
    // Without a track list there is no film to describe; a file whose tracks list only other types
    // still passes with no video or audio.
    if (!haveTracks_)
        fail(QStringLiteral("no track list was found"));
    if (audio_ && firstCluster_ >= 0)
        readFirstAudioFrame();
    if (duration_ < 0)
        durationFromLastCluster();

    FilmStreams film;
    film.fileSize = src_.size();
    // Duration in timestamp units times nanoseconds per unit: 5,400,000 units at scale 1,000,000
    // gives 5400 seconds.
    if (duration_ >= 0)
        film.seconds = duration_ * timestampScale_ / 1e9;
    if (video_) {
        film.video = videoOf(*video_);
        // Tag statistics fill the rate only when the codec headers left it unknown.
        if (film.video->bitsPerSecond < 0 && statisticsRate_.contains(video_->uid))
            film.video->bitsPerSecond = statisticsRate_.value(video_->uid);
    }
    if (audio_) {
        film.audio = audioOf(*audio_);
        if (film.audio->bitsPerSecond < 0 && statisticsRate_.contains(audio_->uid))
            film.audio->bitsPerSecond = statisticsRate_.value(audio_->uid);
    }
    WriteFilmValues(film, values);
}

} // namespace

// Needs at least four bytes; the first four, read big-endian, must equal the EBML header id.
bool IsMatroskaHeader(ByteSource& source) {
    const QByteArray head = source.readAt(0, 4);
    return head.size() == 4 && qFromBigEndian<uint32_t>(head.constData()) == kEbmlHeader;
}

// A fresh reader per call, so no findings carry over between files.
void ReadMatroska(MediaReadContext& ctx) {
    MatroskaReader(ctx).read();
}

} // namespace vantrel
