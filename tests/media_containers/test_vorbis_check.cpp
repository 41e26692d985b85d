#include "container_builders.h"
#include "container_test_support.h"

#include "core/media/vorbis_check.h"

#include <QTest>

using namespace vantrel;
using namespace vantrel::test;

class VorbisCheckTest : public QObject {
    Q_OBJECT

private slots:
    void realFiles_data();
    void realFiles();
    void builtStreams_data();
    void builtStreams();
    void ogmVideoAmongFirstPages_data();
    void ogmVideoAmongFirstPages();
};

void VorbisCheckTest::realFiles_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("vorbis");
    QTest::newRow("ogg vorbis audio") << "ogg_vorbis_mono.ogg" << true;
    QTest::newRow("ogm: video stream first, vorbis second") << "ogm_xvid_vorbis.ogm" << false;
    QTest::newRow("ogm video only") << "ogm_dx50_video_only.ogm" << false;
    QTest::newRow("ogm: vorbis first, video second") << "ogm_vorbis_first_xvid.ogm" << true;
    QTest::newRow("theora first, vorbis second") << "ogg_theora_vorbis.ogv" << false;
    QTest::newRow("not ogg at all") << "wmv_wmv2_wmav2.wmv" << false;
}

void VorbisCheckTest::realFiles() {
    QFETCH(QString, file);
    FileByteSource source(fixture(file));
    QVERIFY(source.isOpen());
    QTEST(IsOggVorbisAudio(source), "vorbis");
}

void VorbisCheckTest::builtStreams_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("vorbis");

    const QByteArray ident = oggPage(kOggFirst, 0, 7, 0, {vorbisIdentification()});
    const QByteArray comment = oggPage(0, 0, 7, 1, {vorbisComment()});
    auto identWith = [](VorbisIdent v) {
        return oggPage(kOggFirst, 0, 7, 0, {vorbisIdentification(v)});
    };

    QTest::newRow("identification then comment") << ident + comment << true;
    QTest::newRow("both headers on the first page")
        << oggPage(kOggFirst, 0, 7, 0, {vorbisIdentification(), vorbisComment()}) << true;
    QTest::newRow("another stream's header page in between")
        << ident + oggPage(kOggFirst, 0, 9, 0, {ogmVideoHeader("XVID", 400000, 64, 48)}) + comment << true;
    QTest::newRow("identification only") << ident << false;
    QTest::newRow("next page of the stream is no comment header")
        << ident + oggPage(0, 0, 7, 1, {QByteArray("\x05vorbis setup", 13)}) << false;
    QTest::newRow("comment header only on another stream")
        << ident + oggPage(0, 0, 9, 1, {vorbisComment()}) << false;
    QTest::newRow("comment page marked as a continuation")
        << ident + oggPage(kOggContinued, 0, 7, 1, {vorbisComment()}) << false;
    QTest::newRow("first page cut short") << (ident + comment).left(40) << false;
    QTest::newRow("identification packet cut short")
        << oggPage(kOggFirst, 0, 7, 0, {vorbisIdentification().left(20)}) + comment << false;
    QTest::newRow("lower-case capture pattern") << QByteArray(ident + comment).replace(0, 4, "oggs") << false;
    QTest::newRow("zero channels") << identWith({.channels = 0}) + comment << false;
    QTest::newRow("zero sample rate") << identWith({.sampleRate = 0}) + comment << false;
    QTest::newRow("unknown version") << identWith({.version = 1}) + comment << false;
    QTest::newRow("short block larger than long") << identWith({.blockSizes = 0x9B}) + comment << false;
    QTest::newRow("block size out of range") << identWith({.blockSizes = 0xE8}) + comment << false;
    QTest::newRow("framing bit missing") << identWith({.framing = 0}) + comment << false;
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("capture pattern only") << QByteArray("OggS") << false;
}

void VorbisCheckTest::builtStreams() {
    QFETCH(QByteArray, bytes);
    MemoryByteSource source(bytes);
    QTEST(IsOggVorbisAudio(source), "vorbis");
}

void VorbisCheckTest::ogmVideoAmongFirstPages_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("video");
    const auto file = [](const char* name) {
        return ReadAll(fixture(QString::fromLatin1(name)));
    };
    QTest::newRow("ogm, video first") << file("ogm_xvid_vorbis.ogm") << true;
    QTest::newRow("ogm, vorbis first") << file("ogm_vorbis_first_xvid.ogm") << true;
    QTest::newRow("vorbis audio") << file("ogg_vorbis_mono.ogg") << false;
    QTest::newRow("theora is no ogm video") << file("ogg_theora_vorbis.ogv") << false;

    const QByteArray ident = oggPage(kOggFirst, 0, 7, 0, {vorbisIdentification()});
    const QByteArray video = ogmVideoHeader("XVID", 400000, 64, 48);
    // Only a stream's first page counts: a video header further on is some packet's data.
    QTest::newRow("video header on a later page")
        << ident + oggPage(0, 0, 7, 1, {vorbisComment()}) + oggPage(0, 0, 9, 0, {video}) << false;
    QTest::newRow("video header on a third first page")
        << ident + oggPage(kOggFirst, 0, 8, 0, {vorbisIdentification()}) +
               oggPage(kOggFirst, 0, 9, 0, {video})
        << true;
    QTest::newRow("first pages cut short")
        << (ident + oggPage(kOggFirst, 0, 9, 0, {video})).left(90) << false;
}

void VorbisCheckTest::ogmVideoAmongFirstPages() {
    QFETCH(QByteArray, bytes);
    QVERIFY(!bytes.isEmpty());
    MemoryByteSource source(bytes);
    QTEST(HasOgmVideoStream(source), "video");
}

int runVorbisCheckTest(int argc, char** argv) {
    VorbisCheckTest t;
    return QTest::qExec(&t, argc, argv);
}

#include "test_vorbis_check.moc"
