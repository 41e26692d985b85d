#pragma once

#include <QString>

#include <cstdint>

namespace vantrel {

// The ten technical texts of one film; an empty text means no value was found.
struct MediaValues {
    QString Fps;
    QString Duration;
    QString FileSize;
    QString VideoCodec;
    QString Resolution;
    QString VideoBitrate;
    QString Channels;
    QString AudioCodec;
    QString SampleRate;
    QString AudioBitrate;

    void ClearValues() { *this = MediaValues{}; }
    bool operator==(const MediaValues&) const = default;
};

// Media kinds as recognised by content.
enum class MediaKind : uint8_t {
    Unknown = 0,
    Avi = 1,
    Asf = 2,
    Vcd = 3,
    Mpeg = 4,
    Ogm = 8,
    RealMediaVideo = 9,
    DvdIfo = 29,
    Wav = 30,
    MpegAudio = 31,
    OggVorbis = 32,
    MonkeysAudio = 34,
    RealMediaNoVideo = 36,
    Musepack = 59,
    Matroska = 60, // Matroska and WebM (EBML)
    IsoMedia = 61, // MP4, MOV, M4V (ISO base media, QuickTime)
    MpegTs = 62,   // MPEG transport stream, plain or with 4-byte time codes (M2TS)
};

// What the MPEG reader took the stream for: the version its first pack header names, or else the kind of
// file. It outlives ClearValues; the MPEG reader resets it itself.
enum class MpegVersion : uint8_t {
    None = 0,
    VcdFile = 3,
    MpegFile = 4,
    Mpeg1Pack = 5,
    Mpeg2Pack = 6,
};

// The shared text forms; the decimal separator is always a full stop.
QString SizeText(int64_t bytes);                       // "12.34 MB"
QString FrameRateText(double fps);                     // "25.000"
QString DurationText(int64_t seconds);                 // "01:02:03"
QString BitrateText(int64_t kbits);                    // "128 Kbit/s"
QString ResolutionText(int64_t width, int64_t height); // "640 x 480"

} // namespace vantrel
