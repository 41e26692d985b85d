#include "core/media/mpeg_reader.h"

#include "core/media/mpeg_audio_frame.h"
#include "core/media/reader_support.h"

namespace vantrel {

namespace {

constexpr int64_t kForwardLimit = 120000;
constexpr int64_t kBackwardSpan = 60000;

QString frameRateCodeText(int code) {
    static const char* const kRates[] = {"23.976", "24.000", "25.000", "29.970", "30.000",
                                         "50.000", "59.940", "60.000", "15.000"};
    if (code >= 1 && code <= 9)
        return QLatin1String(kRates[code - 1]);
    return QStringLiteral("BŁĘDNY");
}

QString twoDigits(int v) {
    return QString::number(v).rightJustified(2, QLatin1Char('0'));
}

bool isStartCode(const uint8_t* p, uint8_t code) {
    return p[0] == 0 && p[1] == 0 && p[2] == 1 && p[3] == code;
}

// The audio window keeps what an earlier read left beyond a short read near the end of the file.
void readWindow(ByteSource& src, int64_t offset, QByteArray& window) {
    const QByteArray got = src.readAt(offset, kAudioFrameWindow);
    std::copy(got.begin(), got.end(), window.begin());
}

} // namespace

void ReadMpeg(MediaReadContext& ctx) {
    ByteSource& src = ctx.source;
    MediaValues& v = ctx.values;
    v.ClearValues();
    v.MpegVersion = 0;

    const int64_t size = src.size();
    const int64_t limit = std::min(size, kForwardLimit);

    // Forward scan: the first sequence header and the first pack header.
    int width = 0, height = 0, frameRateCode = 0;
    bool haveSequence = false, havePack = false;
    {
        ScanPacer pacer(ctx);
        const QByteArray head = src.readAt(0, limit);
        const auto* b = reinterpret_cast<const uint8_t*>(head.constData());
        for (int64_t p = 0; p + 4 <= head.size(); ++p) {
            if (pacer.stopAfterStep())
                return;
            if (!haveSequence && isStartCode(b + p, 0xB3)) {
                const QByteArray s = requireBytes(src, p + 4, 7);
                const auto* q = reinterpret_cast<const uint8_t*>(s.constData());
                width = (q[0] << 4) | (q[1] >> 4);
                height = ((q[1] & 0x0F) << 8) | q[2];
                frameRateCode = q[3] & 0x0F;
                const int bitRateValue = (q[4] << 10) | (q[5] << 2) | (q[6] >> 6);
                // All ones marks a variable rate, not a rate: reporting it as 104857 Kbit/s would mislead.
                constexpr int kVariableBitRate = 0x3FFFF;
                if (bitRateValue != kVariableBitRate)
                    v.VideoBitrate = BitrateText(int64_t(bitRateValue) * 400 / 1000);
                haveSequence = true;
            } else if (!havePack && isStartCode(b + p, 0xBA)) {
                const QByteArray s = requireBytes(src, p + 4, 1);
                const auto mark = uint8_t(s[0]);
                if ((mark >> 4) == 0x2)
                    v.MpegVersion = 5;
                else if ((mark >> 6) == 0x1)
                    v.MpegVersion = 6;
                havePack = true;
            }
            if (haveSequence && havePack)
                break;
        }
    }
    if (!haveSequence || !havePack)
        return;

    // Backward scan: the last group-of-pictures time code and the last audio packet.
    int hours = 0, minutes = 0, seconds = 0;
    bool haveGop = false, haveAudio = false;
    {
        ScanPacer pacer(ctx);
        const int64_t low = std::max<int64_t>(0, size - kBackwardSpan);
        const QByteArray tail = src.readAt(low, size - low);
        const auto* b = reinterpret_cast<const uint8_t*>(tail.constData());
        QByteArray window(kAudioFrameWindow, '\0');
        for (int64_t p = size - 4; p > 1 && p > size - kBackwardSpan; --p) {
            if (pacer.stopAfterStep())
                return;
            const int64_t i = p - low;
            if (i < 0 || i + 4 > tail.size())
                continue;
            if (isStartCode(b + i, 0xB8)) {
                const QByteArray s = requireBytes(src, p + 4, 3);
                const auto* q = reinterpret_cast<const uint8_t*>(s.constData());
                hours = (q[0] >> 2) & 0x1F;
                minutes = ((q[0] & 0x03) << 4) | (q[1] >> 4);
                seconds = ((q[1] & 0x07) << 3) | (q[2] >> 5);
                haveGop = true;
            } else if (isStartCode(b + i, 0xC0)) {
                readWindow(src, p + 2, window);
                AudioFrameInfo frame = FindAudioFrame(window);
                if (!frame.found) {
                    readWindow(src, size / 2, window);
                    frame = FindAudioFrame(window);
                }
                if (frame.found) {
                    v.AudioCodec = frame.codecText();
                    v.SampleRate = QString::number(frame.sampleRate()) + QStringLiteral(" Hz");
                    v.AudioBitrate = BitrateText(frame.bitRateKbits());
                    v.Channels = frame.channelsText();
                } else {
                    // No frame header anywhere: say nothing rather than invent a format.
                    v.AudioCodec.clear();
                    v.SampleRate.clear();
                    v.AudioBitrate.clear();
                    v.Channels.clear();
                }
                haveAudio = true;
            }
            if (haveGop && haveAudio)
                break;
        }
    }

    v.Fps = frameRateCodeText(frameRateCode);
    v.FileSize = SizeText(size);
    v.Resolution = ResolutionText(width, height);
    if (v.MpegVersion == 0)
        v.MpegVersion = uint8_t(ctx.kind);
    if (v.MpegVersion == 3 || v.MpegVersion == 5)
        v.VideoCodec = QStringLiteral("MPEG1 - Microsoft MPEG 1");
    else if (v.MpegVersion == 6)
        v.VideoCodec = QStringLiteral("MPEG2 - Microsoft MPEG 2");
    else
        v.VideoCodec = QStringLiteral("MPEG?");
    v.Duration =
        twoDigits(hours) + QLatin1Char(':') + twoDigits(minutes) + QLatin1Char(':') + twoDigits(seconds);
}

void ReadVcd(MediaReadContext& ctx) {
    struct Suffix {
        MediaValues& v;
        ~Suffix() { v.VideoCodec += QStringLiteral(" - VCD File"); }
    } suffix{ctx.values};
    ReadMpeg(ctx);
}

} // namespace vantrel
