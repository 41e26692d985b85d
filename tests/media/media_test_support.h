#pragma once

#include "core/media/media_host.h"
#include "core/media/media_values.h"

#include "support/file_bytes.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtEndian>

#include <functional>
#include <vector>

namespace vantrel::test {

// Every test class of this executable registers here; main runs them in turn.
using TestRunner = std::function<int(int, char**)>;
std::vector<TestRunner>& MediaTests();

#define VANTREL_MEDIA_TEST(Class)                                                                            \
    static const bool registered_##Class = [] {                                                              \
        ::vantrel::test::MediaTests().push_back([](int argc, char** argv) {                                  \
            Class t;                                                                                         \
            return QTest::qExec(&t, argc, argv);                                                             \
        });                                                                                                  \
        return true;                                                                                         \
    }();

inline QString MediaFixture(const QString& name) {
    return QStringLiteral(VANTREL_FIXTURES "/media/") + name;
}

// Expands a committed cut of a real file (scripts/media-fixtures/mpeg_long.sh writes them: one line
// "VANTRELCUT <size> <offset>:<length> ..." and then the pieces' bytes) into folder, named as the fixture
// without ".cut". Returns the path, or an empty text when the cut cannot be read or written out.
QString ExpandCutFixture(const QString& name, const QString& folder);

// A host that remembers what the analysis asked of it and answers the title picker with a fixed line.
class RecordingHost : public MediaHost {
public:
    void yield() override {
        ++yields;
        if (onYield)
            onYield(yields);
    }
    void showInfo(const QString& message) override { infos.append(message); }
    void showError(const QString& caption, const QString& message) override {
        errors.append(caption + QStringLiteral(": ") + message);
    }
    void showWaitPanel() override { ++waitPanelShown; }
    void hideWaitPanel() override { ++waitPanelHidden; }
    int pickTitle(const QString& caption, const QString& header, const QStringList& items) override {
        pickerCaption = caption;
        pickerHeader = header;
        pickerItems = items;
        ++pickerShown;
        return pick;
    }

    std::function<void(int)> onYield;
    int yields = 0;
    QStringList infos;
    QStringList errors;
    int waitPanelShown = 0;
    int waitPanelHidden = 0;
    int pick = 0;
    int pickerShown = 0;
    QString pickerCaption, pickerHeader;
    QStringList pickerItems;
};

// Little helpers to lay out bytes at fixed positions; the array grows with zeros as needed.
inline void GrowTo(QByteArray& b, qsizetype size) {
    if (b.size() < size)
        b.append(QByteArray(size - b.size(), '\0'));
}
inline void PutLE32(QByteArray& b, int pos, uint32_t v) {
    GrowTo(b, pos + 4);
    qToLittleEndian(v, b.data() + pos);
}
inline void PutLE16(QByteArray& b, int pos, uint16_t v) {
    GrowTo(b, pos + 2);
    qToLittleEndian(v, b.data() + pos);
}
inline void PutBE32(QByteArray& b, int pos, uint32_t v) {
    GrowTo(b, pos + 4);
    qToBigEndian(v, b.data() + pos);
}
inline void PutBE16(QByteArray& b, int pos, uint16_t v) {
    GrowTo(b, pos + 2);
    qToBigEndian(v, b.data() + pos);
}
inline void PutBytes(QByteArray& b, int pos, const QByteArray& bytes) {
    GrowTo(b, pos + bytes.size());
    b.replace(pos, bytes.size(), bytes);
}

// The header part of an AVI with one video and one audio stream in the usual layout.
struct AviFields {
    uint32_t riffSize = 1000000;
    uint32_t microSecPerFrame = 40000;
    uint32_t length = 250;
    uint32_t width = 640;
    uint32_t height = 480;
    QByteArray streamType = "vids";
    QByteArray handler = "XVID";
    uint32_t scale = 0, rate = 0; // the first stream's rate / scale; 0 as older muxers leave them
    QByteArray compression = "XVID";
    uint16_t formatTag = 0x55;
    uint16_t channels = 2;
    uint32_t samplesPerSec = 44100;
    uint32_t avgBytesPerSec = 16000;
};
QByteArray BuildAvi(const AviFields& f);

// An MPEG program stream laid out from parts, each at the position given.
QByteArray PackHeader(uint8_t byte4);
QByteArray SequenceHeader(int width, int height, int frameRateCode, int bitRateValue);
QByteArray GopHeader(int hours, int minutes, int seconds);
QByteArray AudioPacketStart(); // 00 00 01 C0 and a packet length
QByteArray AudioFrames(const QByteArray& header4, int frameLength, int count);

// A title-set information file: one or more program chains with a playing time and frames byte.
struct ProgramChainFields {
    uint8_t hours = 0x01, minutes = 0x58, seconds = 0x31, frames = 0x4A; // binary-coded decimal
    bool audio = true;
};
QByteArray BuildVtsIfo(const std::vector<ProgramChainFields>& chains, uint8_t attr0 = 0x53,
                       uint8_t attr1 = 0x00, uint32_t pgciSector = 2);

} // namespace vantrel::test
