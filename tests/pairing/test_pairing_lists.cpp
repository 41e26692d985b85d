#include "core/pairing/pairing_lists.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace vantrel;

namespace {

QStringList DisplayTexts(PairingListModel* model) {
    QStringList texts;
    for (int r = 0; r < model->rowCount(); ++r)
        texts << model->index(r).data().toString();
    return texts;
}

QStringList FileNames(const PairingLists& lists, PairingListKind kind) {
    QStringList names;
    if (kind == PairingListKind::Films)
        for (const TFileAVI& e : lists.films())
            names << e.FileName;
    else
        for (const TFileTXT& e : lists.subtitles())
            names << e.FileName;
    return names;
}

// Number must equal position + 1 everywhere, and the model's texts must follow the entries.
void VerifyNumbering(PairingLists& lists) {
    for (int i = 0; i < lists.filmCount(); ++i) {
        QCOMPARE(lists.films().at(i).Number, i + 1);
        QCOMPARE(lists.filmModel()->index(i).data().toString(),
                 EntryDisplayText(i + 1, lists.films().at(i).FileName));
    }
    for (int i = 0; i < lists.subtitleCount(); ++i) {
        QCOMPARE(lists.subtitles().at(i).Number, i + 1);
        QCOMPARE(lists.subtitleModel()->index(i).data().toString(),
                 EntryDisplayText(i + 1, lists.subtitles().at(i).FileName));
    }
}

} // namespace

class PairingListsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<PairingLists> lists;
    std::unique_ptr<QAbstractItemModelTester> filmTester;
    std::unique_ptr<QAbstractItemModelTester> subtitleTester;

private slots:
    void init() {
        lists = std::make_unique<PairingLists>();
        filmTester = std::make_unique<QAbstractItemModelTester>(
            lists->filmModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        subtitleTester = std::make_unique<QAbstractItemModelTester>(
            lists->subtitleModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    }
    void cleanup() {
        filmTester.reset();
        subtitleTester.reset();
        lists.reset();
    }

    void displayText_data() {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("expected");
        QTest::newRow("one gets a leading zero") << 1 << "CD 01: f.avi";
        QTest::newRow("nine is the last padded") << 9 << "CD 09: f.avi";
        QTest::newRow("ten as it is") << 10 << "CD 10: f.avi";
        QTest::newRow("hundred as it is") << 100 << "CD 100: f.avi";
    }
    void displayText() {
        QFETCH(int, number);
        QFETCH(QString, expected);
        QCOMPARE(EntryDisplayText(number, QStringLiteral("f.avi")), expected);
    }

    void classify_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("film");
        QTest::addColumn<bool>("subtitle");
        QTest::newRow("avi is a film") << "/m/movie.avi" << true << false;
        QTest::newRow("extension case ignored") << "/m/movie.AvI" << true << false;
        QTest::newRow("txt is a subtitle") << "/m/movie.txt" << false << true;
        QTest::newRow("doc is neither") << "/m/notes.doc" << false << false;
        QTest::newRow("t is contained in QT and TXT") << "/m/x.t" << true << true;
        QTest::newRow("m is contained in MPE and SMM") << "/m/x.m" << true << true;
        QTest::newRow("last extension counts") << "/m/film.txt.avi" << true << false;
        QTest::newRow("no extension") << "/m/film" << false << false;
        QTest::newRow("trailing dot") << "/m/film." << false << false;
        QTest::newRow("dot in folder is no extension") << "/m/dir.avi/film" << false << false;
        QTest::newRow("mpeg") << "film.mpeg" << true << false;
        QTest::newRow("srt") << "film.srt" << false << true;
        QTest::newRow("mkv") << "film.mkv" << true << false;
        QTest::newRow("mk3d") << "film.mk3d" << true << false;
        QTest::newRow("webm") << "film.webm" << true << false;
        QTest::newRow("mp4") << "film.MP4" << true << false;
        QTest::newRow("m4v") << "film.m4v" << true << false;
        QTest::newRow("m2ts") << "film.m2ts" << true << false;
        QTest::newRow("mts") << "film.mts" << true << false;
        QTest::newRow("ts is a film though TTS contains it") << "film.ts" << true << false;
        QTest::newRow("tts stays a subtitle") << "film.tts" << false << true;
    }
    void classify() {
        QFETCH(QString, name);
        QFETCH(bool, film);
        QFETCH(bool, subtitle);
        const ListMembership m = ClassifyFileName(name);
        QCOMPARE(m.film, film);
        QCOMPARE(m.subtitle, subtitle);
    }

    void classifyAndAddFollowsExtensionOnly() {
        for (const char* name : {"/d/movie.avi", "/d/movie.txt", "/d/notes.doc", "/d/x.t"})
            lists->ClassifyAndAdd(QString::fromUtf8(name));
        QCOMPARE(FileNames(*lists, PairingListKind::Films), QStringList({"movie.avi", "x.t"}));
        QCOMPARE(FileNames(*lists, PairingListKind::Subtitles), QStringList({"movie.txt", "x.t"}));
        QCOMPARE(lists->films().at(0).Path, QStringLiteral("/d/"));
        VerifyNumbering(*lists);
    }

    void addingTenFilmsCountsAndNumbers() {
        QSignalSpy count(lists.get(), &PairingLists::filmCountChanged);
        for (int i = 1; i <= 10; ++i)
            QVERIFY(lists->AddFilmFile(QStringLiteral("/films/part%1.avi").arg(i)));
        QCOMPARE(DisplayTexts(lists->filmModel()).first(), QStringLiteral("CD 01: part1.avi"));
        QCOMPARE(DisplayTexts(lists->filmModel()).at(8), QStringLiteral("CD 09: part9.avi"));
        QCOMPARE(DisplayTexts(lists->filmModel()).last(), QStringLiteral("CD 10: part10.avi"));
        QCOMPARE(count.count(), 10);
        QCOMPARE(count.last().at(0).toInt(), 10);
        // every technical text starts empty
        QCOMPARE(lists->films().at(3).Media.Fps, QString());
        QCOMPARE(lists->films().at(3).Media.AudioBitrate, QString());
    }

    void sameFileTwiceGivesTwoEntries() {
        lists->AddSubtitleFile(QStringLiteral("/s/a.txt"));
        lists->AddSubtitleFile(QStringLiteral("/s/a.txt"));
        QCOMPARE(DisplayTexts(lists->subtitleModel()), QStringList({"CD 01: a.txt", "CD 02: a.txt"}));
    }

    void nameWithoutFileIsRefused_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("empty") << "";
        QTest::newRow("folder only") << "/films/";
    }
    void nameWithoutFileIsRefused() {
        QFETCH(QString, name);
        QVERIFY(!lists->AddFilmFile(name));
        QVERIFY(!lists->AddSubtitleFile(name));
        QCOMPARE(lists->filmCount(), 0);
        QCOMPARE(lists->subtitleCount(), 0);
        QCOMPARE(lists->originalTitle(), QString());
    }

    void firstFilmProposesChosenTitle_data() {
        QTest::addColumn<bool>("local");
        QTest::addColumn<QString>("original");
        QTest::addColumn<QString>("presetOriginal");
        QTest::addColumn<QString>("localTitle");
        QTest::newRow("original chosen") << false << "Some.Film"
                                         << ""
                                         << "";
        QTest::newRow("local chosen fills only local") << true << ""
                                                       << ""
                                                       << "Some.Film";
        QTest::newRow("typed title stays") << false << "Typed"
                                           << "Typed"
                                           << "";
    }
    void firstFilmProposesChosenTitle() {
        QFETCH(bool, local);
        QFETCH(QString, original);
        QFETCH(QString, presetOriginal);
        QFETCH(QString, localTitle);
        lists->setTitleChoice(local ? TitleChoice::Local : TitleChoice::Original);
        lists->setOriginalTitle(presetOriginal);
        lists->AddSubtitleFile(QStringLiteral("/x/subtitle.txt")); // subtitles propose nothing
        lists->AddFilmFile(QStringLiteral("/x.y/Some.Film.avi"));
        lists->AddFilmFile(QStringLiteral("/x/Other.avi"));
        QCOMPARE(lists->originalTitle(), original);
        QCOMPARE(lists->localTitle(), localTitle);
    }

    // A set renamed before, or named part by part, proposes the title without its part marker (and
    // without the renaming's suffix), so that renaming it again does not number it twice.
    void proposalDropsPartMarker_data() {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("proposal");
        QTest::newRow("dot CD1") << "Film.CD1.avi"
                                 << ""
                                 << "Film";
        QTest::newRow("space CD space 1") << "Film CD 1.avi"
                                          << ""
                                          << "Film";
        QTest::newRow("underscore cd01") << "Film_cd01.avi"
                                         << ""
                                         << "Film";
        QTest::newRow("dash Part1") << "Film-Part1.avi"
                                    << ""
                                    << "Film";
        QTest::newRow("space Disc1") << "Film Disc1.mpg"
                                     << ""
                                     << "Film";
        QTest::newRow("marker before the suffix") << "Film CD1 PL.avi"
                                                  << "PL"
                                                  << "Film";
        QTest::newRow("suffix typed with spaces") << "Film CD2 Plsub.avi"
                                                  << "Pl sub"
                                                  << "Film";
        QTest::newRow("suffix alone") << "Film PL.avi"
                                      << " PL"
                                      << "Film";
        QTest::newRow("no separator before the marker") << "ABCD1.avi"
                                                        << ""
                                                        << "ABCD1";
        QTest::newRow("only a marker") << "CD1.avi"
                                       << ""
                                       << "CD1";
        QTest::newRow("number without marker") << "Film 2.avi"
                                               << ""
                                               << "Film 2";
        QTest::newRow("marker inside the name") << "Film.CD1.Extended.avi"
                                                << ""
                                                << "Film.CD1.Extended";
    }
    void proposalDropsPartMarker() {
        QFETCH(QString, fileName);
        QFETCH(QString, suffix);
        QFETCH(QString, proposal);
        lists->setTitleSuffix(suffix);
        lists->AddFilmFile(QStringLiteral("/films/") + fileName);
        QCOMPARE(lists->originalTitle(), proposal);
    }

    void removeRenumbersOnlyItsList() {
        for (const char* n : {"/f/a.avi", "/f/b.avi", "/f/c.avi"})
            lists->AddFilmFile(QString::fromUtf8(n));
        for (const char* n : {"/f/a.txt", "/f/b.txt", "/f/c.txt"})
            lists->AddSubtitleFile(QString::fromUtf8(n));
        QSignalSpy count(lists.get(), &PairingLists::filmCountChanged);
        // A view that saves its selection before a reset still reads the old rows at that moment.
        QStringList seenBeforeReset;
        for (PairingListModel* m : {lists->filmModel(), lists->subtitleModel()})
            connect(m, &QAbstractItemModel::modelAboutToBeReset, this,
                    [&seenBeforeReset, m] { seenBeforeReset << DisplayTexts(m); });
        lists->RemoveEntry(PairingListKind::Films, 1);
        QCOMPARE(seenBeforeReset, QStringList({"CD 01: a.avi", "CD 02: b.avi", "CD 03: c.avi"}));
        QCOMPARE(DisplayTexts(lists->filmModel()), QStringList({"CD 01: a.avi", "CD 02: c.avi"}));
        QCOMPARE(lists->films().at(1).Path, QStringLiteral("/f/"));
        QCOMPARE(lists->subtitleCount(), 3);
        QCOMPARE(count.last().at(0).toInt(), 2);
        VerifyNumbering(*lists);
    }

    void removeWithoutSelectionEmptiesTechnicalTexts() {
        lists->AddFilmFile(QStringLiteral("/f/a.avi"));
        lists->AddFilmFile(QStringLiteral("/f/b.avi"));
        MediaValues v;
        v.Fps = QStringLiteral("25.000");
        v.Channels = QStringLiteral("2");
        lists->setFilmTechnical(1, v);
        QCOMPARE(lists->films().at(1).Media.Fps, QStringLiteral("25.000"));
        lists->RemoveEntry(PairingListKind::Films, -1);
        QCOMPARE(lists->filmCount(), 2);
        QCOMPARE(lists->films().at(1).Media.Fps, QString());
        QCOMPARE(lists->films().at(1).Media.Channels, QString());
    }

    void removingOnlyFilmProposesAgainFromNextAdd() {
        lists->AddFilmFile(QStringLiteral("/f/first.avi"));
        lists->AddFilmFile(QStringLiteral("/f/second.avi"));
        lists->setOriginalTitle(QString());
        // the rebuild re-adds "second" first, which proposes the title again
        lists->RemoveEntry(PairingListKind::Films, 0);
        QCOMPARE(lists->originalTitle(), QStringLiteral("second"));
        QSignalSpy count(lists.get(), &PairingLists::filmCountChanged);
        lists->RemoveEntry(PairingListKind::Films, 0);
        QCOMPARE(lists->filmCount(), 0);
        QCOMPARE(count.last().at(0).toInt(), 0);
    }

    void clearEmptiesListsAndTitles() {
        lists->AddFilmFile(QStringLiteral("/f/a.avi"));
        lists->AddSubtitleFile(QStringLiteral("/f/a.txt"));
        lists->setLocalTitle(QStringLiteral("Lokalny"));
        QSignalSpy count(lists.get(), &PairingLists::filmCountChanged);
        lists->Clear();
        QCOMPARE(lists->filmCount(), 0);
        QCOMPARE(lists->subtitleCount(), 0);
        QCOMPARE(lists->originalTitle(), QString());
        QCOMPARE(lists->localTitle(), QString());
        QCOMPARE(count.last().at(0).toInt(), 0);
    }

    void move_data() {
        QTest::addColumn<bool>("swap");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QStringList>("expected");
        const QStringList unchanged{"A", "B", "C", "D"};
        QTest::newRow("swap A onto C") << true << 0 << 2 << QStringList{"C", "B", "A", "D"};
        QTest::newRow("shift A onto C") << false << 0 << 2 << QStringList{"B", "C", "A", "D"};
        QTest::newRow("shift D onto B") << false << 3 << 1 << QStringList{"A", "D", "B", "C"};
        QTest::newRow("swap D onto A") << true << 3 << 0 << QStringList{"D", "B", "C", "A"};
        QTest::newRow("no target") << false << 1 << -1 << unchanged;
        QTest::newRow("target below last") << true << 1 << 4 << unchanged;
        QTest::newRow("nothing dragged") << true << -1 << 2 << unchanged;
        QTest::newRow("onto itself") << false << 2 << 2 << unchanged;
    }
    void move() {
        QFETCH(bool, swap);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QStringList, expected);
        const QStringList original{"A", "B", "C", "D"};
        for (const QString& n : original) {
            lists->AddFilmFile(QStringLiteral("/f/") + n);
            lists->AddSubtitleFile(QStringLiteral("/s/") + n);
        }
        const bool moved =
            lists->MoveEntry(PairingListKind::Films, from, to, swap ? MoveMode::Swap : MoveMode::Shift);
        QCOMPARE(moved, expected != original);
        QCOMPARE(FileNames(*lists, PairingListKind::Films), expected);
        // only the dragged list changes
        QCOMPARE(FileNames(*lists, PairingListKind::Subtitles), original);
        VerifyNumbering(*lists);
    }

    void twelveEntriesKeepTextsAfterMoves() {
        for (int i = 1; i <= 12; ++i)
            lists->AddSubtitleFile(QStringLiteral("/s/%1.txt").arg(i));
        lists->MoveEntry(PairingListKind::Subtitles, 11, 0, MoveMode::Shift);
        lists->MoveEntry(PairingListKind::Subtitles, 2, 10, MoveMode::Swap);
        lists->MoveEntry(PairingListKind::Subtitles, 0, 9, MoveMode::Shift);
        const QStringList texts = DisplayTexts(lists->subtitleModel());
        for (int i = 0; i < 12; ++i)
            QVERIFY2(texts.at(i).startsWith(QStringLiteral("CD %1: ").arg(i + 1, 2, 10, QLatin1Char('0'))),
                     qPrintable(texts.at(i)));
        VerifyNumbering(*lists);
    }

    void modelGivesFullNameRole() {
        lists->AddFilmFile(QStringLiteral("/films/a b.avi"));
        const QModelIndex i = lists->filmModel()->index(0);
        QCOMPARE(i.data(PairingListModel::FullNameRole).toString(), QStringLiteral("/films/a b.avi"));
        QCOMPARE(i.data(PairingListModel::NumberRole).toInt(), 1);
        QCOMPARE(i.data(Qt::ToolTipRole).toString(), QStringLiteral("/films/a b.avi"));
    }
};

int RunPairingListsTests(int argc, char** argv) {
    PairingListsTest t;
    return QTest::qExec(&t, argc, argv);
}

#include "test_pairing_lists.moc"
