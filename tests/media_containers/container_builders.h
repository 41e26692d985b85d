#pragma once

// Byte-built container headers for the cases no real tool writes: damaged, truncated or unusual
// headers, exact field values, every RealAudio header version.

#include <QByteArray>
#include <QList>

#include <cstdint>

namespace vantrel::test {

void putLE16(QByteArray& b, uint16_t v);
void putLE32(QByteArray& b, uint32_t v);
void putLE64(QByteArray& b, uint64_t v);
void putBE16(QByteArray& b, uint16_t v);
void putBE32(QByteArray& b, uint32_t v);

// ---- Ogg ----
constexpr uint8_t kOggContinued = 0x01;
constexpr uint8_t kOggFirst = 0x02;
constexpr uint8_t kOggLast = 0x04;

QByteArray oggPage(uint8_t flags, uint64_t granule, uint32_t serial, uint32_t sequence,
                   const QList<QByteArray>& packets);
QByteArray ogmVideoHeader(const QByteArray& code, uint64_t timeUnit, uint32_t width, uint32_t height);
struct VorbisIdent {
    uint32_t version = 0;
    uint8_t channels = 2;
    uint32_t sampleRate = 44100;
    uint32_t nominalBitrate = 128000;
    uint8_t blockSizes = 0xB8; // 2^8 and 2^11
    uint8_t framing = 1;
};
QByteArray vorbisIdentification(const VorbisIdent& ident = {});
QByteArray vorbisComment();

// An OGM file: video header page (serial 1), optional Vorbis header pages (serial 2), padding, then
// the tail pages, each with its own serial and granule position.
struct OggTailPage {
    uint32_t serial;
    uint64_t granule;
    int bodySize = 100;
};
struct OgmSpec {
    QByteArray code = "XVID";
    uint64_t timeUnit = 400000;
    uint32_t width = 640;
    uint32_t height = 480;
    bool vorbis = true;
    VorbisIdent ident;
    int paddingBytes = 2000;
    QList<OggTailPage> tail = {{1, 250}};
};
QByteArray ogmFile(const OgmSpec& spec);

// ---- ASF ----
struct AsfAudio {
    uint16_t tag = 0x0161;
    uint16_t channels = 2;
    uint32_t sampleRate = 44100;
    uint32_t avgBytesPerSecond = 16000;
    bool spreadCorrection = true;
};
struct AsfVideo {
    QByteArray code = "WMV2";
    uint32_t width = 320;
    uint32_t height = 240;
    bool noCorrection = true;
};
struct AsfSpec {
    bool fileProperties = true;
    uint64_t packets = 250;
    uint64_t playDuration = 130000000; // 13 s in 100 ns units
    uint64_t preroll = 3000;
    QList<AsfAudio> audio = {AsfAudio{}};
    QList<AsfVideo> video = {AsfVideo{}};
    int64_t headerSizeDelta = 0; // added to the true header object size
    int dataBytes = 4000;
};
QByteArray asfFile(const AsfSpec& spec);

// ---- RealMedia ----
QByteArray rmProp(uint32_t durationMs, uint16_t version = 0);
QByteArray rmMdpr(const QByteArray& name, const QByteArray& mime, uint32_t avgBitrate, uint32_t durationMs,
                  const QByteArray& typeData, uint16_t version = 0);
QByteArray rmVideoData(const QByteArray& code, uint16_t width, uint16_t height, uint16_t fps);
struct RealAudioHeader {
    uint16_t version = 5;
    uint16_t flavour = 3;
    uint16_t sampleRate = 44100;
    uint16_t channels = 2;
    QByteArray code = "cook";
    bool goodMagic = true;
};
QByteArray rmAudioData(const RealAudioHeader& header);
// ".RMF" file header, the given headers in order, then a DATA chunk.
QByteArray rmFile(const QList<QByteArray>& headers, int dataBytes = 1000);

} // namespace vantrel::test
