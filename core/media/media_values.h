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
    uint8_t MpegVersion = 0; // kept by ClearValues: the MPEG reader resets it itself

    void ClearValues();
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
};

// The shared text forms; the decimal separator is always a full stop.
QString SizeText(int64_t bytes);            // "12.34 MB"
QString FrameRateText(double fps);          // "25.000"
QString DurationText(int64_t seconds);      // "01:02:03"
QString BitrateText(int64_t kbits);         // "128 Kbit/s"
QString ResolutionText(int64_t width, int64_t height); // "640 x 480"

} // namespace vantrel
