#include "core/media/mpeg_ts_reader.h"

#include "core/media/film_streams.h"

#include <QList>

#include <algorithm>
#include <cmath>
#include <optional>

namespace vantrel {

namespace {

constexpr int kPacket = 188;
constexpr uint8_t kSync = 0x47;
// Bounds: the headers are looked for in the first bytes, the last time stamps in the last bytes.
constexpr int64_t kHeadBytes = 4 * 1024 * 1024;
constexpr int64_t kTailBytes = 2 * 1024 * 1024;
constexpr int kSyncChecks = 5;
constexpr int64_t kVideoBytesWanted = 256 * 1024;
constexpr int64_t kAudioBytesWanted = 8 * 1024;
constexpr int kTimestampsWanted = 64;
constexpr int64_t kPtsWrap = int64_t(1) << 33;
constexpr int kAdtsFramesForRate = 8;

enum class StreamKind { None, Mpeg2Video, Mpeg1Video, Avc, Hevc, Mpeg4Visual, Audio };

struct Stream {
    uint16_t pid = 0;
    uint8_t type = 0;
    StreamKind kind = StreamKind::None;
    QByteArray data; // the first PES payloads, joined
    QList<int64_t> pts;
};

// Reads bits big-endian first, with the exp-Golomb codes of H.264 and HEVC.
class BitReader {
public:
    explicit BitReader(const QByteArray& b) : b_(b) {}
    uint32_t bits(int n) {
        uint32_t v = 0;
        for (int i = 0; i < n; ++i) {
            const int64_t byte = pos_ >> 3;
            uint32_t bit = 0;
            if (byte < b_.size())
                bit = (uint8_t(b_.at(byte)) >> (7 - (pos_ & 7))) & 1;
            else
                overrun_ = true;
            v = (v << 1) | bit;
            ++pos_;
        }
        return v;
    }
    uint32_t ue() {
        int zeros = 0;
        while (bits(1) == 0 && zeros < 32 && !overrun_)
            ++zeros;
        if (zeros >= 32) {
            overrun_ = true;
            return 0;
        }
        return zeros == 0 ? 0 : ((1u << zeros) - 1 + bits(zeros));
    }
    int32_t se() {
        const uint32_t v = ue();
        return (v & 1) ? int32_t((v + 1) / 2) : -int32_t(v / 2);
    }
    void skip(int64_t n) { pos_ += n; }
    bool overrun() const { return overrun_ || (pos_ >> 3) > b_.size(); }

private:
    const QByteArray& b_;
    int64_t pos_ = 0;
    bool overrun_ = false;
};

// The NAL unit of the given type (H.264: 5 bits, HEVC: 6 bits after the forbidden bit) from an Annex B
// byte stream, without its header and with the emulation prevention bytes taken out.
QByteArray findNal(const QByteArray& data, bool hevc, int type) {
    qsizetype at = 0;
    while ((at = data.indexOf(QByteArray("\x00\x00\x01", 3), at)) >= 0) {
        at += 3;
        if (at >= data.size())
            break;
        const uint8_t h = uint8_t(data.at(at));
        const int nalType = hevc ? (h >> 1) & 0x3F : h & 0x1F;
        if (nalType != type)
            continue;
        const int header = hevc ? 2 : 1;
        qsizetype end = data.indexOf(QByteArray("\x00\x00\x01", 3), at);
        if (end < 0)
            end = data.size();
        QByteArray rbsp;
        rbsp.reserve(end - at);
        int zeros = 0;
        for (qsizetype i = at + header; i < end; ++i) {
            const char c = data.at(i);
            if (zeros >= 2 && c == 3) {
                zeros = 0;
                continue;
            }
            zeros = c == 0 ? zeros + 1 : 0;
            rbsp.append(c);
        }
        return rbsp;
    }
    return {};
}

struct PictureSize {
    int64_t width = 0;
    int64_t height = 0;
};

void skipScalingList(BitReader& r, int size) {
    int last = 8, next = 8;
    for (int j = 0; j < size; ++j) {
        if (next != 0)
            next = (last + r.se() + 256) % 256;
        last = next == 0 ? last : next;
    }
}

std::optional<PictureSize> parseAvcSps(const QByteArray& sps) {
    BitReader r(sps);
    const uint32_t profile = r.bits(8);
    r.bits(16); // constraint flags, level
    r.ue();
    uint32_t chroma = 1;
    if (profile == 100 || profile == 110 || profile == 122 || profile == 244 || profile == 44 ||
        profile == 83 || profile == 86 || profile == 118 || profile == 128 || profile == 138 ||
        profile == 139 || profile == 134 || profile == 135) {
        chroma = r.ue();
        if (chroma == 3)
            r.bits(1);
        r.ue();
        r.ue();
        r.bits(1);
        if (r.bits(1))
            for (int i = 0; i < (chroma != 3 ? 8 : 12); ++i)
                if (r.bits(1))
                    skipScalingList(r, i < 6 ? 16 : 64);
    }
    r.ue(); // log2_max_frame_num
    const uint32_t pocType = r.ue();
    if (pocType == 0) {
        r.ue();
    } else if (pocType == 1) {
        r.bits(1);
        r.se();
        r.se();
        const uint32_t cycle = r.ue();
        for (uint32_t i = 0; i < cycle && i < 256; ++i)
            r.se();
    }
    r.ue();
    r.bits(1);
    const uint32_t widthMbs = r.ue() + 1;
    const uint32_t heightUnits = r.ue() + 1;
    const uint32_t frameMbsOnly = r.bits(1);
    if (!frameMbsOnly)
        r.bits(1);
    r.bits(1);
    uint32_t cropLeft = 0, cropRight = 0, cropTop = 0, cropBottom = 0;
    if (r.bits(1)) {
        cropLeft = r.ue();
        cropRight = r.ue();
        cropTop = r.ue();
        cropBottom = r.ue();
    }
    if (r.overrun() || widthMbs > 1024 || heightUnits > 1024)
        return std::nullopt;
    const int64_t unitX = chroma == 0 || chroma == 3 ? 1 : 2;
    const int64_t unitY = (chroma == 1 ? 2 : 1) * (2 - frameMbsOnly);
    PictureSize s;
    s.width = int64_t(widthMbs) * 16 - unitX * (cropLeft + cropRight);
    s.height = int64_t(heightUnits) * 16 * (2 - frameMbsOnly) - unitY * (cropTop + cropBottom);
    if (s.width <= 0 || s.height <= 0)
        return std::nullopt;
    return s;
}

std::optional<PictureSize> parseHevcSps(const QByteArray& sps) {
    BitReader r(sps);
    r.bits(4);
    const uint32_t subLayers = r.bits(3);
    r.bits(1);
    r.skip(96); // general profile, tier and level
    QList<bool> profilePresent, levelPresent;
    for (uint32_t i = 0; i < subLayers; ++i) {
        profilePresent << (r.bits(1) != 0);
        levelPresent << (r.bits(1) != 0);
    }
    if (subLayers > 0)
        for (uint32_t i = subLayers; i < 8; ++i)
            r.bits(2);
    for (uint32_t i = 0; i < subLayers; ++i) {
        if (profilePresent.at(i))
            r.skip(88);
        if (levelPresent.at(i))
            r.skip(8);
    }
    r.ue();
    const uint32_t chroma = r.ue();
    if (chroma == 3)
        r.bits(1);
    const uint32_t width = r.ue();
    const uint32_t height = r.ue();
    uint32_t left = 0, right = 0, top = 0, bottom = 0;
    if (r.bits(1)) {
        left = r.ue();
        right = r.ue();
        top = r.ue();
        bottom = r.ue();
    }
    if (r.overrun() || width == 0 || height == 0 || width > 65536 || height > 65536)
        return std::nullopt;
    const int64_t unitX = chroma == 1 || chroma == 2 ? 2 : 1;
    const int64_t unitY = chroma == 1 ? 2 : 1;
    PictureSize s;
    s.width = int64_t(width) - unitX * (left + right);
    s.height = int64_t(height) - unitY * (top + bottom);
    if (s.width <= 0 || s.height <= 0)
        return std::nullopt;
    return s;
}

std::optional<int64_t> pesPts(const uint8_t* p, int64_t n) {
    if (n < 14 || p[0] != 0 || p[1] != 0 || p[2] != 1 || (p[6] & 0xC0) != 0x80 || !(p[7] & 0x80))
        return std::nullopt;
    const uint8_t* t = p + 9;
    return (int64_t(t[0] & 0x0E) << 29) | (int64_t(t[1]) << 22) | (int64_t(t[2] & 0xFE) << 14) |
           (int64_t(t[3]) << 7) | (int64_t(t[4]) >> 1);
}

class TsReader {
public:
    TsReader(MediaReadContext& ctx, int packetSize) : ctx_(ctx), src_(ctx.source), size_(packetSize) {}
    void read();

private:
    // Calls fn(pid, unitStart, payload pointer, payload length) for each packet of the block.
    template <typename Fn> void forEachPacket(const QByteArray& block, int64_t first, Fn&& fn) {
        const auto* b = reinterpret_cast<const uint8_t*>(block.constData());
        const int offset = size_ - kPacket;
        for (int64_t at = first; at + size_ <= block.size(); at += size_) {
            const uint8_t* p = b + at + offset;
            if (p[0] != kSync)
                continue;
            const uint16_t pid = uint16_t(((p[1] & 0x1F) << 8) | p[2]);
            const bool unitStart = (p[1] & 0x40) != 0;
            const int afc = (p[3] >> 4) & 3;
            int payload = 4;
            if (afc == 2 || afc == 3)
                payload = 5 + p[4];
            if (afc == 0 || afc == 2 || payload >= kPacket)
                continue;
            if (!fn(pid, unitStart, p + payload, kPacket - payload))
                return;
        }
    }
    void readSection(const uint8_t* p, int n, bool pat);
    void addPayload(Stream& s, bool unitStart, const uint8_t* p, int n);
    FilmVideo videoOf(const Stream& s);
    std::optional<FilmAudio> audioOf(const Stream& s);

    MediaReadContext& ctx_;
    ByteSource& src_;
    int size_;
    std::optional<uint16_t> pmtPid_;
    bool havePmt_ = false;
    std::optional<Stream> video_, audio_;
    int audioFrameSamples_ = 0;
};

void TsReader::readSection(const uint8_t* p, int n, bool pat) {
    if (n < 1)
        return;
    const int pointer = p[0];
    p += 1 + pointer;
    n -= 1 + pointer;
    if (n < 12)
        return;
    const int sectionLength = ((p[1] & 0x0F) << 8) | p[2];
    const int end = std::min(n, 3 + sectionLength) - 4; // less the CRC
    if (pat) {
        if (p[0] != 0x00)
            return;
        for (int at = 8; at + 4 <= end; at += 4) {
            const int program = (p[at] << 8) | p[at + 1];
            if (program != 0) {
                pmtPid_ = uint16_t(((p[at + 2] & 0x1F) << 8) | p[at + 3]);
                return;
            }
        }
        return;
    }
    if (p[0] != 0x02)
        return;
    havePmt_ = true;
    const int programInfo = ((p[10] & 0x0F) << 8) | p[11];
    for (int at = 12 + programInfo; at + 5 <= end;) {
        const uint8_t type = p[at];
        const uint16_t pid = uint16_t(((p[at + 1] & 0x1F) << 8) | p[at + 2]);
        const int infoLength = ((p[at + 3] & 0x0F) << 8) | p[at + 4];
        StreamKind kind = StreamKind::None;
        switch (type) {
        case 0x01:
            kind = StreamKind::Mpeg1Video;
            break;
        case 0x02:
            kind = StreamKind::Mpeg2Video;
            break;
        case 0x1B:
            kind = StreamKind::Avc;
            break;
        case 0x24:
            kind = StreamKind::Hevc;
            break;
        case 0x10:
            kind = StreamKind::Mpeg4Visual;
            break;
        case 0x03:
        case 0x04:
        case 0x0F:
        case 0x81:
        case 0x82:
        case 0x85:
        case 0x86:
        case 0x87:
        case 0xA1:
        case 0xA2:
            kind = StreamKind::Audio;
            break;
        case 0x06:
            // Private data is audio when a descriptor says so: AC-3, E-AC-3, DTS, or a registration.
            for (int d = at + 5; d + 2 <= std::min(end, at + 5 + infoLength); d += 2 + p[d + 1]) {
                const uint8_t tag = p[d];
                if (tag == 0x6A || tag == 0x7A || tag == 0x7B)
                    kind = StreamKind::Audio;
                if (tag == 0x05 && d + 6 <= end) {
                    const QByteArray id(reinterpret_cast<const char*>(p + d + 2), 4);
                    if (id == "AC-3" || id == "EAC3" || id == "DTS1" || id == "DTS2" || id == "DTS3" ||
                        id == "Opus")
                        kind = StreamKind::Audio;
                }
            }
            break;
        default:
            break;
        }
        Stream s;
        s.pid = pid;
        s.type = type;
        s.kind = kind;
        if (kind == StreamKind::Audio && !audio_)
            audio_ = s;
        else if (kind != StreamKind::None && kind != StreamKind::Audio && !video_)
            video_ = s;
        at += 5 + infoLength;
    }
}

void TsReader::addPayload(Stream& s, bool unitStart, const uint8_t* p, int n) {
    const int64_t wanted = s.kind == StreamKind::Audio ? kAudioBytesWanted : kVideoBytesWanted;
    if (unitStart) {
        if (const auto pts = pesPts(p, n)) {
            if (s.pts.size() < kTimestampsWanted)
                s.pts.append(*pts);
        }
        if (n < 9)
            return;
        const int header = 9 + p[8];
        if (header >= n)
            return;
        if (s.data.size() < wanted)
            s.data.append(reinterpret_cast<const char*>(p + header), n - header);
        return;
    }
    if (!s.data.isEmpty() && s.data.size() < wanted)
        s.data.append(reinterpret_cast<const char*>(p), n);
}

FilmVideo TsReader::videoOf(const Stream& s) {
    FilmVideo v;
    switch (s.kind) {
    case StreamKind::Mpeg2Video:
    case StreamKind::Mpeg1Video:
        v.codec =
            QLatin1String(s.kind == StreamKind::Mpeg2Video ? kMpeg2VideoCodecText : kMpeg1VideoCodecText);
        if (const auto seq = FindMpeg2SequenceHeader(s.data)) {
            v.width = seq->width;
            v.height = seq->height;
            v.fps = seq->fps;
            v.bitsPerSecond = seq->bitsPerSecond;
        }
        break;
    case StreamKind::Avc:
        v.codec = QLatin1String(kAvcCodecText);
        if (const auto size = parseAvcSps(findNal(s.data, false, 7))) {
            v.width = size->width;
            v.height = size->height;
        }
        break;
    case StreamKind::Hevc:
        v.codec = QLatin1String(kHevcCodecText);
        if (const auto size = parseHevcSps(findNal(s.data, true, 33))) {
            v.width = size->width;
            v.height = size->height;
        }
        break;
    default:
        v.codec = Mpeg4VisualCodecText(s.data, ctx_.codecs);
        break;
    }
    // Without a rate in the headers read, the time stamps' average spacing tells it. The first packets
    // in decoding order may leave gaps in display order: spacings over one and a half frames are gaps.
    if (v.fps <= 0 && s.pts.size() >= 3) {
        QList<int64_t> pts = s.pts;
        std::sort(pts.begin(), pts.end());
        int64_t smallest = 0;
        for (qsizetype i = 1; i < pts.size(); ++i)
            if (const int64_t d = pts.at(i) - pts.at(i - 1); d > 0 && (smallest == 0 || d < smallest))
                smallest = d;
        int64_t sum = 0, count = 0;
        for (qsizetype i = 1; i < pts.size(); ++i)
            if (const int64_t d = pts.at(i) - pts.at(i - 1); d > 0 && 2 * d < 3 * smallest) {
                sum += d;
                ++count;
            }
        if (sum > 0)
            v.fps = double(count) * 90000.0 / double(sum);
    }
    return v;
}

std::optional<FilmAudio> TsReader::audioOf(const Stream& s) {
    const auto* p = reinterpret_cast<const uint8_t*>(s.data.constData());
    const int64_t n = s.data.size();
    for (int64_t i = 0; i + 4 <= n; ++i) {
        std::optional<AudioFrameFacts> f = ParseAc3Frame(p + i, n - i, ctx_.codecs);
        if (!f)
            f = ParseDtsFrame(p + i, n - i);
        if (!f && (s.type == 0x0F || s.type == 0x11))
            f = ParseAdtsFrame(p + i, n - i);
        if (!f)
            f = ParseMpegAudioFrame(p + i, n - i, ctx_.codecs);
        if (f) {
            FilmAudio a;
            a.codec = f->codec;
            a.sampleRate = f->sampleRate;
            a.channels = f->channels;
            a.bitsPerSecond = f->bitsPerSecond;
            audioFrameSamples_ = f->samplesPerFrame;
            // ADTS states no rate, but every frame its length: the frames read give bytes over time.
            if (a.bitsPerSecond < 0 && f->frameBytes > 0 && f->sampleRate > 0) {
                int64_t bytes = 0, frames = 0;
                for (int64_t at = i; at + 7 <= n;) {
                    const auto next = ParseAdtsFrame(p + at, n - at);
                    if (!next || next->frameBytes < 7 || at + next->frameBytes > n)
                        break;
                    bytes += next->frameBytes;
                    ++frames;
                    at += next->frameBytes;
                }
                if (frames >= kAdtsFramesForRate)
                    a.bitsPerSecond = double(bytes) * 8.0 * double(f->sampleRate) / (1024.0 * double(frames));
            }
            return a;
        }
    }
    if (s.type == 0x06 && !s.data.isEmpty() && s.data.startsWith("\x7F\xE0")) {
        FilmAudio a; // Opus in its transport stream framing: the control header names nothing else
        a.codec = QLatin1String(kOpusCodecText);
        return a;
    }
    return std::nullopt;
}

void TsReader::read() {
    ctx_.values.ClearValues();
    const QByteArray head = src_.readAt(0, std::min(src_.size(), kHeadBytes));
    forEachPacket(head, 0, [&](uint16_t pid, bool unitStart, const uint8_t* p, int n) {
        if (pid == 0 && unitStart && !pmtPid_)
            readSection(p, n, true);
        else if (pmtPid_ && pid == *pmtPid_ && unitStart && !havePmt_)
            readSection(p, n, false);
        else if (video_ && pid == video_->pid)
            addPayload(*video_, unitStart, p, n);
        else if (audio_ && pid == audio_->pid)
            addPayload(*audio_, unitStart, p, n);
        const bool videoDone =
            !video_ || (video_->data.size() >= kVideoBytesWanted && video_->pts.size() >= kTimestampsWanted);
        const bool audioDone = !audio_ || audio_->data.size() >= kAudioBytesWanted;
        return !(havePmt_ && videoDone && audioDone);
    });
    if (!havePmt_)
        throw MediaReadError(
            QStringLiteral("The transport stream has no program map table in its first %1 bytes")
                .arg(head.size()));

    FilmStreams film;
    film.fileSize = src_.size();
    if (video_)
        film.video = videoOf(*video_);
    if (audio_)
        film.audio = audioOf(*audio_);

    // The film lasts from the first time stamp of its streams to the end of the last frame of any: the
    // tail's last time stamps plus one frame.
    const int64_t tailStart = std::max<int64_t>(0, src_.size() - kTailBytes);
    const int64_t aligned = tailStart - tailStart % size_;
    const QByteArray tail = src_.readAt(aligned, src_.size() - aligned);
    int64_t lastVideo = -1, lastAudio = -1;
    forEachPacket(tail, 0, [&](uint16_t pid, bool unitStart, const uint8_t* p, int n) {
        if (unitStart)
            if (const auto pts = pesPts(p, n)) {
                if (video_ && pid == video_->pid)
                    lastVideo = std::max(lastVideo, *pts);
                else if (audio_ && pid == audio_->pid)
                    lastAudio = std::max(lastAudio, *pts);
            }
        return true;
    });
    std::optional<int64_t> first;
    for (const Stream* s : {video_ ? &*video_ : nullptr, audio_ ? &*audio_ : nullptr})
        if (s && !s->pts.isEmpty()) {
            const int64_t f = *std::min_element(s->pts.begin(), s->pts.end());
            first = first ? std::min(*first, f) : f;
        }
    if (first) {
        double end = -1;
        const auto endOf = [&](int64_t last, double frameSeconds) {
            if (last < 0)
                return;
            int64_t span = last - *first;
            if (span < 0)
                span += kPtsWrap;
            end = std::max(end, double(span) / 90000.0 + frameSeconds);
        };
        endOf(lastVideo, film.video && film.video->fps > 0 ? 1.0 / film.video->fps : 0);
        endOf(lastAudio, film.audio && film.audio->sampleRate > 0
                             ? double(audioFrameSamples_) / double(film.audio->sampleRate)
                             : 0);
        film.seconds = end;
    }
    WriteFilmValues(film, ctx_.values);
}

} // namespace

int MpegTsPacketSize(ByteSource& source) {
    const QByteArray head = source.readAt(0, 192 * kSyncChecks);
    for (const int size : {188, 192}) {
        const int offset = size - kPacket;
        const int packets = std::min<int>(kSyncChecks, int((head.size() - offset) / size));
        if (packets < 2)
            continue;
        bool all = true;
        for (int i = 0; i < packets && all; ++i)
            all = uint8_t(head.at(offset + i * size)) == kSync;
        if (all)
            return size;
    }
    return 0;
}

void ReadMpegTs(MediaReadContext& ctx) {
    ctx.values.ClearValues();
    const int size = MpegTsPacketSize(ctx.source);
    if (size == 0)
        throw MediaReadError(QStringLiteral("The file does not start with transport stream packets"));
    TsReader(ctx, size).read();
}

} // namespace vantrel
