#include "core/media/recognize.h"

#include "core/media/iso_media_reader.h"
#include "core/media/matroska_reader.h"
#include "core/media/mpeg_audio_frame.h"
#include "core/media/mpeg_ts_reader.h"
#include "core/media/reader_support.h"
#include "core/media/vorbis_check.h"

#include <cstring>

namespace vantrel {

namespace {

constexpr int64_t kRealMediaSearchEnd = 5000;

// The ASF header object identifier as stored in the file.
constexpr uint8_t kAsfHeaderGuid[16] = {0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                                        0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};

bool startsWith(const QByteArray& bytes, const char* text, int n) {
    return bytes.size() >= n && std::memcmp(bytes.constData(), text, size_t(n)) == 0;
}

} // namespace

MediaKind FindRealMediaStreamKind(ByteSource& source, MediaHost& host) {
    // The first look is straight after the signature, then the search runs from position 1.
    int64_t p = 4;
    bool first = true;
    while (p + 4 <= kRealMediaSearchEnd) {
        host.yield();
        const QByteArray four = source.readAt(p, 4);
        if (four.size() < 4)
            return MediaKind::Unknown;
        if (four == QByteArrayLiteral("MDPR")) {
            const QByteArray lengthByte = source.readAt(p + 40, 1);
            if (lengthByte.size() < 1)
                return MediaKind::Unknown;
            const int length = uint8_t(lengthByte[0]);
            const QByteArray name = source.readAt(p + 41, length);
            if (name.size() < length)
                return MediaKind::Unknown;
            if (name != QByteArrayLiteral("Audio Stream"))
                return name.toUpper().contains("VIDEO") ? MediaKind::RealMediaVideo
                                                        : MediaKind::RealMediaNoVideo;
            p += 4; // on past this stream header
            first = false;
            continue;
        }
        if (first) {
            first = false;
            p = 1;
        } else {
            ++p;
        }
    }
    return MediaKind::Unknown;
}

RecognizeResult RecognizeKind(ByteSource& source, MediaHost& host, const bool& stopRequested) {
    RecognizeResult result;
    const auto fail = [&result]() {
        result.kind = MediaKind::Unknown;
        result.readFailed = true;
        return result;
    };

    QByteArray head;
    if (!source.readExact(0, 4, head))
        return fail();
    if (startsWith(head, "MAC ", 4)) {
        result.kind = MediaKind::MonkeysAudio;
        return result;
    }
    if (startsWith(head, "MP+\x07", 4)) {
        result.kind = MediaKind::Musepack;
        return result;
    }
    if (startsWith(head, "OggS", 4)) {
        // A film whose audio stream happens to come first is still a film.
        const bool audio = IsOggVorbisAudio(source) && !HasOgmVideoStream(source);
        result.kind = audio ? MediaKind::OggVorbis : MediaKind::Ogm;
        return result;
    }
    if (head.toUpper() == QByteArrayLiteral("RIFF")) {
        QByteArray form;
        if (!source.readExact(8, 4, form))
            return fail();
        if (form == QByteArrayLiteral("AVI "))
            result.kind = MediaKind::Avi;
        else if (form == QByteArrayLiteral("CDXA"))
            result.kind = MediaKind::Vcd;
        else if (form == QByteArrayLiteral("WAVE"))
            result.kind = MediaKind::Wav;
        return result;
    }
    QByteArray sixteen;
    if (!source.readExact(0, 16, sixteen))
        return fail();
    if (std::memcmp(sixteen.constData(), kAsfHeaderGuid, 16) == 0) {
        result.kind = MediaKind::Asf;
        return result;
    }
    if (startsWith(sixteen, "DVDVIDEO-VTS", 12) || startsWith(sixteen, "DVDVIDEO-VMG", 12)) {
        result.kind = MediaKind::DvdIfo;
        return result;
    }
    if (startsWith(sixteen, ".RMF", 4)) {
        result.kind = FindRealMediaStreamKind(source, host);
        return result;
    }
    // The newer containers come before the start-code test: a box size of 256 to 511 bytes begins with
    // the bytes 00 00 01.
    if (IsMatroskaHeader(source)) {
        result.kind = MediaKind::Matroska;
        return result;
    }
    if (IsIsoMediaHeader(source)) {
        result.kind = MediaKind::IsoMedia;
        return result;
    }
    if (MpegTsPacketSize(source) != 0) {
        result.kind = MediaKind::MpegTs;
        return result;
    }
    const auto* b = reinterpret_cast<const uint8_t*>(sixteen.constData());
    if (b[0] == 0 && b[1] == 0 && b[2] == 1 && b[3] >= 0x10) {
        result.kind = MediaKind::Mpeg;
        return result;
    }

    // A file shorter than the window is searched as if zero bytes followed it.
    QByteArray window = source.readAt(0, kAudioFrameWindow);
    window.append(QByteArray(kAudioFrameWindow - window.size(), '\0'));
    const auto* w = reinterpret_cast<const uint8_t*>(window.constData());
    bool hostStopped = false;
    for (int c = 0; c < kAudioFrameCandidates; ++c) {
        if (c % kYieldEvery == 0) {
            host.yield();
            hostStopped = host.stopRequested();
        }
        if (stopRequested || hostStopped)
            return result;
        if (IsAudioFrameHeader(w + c)) {
            result.kind = MediaKind::MpegAudio;
            return result;
        }
    }
    return result;
}

} // namespace vantrel
