#include "core/media/iso_media_reader.h"

#include "core/media/film_streams.h"

#include <QHash>
#include <QtEndian>

#include <cmath>
#include <cstring>
#include <optional>

namespace vantrel {

namespace {

constexpr uint32_t fourcc(const char (&s)[5]) {
    return (uint32_t(uint8_t(s[0])) << 24) | (uint32_t(uint8_t(s[1])) << 16) |
           (uint32_t(uint8_t(s[2])) << 8) | uint32_t(uint8_t(s[3]));
}

// Bounds: header boxes larger than this are damage; the top level is walked this many boxes deep (a
// fragmented file has two per fragment); sample tables are read this far.
constexpr int64_t kMaxHeaderBox = 16 * 1024 * 1024;
constexpr int kMaxTopLevelBoxes = 100000;
constexpr int kMaxChildren = 4096;
constexpr int64_t kMaxTableBytes = 64 * 1024 * 1024;
constexpr int64_t kTableChunk = 64 * 1024;

struct Box {
    uint32_t type = 0;
    int64_t start = 0;
    int64_t dataStart = 0;
    int64_t end = 0; // never past its parent's end
};

uint32_t be32(const QByteArray& b, int64_t at) {
    if (at < 0 || at + 4 > b.size())
        return 0;
    return qFromBigEndian<uint32_t>(b.constData() + at);
}
uint64_t be64(const QByteArray& b, int64_t at) {
    if (at < 0 || at + 8 > b.size())
        return 0;
    return qFromBigEndian<uint64_t>(b.constData() + at);
}
uint16_t be16(const QByteArray& b, int64_t at) {
    if (at < 0 || at + 2 > b.size())
        return 0;
    return qFromBigEndian<uint16_t>(b.constData() + at);
}

// A box at `at` within [at, limit): its size 1 means a 64-bit size follows, 0 means "to the end".
std::optional<Box> boxAt(ByteSource& src, int64_t at, int64_t limit) {
    if (limit - at < 8)
        return std::nullopt;
    const QByteArray h = src.readAt(at, 16);
    if (h.size() < 8)
        return std::nullopt;
    Box b;
    b.start = at;
    b.type = be32(h, 4);
    uint64_t size = be32(h, 0);
    b.dataStart = at + 8;
    if (size == 1) {
        if (h.size() < 16)
            return std::nullopt;
        size = be64(h, 8);
        b.dataStart = at + 16;
    } else if (size == 0) {
        size = uint64_t(limit - at);
    }
    if (size < uint64_t(b.dataStart - at) || size > uint64_t(limit - at))
        return std::nullopt;
    b.end = at + int64_t(size);
    return b;
}

template <typename Fn> void forEachBox(ByteSource& src, int64_t from, int64_t to, Fn&& fn) {
    int64_t at = from;
    for (int i = 0; i < kMaxChildren && at < to; ++i) {
        const std::optional<Box> b = boxAt(src, at, to);
        if (!b)
            return;
        fn(*b);
        at = b->end;
    }
}

std::optional<Box> child(ByteSource& src, const Box& parent, uint32_t type) {
    std::optional<Box> found;
    forEachBox(src, parent.dataStart, parent.end, [&](const Box& b) {
        if (!found && b.type == type)
            found = b;
    });
    return found;
}

// An MPEG-4 descriptor's length: up to four bytes of seven bits.
int64_t descriptorLength(const QByteArray& b, int64_t& at) {
    int64_t length = 0;
    for (int i = 0; i < 4 && at < b.size(); ++i) {
        const uint8_t c = uint8_t(b.at(at++));
        length = (length << 7) | (c & 0x7F);
        if (!(c & 0x80))
            break;
    }
    return length;
}

struct Esds {
    int objectType = 0; // objectTypeIndication
    QByteArray specificInfo;
};

std::optional<Esds> parseEsds(const QByteArray& b) {
    int64_t at = 4; // version and flags
    if (at >= b.size() || uint8_t(b.at(at++)) != 0x03)
        return std::nullopt;
    descriptorLength(b, at);
    at += 2; // ES_ID
    if (at >= b.size())
        return std::nullopt;
    const uint8_t flags = uint8_t(b.at(at++));
    if (flags & 0x80)
        at += 2;
    if ((flags & 0x40) && at < b.size())
        at += 1 + uint8_t(b.at(at));
    if (flags & 0x20)
        at += 2;
    if (at >= b.size() || uint8_t(b.at(at++)) != 0x04)
        return std::nullopt;
    descriptorLength(b, at);
    if (at + 13 > b.size())
        return std::nullopt;
    Esds e;
    e.objectType = uint8_t(b.at(at));
    at += 13;
    if (at < b.size() && uint8_t(b.at(at)) == 0x05) {
        ++at;
        const int64_t n = descriptorLength(b, at);
        e.specificInfo = b.mid(at, n);
    }
    return e;
}

struct Track {
    uint32_t id = 0;
    uint32_t handler = 0;
    uint32_t timescale = 0;
    uint64_t duration = 0;
    double displayWidth = 0, displayHeight = 0;
    std::optional<Box> stbl;
    // Sums over the sample tables or the fragments.
    uint64_t samples = 0;
    uint64_t bytes = 0;
    uint64_t ticks = 0;
    bool uniformDelta = true;
    uint32_t delta = 0;
    bool tablesComplete = true;
    // Fragment defaults (trex).
    uint32_t defaultDuration = 0, defaultSize = 0;
};

class IsoMediaReader {
public:
    explicit IsoMediaReader(MediaReadContext& ctx) : ctx_(ctx), src_(ctx.source) {}
    void read();

private:
    [[noreturn]] void fail(const QString& why) const {
        throw MediaReadError(QStringLiteral("The MP4/MOV file is damaged: %1").arg(why));
    }
    QByteArray body(const Box& b) {
        const int64_t n = b.end - b.dataStart;
        if (n > kMaxHeaderBox)
            fail(QStringLiteral("a header box claims %1 bytes").arg(n));
        const QByteArray out = src_.readAt(b.dataStart, n);
        if (out.size() != n)
            fail(QStringLiteral("a header box is cut short"));
        return out;
    }
    void readMoov(const Box& moov);
    Track readTrak(const Box& trak);
    void readSampleTables(Track& t);
    void readFragments();
    void readMoof(const Box& moof);
    FilmVideo videoOf(const Track& t);
    FilmAudio audioOf(const Track& t);
    double trackSeconds(const Track& t) const {
        return t.timescale > 0 && t.ticks > 0 ? double(t.ticks) / t.timescale : -1;
    }

    MediaReadContext& ctx_;
    ByteSource& src_;
    int64_t tableBudget_ = kMaxTableBytes;
    uint32_t movieTimescale_ = 0;
    uint64_t movieDuration_ = 0;
    uint64_t fragmentDuration_ = 0; // mehd
    bool fragmented_ = false;
    QList<int64_t> moofs_;
    bool moofsComplete_ = true;
    std::optional<Track> video_, audio_;
};

void IsoMediaReader::read() {
    ctx_.values.ClearValues();
    std::optional<Box> moov;
    int64_t at = 0;
    int i = 0;
    for (; i < kMaxTopLevelBoxes && at < src_.size(); ++i) {
        if (i % 4096 == 4095) {
            ctx_.host.yield();
            if (ctx_.stopped())
                return;
        }
        const std::optional<Box> b = boxAt(src_, at, src_.size());
        if (!b)
            break; // a cut-short or damaged tail: the boxes before it stand
        if (b->type == fourcc("moov") && !moov)
            moov = b;
        else if (b->type == fourcc("moof"))
            moofs_.append(b->start);
        at = b->end;
    }
    if (i == kMaxTopLevelBoxes)
        moofsComplete_ = false;
    if (!moov)
        fail(QStringLiteral("no movie box (moov) was found"));
    readMoov(*moov);
    if (fragmented_)
        readFragments();

    FilmStreams film;
    film.fileSize = src_.size();
    if (movieTimescale_ > 0 && movieDuration_ > 0)
        film.seconds = double(movieDuration_) / movieTimescale_;
    else if (movieTimescale_ > 0 && fragmentDuration_ > 0)
        film.seconds = double(fragmentDuration_) / movieTimescale_;
    else if (moofsComplete_) {
        for (const auto* t : {&video_, &audio_})
            if (*t)
                film.seconds = std::max(film.seconds, trackSeconds(**t));
    }
    if (video_)
        film.video = videoOf(*video_);
    if (audio_)
        film.audio = audioOf(*audio_);
    WriteFilmValues(film, ctx_.values);
}

void IsoMediaReader::readMoov(const Box& moov) {
    QHash<uint32_t, std::pair<uint32_t, uint32_t>> trex; // track → default duration, size
    forEachBox(src_, moov.dataStart, moov.end, [&](const Box& b) {
        if (b.type == fourcc("mvhd")) {
            const QByteArray m = body(b);
            const bool v1 = !m.isEmpty() && m[0] == 1;
            movieTimescale_ = be32(m, v1 ? 20 : 12);
            movieDuration_ = v1 ? be64(m, 24) : be32(m, 16);
            if (!v1 && movieDuration_ == 0xFFFFFFFF)
                movieDuration_ = 0;
        } else if (b.type == fourcc("trak")) {
            Track t = readTrak(b);
            if (t.handler == fourcc("vide") && !video_)
                video_ = t;
            else if (t.handler == fourcc("soun") && !audio_)
                audio_ = t;
        } else if (b.type == fourcc("mvex")) {
            fragmented_ = true;
            forEachBox(src_, b.dataStart, b.end, [&](const Box& x) {
                const QByteArray d = body(x);
                if (x.type == fourcc("mehd"))
                    fragmentDuration_ = !d.isEmpty() && d[0] == 1 ? be64(d, 4) : be32(d, 4);
                else if (x.type == fourcc("trex"))
                    trex.insert(be32(d, 4), {be32(d, 12), be32(d, 16)});
            });
        }
    });
    for (auto* t : {&video_, &audio_}) {
        if (!*t)
            continue;
        const auto defaults = trex.value((*t)->id);
        (*t)->defaultDuration = defaults.first;
        (*t)->defaultSize = defaults.second;
        readSampleTables(**t);
    }
}

Track IsoMediaReader::readTrak(const Box& trak) {
    Track t;
    forEachBox(src_, trak.dataStart, trak.end, [&](const Box& b) {
        if (b.type == fourcc("tkhd")) {
            const QByteArray d = body(b);
            const bool v1 = !d.isEmpty() && d[0] == 1;
            t.id = be32(d, v1 ? 20 : 12);
            t.displayWidth = be32(d, v1 ? 88 : 76) / 65536.0;
            t.displayHeight = be32(d, v1 ? 92 : 80) / 65536.0;
        } else if (b.type == fourcc("mdia")) {
            forEachBox(src_, b.dataStart, b.end, [&](const Box& m) {
                if (m.type == fourcc("mdhd")) {
                    const QByteArray d = body(m);
                    const bool v1 = !d.isEmpty() && d[0] == 1;
                    t.timescale = be32(d, v1 ? 20 : 12);
                    t.duration = v1 ? be64(d, 24) : be32(d, 16);
                } else if (m.type == fourcc("hdlr")) {
                    t.handler = be32(body(m), 8);
                } else if (m.type == fourcc("minf")) {
                    t.stbl = child(src_, m, fourcc("stbl"));
                }
            });
        }
    });
    return t;
}

// Frame durations (stts) and sample sizes (stsz), read in pieces and within the table budget.
void IsoMediaReader::readSampleTables(Track& t) {
    if (!t.stbl)
        return;
    forEachBox(src_, t.stbl->dataStart, t.stbl->end, [&](const Box& b) {
        if (b.type == fourcc("stts")) {
            const QByteArray head = src_.readAt(b.dataStart, 8);
            const int64_t entries = std::min<int64_t>(be32(head, 4), (b.end - b.dataStart - 8) / 8);
            for (int64_t k = 0; k < entries; k += kTableChunk / 8) {
                const int64_t n = std::min<int64_t>(kTableChunk / 8, entries - k);
                if ((tableBudget_ -= n * 8) < 0) {
                    t.tablesComplete = false;
                    return;
                }
                const QByteArray chunk = src_.readAt(b.dataStart + 8 + k * 8, n * 8);
                for (int64_t e = 0; e + 8 <= chunk.size(); e += 8) {
                    const uint32_t count = be32(chunk, e);
                    const uint32_t delta = be32(chunk, e + 4);
                    // The last entry of a file cut by its muxer may carry a shorter frame.
                    const bool last = k * 8 + e + 8 >= entries * 8;
                    if (t.delta == 0)
                        t.delta = delta;
                    else if (delta != t.delta && !(last && count == 1))
                        t.uniformDelta = false;
                    t.samples += count;
                    t.ticks += uint64_t(count) * delta;
                }
            }
        } else if (b.type == fourcc("stsz")) {
            const QByteArray head = src_.readAt(b.dataStart, 12);
            const uint32_t size = be32(head, 4);
            const int64_t count = be32(head, 8);
            if (size != 0) {
                t.bytes = uint64_t(size) * uint64_t(count);
                return;
            }
            const int64_t entries = std::min<int64_t>(count, (b.end - b.dataStart - 12) / 4);
            for (int64_t k = 0; k < entries; k += kTableChunk / 4) {
                const int64_t n = std::min<int64_t>(kTableChunk / 4, entries - k);
                if ((tableBudget_ -= n * 4) < 0) {
                    t.tablesComplete = false;
                    return;
                }
                const QByteArray chunk = src_.readAt(b.dataStart + 12 + k * 4, n * 4);
                for (int64_t e = 0; e + 4 <= chunk.size(); e += 4)
                    t.bytes += be32(chunk, e);
            }
        }
    });
    // The media header's duration counts over the sample table's when it has one.
    if (t.duration > 0 && t.duration != 0xFFFFFFFF)
        t.ticks = t.duration;
}

void IsoMediaReader::readFragments() {
    for (qsizetype i = 0; i < moofs_.size(); ++i) {
        if (i % 1024 == 1023) {
            ctx_.host.yield();
            if (ctx_.stopped())
                return;
        }
        if (const std::optional<Box> moof = boxAt(src_, moofs_.at(i), src_.size()))
            readMoof(*moof);
    }
}

void IsoMediaReader::readMoof(const Box& moof) {
    forEachBox(src_, moof.dataStart, moof.end, [&](const Box& traf) {
        if (traf.type != fourcc("traf"))
            return;
        Track* track = nullptr;
        uint32_t defaultDuration = 0, defaultSize = 0;
        forEachBox(src_, traf.dataStart, traf.end, [&](const Box& b) {
            if (b.type == fourcc("tfhd")) {
                const QByteArray d = body(b);
                const uint32_t flags = be32(d, 0) & 0xFFFFFF;
                const uint32_t id = be32(d, 4);
                for (auto* t : {&video_, &audio_})
                    if (*t && (*t)->id == id)
                        track = &**t;
                if (!track)
                    return;
                defaultDuration = track->defaultDuration;
                defaultSize = track->defaultSize;
                int64_t at = 8;
                if (flags & 0x01)
                    at += 8;
                if (flags & 0x02)
                    at += 4;
                if (flags & 0x08) {
                    defaultDuration = be32(d, at);
                    at += 4;
                }
                if (flags & 0x10)
                    defaultSize = be32(d, at);
            } else if (b.type == fourcc("trun") && track) {
                if ((tableBudget_ -= (b.end - b.dataStart)) < 0) {
                    track->tablesComplete = false;
                    moofsComplete_ = false;
                    return;
                }
                const QByteArray d = body(b);
                const uint32_t flags = be32(d, 0) & 0xFFFFFF;
                const uint32_t count = be32(d, 4);
                int64_t at = 8;
                if (flags & 0x01)
                    at += 4;
                if (flags & 0x04)
                    at += 4;
                const int per = ((flags & 0x100) ? 4 : 0) + ((flags & 0x200) ? 4 : 0) +
                                ((flags & 0x400) ? 4 : 0) + ((flags & 0x800) ? 4 : 0);
                const uint64_t records =
                    per > 0 ? std::min<uint64_t>(count, uint64_t(d.size() - at) / per) : count;
                for (uint64_t s = 0; s < records; ++s) {
                    int64_t r = at + int64_t(s) * per;
                    uint32_t duration = defaultDuration, size = defaultSize;
                    if (flags & 0x100) {
                        duration = be32(d, r);
                        r += 4;
                    }
                    if (flags & 0x200)
                        size = be32(d, r);
                    if (track->delta == 0)
                        track->delta = duration;
                    else if (duration != track->delta)
                        track->uniformDelta = false;
                    track->ticks += duration;
                    track->bytes += size;
                }
                track->samples += records;
            }
        });
    });
}

FilmVideo IsoMediaReader::videoOf(const Track& t) {
    FilmVideo v;
    std::optional<Box> entry;
    if (t.stbl)
        if (const std::optional<Box> stsd = child(src_, *t.stbl, fourcc("stsd")))
            if (stsd->end - stsd->dataStart > 8)
                entry = boxAt(src_, stsd->dataStart + 8, stsd->end);
    if (entry) {
        const QByteArray type = src_.readAt(entry->start + 4, 4);
        const uint32_t code = be32(type, 0);
        const QByteArray fields = src_.readAt(entry->dataStart, 78);
        v.width = be16(fields, 24);
        v.height = be16(fields, 26);
        const int64_t children = entry->dataStart + 78;
        if (code == fourcc("avc1") || code == fourcc("avc3"))
            v.codec = QLatin1String(kAvcCodecText);
        else if (code == fourcc("hvc1") || code == fourcc("hev1"))
            v.codec = QLatin1String(kHevcCodecText);
        else if (code == fourcc("av01"))
            v.codec = QLatin1String(kAv1CodecText);
        else if (code == fourcc("vp09"))
            v.codec = QLatin1String(kVp9CodecText);
        else if (code == fourcc("vp08"))
            v.codec = QLatin1String(kVp8CodecText);
        else if (!ProResCodecText(type).isEmpty())
            v.codec = ProResCodecText(type);
        else if (code == fourcc("mp4v")) {
            std::optional<Esds> esds;
            forEachBox(src_, children, entry->end, [&](const Box& b) {
                if (b.type == fourcc("esds") && !esds)
                    esds = parseEsds(body(b));
            });
            const int oti = esds ? esds->objectType : 0;
            if (oti >= 0x60 && oti <= 0x65)
                v.codec = QLatin1String(kMpeg2VideoCodecText);
            else if (oti == 0x6A)
                v.codec = QLatin1String(kMpeg1VideoCodecText);
            else
                v.codec = Mpeg4VisualCodecText(esds ? esds->specificInfo : QByteArray(), ctx_.codecs);
        } else {
            v.codec = ctx_.codecs.VideoCodecName(QString::fromLatin1(type));
        }
    }
    if (v.width == 0 || v.height == 0) {
        v.width = int64_t(t.displayWidth);
        v.height = int64_t(t.displayHeight);
    }
    if (t.timescale > 0 && t.samples > 0 && t.ticks > 0 && t.tablesComplete) {
        // A constant frame duration gives the exact rate; a variable one the average.
        const uint64_t ticks = t.uniformDelta && t.delta > 0 ? uint64_t(t.delta) : 0;
        v.fps = ticks > 0 ? double(t.timescale) / double(ticks)
                          : double(t.samples) * t.timescale / double(t.ticks);
        const double seconds = trackSeconds(t);
        if (seconds > 0 && t.bytes > 0)
            v.bitsPerSecond = double(t.bytes) * 8.0 / seconds;
    }
    return v;
}

FilmAudio IsoMediaReader::audioOf(const Track& t) {
    FilmAudio a;
    std::optional<Box> entry;
    if (t.stbl)
        if (const std::optional<Box> stsd = child(src_, *t.stbl, fourcc("stsd")))
            if (stsd->end - stsd->dataStart > 8)
                entry = boxAt(src_, stsd->dataStart + 8, stsd->end);
    if (!entry)
        return a;
    const QByteArray type = src_.readAt(entry->start + 4, 4);
    const uint32_t code = be32(type, 0);
    const QByteArray fields = src_.readAt(entry->dataStart, 64);
    const uint16_t version = be16(fields, 8);
    a.channels = be16(fields, 16);
    int bitsPerSample = be16(fields, 18);
    a.sampleRate = be32(fields, 24) >> 16;
    int64_t children = entry->dataStart + 28;
    if (version == 1) {
        children += 16;
    } else if (version == 2) {
        children += 36;
        const uint64_t bits = be64(fields, 32);
        double rate;
        std::memcpy(&rate, &bits, 8);
        a.sampleRate = std::isfinite(rate) && rate > 0 && rate < 1e7 ? int64_t(std::llround(rate)) : 0;
        a.channels = int(std::min<uint32_t>(be32(fields, 40), 0xFFFF));
        bitsPerSample = int(be32(fields, 48));
    }
    QHash<uint32_t, QByteArray> boxes;
    forEachBox(src_, children, entry->end, [&](const Box& b) {
        if (!boxes.contains(b.type) && b.end - b.dataStart <= 4096)
            boxes.insert(b.type, body(b));
    });
    // QuickTime keeps esds inside a wave box.
    if (boxes.contains(fourcc("wave"))) {
        const QByteArray& wave = boxes[fourcc("wave")];
        MemoryByteSource inner(wave);
        forEachBox(inner, 0, wave.size(), [&](const Box& b) {
            if (!boxes.contains(b.type))
                boxes.insert(b.type, wave.mid(b.dataStart, b.end - b.dataStart));
        });
    }

    bool pcm = false;
    if (code == fourcc("mp4a")) {
        const std::optional<Esds> esds = parseEsds(boxes.value(fourcc("esds")));
        const int oti = esds ? esds->objectType : 0x40;
        if (oti == 0x40 || (oti >= 0x66 && oti <= 0x68)) {
            const AacConfig config =
                (esds ? ParseAacConfig(esds->specificInfo) : std::nullopt).value_or(AacConfig{});
            a.codec =
                AacCodecText(config.objectType > 0 ? config.objectType : (oti == 0x40 ? 0 : oti - 0x65));
            if (config.channels > 0)
                a.channels = config.channels;
        } else if (oti == 0x69 || oti == 0x6B) {
            // Layer II and III share the object type: the first frame tells them apart.
            a.codec = MpegAudioCodecText(3, ctx_.codecs);
            std::optional<Box> stco = child(src_, *t.stbl, fourcc("stco"));
            const bool co64 = !stco;
            if (!stco)
                stco = child(src_, *t.stbl, fourcc("co64"));
            if (stco) {
                const QByteArray d = src_.readAt(stco->dataStart, 16);
                const int64_t first = co64 ? int64_t(be64(d, 8)) : int64_t(be32(d, 8));
                const QByteArray frame = src_.readAt(first, 4);
                const auto* p = reinterpret_cast<const uint8_t*>(frame.constData());
                if (const auto f = ParseMpegAudioFrame(p, frame.size(), ctx_.codecs))
                    a.codec = f->codec;
            }
        } else if (oti == 0xA5) {
            a.codec = Ac3CodecText(ctx_.codecs);
        } else if (oti == 0xA6) {
            a.codec = QLatin1String(kEac3CodecText);
        } else if (oti >= 0xA9 && oti <= 0xAC) {
            a.codec = QLatin1String(kDtsCodecText);
        } else if (oti == 0xDD) {
            a.codec = QLatin1String(kVorbisCodecText);
        } else {
            a.codec = QStringLiteral("MP4A");
        }
    } else if (code == fourcc("ac-3")) {
        a.codec = Ac3CodecText(ctx_.codecs);
        const QByteArray d = boxes.value(fourcc("dac3"));
        if (d.size() >= 3) {
            const uint32_t bits =
                (uint32_t(uint8_t(d[0])) << 16) | (uint32_t(uint8_t(d[1])) << 8) | uint8_t(d[2]);
            a.channels = Ac3Channels(int((bits >> 11) & 7), ((bits >> 10) & 1) != 0);
        }
    } else if (code == fourcc("ec-3")) {
        a.codec = QLatin1String(kEac3CodecText);
        const QByteArray d = boxes.value(fourcc("dec3"));
        if (d.size() >= 5) {
            // data rate (13 bits), substreams (3), then the first: fscod 2, bsid 5, reserved 1, asvc 1,
            // bsmod 3, acmod 3, lfeon 1.
            const uint32_t bits = qFromBigEndian<uint32_t>(d.constData() + 1);
            a.channels = Ac3Channels(int((bits >> 9) & 7), ((bits >> 8) & 1) != 0);
        }
    } else if (code == fourcc("Opus")) {
        a.codec = QLatin1String(kOpusCodecText);
        const QByteArray d = boxes.value(fourcc("dOps"));
        if (d.size() >= 2 && uint8_t(d[1]) > 0)
            a.channels = uint8_t(d[1]);
    } else if (code == fourcc("fLaC")) {
        a.codec = QLatin1String(kFlacCodecText);
        const QByteArray d = boxes.value(fourcc("dfLa"));
        // Version and flags, the block header, then STREAMINFO: rate (20 bits), channels - 1 (3).
        if (d.size() >= 4 + 4 + 18) {
            const uint64_t bits = qFromBigEndian<uint64_t>(d.constData() + 8 + 10);
            a.sampleRate = int64_t(bits >> 44);
            a.channels = int((bits >> 41) & 7) + 1;
        }
    } else if (code == fourcc(".mp3")) {
        a.codec = MpegAudioCodecText(3, ctx_.codecs);
    } else if (code == fourcc("dtsc") || code == fourcc("dtsh") || code == fourcc("dtsl") ||
               code == fourcc("dtse")) {
        a.codec = QLatin1String(kDtsCodecText);
    } else if (code == fourcc("lpcm") || code == fourcc("sowt") || code == fourcc("twos") ||
               code == fourcc("ipcm") || code == fourcc("fpcm") || code == fourcc("in24") ||
               code == fourcc("in32") || code == fourcc("fl32") || code == fourcc("fl64") ||
               code == fourcc("raw ")) {
        a.codec = QLatin1String(kPcmCodecText);
        pcm = true;
        if (code == fourcc("in24"))
            bitsPerSample = 24;
        else if (code == fourcc("in32") || code == fourcc("fl32"))
            bitsPerSample = 32;
        else if (code == fourcc("fl64"))
            bitsPerSample = 64;
    } else {
        a.codec = QString::fromLatin1(type);
    }
    if (pcm) {
        // Uncompressed sample tables count single samples: the rate follows from the format.
        if (bitsPerSample > 0)
            a.bitsPerSecond = double(a.sampleRate) * a.channels * bitsPerSample;
    } else if (t.tablesComplete && t.bytes > 0) {
        const double seconds = trackSeconds(t);
        if (seconds > 0)
            a.bitsPerSecond = double(t.bytes) * 8.0 / seconds;
    }
    return a;
}

} // namespace

bool IsIsoMediaHeader(ByteSource& source) {
    const QByteArray h = source.readAt(0, 8);
    if (h.size() < 8)
        return false;
    const uint32_t type = be32(h, 4);
    const uint32_t size = be32(h, 0);
    const bool known = type == fourcc("ftyp") || type == fourcc("moov") || type == fourcc("mdat") ||
                       type == fourcc("free") || type == fourcc("wide") || type == fourcc("skip");
    return known && (size == 0 || size == 1 || (size >= 8 && int64_t(size) <= source.size()));
}

void ReadIsoMedia(MediaReadContext& ctx) {
    IsoMediaReader(ctx).read();
}

} // namespace vantrel
