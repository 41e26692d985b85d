#pragma once

#include "core/media/codec_tables.h"
#include "core/media/media_values.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

namespace vantrel {

// What the newer containers (Matroska, MP4/MOV, transport streams) tell of a film's first video and
// first audio stream, before it becomes the ten texts. A zero or negative number is "not known".
struct FilmVideo {
    QString codec;
    int64_t width = 0;
    int64_t height = 0;
    double fps = 0;
    double bitsPerSecond = -1; // the stream's own rate, when the file stores or indexes it
};

struct FilmAudio {
    QString codec;
    int64_t sampleRate = 0;
    int channels = 0;
    double bitsPerSecond = -1; // stored in a header, or the track's bytes over its duration
};

struct FilmStreams {
    std::optional<FilmVideo> video;
    std::optional<FilmAudio> audio;
    double seconds = -1;
    int64_t fileSize = 0;
};

// Writes the ten texts. The video bit rate, when the video's own rate is unknown, is the overall rate
// less the audio's; with an audio stream of unknown rate it stays empty rather than count the audio in.
void WriteFilmValues(const FilmStreams& film, MediaValues& values);

// Video codec texts in the style of the codec table: a short code, " - ", a readable name.
extern const char* const kAvcCodecText;
extern const char* const kHevcCodecText;
extern const char* const kAv1CodecText;
extern const char* const kVp9CodecText;
extern const char* const kVp8CodecText;
extern const char* const kMpeg2VideoCodecText;
extern const char* const kMpeg1VideoCodecText;
extern const char* const kTheoraCodecText;
extern const char* const kVc1CodecText;

// MPEG-4 Part 2: the encoder's user data in the stream headers names XviD or DivX; anything else is the
// plain standard.
QString Mpeg4VisualCodecText(const QByteArray& headers, const CodecTables& codecs);
// Apple ProRes by its sample entry code (apcn, apch ...); empty when the code is no ProRes.
QString ProResCodecText(const QByteArray& fourcc);

// Audio codec texts.
QString AacCodecText(int objectType); // "AAC LC" for object type 2
QString Ac3CodecText(const CodecTables& codecs);
QString MpegAudioCodecText(int layer, const CodecTables& codecs); // layer 1..3
extern const char* const kEac3CodecText;
extern const char* const kDtsCodecText;
extern const char* const kOpusCodecText;
extern const char* const kVorbisCodecText;
extern const char* const kFlacCodecText;
extern const char* const kPcmCodecText;

// MPEG-4 AudioSpecificConfig: object type, sampling rate, channels (0 when the configuration does not
// say).
struct AacConfig {
    int objectType = 0;
    int64_t sampleRate = 0;
    int channels = 0;
};
std::optional<AacConfig> ParseAacConfig(const QByteArray& config);

// One audio frame header found by its sync word within data; the rates and channels it states.
struct AudioFrameFacts {
    QString codec;
    int64_t sampleRate = 0;
    int channels = 0;
    double bitsPerSecond = -1;
    int samplesPerFrame = 0; // the time one frame covers, in samples
    int frameBytes = 0;      // the frame's length, when its header states it
};
// AC-3 and E-AC-3 (sync 0B 77) at p with n bytes available.
std::optional<AudioFrameFacts> ParseAc3Frame(const uint8_t* p, int64_t n, const CodecTables& codecs);
// DTS core (sync 7F FE 80 01).
std::optional<AudioFrameFacts> ParseDtsFrame(const uint8_t* p, int64_t n);
// AAC in ADTS frames (sync FFF, layer 0).
std::optional<AudioFrameFacts> ParseAdtsFrame(const uint8_t* p, int64_t n);
// MPEG audio layers I to III.
std::optional<AudioFrameFacts> ParseMpegAudioFrame(const uint8_t* p, int64_t n, const CodecTables& codecs);
// The first frame of any of the kinds above found in the first bytes of data.
std::optional<AudioFrameFacts> FindAudioFrameFacts(const QByteArray& data, const CodecTables& codecs);

// Channels of an AC-3 audio coding mode and low-frequency effects flag.
int Ac3Channels(int acmod, bool lfe);

// MPEG-2 video sequence header (00 00 01 B3) within data: size, frame rate and the stated bit rate.
struct Mpeg2SequenceFacts {
    int64_t width = 0;
    int64_t height = 0;
    double fps = 0;
    double bitsPerSecond = -1;
};
std::optional<Mpeg2SequenceFacts> FindMpeg2SequenceHeader(const QByteArray& data);

} // namespace vantrel
