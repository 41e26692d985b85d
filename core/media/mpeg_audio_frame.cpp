#include "core/media/mpeg_audio_frame.h"

namespace vantrel {

namespace {

// kbit/s by [table][index]; table 0..2 = MPEG-1 Layer I..III, 3 = MPEG-2/2.5 Layer I, 4 = MPEG-2/2.5 Layer
// II/III.
constexpr int kBitRates[5][16] = {
    {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0},
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
};

constexpr int kSampleRates[4][4] = {
    {11025, 12000, 8000, 0}, // MPEG 2.5
    {0, 0, 0, 0},            // reserved
    {22050, 24000, 16000, 0},
    {44100, 48000, 32000, 0},
};

const char* const kVersionNames[4] = {"MPEG 2.5", "MPEG ?", "MPEG 2", "MPEG 1"};
const char* const kLayerNames[4] = {" - Layer ?", " - Layer III", " - Layer II", " - Layer I"};

} // namespace

int AudioFrameInfo::bitRateKbits() const {
    if (versionCode == 1 || layerCode == 0 || bitRateIndex > 15)
        return 0;
    int table;
    if (versionCode == 3)
        table = 3 - layerCode; // Layer I → 0, II → 1, III → 2
    else
        table = layerCode == 3 ? 3 : 4;
    return kBitRates[table][bitRateIndex];
}

int AudioFrameInfo::sampleRate() const {
    return kSampleRates[versionCode & 3][sampleRateIndex & 3];
}

int AudioFrameInfo::frameLength() const {
    const int rate = sampleRate();
    const int kbits = bitRateKbits();
    if (rate == 0 || kbits == 0)
        return 0;
    int k;
    if (layerCode == 3)
        k = 48;
    else if (layerCode == 2 || versionCode == 3)
        k = 144;
    else
        k = 72;
    const int pad = padding ? (layerCode == 3 ? 4 : 1) : 0;
    return int(int64_t(k) * kbits * 1000 / rate) + pad;
}

QString AudioFrameInfo::codecText() const {
    return QLatin1String(kVersionNames[versionCode & 3]) + QLatin1String(kLayerNames[layerCode & 3]);
}

QString AudioFrameInfo::channelsText() const {
    switch (modeCode & 3) {
    case 0:
        return QStringLiteral("2 kanały (Stereo)");
    case 1:
        return QStringLiteral("Joint Stereo");
    case 2:
        return QStringLiteral("Dual Channel");
    default:
        return QStringLiteral("1 kanał (Mono)");
    }
}

bool IsAudioFrameHeader(const uint8_t* h) {
    if (h[0] != 0xFF || (h[1] & 0xE0) != 0xE0)
        return false;
    const int version = (h[1] >> 3) & 3;
    const int layer = (h[1] >> 1) & 3;
    const int bitRate = h[2] >> 4;
    const int sampleRate = (h[2] >> 2) & 3;
    return version != 1 && layer != 0 && bitRate != 15 && bitRate != 0 && sampleRate != 3 && (h[3] & 3) != 2;
}

AudioFrameInfo DecodeAudioFrameHeader(const uint8_t* h) {
    AudioFrameInfo f;
    f.found = true;
    f.versionCode = (h[1] >> 3) & 3;
    f.layerCode = (h[1] >> 1) & 3;
    f.bitRateIndex = h[2] >> 4;
    f.sampleRateIndex = (h[2] >> 2) & 3;
    f.padding = (h[2] >> 1) & 1;
    f.modeCode = h[3] >> 6;
    return f;
}

AudioFrameInfo FindAudioFrame(const QByteArray& window) {
    AudioFrameInfo last;
    const auto* bytes = reinterpret_cast<const uint8_t*>(window.constData());
    const int64_t size = window.size();
    for (int64_t c = 0; c < kAudioFrameCandidates && c + 4 <= size; ++c) {
        if (!IsAudioFrameHeader(bytes + c))
            continue;
        last = DecodeAudioFrameHeader(bytes + c);
        const int64_t next = c + last.frameLength();
        if (last.frameLength() > 0 && next + 4 <= size && IsAudioFrameHeader(bytes + next)) {
            last.position = c;
            return last;
        }
    }
    return last;
}

} // namespace vantrel
