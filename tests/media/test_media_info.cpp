#include "core/media/media_info.h"
#include "media_test_support.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <memory>

#include <sys/stat.h>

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

    // A named pipe where a film is expected is an error of that file, never a wait for a writer: as the
    // film itself, and as the video file of a DVD title set (read for the bit rate).
    void pipeIsAnErrorNotAWait_data() {
        QTest::addColumn<QString>("film");
        QTest::addColumn<QString>("pipe");
        QTest::addColumn<QString>("resolution");
        QTest::newRow("the film") << "film.avi"
                                  << "film.avi"
                                  << "";
        QTest::newRow("video file of a DVD title set") << "VTS_01_0.IFO"
                                                       << "VTS_01_1.VOB"
                                                       << "720 x 576";
    }
    void pipeIsAnErrorNotAWait() {
        QFETCH(QString, film);
        QFETCH(QString, pipe);
        QFETCH(QString, resolution);
        QTemporaryDir dir;
        const QDir fixtures(MediaFixture(QStringLiteral("dvd_two_titles/VIDEO_TS")));
        for (const QString& name : fixtures.entryList(QDir::Files))
            if (name != pipe)
                QVERIFY(QFile::copy(fixtures.filePath(name), dir.filePath(name)));
        QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath(pipe)).constData(), 0644), 0);
        TMediaInfo info;
        info.setShowInfo(true);
        RecordingHost host;
        info.AnalyzeFile(dir.filePath(film), host);
        QVERIFY2(info.AnalysisError().contains(dir.filePath(pipe)), qPrintable(info.AnalysisError()));
        QCOMPARE(info.values().Resolution, resolution);
        QCOMPARE(host.infos.size(), 1);
        // The next file analysed is no failure.
        info.AnalyzeFile(MediaFixture(QStringLiteral("avi_xvid_mp3.avi")), host);
        QCOMPARE(info.AnalysisError(), QString());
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
        QVERIFY(!info.AnalysisError().isEmpty());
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

    // The host's token, cancelled from another thread while the analysis runs on a worker, ends the
    // reader at its very next poll: no scan step follows the stop. A worker's analysis has no wait-panel
    // timer (its ticks could never reach the worker); whoever started it shows the panel.
    void tokenStopsAnAnalysisOnAWorkerThread_data() { stopKeepsValuesFoundSoFar_data(); }
    void tokenStopsAnAnalysisOnAWorkerThread() {
        QFETCH(int, stopAtYield);
        QFETCH(bool, forwardScanKept);
        TMediaInfo info;
        RecordingHost host;
        QSemaphore reached;
        QSemaphore resume;
        host.onYield = [&](int n) {
            if (n == stopAtYield) {
                reached.release();
                resume.acquire();
            }
        };
        const QString file = MediaFixture(QStringLiteral("mpeg_mpeg2_mp2.mpg"));
        std::unique_ptr<QThread> worker(QThread::create([&] { info.AnalyzeFile(file, host); }));
        worker->start();
        QVERIFY(reached.tryAcquire(1, 10000));
        host.cancelToken().cancel();
        resume.release();
        QVERIFY(worker->wait(10000));
        QCOMPARE(host.yields, stopAtYield);
        QVERIFY(info.StopRequested());
        QCOMPARE(int(info.Kind()), 0);
        QCOMPARE(info.MpegVersion() != MpegVersion::None, forwardScanKept);
        QVERIFY(info.GetFps().isEmpty());
        QCOMPARE(host.waitPanelShown, 0);
        QCOMPARE(host.waitPanelHidden, 0);
    }
};

VANTREL_MEDIA_TEST(MediaInfoTest)
#include "test_media_info.moc"
