#include "test_helpers.h"

#include "core/media/media_info.h"
#include "core/pairing/renaming.h"
#include "core/platform/folder_lock.h"
#include "core/platform/safe_file.h"

#include "support/small_disk.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <QProcess>

#include <sys/stat.h>
#include <unistd.h>

using namespace vantrel;
using namespace vantrel::testing;

namespace {

QByteArray Cp1250Crlf(const QStringList& lines) {
    QByteArray out;
    for (const QString& l : lines) {
        QByteArray b;
        for (QChar c : l) {
            // the few Polish letters these tests use, as Windows-1250 bytes
            switch (c.unicode()) {
            case 0x0142:
                b += char(0xB3);
                break; // ł
            case 0x0107:
                b += char(0xE6);
                break; // ć
            case 0x015B:
                b += char(0x9C);
                break; // ś
            case 0x0144:
                b += char(0xF1);
                break; // ń
            default:
                b += char(c.unicode());
                break;
            }
        }
        out += b + "\r\n";
    }
    return out;
}

QStringList EntryNames(const PairingLists& lists) {
    QStringList names;
    for (const TFileAVI& e : lists.films())
        names << e.FileName;
    for (const TFileTXT& e : lists.subtitles())
        names << e.FileName;
    return names;
}

TOptions NoExtras() {
    TOptions o;
    o.AutoTech = false;
    o.CzyNFO = false;
    o.CzyAnaliza = false;
    return o;
}

} // namespace

class RenamingTest : public QObject {
    Q_OBJECT

private slots:
    void renamesAfterTitle_data() {
        QTest::addColumn<QStringList>("films");
        QTest::addColumn<QStringList>("subs");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("storedSuffix");
        QTest::newRow("two films one subtitle")
            << QStringList{"a.avi", "b.AVI"} << QStringList{"x.txt"} << "Matrix"
            << "" << QStringList{"Matrix CD1.avi", "Matrix CD2.AVI", "Matrix.txt"} << "";
        QTest::newRow("suffix loses its spaces") << QStringList{"a.avi"} << QStringList{} << "Matrix"
                                                 << "Pl sub" << QStringList{"Matrix Plsub.avi"} << " Plsub";
        QTest::newRow("normalised suffix stays") << QStringList{"a.avi"} << QStringList{} << "Matrix"
                                                 << " Plsub" << QStringList{"Matrix Plsub.avi"} << " Plsub";
        QTest::newRow("blank suffix is no suffix") << QStringList{"a.avi"} << QStringList{} << "Matrix"
                                                   << "   " << QStringList{"Matrix.avi"} << "";
        QTest::newRow("colon and question mark dropped")
            << QStringList{"a.avi"} << QStringList{"a.txt"} << "Matrix: Reloaded?"
            << "" << QStringList{"Matrix Reloaded.avi", "Matrix Reloaded.txt"} << "";
        QTest::newRow("slashes cannot leave the folder")
            << QStringList{"a.avi"} << QStringList{} << "up/../down\\Matrix"
            << "" << QStringList{"up..downMatrix.avi"} << "";
        QTest::newRow("film without extension") << QStringList{"film"} << QStringList{} << "Matrix"
                                                << "" << QStringList{"Matrix"} << "";
        QTest::newRow("last extension only") << QStringList{"film.cd1.avi"} << QStringList{} << "Matrix"
                                             << "" << QStringList{"Matrix.avi"} << "";
        QTest::newRow("subtitle count decides its numbering")
            << QStringList{"a.avi"} << QStringList{"a.txt", "b.sub"} << "Matrix"
            << "" << QStringList{"Matrix.avi", "Matrix CD1.txt", "Matrix CD2.sub"} << "";
        QTest::newRow("non-latin title kept in the name")
            << QStringList{"a.avi"} << QStringList{} << "Żółć 東京"
            << "" << QStringList{"Żółć 東京.avi"} << "";
    }
    void renamesAfterTitle() {
        QFETCH(QStringList, films);
        QFETCH(QStringList, subs);
        QFETCH(QString, title);
        QFETCH(QString, suffix);
        QFETCH(QStringList, expected);
        QFETCH(QString, storedSuffix);
        QTemporaryDir tmp;
        QVERIFY(tmp.isValid());
        QDir dir(tmp.path());
        PairingLists lists;
        for (const QString& f : PlaceFilms(dir, films))
            lists.AddFilmFile(f);
        for (const QString& s : subs) {
            QVERIFY(WriteAll(dir.filePath(s), "00:00:01:x\r\n"));
            lists.AddSubtitleFile(dir.filePath(s));
        }
        lists.setOriginalTitle(title);
        TOptions options = NoExtras();
        options.ADDName = suffix;
        const RenameReport report = RunRenaming(lists, options, {}, NfoTexts{}, RenameServices{});
        QVERIFY(report.succeeded());
        QCOMPARE(options.ADDName, storedSuffix);
        QCOMPARE(EntryNames(lists), expected);
        QStringList sorted = expected;
        sorted.sort();
        QCOMPARE(Listing(dir), sorted);
        for (const TFileAVI& e : lists.films())
            QCOMPARE(e.Path, dir.path() + QLatin1Char('/'));
        QCOMPARE(lists.filmModel()->index(0).data().toString(), EntryDisplayText(1, expected.first()));
    }

    void twelveFilmsNumberWithoutZeros() {
        QTemporaryDir tmp;
        QDir dir(tmp.path());
        PairingLists lists;
        QStringList names;
        for (int i = 1; i <= 12; ++i)
            names << QStringLiteral("part%1.avi").arg(i);
        for (const QString& f : PlaceFilms(dir, names))
            lists.AddFilmFile(f);
        lists.setOriginalTitle(QStringLiteral("Matrix"));
        TOptions options = NoExtras();
        QVERIFY(RunRenaming(lists, options, {}, {}, {}).succeeded());
        QCOMPARE(lists.films().at(0).FileName, QStringLiteral("Matrix CD1.avi"));
        QCOMPARE(lists.films().at(11).FileName, QStringLiteral("Matrix CD12.avi"));
        QCOMPARE(lists.filmModel()->index(8).data().toString(), QStringLiteral("CD 09: Matrix CD9.avi"));
        QCOMPARE(lists.filmModel()->index(11).data().toString(), QStringLiteral("CD 12: Matrix CD12.avi"));
        QVERIFY(dir.exists(QStringLiteral("Matrix CD12.avi")));
    }

    void renameNeverReplacesAFile_data() {
        QTest::addColumn<QStringList>("films");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("expectedEntries");
        QTest::addColumn<QList<int>>("failedIndexes");
        QTest::addColumn<int>("problem");
        QTest::newRow("name taken by a file outside the list")
            << QStringList{"a.avi", "b.avi"} << QStringList{"Matrix CD2.avi"}
            << QStringList{"Matrix CD1.avi", "b.avi"} << QList<int>{1} << int(RenameProblem::TargetExists);
        // swapped parts block each other: both stay and both are reported
        QTest::newRow("names taken by each other")
            << QStringList{"Matrix CD2.avi", "Matrix CD1.avi"} << QStringList{}
            << QStringList{"Matrix CD2.avi", "Matrix CD1.avi"} << QList<int>{0, 1}
            << int(RenameProblem::TargetExists);
        QTest::newRow("same file twice")
            << QStringList{"a.avi", "a.avi"} << QStringList{} << QStringList{"Matrix CD1.avi", "a.avi"}
            << QList<int>{1} << int(RenameProblem::SourceMissing);
    }
    void renameNeverReplacesAFile() {
        QFETCH(QStringList, films);
        QFETCH(QStringList, present);
        QFETCH(QStringList, expectedEntries);
        QFETCH(QList<int>, failedIndexes);
        QFETCH(int, problem);
        QTemporaryDir tmp;
        QDir dir(tmp.path());
        PairingLists lists;
        for (const QString& f : PlaceFilms(dir, films))
            lists.AddFilmFile(f);
        for (const QString& p : present)
            QVERIFY(WriteAll(dir.filePath(p), "keep me"));
        lists.setOriginalTitle(QStringLiteral("Matrix"));
        TOptions options = NoExtras();
        options.CzyNFO = true;
        const RenamePlan plan = PlanRenaming(lists, options);
        const RenameReport report = RunRenaming(lists, options, {}, {}, {});
        QVERIFY(!report.succeeded());
        QList<int> failed;
        for (const RenameFailure& f : report.failed) {
            failed << f.index;
            QCOMPARE(f.kind, RenameItemKind::Film);
            QCOMPARE(int(f.problem), problem);
            QVERIFY(!f.text().isEmpty());
            // the plan foresaw the same failure
            QCOMPARE(int(plan.films.at(f.index).problem), problem);
        }
        QCOMPARE(failed, failedIndexes);
        QCOMPARE(EntryNames(lists), expectedEntries);
        for (const QString& p : present)
            QCOMPARE(ReadAll(dir.filePath(p)), QByteArray("keep me"));
        // every NFO follows the name its film really has
        for (const TFileAVI& film : lists.films())
            QVERIFY(
                report.nfoFiles.contains(dir.filePath(QFileInfo(film.FileName).completeBaseName() + ".nfo")));
        QCOMPARE(report.nfoFiles, plan.nfoFiles);
    }

    void emptyNewNameIsRefused() {
        QTemporaryDir tmp;
        QDir dir(tmp.path());
        PairingLists lists;
        lists.AddFilmFile(PlaceFilms(dir, {QStringLiteral("a.avi")}).first());
        lists.setOriginalTitle(QStringLiteral("?*"));
        TOptions options = NoExtras();
        const RenameReport report = RunRenaming(lists, options, {}, {}, {});
        QCOMPARE(report.failed.size(), 1);
        QCOMPARE(report.failed.first().problem, RenameProblem::EmptyName);
        QCOMPARE(Listing(dir), QStringList{"a.avi"});
    }

    void blankSubtitleIsLeftAlone() {
        QTemporaryDir tmp;
        QDir dir(tmp.path());
        PairingLists lists;
        lists.AddFilmFile(PlaceFilms(dir, {QStringLiteral("a.avi")}).first());
        QVERIFY(WriteAll(dir.filePath("   "), "blank"));
        QVERIFY(WriteAll(dir.filePath("b.txt"), "text"));
        lists.AddSubtitleFile(dir.filePath("   "));
        lists.AddSubtitleFile(dir.filePath("b.txt"));
        lists.setOriginalTitle(QStringLiteral("Matrix"));
        TOptions options = NoExtras();
        options.CzyAnaliza = true;
        QStringList analysed;
        RenameServices services;
        services.analyseSubtitle = [&](int index, const QString& name) -> std::optional<QString> {
            analysed << QStringLiteral("%1 %2").arg(index).arg(name);
            return std::nullopt;
        };
        QVERIFY(RunRenaming(lists, options, {}, {}, services).succeeded());
        QCOMPARE(lists.subtitles().at(0).FileName, QStringLiteral("   "));
        QCOMPARE(lists.subtitles().at(1).FileName, QStringLiteral("Matrix CD2.txt"));
        QCOMPARE(analysed, QStringList{QStringLiteral("1 ") + dir.filePath("Matrix CD2.txt")});
    }

    void analysisHandsBackTheEditorsName() {
        QTemporaryDir tmp;
        QDir dir(tmp.path());
        PairingLists lists;
        lists.AddFilmFile(PlaceFilms(dir, {QStringLiteral("a.avi")}).first());
        QVERIFY(WriteAll(dir.filePath("a.txt"), "text"));
        lists.AddSubtitleFile(dir.filePath("a.txt"));
        lists.setOriginalTitle(QStringLiteral("Matrix"));
        TOptions options = NoExtras();
        options.CzyAnaliza = true;
        RenameServices services;
        // the editor saves under another name, as a conversion does
        services.analyseSubtitle = [&](int, const QString& name) -> std::optional<QString> {
            const QString saved = dir.filePath("Matrix.srt");
            QFile::rename(name, saved);
            return saved;
        };
        RunRenaming(lists, options, {}, {}, services);
        QCOMPARE(lists.subtitles().at(0).FullName(), dir.filePath("Matrix.srt"));
        QCOMPARE(lists.subtitleModel()->index(0).data().toString(), QStringLiteral("CD 01: Matrix.srt"));
    }

    void technicalDataComesFromTheRenamedFile() {
        QTemporaryDir tmp;
        QDir dir(tmp.path());
        PairingLists lists;
        lists.AddFilmFile(PlaceFilms(dir, {QStringLiteral("a.avi")}).first());
        lists.setOriginalTitle(QStringLiteral("Matrix"));
        TOptions options = NoExtras();
        options.AutoTech = true;
        options.CzyNFO = true;
        const NfoFields fields = nfoROZDZIEL | nfoFPS | nfoCVIDEO;
        QVERIFY(RunRenaming(lists, options, fields, {}, DefaultRenameServices()).succeeded());

        TMediaInfo direct;
        MediaHost host;
        direct.AnalyzeFile(dir.filePath("Matrix.avi"), host);
        QVERIFY(!direct.GetResolution().isEmpty());
        const TFileAVI& film = lists.films().first();
        QCOMPARE(film.Media.Resolution, direct.GetResolution());
        QCOMPARE(film.Media.Fps, direct.GetFps());
        QCOMPARE(film.Media.VideoCodec, direct.GetVideoCodec());
        QCOMPARE(film.Media.FileSize, direct.GetFileSize());
        QCOMPARE(film.Media.Duration, direct.GetDuration());
        const QByteArray nfo = ReadAll(dir.filePath("Matrix.nfo"));
        QVERIFY(nfo.contains("Kodek Video: " + direct.GetVideoCodec().toLatin1() + "\r\nRozdzielczo"));
        QVERIFY(nfo.contains("FPS: " + direct.GetFps().toLatin1() + "\r\n"));
    }

    // A Matroska film dropped with its subtitle file: the film list takes the film, the subtitle list
    // the subtitle, and renaming writes the film's NFO from its own headers.
    void droppedMatroskaFilmGetsItsNfo() {
        QTemporaryDir tmp;
        QDir dir(tmp.path());
        QVERIFY(QFile::copy(QStringLiteral(VANTREL_FIXTURES "/media/mkv_h264_aac.mkv"),
                            dir.filePath("film.mkv")));
        QVERIFY(WriteAll(dir.filePath("film.srt"), "1\r\n00:00:01,000 --> 00:00:02,000\r\nHello\r\n"));
        PairingLists lists;
        lists.ClassifyAndAdd(dir.filePath("film.mkv"));
        lists.ClassifyAndAdd(dir.filePath("film.srt"));
        QCOMPARE(lists.filmCount(), 1);
        QCOMPARE(lists.subtitleCount(), 1);
        QCOMPARE(lists.films().first().FileName, QStringLiteral("film.mkv"));
        lists.setOriginalTitle(QStringLiteral("Matrix"));
        TOptions options = NoExtras();
        options.AutoTech = true;
        options.CzyNFO = true;
        const NfoFields fields = nfoROZDZIEL | nfoFPS | nfoCVIDEO | nfoCAUDIO;
        QVERIFY(RunRenaming(lists, options, fields, {}, DefaultRenameServices()).succeeded());
        QCOMPARE(Listing(dir), QStringList({"Matrix.mkv", "Matrix.nfo", "Matrix.srt"}));
        const QByteArray nfo = ReadAll(dir.filePath("Matrix.nfo"));
        QVERIFY2(nfo.contains("Kodek Video: AVC - H.264/MPEG-4 AVC\r\n"), nfo.constData());
        QVERIFY2(nfo.contains("64 x 48\r\n"), nfo.constData());
        QVERIFY2(nfo.contains("FPS: 25.000\r\n"), nfo.constData());
        QVERIFY2(nfo.contains("AAC LC\r\n"), nfo.constData());
    }

    // Only regular files are renamed; what stands in a film's place otherwise is reported, left as it is,
    // and neither analysed (a pipe would never answer) nor given an NFO file.
    void onlyRegularFilesAreRenamed_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        QTest::newRow("folder named like a film") << "a.avi"
                                                  << "dir";
        QTest::newRow("DVD folder given as a film") << "VIDEO_TS"
                                                    << "dir";
        QTest::newRow("named pipe") << "a.avi"
                                    << "fifo";
    }
    void onlyRegularFilesAreRenamed() {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QTemporaryDir tmp;
        QDir dir(tmp.path());
        if (kind == QLatin1String("dir"))
            QVERIFY(dir.mkdir(name));
        else
            QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath(name)).constData(), 0644), 0);
        const QString film = PlaceFilms(dir, {QStringLiteral("b.avi")}).first();
        PairingLists lists;
        QVERIFY(lists.AddFilmFile(dir.filePath(name)));
        QVERIFY(lists.AddFilmFile(film));
        lists.setOriginalTitle(QStringLiteral("Matrix"));
        TOptions options = NoExtras();
        options.AutoTech = true;
        options.CzyNFO = true;

        const RenamePlan plan = PlanRenaming(lists, options);
        QCOMPARE(plan.films.at(0).problem, RenameProblem::NotRegularFile);
        QCOMPARE(plan.nfoFiles, QStringList{dir.filePath("Matrix CD2.nfo")});

        const RenameReport report = RunRenaming(lists, options, nfoROZDZIEL, {}, DefaultRenameServices());
        QCOMPARE(report.failed.size(), 1);
        QCOMPARE(report.failed.first().problem, RenameProblem::NotRegularFile);
        QCOMPARE(report.failed.first().oldName, dir.filePath(name));
        QCOMPARE(lists.films().at(0).FileName, name);
        QCOMPARE(dir.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name),
                 QStringList({"Matrix CD2.avi", "Matrix CD2.nfo", name}));
        QVERIFY(!lists.films().at(1).Media.Resolution.isEmpty());
    }

    // The files of a DVD-Video structure are found by their names: they are analysed for the NFO file but
    // keep their names, and the report says so.
    void dvdStructureFilesStayInPlace() {
        QTemporaryDir tmp;
        QDir dir(tmp.path());
        const QDir fixtures(QStringLiteral(VANTREL_FIXTURES "/media/dvd_two_titles/VIDEO_TS"));
        for (const QString& name : fixtures.entryList(QDir::Files))
            QVERIFY(QFile::copy(fixtures.filePath(name), dir.filePath(name)));
        const QStringList before = Listing(dir);
        PairingLists lists;
        QVERIFY(lists.AddFilmFile(dir.filePath("VTS_01_0.IFO")));
        QVERIFY(lists.AddSubtitleFile(PlaceFilms(dir, {"vts_01_1.vob"}).first()));
        lists.setOriginalTitle(QStringLiteral("Matrix"));
        TOptions options = NoExtras();
        options.AutoTech = true;
        options.CzyNFO = true;

        const RenamePlan plan = PlanRenaming(lists, options);
        QVERIFY(plan.films.first().leftInPlace && !plan.films.first().changes());
        QVERIFY(plan.subtitles.first().leftInPlace);

        const RenameReport report = RunRenaming(lists, options, nfoROZDZIEL, {}, DefaultRenameServices());
        QVERIFY(report.succeeded());
        QVERIFY(report.renamed.isEmpty());
        QCOMPARE(report.leftInPlace.size(), 2);
        QCOMPARE(report.leftInPlace.first().oldName, dir.filePath("VTS_01_0.IFO"));
        QCOMPARE(lists.films().first().Media.Resolution, QStringLiteral("720 x 576"));
        QCOMPARE(report.nfoFiles, QStringList{dir.filePath("VTS_01_0.nfo")});
        QVERIFY(ReadAll(dir.filePath("VTS_01_0.nfo")).contains("720 x 576"));
        QStringList expected = before + QStringList{"VTS_01_0.nfo", "vts_01_1.vob"};
        QStringList listing = Listing(dir);
        expected.sort();
        listing.sort();
        QCOMPARE(listing, expected);
    }

    // While one run works in a folder, a second one there changes nothing and says why.
    void secondRunInTheSameFolderIsRefused() {
        QTemporaryDir tmp;
        QDir dir(tmp.path());
        PairingLists lists;
        for (const QString& f : PlaceFilms(dir, {"a.avi", "b.avi"}))
            lists.AddFilmFile(f);
        lists.setOriginalTitle(QStringLiteral("Matrix"));
        TOptions options = NoExtras();
        {
            // The other run reaches the folder through a symbolic link.
            const QString link = tmp.filePath("link");
            QVERIFY(QFile::link(dir.path(), link));
            const FolderLock other(link);
            QVERIFY(other.held());
            try {
                RunRenaming(lists, options, {}, {}, {});
                QFAIL("the run was not refused");
            } catch (const RenamingError& e) {
                QVERIFY2(e.message().contains(QFileInfo(dir.path()).canonicalFilePath()),
                         qPrintable(e.message()));
                QVERIFY(e.report().renamed.isEmpty());
            }
            QVERIFY(QFile::remove(link));
        }
        QCOMPARE(Listing(dir), QStringList({"a.avi", "b.avi"}));
        QVERIFY(RunRenaming(lists, options, {}, {}, {}).succeeded());
        QCOMPARE(Listing(dir), QStringList({"Matrix CD1.avi", "Matrix CD2.avi"}));
    }

    // A title with characters Windows-1250 lacks: they become "?" in the NFO file (never the DOS end-of-file
    // byte, where viewers stop reading), and the report names the file.
    void nfoMarksWhatWindows1250Lacks() {
        QTemporaryDir tmp;
        QDir dir(tmp.path());
        PairingLists lists;
        lists.AddFilmFile(PlaceFilms(dir, {QStringLiteral("a.avi")}).first());
        lists.setOriginalTitle(QStringLiteral("Matrix"));
        lists.setLocalTitle(QStringLiteral("Жук \U0001F600 łódź"));
        TOptions options = NoExtras();
        options.CzyNFO = true;
        const RenameReport report = RunRenaming(lists, options, {}, {}, {});
        QCOMPARE(report.nfoLossy, QStringList{dir.filePath("Matrix.nfo")});
        const QByteArray nfo = ReadAll(dir.filePath("Matrix.nfo"));
        QVERIFY2(nfo.contains("??? ? \xB3\xF3"
                              "d\x9F\r\n"),
                 nfo.toHex(' ').constData());
        QVERIFY(!nfo.contains('\x1A'));
    }

    void nfoWithoutFieldsHoldsTitlesBetweenHeaderAndFooter() {
        QTemporaryDir tmp;
        QDir dir(tmp.path());
        PairingLists lists;
        lists.AddFilmFile(PlaceFilms(dir, {QStringLiteral("a.avi")}).first());
        lists.setOriginalTitle(QStringLiteral("Matrix: Reloaded?"));
        lists.setLocalTitle(QStringLiteral("Matrix: Reaktywacja"));
        TOptions options = NoExtras();
        options.CzyNFO = true;
        NfoTexts texts;
        texts.header = QStringList{"== Nagłówek =="};
        texts.footer = QStringList{"", "koniec"};
        const RenameReport report = RunRenaming(lists, options, {}, texts, {});
        QCOMPARE(report.nfoFiles, QStringList{dir.filePath("Matrix Reloaded.nfo")});
        QCOMPARE(ReadAll(dir.filePath("Matrix Reloaded.nfo")),
                 Cp1250Crlf({"== Nagłówek ==", "Tytuł oryginalny: Matrix: Reloaded?",
                             "Tytuł lokalny: Matrix: Reaktywacja", "", "koniec"}));
    }

    void nfoFieldsInTableOrderWithSubtitleFormat() {
        QTemporaryDir tmp;
        QDir dir(tmp.path());
        PairingLists lists;
        for (const QString& f : PlaceFilms(dir, {"a.avi", "b.avi", "c.avi"}))
            lists.AddFilmFile(f);
        QVERIFY(QFile::copy(Fixture("tmplayer.txt"), dir.filePath("napisy.txt")));
        lists.AddSubtitleFile(dir.filePath("napisy.txt"));
        lists.setOriginalTitle(QStringLiteral("Matrix"));
        TOptions options = NoExtras();
        options.CzyNFO = true;
        // every field: the film-count field has no line of its own
        NfoFields all;
        for (const auto& t : kNfoFieldTokens)
            all |= t.bit;
        const RenameReport report = RunRenaming(lists, options, all, {}, DefaultRenameServices());
        QVERIFY(report.succeeded());
        const QStringList technical{
            "Rozmiar: ",       "Kodek Video: ", "Rozdzielczość: ", "FPS: ",           "Czas trwania: ",
            "Video Bitrate: ", "Kodek Audio: ", "Sample Rate: ",   "Audio Bitrate: ", "Ilość Kanałów: "};
        const QStringList titles{"Tytuł oryginalny: Matrix", "Tytuł lokalny: "};
        QCOMPARE(ReadAll(dir.filePath("Matrix CD1.nfo")),
                 Cp1250Crlf(titles + technical + QStringList{"Typ napisów: TMPlayer"}));
        QCOMPARE(ReadAll(dir.filePath("Matrix CD2.nfo")),
                 Cp1250Crlf(titles + technical + QStringList{"Typ napisów: "}));
        QCOMPARE(ReadAll(dir.filePath("Matrix CD3.nfo")),
                 Cp1250Crlf(titles + technical + QStringList{"Typ napisów: "}));
    }

    void nfoOfFilmWithoutExtensionStaysBesideIt() {
        QTemporaryDir tmp;
        QDir top(tmp.path());
        QVERIFY(top.mkdir("dir.x"));
        QDir dir(top.filePath("dir.x"));
        PairingLists lists;
        lists.AddFilmFile(PlaceFilms(dir, {QStringLiteral("film")}).first());
        lists.setOriginalTitle(QStringLiteral("Matrix"));
        TOptions options = NoExtras();
        options.CzyNFO = true;
        const RenameReport report = RunRenaming(lists, options, {}, {}, {});
        QCOMPARE(report.nfoFiles, QStringList{dir.filePath("Matrix.nfo")});
        QCOMPARE(Listing(dir), QStringList({"Matrix", "Matrix.nfo"}));
        QCOMPARE(Listing(top), QStringList{"dir.x"});
    }

    void nfoNeverReplacesItsFilm() {
        QTemporaryDir tmp;
        QDir dir(tmp.path());
        PairingLists lists;
        lists.AddFilmFile(PlaceFilms(dir, {QStringLiteral("x.nfo")}).first());
        lists.setOriginalTitle(QStringLiteral("Matrix"));
        TOptions options = NoExtras();
        options.CzyNFO = true;
        const RenameReport report = RunRenaming(lists, options, {}, {}, {});
        QCOMPARE(report.failed.size(), 1);
        QCOMPARE(report.failed.first().problem, RenameProblem::NfoIsFilm);
        QCOMPARE(ReadAll(dir.filePath("Matrix.nfo")), ReadAll(Fixture("tiny.avi")));
    }

    void renamingTwiceIsStable() {
        QTemporaryDir tmp;
        QDir dir(tmp.path());
        PairingLists lists;
        for (const QString& f : PlaceFilms(dir, {"a.avi", "b.avi"}))
            lists.AddFilmFile(f);
        QVERIFY(WriteAll(dir.filePath("a.txt"), "x"));
        lists.AddSubtitleFile(dir.filePath("a.txt"));
        lists.setOriginalTitle(QStringLiteral("Matrix"));
        TOptions options = NoExtras();
        options.CzyNFO = true;
        options.ADDName = QStringLiteral("Pl sub");
        QVERIFY(RunRenaming(lists, options, {}, {}, {}).succeeded());
        const QStringList firstListing = Listing(dir);
        const QStringList firstEntries = EntryNames(lists);
        const QByteArray nfo = ReadAll(dir.filePath("Matrix CD1 Plsub.nfo"));
        QVERIFY(WriteAll(dir.filePath("Matrix CD1 Plsub.nfo"), "stale"));

        const RenameReport second = RunRenaming(lists, options, {}, {}, {});
        QVERIFY(second.succeeded());
        QVERIFY(second.renamed.isEmpty());
        QCOMPARE(options.ADDName, QStringLiteral(" Plsub"));
        QCOMPARE(Listing(dir), firstListing);
        QCOMPARE(EntryNames(lists), firstEntries);
        QCOMPARE(ReadAll(dir.filePath("Matrix CD1 Plsub.nfo")), nfo);
        QCOMPARE(firstEntries,
                 QStringList({"Matrix CD1 Plsub.avi", "Matrix CD2 Plsub.avi", "Matrix Plsub.txt"}));
    }

    void nfoWriteFailureEndsTheRunKeepingWhatWasDone() {
        QTemporaryDir tmp;
        QDir dir(tmp.path());
        PairingLists lists;
        for (const QString& f : PlaceFilms(dir, {"a.avi", "b.avi"}))
            lists.AddFilmFile(f);
        lists.setOriginalTitle(QStringLiteral("Matrix"));
        // a folder in the way of the second NFO file
        QVERIFY(dir.mkdir("Matrix CD2.nfo"));
        TOptions options = NoExtras();
        options.CzyNFO = true;
        bool thrown = false;
        try {
            RunRenaming(lists, options, {}, {}, {});
        } catch (const RenamingError& e) {
            thrown = true;
            QVERIFY(!e.message().isEmpty());
            QCOMPARE(e.report().renamed.size(), 2);
            QCOMPARE(e.report().nfoFiles, QStringList{dir.filePath("Matrix CD1.nfo")});
        }
        QVERIFY(thrown);
        QVERIFY(dir.exists("Matrix CD1.avi"));
        QVERIFY(dir.exists("Matrix CD2.avi"));
        QVERIFY(dir.exists("Matrix CD1.nfo"));
    }

    void fullDiskKeepsTheOldNfoFile() {
        SmallDisk disk(128 * 1024);
        if (!disk.mounted())
            QSKIP(qPrintable(disk.skipReason()));
        QDir dir(disk.path());
        PairingLists lists;
        lists.AddFilmFile(PlaceFilms(dir, {"Matrix.avi"}).first());
        lists.setOriginalTitle(QStringLiteral("Matrix"));
        const QByteArray old = "an NFO file written before\r\n";
        QVERIFY(WriteAll(dir.filePath("Matrix.nfo"), old));
        QVERIFY(disk.fill());
        TOptions options = NoExtras();
        options.CzyNFO = true;
        try {
            RunRenaming(lists, options, {}, {}, {});
            QFAIL("writing the NFO file onto a full disk reported success");
        } catch (const RenamingError& e) {
            QVERIFY2(e.message().contains(dir.filePath("Matrix.nfo")), qPrintable(e.message()));
            QVERIFY(e.report().nfoFiles.isEmpty());
        }
        QCOMPARE(ReadAll(dir.filePath("Matrix.nfo")), old);
    }

    void planMatchesTheRunAndTouchesNothing() {
        QTemporaryDir tmp;
        QDir dir(tmp.path());
        PairingLists lists;
        for (const QString& f : PlaceFilms(dir, {"a.avi", "b.avi", "c.avi"}))
            lists.AddFilmFile(f);
        QVERIFY(WriteAll(dir.filePath("x.txt"), "x"));
        QVERIFY(WriteAll(dir.filePath("Matrix CD3.avi"), "other film"));
        lists.AddSubtitleFile(dir.filePath("x.txt"));
        lists.setOriginalTitle(QStringLiteral("Matrix"));
        TOptions options = NoExtras();
        options.CzyNFO = true;
        options.ADDName = QStringLiteral("a b");
        const QStringList before = Listing(dir);
        const RenamePlan plan = PlanRenaming(lists, options);
        QCOMPARE(Listing(dir), before);
        QCOMPARE(options.ADDName, QStringLiteral("a b")); // a plan changes no option
        QCOMPARE(plan.suffix, QStringLiteral(" ab"));
        QCOMPARE(plan.films.at(0).newName, dir.filePath("Matrix CD1 ab.avi"));
        QCOMPARE(plan.films.at(2).problem, RenameProblem::None); // "Matrix CD3 ab.avi" is free
        QCOMPARE(plan.subtitles.at(0).newName, dir.filePath("Matrix ab.txt"));
        QCOMPARE(plan.nfoFiles.size(), 3);

        const RenameReport report = RunRenaming(lists, options, {}, {}, {});
        QStringList done;
        for (const RenameDone& d : report.renamed)
            done << d.newName;
        QStringList planned;
        for (const PlannedRename& p : plan.films + plan.subtitles)
            if (p.changes())
                planned << p.newName;
        QCOMPARE(done, planned);
        QCOMPARE(report.nfoFiles, plan.nfoFiles);
    }

    // The NFO file a plan names is the one the run writes, also for a film that keeps its name.
    void planNamesTheNfoFilesTheRunWrites_data() {
        QTest::addColumn<QStringList>("films");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("nfoFiles");
        QTest::newRow("DVD-Video structure file among the parts")
            << QStringList{"a.avi", "b.avi", "VTS_01_0.IFO"} << "Film Test"
            << "Pl sub" << QStringList{}
            << QStringList{"Film Test CD1 Plsub.nfo", "Film Test CD2 Plsub.nfo", "VTS_01_0.nfo"};
        QTest::newRow("film whose new name is taken")
            << QStringList{"a.avi"} << "Matrix"
            << "" << QStringList{"Matrix.avi"} << QStringList{"a.nfo"};
    }
    void planNamesTheNfoFilesTheRunWrites() {
        QFETCH(QStringList, films);
        QFETCH(QString, title);
        QFETCH(QString, suffix);
        QFETCH(QStringList, present);
        QFETCH(QStringList, nfoFiles);
        QTemporaryDir tmp;
        QDir dir(tmp.path());
        const QDir dvd(QStringLiteral(VANTREL_FIXTURES "/media/dvd_two_titles/VIDEO_TS"));
        PairingLists lists;
        for (const QString& film : films) {
            if (film.endsWith(QLatin1String(".IFO")))
                QVERIFY(QFile::copy(dvd.filePath(film), dir.filePath(film)));
            else
                PlaceFilms(dir, {film});
            lists.AddFilmFile(dir.filePath(film));
        }
        for (const QString& p : present)
            QVERIFY(WriteAll(dir.filePath(p), "keep me"));
        lists.setOriginalTitle(title);
        TOptions options = NoExtras();
        options.CzyNFO = true;
        options.ADDName = suffix;
        QStringList expected;
        for (const QString& nfo : nfoFiles)
            expected << dir.filePath(nfo);

        const RenamePlan plan = PlanRenaming(lists, options);
        QCOMPARE(plan.nfoFiles, expected);
        const RenameReport report = RunRenaming(lists, plan, options, {}, {}, {});
        QCOMPARE(report.nfoFiles, expected);
        for (const QString& nfo : expected)
            QVERIFY2(QFile::exists(nfo), qPrintable(nfo));
    }

    // A name that would hide the file, be empty or reach another folder is refused before anything is done,
    // and the run keeps to it.
    void namesThatHideTheFileAreRefused_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("problem");
        QTest::newRow("two dots") << ".." << int(RenameProblem::HiddenName);
        QTest::newRow("one dot") << "." << int(RenameProblem::HiddenName);
        QTest::newRow("leading dot") << ".Matrix" << int(RenameProblem::HiddenName);
        QTest::newRow("climbing title") << "../up\\Matrix" << int(RenameProblem::HiddenName);
        QTest::newRow("blank title") << "   " << int(RenameProblem::EmptyName);
    }
    void namesThatHideTheFileAreRefused() {
        QFETCH(QString, title);
        QFETCH(int, problem);
        QTemporaryDir tmp;
        QDir dir(tmp.path());
        PairingLists lists;
        lists.AddFilmFile(PlaceFilms(dir, {QStringLiteral("a.avi")}).first());
        QVERIFY(WriteAll(dir.filePath("a.txt"), "x"));
        lists.AddSubtitleFile(dir.filePath("a.txt"));
        lists.setOriginalTitle(title);
        TOptions options = NoExtras();
        const RenamePlan plan = PlanRenaming(lists, options);
        QCOMPARE(int(plan.films.first().problem), problem);
        QCOMPARE(int(plan.subtitles.first().problem), problem);
        QVERIFY(!RenameProblemText(RenameProblem(problem)).isEmpty());
        const RenameReport report = RunRenaming(lists, plan, options, {}, {}, {});
        QCOMPARE(report.failed.size(), 2);
        QCOMPARE(int(report.failed.first().problem), problem);
        QCOMPARE(Listing(dir), QStringList({"a.avi", "a.txt"}));
    }

    void countsThatDoNotPairAreNoticed_data() {
        QTest::addColumn<int>("films");
        QTest::addColumn<QStringList>("subtitles");
        QTest::addColumn<bool>("differ");
        QTest::newRow("three films, four subtitle files")
            << 3 << QStringList{"1.txt", "2.txt", "3.txt", "4.txt"} << true;
        QTest::newRow("two films, one subtitle file") << 2 << QStringList{"1.txt"} << true;
        QTest::newRow("one to one") << 2 << QStringList{"1.txt", "2.txt"} << false;
        QTest::newRow("films without subtitles") << 2 << QStringList{} << false;
        QTest::newRow("blank subtitle entry does not count") << 1 << QStringList{"1.txt", "   "} << false;
    }
    void countsThatDoNotPairAreNoticed() {
        QFETCH(int, films);
        QFETCH(QStringList, subtitles);
        QFETCH(bool, differ);
        QTemporaryDir tmp;
        QDir dir(tmp.path());
        PairingLists lists;
        for (int i = 0; i < films; ++i)
            lists.AddFilmFile(PlaceFilms(dir, {QStringLiteral("%1.avi").arg(i)}).first());
        for (const QString& s : subtitles) {
            QVERIFY(WriteAll(dir.filePath(s), "x"));
            lists.AddSubtitleFile(dir.filePath(s));
        }
        lists.setOriginalTitle(QStringLiteral("Matrix"));
        const RenamePlan plan = PlanRenaming(lists, NoExtras());
        QCOMPARE(plan.countsDiffer(), differ);
        QCOMPARE(plan.filmCount, films);
    }

    // Renaming a renamed set again: the NFO files this program wrote for the old names do not stay behind
    // beside the new ones. An NFO file of the user's own is never touched.
    void nfoOfTheOldNameIsNotLeftBehind_data() {
        QTest::addColumn<bool>("nfoOnSecondRun");
        QTest::addColumn<bool>("usersOwnNfo");
        QTest::addColumn<QStringList>("listing");
        const QStringList renamed{"Reloaded CD1.avi", "Reloaded CD1.nfo", "Reloaded CD2.avi",
                                  "Reloaded CD2.nfo"};
        QTest::newRow("written anew, the old one removed") << true << false << renamed;
        QTest::newRow("NFO files off: renamed with the film") << false << false << renamed;
        QTest::newRow("the user's own NFO file stays")
            << true << true
            << QStringList{"Matrix CD1.nfo", "Reloaded CD1.avi", "Reloaded CD1.nfo", "Reloaded CD2.avi",
                           "Reloaded CD2.nfo"};
    }
    void nfoOfTheOldNameIsNotLeftBehind() {
        QFETCH(bool, nfoOnSecondRun);
        QFETCH(bool, usersOwnNfo);
        QFETCH(QStringList, listing);
        QTemporaryDir tmp;
        QDir dir(tmp.path());
        PairingLists lists;
        for (const QString& f : PlaceFilms(dir, {"a.avi", "b.avi"}))
            lists.AddFilmFile(f);
        lists.setOriginalTitle(QStringLiteral("Matrix"));
        TOptions options = NoExtras();
        options.CzyNFO = true;
        QVERIFY(RunRenaming(lists, options, {}, {}, {}).succeeded());
        QCOMPARE(Listing(dir),
                 QStringList({"Matrix CD1.avi", "Matrix CD1.nfo", "Matrix CD2.avi", "Matrix CD2.nfo"}));
        const QByteArray usersText = "Release notes of the first part\r\n";
        if (usersOwnNfo)
            QVERIFY(WriteAll(dir.filePath("Matrix CD1.nfo"), usersText));

        lists.setOriginalTitle(QStringLiteral("Reloaded"));
        options.CzyNFO = nfoOnSecondRun;
        const RenamePlan plan = PlanRenaming(lists, options);
        QCOMPARE(plan.nfos.size(), 2);
        QCOMPARE(plan.nfos.at(0).previous, usersOwnNfo ? QString() : dir.filePath("Matrix CD1.nfo"));
        QCOMPARE(plan.nfos.at(1).previous, dir.filePath("Matrix CD2.nfo"));
        const RenameReport report = RunRenaming(lists, plan, options, {}, {}, {});
        QVERIFY(report.succeeded());
        QCOMPARE(Listing(dir), listing);
        if (usersOwnNfo)
            QCOMPARE(ReadAll(dir.filePath("Matrix CD1.nfo")), usersText);
        // The NFO file under the new name holds the new title, written or carried along.
        QVERIFY(ReadAll(dir.filePath("Reloaded CD2.nfo"))
                    .startsWith(nfoOnSecondRun ? QByteArray("Tytu\xb3 oryginalny: Reloaded")
                                               : QByteArray("Tytu\xb3 oryginalny: Matrix")));
    }

    // In a film folder shared through a group, another user plants a link under the name of the NFO file
    // a rename will write: the link is never followed, whether it was there when the plan was made or
    // came after.
    void nfoIsNeverWrittenThroughAPlantedLink_data() {
        QTest::addColumn<bool>("beforeThePlan");
        QTest::newRow("link there before the plan") << true;
        QTest::newRow("link planted after the plan") << false;
    }
    void nfoIsNeverWrittenThroughAPlantedLink() {
        QFETCH(bool, beforeThePlan);
        if (::geteuid() != 0)
            QSKIP("acting as another user needs root");
        QTemporaryDir tmp;
        QCOMPARE(::chmod(QFile::encodeName(tmp.path()).constData(), 0755), 0);
        const QString shared = tmp.filePath("films");
        QVERIFY(QDir().mkdir(shared));
        QCOMPARE(::chown(QFile::encodeName(shared).constData(), 0, 65534), 0);
        QCOMPARE(::chmod(QFile::encodeName(shared).constData(), 02775), 0);
        QDir dir(shared);
        const QString victim = tmp.filePath("victim.txt");
        QVERIFY(WriteAll(victim, "the victim's own file"));
        const auto plantLink = [&] {
            // The other user, nobody, in the folder's group.
            return QProcess::execute(QStringLiteral("setpriv"),
                                     {"--reuid=65534", "--regid=65534", "--clear-groups", "--", "ln", "-s",
                                      victim, dir.filePath("Matrix.nfo")});
        };
        PairingLists lists;
        lists.AddFilmFile(PlaceFilms(dir, {QStringLiteral("a.avi")}).first());
        lists.setOriginalTitle(QStringLiteral("Matrix"));
        TOptions options = NoExtras();
        options.CzyNFO = true;
        if (beforeThePlan)
            QCOMPARE(plantLink(), 0);
        const RenamePlan plan = PlanRenaming(lists, options);
        if (!beforeThePlan)
            QCOMPARE(plantLink(), 0);
        struct stat link {};
        QCOMPARE(::lstat(QFile::encodeName(dir.filePath("Matrix.nfo")).constData(), &link), 0);
        QCOMPARE(link.st_uid, uid_t(65534));
        try {
            const RenameReport report = RunRenaming(lists, plan, options, {}, {}, {});
            QVERIFY(beforeThePlan);
            QCOMPARE(plan.nfos.first().problem, RenameProblem::LinkInTheWay);
            QCOMPARE(report.failed.size(), 1);
            QCOMPARE(report.failed.first().problem, RenameProblem::LinkInTheWay);
        } catch (const RenamingError& e) {
            QVERIFY2(!beforeThePlan, qPrintable(e.message()));
            QCOMPARE(e.key(), kWriteLinkRefused);
            QVERIFY2(e.message().contains(dir.filePath("Matrix.nfo")), qPrintable(e.message()));
        }
        QCOMPARE(ReadAll(victim), QByteArray("the victim's own file"));
        QVERIFY(QFileInfo(dir.filePath("Matrix.nfo")).isSymLink());
        QVERIFY(dir.exists("Matrix.avi"));
    }

    void progressCanStopTheRun() {
        QTemporaryDir tmp;
        QDir dir(tmp.path());
        PairingLists lists;
        for (const QString& f : PlaceFilms(dir, {"a.avi", "b.avi"}))
            lists.AddFilmFile(f);
        lists.setOriginalTitle(QStringLiteral("Matrix"));
        TOptions options = NoExtras();
        options.CzyNFO = true;
        RenameServices services;
        QList<int> seen;
        services.progress = [&](int done, int total, const QString&) {
            seen << done;
            if (total != 4)
                return true;
            return done < 1;
        };
        const RenameReport report = RunRenaming(lists, options, {}, {}, services);
        QVERIFY(report.stopped);
        QVERIFY(!report.succeeded());
        QCOMPARE(seen, (QList<int>{0, 1}));
        QCOMPARE(Listing(dir), QStringList({"Matrix CD1.avi", "b.avi"}));
    }
};

int RunRenamingTests(int argc, char** argv) {
    RenamingTest t;
    return QTest::qExec(&t, argc, argv);
}

#include "test_renaming.moc"
