/*
 * Builds media test inputs: a registry of test runners, sparse files expanded from compact .cut
 * fixtures, and byte images of AVI headers, MPEG program stream pieces and DVD title set IFO
 * files. The builders write each field at a fixed offset with PutBytes and the PutLE/PutBE
 * helpers, and bytes not written stay zero.
 */
#include "media_test_support.h"

#include <QDir>
#include <QFile>

namespace vantrel::test {

// A function-local static is built on its first call, so runners can register from other
// translation units whatever their initialisation order.
std::vector<TestRunner>& MediaTests() {
    static std::vector<TestRunner> tests;
    return tests;
}

// The first line reads "VANTRELCUT SIZE OFFSET:LENGTH ...", and each pair's LENGTH bytes follow
// that line in order, to be placed at OFFSET in a sparse file of SIZE bytes. Returns the written
// path, which is the fixture name without its four-character suffix, or an empty string on a
// malformed field, short read or failed write.
QString ExpandCutFixture(const QString& name, const QString& folder) {
    QFile cut(MediaFixture(name));
    if (!cut.open(QIODevice::ReadOnly))
        return {};
    const QList<QByteArray> head = cut.readLine().trimmed().split(' ');
    if (head.size() < 2 || head[0] != "VANTRELCUT")
        return {};
    QList<FilePiece> pieces;
    for (qsizetype i = 2; i < head.size(); ++i) {
        const QList<QByteArray> field = head[i].split(':');
        if (field.size() != 2)
            return {};
        const qint64 length = field[1].toLongLong();
        pieces.append({field[0].toLongLong(), cut.read(length)});
        if (pieces.back().bytes.size() != length)
            return {};
    }
    QString base = name;
    base.chop(4); // ".cut"
    const QString path = QDir(folder).filePath(base);
    return WriteSparseFile(path, head[1].toLongLong(), pieces) ? path : QString();
}

QByteArray BuildAvi(const AviFields& f) {
    QByteArray b;
    PutBytes(b, 0, "RIFF");
    PutLE32(b, 4, f.riffSize);
    PutBytes(b, 8, "AVI LIST");
    // The hdrl list size, 316, is 4 for its type, plus 8 + 56 for avih, plus 8 + 116 for each of
    // two strl lists.
    PutLE32(b, 16, 4 + 8 + 56 + 8 + 116 + 8 + 116);
    PutBytes(b, 20, "hdrlavih");
    PutLE32(b, 28, 56); // main header size A
    PutLE32(b, 32, f.microSecPerFrame);
    PutLE32(b, 64, f.width);
    PutLE32(b, 68, f.height);
    // First stream list: strh (56 bytes) and strf with a bitmap header.
    PutBytes(b, 88, "LIST");
    PutLE32(b, 92, 116);
    PutBytes(b, 96, "strlstrh");
    PutLE32(b, 104, 56);
    PutBytes(b, 108, f.streamType);
    PutBytes(b, 112, f.handler.leftJustified(4, '\0', true));
    PutLE32(b, 128, f.scale);
    PutLE32(b, 132, f.rate);
    PutLE32(b, 140, f.length);
    PutBytes(b, 164, "strf");
    PutLE32(b, 168, 40);
    PutLE32(b, 172, 40);
    PutLE32(b, 176, f.width);
    PutLE32(b, 180, f.height);
    PutBytes(b, 188, f.compression.leftJustified(4, '\0', true));
    // Second stream list: strh and a wave format.
    PutBytes(b, 212, "LIST");
    PutLE32(b, 216, 116);
    PutBytes(b, 220, "strlstrh");
    PutLE32(b, 228, 56);
    PutBytes(b, 232, "auds");
    PutBytes(b, 288, "strf");
    PutLE32(b, 292, 18);
    PutLE16(b, 296, f.formatTag);
    PutLE16(b, 298, f.channels);
    PutLE32(b, 300, f.samplesPerSec);
    PutLE32(b, 304, f.avgBytesPerSec);
    PutLE16(b, 308, 4);
    PutLE16(b, 310, 16);
    PutBytes(b, 314, "LIST\x04\0\0\0movi");
    return b;
}

QByteArray PackHeader(uint8_t byte4) {
    QByteArray b("\x00\x00\x01\xBA", 4);
    b.append(char(byte4));
    b.append(QByteArray(9, '\x01'));
    return b;
}

// Width and height take 12 bits each across three bytes: 720 × 576 gives 0x2D, 0x02, 0x40. The bit
// rate is split 8, 8 and 2 bits, followed by a marker bit.
QByteArray SequenceHeader(int width, int height, int frameRateCode, int bitRateValue) {
    QByteArray b("\x00\x00\x01\xB3", 4);
    b.append(char(width >> 4));
    b.append(char(((width & 0x0F) << 4) | (height >> 8)));
    b.append(char(height & 0xFF));
    b.append(char(0x10 | (frameRateCode & 0x0F))); // aspect code 1
    b.append(char(bitRateValue >> 10));
    b.append(char((bitRateValue >> 2) & 0xFF));
    b.append(char(((bitRateValue & 3) << 6) | 0x20));
    b.append(QByteArray(1, '\0'));
    return b;
}

// For 1:02:03 the bits are 0x04286000, written as 04 28 60 00.
QByteArray GopHeader(int hours, int minutes, int seconds) {
    // drop flag 0, hours 5 bits, minutes 6 bits, marker, seconds 6 bits, pictures 6 bits.
    const uint32_t bits =
        (uint32_t(hours) << 26) | (uint32_t(minutes) << 20) | (1u << 19) | (uint32_t(seconds) << 13);
    QByteArray b("\x00\x00\x01\xB8", 4);
    b.append(char(bits >> 24));
    b.append(char(bits >> 16));
    b.append(char(bits >> 8));
    b.append(char(bits));
    return b;
}

QByteArray AudioPacketStart() {
    return QByteArray("\x00\x00\x01\xC0\x07\xEC", 6);
}

// frameLength counts the four header bytes, so each frame gets frameLength - 4 filler bytes.
QByteArray AudioFrames(const QByteArray& header4, int frameLength, int count) {
    QByteArray out;
    for (int i = 0; i < count; ++i) {
        QByteArray frame = header4;
        frame.append(QByteArray(frameLength - 4, '\x55'));
        out.append(frame);
    }
    return out;
}

// The chain table starts at sector pgciSector × 2048 and holds a count, then an 8-byte entry per
// chain (a category word and an offset from the table), then the 288-byte chains. With two chains,
// the chains start at 24 and 312. The output is padded to whole sectors.
QByteArray BuildVtsIfo(const std::vector<ProgramChainFields>& chains, uint8_t attr0, uint8_t attr1,
                       uint32_t pgciSector) {
    QByteArray b;
    PutBytes(b, 0, "DVDVIDEO-VTS");
    PutBE32(b, 204, pgciSector);
    GrowTo(b, 514);
    b[512] = char(attr0);
    b[513] = char(attr1);
    const int table = int(pgciSector) * 2048;
    PutBE16(b, table, uint16_t(chains.size()));
    const int firstChain = 8 + 8 * int(chains.size());
    for (size_t i = 0; i < chains.size(); ++i) {
        const int offset = firstChain + int(i) * 288;
        PutBE32(b, table + 8 + 8 * int(i), 0x81000000u + uint32_t(i << 24));
        PutBE32(b, table + 8 + 8 * int(i) + 4, uint32_t(offset));
        const ProgramChainFields& c = chains[i];
        QByteArray pgc(288, '\0');
        pgc[4] = char(c.hours);
        pgc[5] = char(c.minutes);
        pgc[6] = char(c.seconds);
        pgc[7] = char(c.frames);
        if (c.audio)
            pgc[12] = char(0x80);
        PutBytes(b, table + offset, pgc);
    }
    GrowTo(b, ((b.size() + 2047) / 2048) * 2048);
    return b;
}

} // namespace vantrel::test
