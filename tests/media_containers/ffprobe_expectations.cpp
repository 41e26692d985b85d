#include "ffprobe_expectations.h"

#include "container_test_support.h"

#include "core/media/codec_tables.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>
#include <cstring>

namespace vantrel::test {

namespace {

const QJsonObject& probes() {
    static const QJsonObject all = [] {
        QFile f(fixture(QStringLiteral("containers.ffprobe.json")));
        if (!f.open(QIODevice::ReadOnly))
            return QJsonObject();
        return QJsonDocument::fromJson(f.readAll()).object();
    }();
    return all;
}

QJsonObject firstStream(const QJsonObject& probe, const QString& type) {
    for (const QJsonValue& s : probe.value(QStringLiteral("streams")).toArray())
        if (s.toObject().value(QStringLiteral("codec_type")).toString() == type)
            return s.toObject();
    return {};
}

double number(const QJsonObject& o, const char* key) {
    QJsonValue v = o.value(QLatin1String(key));
    // A track's statistics tag stands for a rate the stream's headers do not state.
    if (v.isUndefined() && std::strcmp(key, "bit_rate") == 0)
        v = o.value(QStringLiteral("tags")).toObject().value(QStringLiteral("BPS"));
    bool ok = false;
    const double d = v.toString().toDouble(&ok);
    return ok ? d : -1;
}

// ffprobe's codec names in the program's words.
QString videoText(const QJsonObject& s, const QString& fileName) {
    const QString name = s.value(QStringLiteral("codec_name")).toString();
    const QString profile = s.value(QStringLiteral("profile")).toString();
    if (name == QLatin1String("h264"))
        return QStringLiteral("AVC - H.264/MPEG-4 AVC");
    if (name == QLatin1String("hevc"))
        return QStringLiteral("HEVC - H.265");
    if (name == QLatin1String("av1"))
        return QStringLiteral("AV1");
    if (name == QLatin1String("vp9"))
        return QStringLiteral("VP9");
    if (name == QLatin1String("vp8"))
        return QStringLiteral("VP8");
    if (name == QLatin1String("mpeg2video"))
        return QStringLiteral("MPG2 - MPEG-2 Video");
    if (name == QLatin1String("mpeg4"))
        // libxvid writes its name into the stream's user data; the fixtures name the encoder.
        return fileName.contains(QLatin1String("xvid")) ? QStringLiteral("XVID - XVID MPEG 4")
                                                        : QStringLiteral("MP4V - MPEG-4 Visual");
    if (name == QLatin1String("prores")) {
        if (profile == QLatin1String("Proxy"))
            return QStringLiteral("APCO - Apple ProRes 422 Proxy");
        if (profile == QLatin1String("LT"))
            return QStringLiteral("APCS - Apple ProRes 422 LT");
        if (profile == QLatin1String("HQ"))
            return QStringLiteral("APCH - Apple ProRes 422 HQ");
        return QStringLiteral("APCN - Apple ProRes 422");
    }
    return QStringLiteral("(no text for ffprobe's %1)").arg(name);
}

QString audioText(const QJsonObject& s) {
    const QString name = s.value(QStringLiteral("codec_name")).toString();
    const QString profile = s.value(QStringLiteral("profile")).toString();
    if (name == QLatin1String("aac"))
        return profile == QLatin1String("LC") ? QStringLiteral("AAC LC") : QStringLiteral("AAC ") + profile;
    if (name == QLatin1String("ac3"))
        return QStringLiteral("AC3 Digital");
    if (name == QLatin1String("eac3"))
        return QStringLiteral("E-AC-3");
    if (name == QLatin1String("dts"))
        return QStringLiteral("DTS");
    if (name == QLatin1String("opus"))
        return QStringLiteral("Opus");
    if (name == QLatin1String("vorbis"))
        return QStringLiteral("Vorbis");
    if (name == QLatin1String("flac"))
        return QStringLiteral("FLAC");
    if (name == QLatin1String("mp3"))
        return QStringLiteral("MPEG Layer-3 CBR or VBR");
    if (name == QLatin1String("mp2"))
        return QStringLiteral("MPEG Layer-2");
    if (name.startsWith(QLatin1String("pcm_")))
        return QStringLiteral("PCM");
    return QStringLiteral("(no text for ffprobe's %1)").arg(name);
}

double rational(const QString& text) {
    const QStringList parts = text.split(QLatin1Char('/'));
    if (parts.size() != 2 || parts.at(1).toDouble() == 0)
        return 0;
    return parts.at(0).toDouble() / parts.at(1).toDouble();
}

} // namespace

QStringList ProbedFixtureNames() {
    return probes().keys();
}

ProbedFilm ProbedExpectation(const QString& fileName) {
    ProbedFilm film;
    const QJsonObject entry = probes().value(fileName).toObject();
    const QJsonObject probe = entry.value(QStringLiteral("probe")).toObject();
    const QJsonObject format = probe.value(QStringLiteral("format")).toObject();
    const QJsonObject video = firstStream(probe, QStringLiteral("video"));
    const QJsonObject audio = firstStream(probe, QStringLiteral("audio"));
    MediaValues& v = film.expected;

    v.FileSize = SizeText(int64_t(number(format, "size")));
    const double seconds = number(format, "duration");
    if (seconds >= 0)
        v.Duration = DurationText(int64_t(std::trunc(seconds)));

    double audioBps = -1;
    if (!audio.isEmpty()) {
        QJsonObject probedAudio = audio;
        if (entry.contains(QStringLiteral("raw_audio_codec_name"))) {
            probedAudio.insert(QStringLiteral("codec_name"),
                               entry.value(QStringLiteral("raw_audio_codec_name")));
            film.note += QStringLiteral("MPEG audio layer from the frames probed alone; ");
        }
        v.AudioCodec = audioText(probedAudio);
        v.SampleRate = audio.value(QStringLiteral("sample_rate")).toString() + QStringLiteral(" Hz");
        v.Channels = ChannelsText(uint16_t(audio.value(QStringLiteral("channels")).toInt()));
        audioBps = number(audio, "bit_rate");
        if (audioBps < 0 && entry.contains(QStringLiteral("vorbis_nominal_bit_rate"))) {
            audioBps = number(entry, "vorbis_nominal_bit_rate");
            film.note += QStringLiteral("Vorbis nominal rate from the Ogg copy; ");
        }
        if (audioBps >= 0)
            v.AudioBitrate = AudioBitrateText(int32_t(audioBps / 1000));
    }
    if (!video.isEmpty()) {
        v.VideoCodec = videoText(video, fileName);
        v.Resolution = QStringLiteral("%1 x %2")
                           .arg(video.value(QStringLiteral("width")).toInt())
                           .arg(video.value(QStringLiteral("height")).toInt());
        const double fps = rational(video.value(QStringLiteral("r_frame_rate")).toString());
        if (fps > 0)
            v.Fps = FrameRateText(fps);
        const double videoBps = number(video, "bit_rate");
        const double overall = number(format, "bit_rate");
        if (videoBps >= 0) {
            v.VideoBitrate = BitrateText(int64_t(videoBps / 1000));
        } else if (overall >= 0 && (audio.isEmpty() || audioBps >= 0)) {
            // An audio rate above the overall one (a tiny file) gives no rate below zero.
            v.VideoBitrate = BitrateText(int64_t(std::max(0.0, overall - std::max(0.0, audioBps)) / 1000));
            film.videoBitrateDerived = true;
            film.note += QStringLiteral("video rate is the overall less the audio; ");
        }
    }
    return film;
}

} // namespace vantrel::test
