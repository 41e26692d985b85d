#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace vantrel {

// One decoded MPEG audio frame header (ISO/IEC 11172-3, 13818-3 and the 2.5 extension).
struct AudioFrameInfo {
    bool found = false;
    int64_t position = -1;   // within the searched window
    uint8_t versionCode = 0; // 0 MPEG 2.5, 1 reserved, 2 MPEG-2, 3 MPEG-1
    uint8_t layerCode = 0;   // 0 reserved, 1 Layer III, 2 Layer II, 3 Layer I
    uint8_t bitRateIndex = 0;
    uint8_t sampleRateIndex = 0;
    bool padding = false;
    uint8_t modeCode = 0; // 0 stereo, 1 joint stereo, 2 dual channel, 3 mono

    int bitRateKbits() const;
    int sampleRate() const;
    int frameLength() const;      // bytes, 0 when the rates are unknown
    QString codecText() const;    // "MPEG 1 - Layer II"
    QString channelsText() const; // the mode name
};

constexpr int kAudioFrameWindow = 3458;
constexpr int kAudioFrameCandidates = 1730; // positions 0 to 1729

// h points at four bytes.
bool IsAudioFrameHeader(const uint8_t* h);
AudioFrameInfo DecodeAudioFrameHeader(const uint8_t* h);
// Looks for a header at positions 0..1729 of window, confirmed by a second header one frame later;
// without confirmation the last header that passed the test is returned (found set, position -1).
AudioFrameInfo FindAudioFrame(const QByteArray& window);

} // namespace vantrel
