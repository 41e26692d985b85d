#include "core/media/media_info.h"
#include "media_test_support.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using namespace vantrel;
using namespace vantrel::test;

class MediaInfoTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Audio files are recognised but none of the ten values describes them.
    void audioFilesGiveNoValues_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("kind");
        QTest::newRow("MP3") << "audio_sine.mp3" << 31;
        QTest::newRow("WAV") << "audio_sine.wav" << 30;
        QTest::newRow("Ogg Vorbis") << "ogg_vorbis_mono.ogg" << 32;
    }
    void audioFilesGiveNoValues() {
        QFETCH(QString, file);
        QFETCH(int, kind);
        TMediaInfo info;
        RecordingHost host;
        info.AnalyzeFile(MediaFixture(QStringLiteral("avi_xvid_mp3.avi")), host);
        QVERIFY(!info.GetFps().isEmpty());
        info.AnalyzeFile(MediaFixture(file), host);
        QCOMPARE(int(info.Kind()), kind);
        QCOMPARE(info.values(), MediaValues());
    }

    // The values of an earlier film never stay behind for a file that cannot be read.
    void unreadableFileClearsValues_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("errors");
        QTest::newRow("missing file") << "/nonexistent/film.avi" << QStringList();
        QTest::newRow("empty name") << "" << QStringList{"ERROR: File not found"};
        QTest::newRow("a folder") << QString::fromUtf8(VANTREL_FIXTURES "/media/dvd_two_titles")
                                  << QStringList();
    }
    void unreadableFileClearsValues() {
        QFETCH(QString, name);
        QFETCH(QStringList, errors);
        TMediaInfo info;
        RecordingHost host;
        info.AnalyzeFile(MediaFixture(QStringLiteral("avi_xvid_mp3.avi")), host);
        QCOMPARE(int(info.Kind()), 1);
        RecordingHost second;
        info.AnalyzeFile(name, second);
        QCOMPARE(info.values(), MediaValues());
        QCOMPARE(int(info.Kind()), 0);
        QCOMPARE(second.errors, errors);
        QCOMPARE(second.waitPanelHidden, 1);
    }

    void recognitionFailure_data() {
        QTest::addColumn<bool>("showInfo");
        QTest::addColumn<QStringList>("infos");
        QTest::newRow("ShowInfo on") << true << QStringList{"Błąd rozpoznawania typu pliku AA - -1"};
        QTest::newRow("ShowInfo off") << false << QStringList();
    }
    void recognitionFailure() {
        QFETCH(bool, showInfo);
        QFETCH(QStringList, infos);
        TMediaInfo info;
        info.setShowInfo(showInfo);
        RecordingHost host;
        info.AnalyzeFile(MediaFixture(QStringLiteral("bad_short.bin")), host);
        QCOMPARE(int(info.Kind()), 0);
        QCOMPARE(info.values(), MediaValues());
        QCOMPARE(host.infos, infos);
    }

    // The user codec file is read when it is set, and setting it again reloads it.
    void iniFileReloads() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString ini = dir.filePath(QStringLiteral("MediaInfo.ini"));
        QFile f(ini);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[Video]\r\nxvid=Mój kodek\r\n[Audio]\r\n0055=MP3\r\n");
        f.close();
        TMediaInfo info;
        info.setINIFile(ini);
        QCOMPARE(info.INIFile(), ini);
        RecordingHost host;
        info.AnalyzeFile(MediaFixture(QStringLiteral("avi_xvid_mp3.avi")), host);
        QCOMPARE(info.GetVideoCodec(), QStringLiteral("XVID - Mój kodek"));
        QCOMPARE(info.GetAudioCodec(), QStringLiteral("MP3"));
        info.setINIFile(QString());
        info.AnalyzeFile(MediaFixture(QStringLiteral("avi_xvid_mp3.avi")), host);
        QCOMPARE(info.GetVideoCodec(), QStringLiteral("XVID - XVID MPEG 4"));
        QCOMPARE(info.GetAudioCodec(), QStringLiteral("MPEG Layer-3 CBR or VBR"));
    }

    // A quick analysis never shows the wait panel; the panel is always hidden at the end.
    void quickAnalysisShowsNoWaitPanel() {
        TMediaInfo info;
        RecordingHost host;
        info.AnalyzeFile(MediaFixture(QStringLiteral("mpeg_mpeg2_mp2.mpg")), host);
        QCOMPARE(host.waitPanelShown, 0);
        QCOMPARE(host.waitPanelHidden, 1);
    }

    // An analysis whose host is slow to hand back control shows the panel once, two seconds in.
    void slowAnalysisShowsWaitPanel() {
        TMediaInfo info;
        RecordingHost host;
        QElapsedTimer clock;
        host.onYield = [&clock](int n) {
            if (n == 1)
                clock.start(); // the timer starts right after the first yield
            else
                QThread::msleep(1500);
            QCoreApplication::processEvents();
        };
        info.AnalyzeFile(MediaFixture(QStringLiteral("mpeg_mpeg2_mp2.mpg")), host);
        QVERIFY(clock.elapsed() >= 2500); // the analysis did last long enough
        QCOMPARE(host.waitPanelShown, 1);
        QCOMPARE(host.waitPanelHidden, 1);
        QCOMPARE(info.GetVideoCodec(), QStringLiteral("MPEG2 - Microsoft MPEG 2"));
    }

    // Stop: the reader returns at its next poll, values found so far stay, and the kind becomes 0.
    void stopKeepsValuesFoundSoFar_data() {
        QTest::addColumn<int>("stopAtYield");
        // What the forward scan found (the pack header's MPEG version) survives a stop after it.
        QTest::addColumn<bool>("forwardScanKept");
        // The first yield comes before the reader starts, the second at its first scan step, the third
        // in the backward scan after the start of the file has been read.
        QTest::newRow("before the reader") << 1 << false;
        QTest::newRow("at the reader's first step") << 2 << false;
        QTest::newRow("in the backward scan") << 3 << true;
    }
    void stopKeepsValuesFoundSoFar() {
        QFETCH(int, stopAtYield);
        QFETCH(bool, forwardScanKept);
        TMediaInfo info;
        RecordingHost host;
        host.onYield = [&](int n) {
            if (n == stopAtYield)
                info.requestStop();
        };
        info.AnalyzeFile(MediaFixture(QStringLiteral("mpeg_mpeg2_mp2.mpg")), host);
        QVERIFY(info.StopRequested());
        QCOMPARE(int(info.Kind()), 0);
        QCOMPARE(info.MpegVersion() != MpegVersion::None, forwardScanKept);
        QVERIFY(info.GetFps().isEmpty());
        QVERIFY(info.GetAudioCodec().isEmpty());
        QCOMPARE(host.waitPanelHidden, 1);
        // The next analysis starts afresh.
        host.onYield = nullptr;
        info.AnalyzeFile(MediaFixture(QStringLiteral("mpeg_mpeg2_mp2.mpg")), host);
        QVERIFY(!info.StopRequested());
        QCOMPARE(info.GetFps(), QStringLiteral("29.970"));
    }
};

VANTREL_MEDIA_TEST(MediaInfoTest)
#include "test_media_info.moc"
