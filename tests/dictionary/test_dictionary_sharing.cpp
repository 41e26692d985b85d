// The dictionary file shared with a second program: a `Vantrel --edit` that saved phrases while this
// process held the lists, and files whose bytes a rewrite must keep.
#include "core/dictionary/dictionary_file.h"
#include "core/dictionary/dictionary_store.h"
#include "dictionary_test_files.h"
#include "support/file_bytes.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace vantrel;

// Registers PhraseList with the meta-type system so QTest::addColumn and QFETCH can carry it.
Q_DECLARE_METATYPE(vantrel::PhraseList)

namespace {

using dictionary_test::Dictionary;
using vantrel::test::ReadAll;
using vantrel::test::WriteAll;

// Builds a cut list from UTF-8 literals, each phrase with an empty replacement.
PhraseList Cuts(std::initializer_list<const char*> finds) {
    PhraseList list;
    for (const char* f : finds)
        list.append({QString::fromUtf8(f), {}});
    return list;
}

// Builds a replace list from UTF-8 find and replacement pairs, keeping their order.
PhraseList Replacements(std::initializer_list<std::pair<const char*, const char*>> pairs) {
    PhraseList list;
    for (const auto& [f, n] : pairs)
        list.append({QString::fromUtf8(f), QString::fromUtf8(n)});
    return list;
}

// Runs this executable as the second program: it loads the folder's dictionary, changes a list as the
// dictionary editor of `Vantrel --edit` does, and closes that editor (which saves both lists).
void RunSecondProgram(const QStringList& args) {
    QProcess other;
    other.start(QCoreApplication::applicationFilePath(), args);
    // Allows the child 30000 ms. The child's standard error is shown when its exit code is not 0,
    // so a warning printed by the helper appears in the failure.
    QVERIFY(other.waitForFinished(30000));
    QCOMPARE(other.exitStatus(), QProcess::NormalExit);
    QVERIFY2(other.exitCode() == 0, other.readAllStandardError().constData());
}

} // namespace

namespace dictionary_sharing {

// --add-cut FOLDER PHRASE | --set-replacement FOLDER FIND NEW | --remove-cut FOLDER PHRASE
int RunHelper(const QStringList& args) {
    // -1 means the arguments are not one of the three helper commands. args[0] is the program, and
    // each command needs at least a folder and a phrase.
    if (args.size() < 4 || !args[1].startsWith(QLatin1String("--")) ||
        !QStringList{"--add-cut", "--set-replacement", "--remove-cut"}.contains(args[1]))
        return -1;
    DictionaryStore store;
    // 3 covers every start-up other than Loaded (created, malformed or list-less), so the helper
    // edits only a dictionary that really loaded.
    if (store.startUp(args[2]).status != DictionaryStore::StartupStatus::Loaded)
        return 3;
    if (args[1] == QLatin1String("--add-cut")) {
        store.cutList()->insertBeforeCurrent({args[3], {}});
    } else if (args[1] == QLatin1String("--remove-cut")) {
        // Removes the first row that equals the phrase with an empty replacement, and returns 4
        // when there is none.
        const qsizetype row = store.cutList()->phrases().indexOf(Phrase{args[3], {}});
        if (row < 0)
            return 4;
        store.cutList()->setCurrentRow(int(row));
        store.cutList()->removeCurrent();
    } else {
        // The loop keeps the last row whose search phrase matches. args.value(4) gives an empty
        // replacement when NEW is left out.
        const PhraseList& rows = store.replaceList()->phrases();
        qsizetype row = -1;
        for (qsizetype i = 0; i < rows.size(); ++i)
            if (rows[i].find == args[3])
                row = i;
        if (row < 0) {
            store.replaceList()->insertBeforeCurrent({args[3], args.value(4)});
        } else {
            store.replaceList()->setCurrentRow(int(row));
            store.replaceList()->editCurrent({args[3], args.value(4)});
        }
    }
    // Both lists are saved, as closing the dictionary editor does. Any Error is printed and turned
    // into exit code 2.
    try {
        store.StoreCutList(true);
        store.StoreReplaceList(true);
    } catch (const Error& e) {
        qWarning("%s", qPrintable(e.message()));
        return 2;
    }
    return 0;
}

} // namespace dictionary_sharing

// Tests the three-way merge used when another program has saved the file since this process loaded
// it.
class TestDictionarySharing : public QObject {
    Q_OBJECT

private slots:
    // The three inputs are base (the lists when loaded), ours (this process's lists) and theirs
    // (the file now). In "each side added one", theirs keeps its order and "ours" lands after "a"
    // as in our list. A removal on either side wins, and an extra copy of "a" counts as an
    // addition.
    void mergeJoinsBothEdits_data() {
        QTest::addColumn<PhraseList>("base");
        QTest::addColumn<PhraseList>("ours");
        QTest::addColumn<PhraseList>("theirs");
        QTest::addColumn<PhraseList>("expected");
        QTest::newRow("each side added one")
            << Cuts({"a"}) << Cuts({"a", "ours"}) << Cuts({"theirs", "a"}) << Cuts({"theirs", "a", "ours"});
        QTest::newRow("both added the same phrase once")
            << Cuts({"a"}) << Cuts({"b", "a"}) << Cuts({"b", "a"}) << Cuts({"b", "a"});
        QTest::newRow("removed here, kept there")
            << Cuts({"a", "b"}) << Cuts({"b"}) << Cuts({"a", "b"}) << Cuts({"b"});
        QTest::newRow("removed there, kept here")
            << Cuts({"a", "b"}) << Cuts({"a", "b"}) << Cuts({"a"}) << Cuts({"a"});
        QTest::newRow("removed there, another added here")
            << Cuts({"a", "b"}) << Cuts({"c", "a", "b"}) << Cuts({"a"}) << Cuts({"c", "a"});
        QTest::newRow("both removed the same")
            << Cuts({"a", "b"}) << Cuts({"b"}) << Cuts({"b"}) << Cuts({"b"});
        QTest::newRow("a second copy added here")
            << Cuts({"a"}) << Cuts({"a", "a"}) << Cuts({"a", "z"}) << Cuts({"a", "a", "z"});
        QTest::newRow("nothing changed here")
            << Cuts({"a"}) << Cuts({"a"}) << Cuts({"x", "y"}) << Cuts({"x", "y"});
    }
    void mergeJoinsBothEdits() {
        QFETCH(PhraseList, base);
        QFETCH(PhraseList, ours);
        QFETCH(PhraseList, theirs);
        QFETCH(PhraseList, expected);
        QList<DictionaryStore::SaveReport::Conflict> conflicts;
        // Cut lists carry no replacement, so their merge never reports a conflict.
        QCOMPARE(MergePhraseLists(base, ours, theirs, PhraseListModel::Cut, &conflicts), expected);
        QVERIFY(conflicts.isEmpty());
    }

    // Replace rows are matched by search phrase. When both sides set one phrase to different
    // replacements, the saved one (theirs) is kept and one conflict names that phrase. Equal
    // changes or changes to different phrases merge with no conflict.
    void replacementChangedOnBothSidesKeepsTheSavedOne_data() {
        QTest::addColumn<PhraseList>("base");
        QTest::addColumn<PhraseList>("ours");
        QTest::addColumn<PhraseList>("theirs");
        QTest::addColumn<PhraseList>("expected");
        QTest::addColumn<QString>("conflict"); // the search phrase, or empty
        QTest::newRow("both changed one replacement differently")
            << Replacements({{"kot", "pies"}}) << Replacements({{"kot", "mysz"}})
            << Replacements({{"kot", "ptak"}}) << Replacements({{"kot", "ptak"}}) << QStringLiteral("kot");
        QTest::newRow("both added one search phrase differently")
            << PhraseList() << Replacements({{"ala", "ola"}}) << Replacements({{"ala", "ela"}})
            << Replacements({{"ala", "ela"}}) << QStringLiteral("ala");
        QTest::newRow("both changed it the same way")
            << Replacements({{"kot", "pies"}}) << Replacements({{"kot", "mysz"}})
            << Replacements({{"kot", "mysz"}}) << Replacements({{"kot", "mysz"}}) << QString();
        QTest::newRow("changed here, another one changed there")
            << Replacements({{"kot", "pies"}, {"a", "b"}}) << Replacements({{"kot", "mysz"}, {"a", "b"}})
            << Replacements({{"kot", "pies"}, {"a", "c"}}) << Replacements({{"kot", "mysz"}, {"a", "c"}})
            << QString();
    }
    void replacementChangedOnBothSidesKeepsTheSavedOne() {
        QFETCH(PhraseList, base);
        QFETCH(PhraseList, ours);
        QFETCH(PhraseList, theirs);
        QFETCH(PhraseList, expected);
        QFETCH(QString, conflict);
        QList<DictionaryStore::SaveReport::Conflict> conflicts;
        QCOMPARE(MergePhraseLists(base, ours, theirs, PhraseListModel::Replace, &conflicts), expected);
        QCOMPARE(conflicts.size(), conflict.isEmpty() ? 0 : 1);
        if (!conflict.isEmpty())
            QCOMPARE(conflicts[0].find, conflict);
    }

    // The main store loads the file and adds a phrase. Then two helper runs each save the file.
    // The main store's save must report a merge with no conflicts, and the file then holds all
    // three cut phrases plus both replacements.
    void closingKeepsPhrasesASecondProgramSaved() {
        // The main window holds the lists; `--edit` adds a phrase in its dictionary editor and closes
        // it; then the main window, which added one of its own, closes.
        QTemporaryDir dir;
        const QString path = dir.filePath(QString::fromLatin1(kDictionaryFileName));
        QVERIFY(WriteAll(path, Dictionary("        <Item Find=\"reklama\"/>",
                                          "        <Item Find=\"kot\" New=\"pies\"/>")));
        DictionaryStore mainWindow;
        QCOMPARE(mainWindow.startUp(dir.path()).status, DictionaryStore::StartupStatus::Loaded);
        mainWindow.cutList()->insertBeforeCurrent({QStringLiteral("napisy:"), {}});

        RunSecondProgram({QStringLiteral("--add-cut"), dir.path(), QStringLiteral("www.")});
        RunSecondProgram(
            {QStringLiteral("--set-replacement"), dir.path(), QStringLiteral("Ala"), QStringLiteral("Ola")});

        const DictionaryStore::SaveReport report = mainWindow.StoreDictionary(true);
        QVERIFY(report.merged);
        QVERIFY(report.conflicts.isEmpty());
        DictionaryStore again;
        QCOMPARE(again.startUp(dir.path()).status, DictionaryStore::StartupStatus::Loaded);
        const PhraseList cut = again.cutList()->phrases();
        QVERIFY(cut.contains(Phrase{QStringLiteral("www."), {}}));
        QVERIFY(cut.contains(Phrase{QStringLiteral("napisy:"), {}}));
        QVERIFY(cut.contains(Phrase{QStringLiteral("reklama"), {}}));
        QCOMPARE(again.replaceList()->phrases(), Replacements({{"Ala", "Ola"}, {"kot", "pies"}}));
        // The lists this process shows follow the file it wrote.
        QCOMPARE(mainWindow.cutList()->phrases(), cut);
    }

    // Both sides change the replacement for "kot". The report names the phrase, the kept
    // replacement from the file and this process's dropped one, and only the kept value reaches
    // the file.
    void conflictingReplacementIsReportedAndTheSavedOneKept() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QString::fromLatin1(kDictionaryFileName));
        QVERIFY(WriteAll(path, Dictionary("", "        <Item Find=\"kot\" New=\"pies\"/>")));
        DictionaryStore mainWindow;
        QCOMPARE(mainWindow.startUp(dir.path()).status, DictionaryStore::StartupStatus::Loaded);
        mainWindow.replaceList()->editCurrent({QStringLiteral("kot"), QStringLiteral("mysz")});

        RunSecondProgram(
            {QStringLiteral("--set-replacement"), dir.path(), QStringLiteral("kot"), QStringLiteral("ptak")});

        const DictionaryStore::SaveReport report = mainWindow.StoreDictionary(true);
        QCOMPARE(report.conflicts.size(), 1);
        QCOMPARE(report.conflicts[0].find, QStringLiteral("kot"));
        QCOMPARE(report.conflicts[0].keptReplacement, QStringLiteral("ptak"));
        QCOMPARE(report.conflicts[0].droppedReplacement, QStringLiteral("mysz"));
        QVERIFY(ReadAll(path).contains("<Item Find=\"kot\" New=\"ptak\"/>"));
        QVERIFY(!ReadAll(path).contains("mysz"));
    }

    // The helper's removal of "a" stays removed, while this process's new "c" and the untouched
    // "b" both survive.
    void removalBySecondProgramIsNotUndone() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QString::fromLatin1(kDictionaryFileName));
        QVERIFY(WriteAll(path, Dictionary("        <Item Find=\"a\"/>\r\n        <Item Find=\"b\"/>", "")));
        DictionaryStore mainWindow;
        QCOMPARE(mainWindow.startUp(dir.path()).status, DictionaryStore::StartupStatus::Loaded);
        mainWindow.cutList()->insertBeforeCurrent({QStringLiteral("c"), {}});

        RunSecondProgram({QStringLiteral("--remove-cut"), dir.path(), QStringLiteral("a")});

        mainWindow.StoreDictionary(true);
        DictionaryStore again;
        again.startUp(dir.path());
        QVERIFY(!again.cutList()->phrases().contains(Phrase{QStringLiteral("a"), {}}));
        QVERIFY(again.cutList()->phrases().contains(Phrase{QStringLiteral("b"), {}}));
        QVERIFY(again.cutList()->phrases().contains(Phrase{QStringLiteral("c"), {}}));
    }

    // Nothing else touched the file, so a save is written without merging. The store's own earlier
    // save becomes the new baseline, so the next save does not treat it as another program's
    // change.
    void unchangedFileIsSavedWithoutMerging() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QString::fromLatin1(kDictionaryFileName));
        QVERIFY(WriteAll(path, Dictionary("        <Item Find=\"a\"/>", "")));
        DictionaryStore store;
        store.startUp(dir.path());
        store.cutList()->setCurrentRow(0);
        store.cutList()->removeCurrent();
        QVERIFY(!store.StoreCutList(true).merged);
        QVERIFY(!ReadAll(path).contains("Find=\"a\""));
        // Its own save is no change by another program.
        store.cutList()->insertBeforeCurrent({QStringLiteral("b"), {}});
        QVERIFY(!store.StoreDictionary(true).merged);
    }

    // A byte that is not valid UTF-8 inside a phrase must be written back as that same byte.
    // Writing it as U+FFFD, whose UTF-8 form is EF BF BD, would lose it, and a phrase added beside
    // it must still be saved.
    void strayBytesOfAUtf8FileAreWrittenBack() {
        // A UTF-8 dictionary (with its BOM) whose phrase holds a byte that is no UTF-8, beside one that is.
        QTemporaryDir dir;
        const QString path = dir.filePath(QString::fromLatin1(kDictionaryFileName));
        const QByteArray stray =
            "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Vantrel><FileName>"
            "<DICT_KEYWORDS><CUT><Item Find=\"z\xB3y \xC5\x82\xFF\xFE\"/></CUT><REPLACE/>"
            "</DICT_KEYWORDS></FileName></Vantrel>\r\n";
        QVERIFY(WriteAll(path, stray));
        DictionaryStore store;
        QCOMPARE(store.startUp(dir.path()).status, DictionaryStore::StartupStatus::Loaded);
        store.cutList()->insertBeforeCurrent({QStringLiteral("nowa"), {}});
        store.StoreDictionary(true);
        const QByteArray saved = ReadAll(path);
        QVERIFY2(saved.contains("Find=\"z\xB3y \xC5\x82\xFF\xFE\""), saved.constData());
        QVERIFY(!saved.contains("\xEF\xBF\xBD"));
        QVERIFY(saved.contains("Find=\"nowa\""));
    }
};

// Hands a new test object to the runner, which takes ownership through the unique_ptr.
std::unique_ptr<QObject> MakeDictionarySharingTest() {
    return std::make_unique<TestDictionarySharing>();
}

#include "test_dictionary_sharing.moc"
