#include "core/spelling/spelling_check.h"
#include "core/subtitle/subtitle_reader.h"

#include <QTest>

#include <memory>

using namespace vantrel;

namespace {

std::unique_ptr<SubtitleDocument> TmplayerDocument(const QStringList& texts) {
    auto doc = std::make_unique<SubtitleDocument>();
    QStringList lines;
    for (int i = 0; i < texts.size(); ++i)
        lines << QStringLiteral("00:%1:00:%2").arg(i + 10, 2, 10, QLatin1Char('0')).arg(texts[i]);
    doc->setLineBuffer(lines);
    doc->setFormat(SubtitleFormat::TMPlayer);
    doc->buildLineTable(SubtitleFormat::TMPlayer);
    ReadSubtitleLines(*doc);
    return doc;
}

QStringList Texts(const SubtitleDocument& doc) {
    QStringList texts;
    for (int r = 0; r < doc.rowCount(); ++r)
        texts << doc.line(r).text;
    return texts;
}

} // namespace

class TestSpellingRun : public QObject {
    Q_OBJECT

    // One Polish speller for the class (loading it takes about a second), without the answers of the
    // test before.
    Speller polish_;

private slots:
    void init() { polish_.forgetAnswers(); }

    void unchangedRowIsNotRewritten() {
        auto doc = TmplayerDocument({QStringLiteral("Ala|ma kota")});
        Speller& speller = polish_;
        QStringList handed;
        int stored = 0;
        SpellingRunHooks hooks;
        hooks.storeText = [&](int, const QString&) {
            ++stored;
        };
        const SpellingRunResult result = RunSpellingCheck(
            *doc, speller,
            [&](const SpellingQuestion& q) {
                handed << q.text;
                return SpellingAnswer{SpellingAnswer::Skip, {}};
            },
            hooks);
        QCOMPARE(result.state, kSpellStateNone);
        QCOMPARE(stored, 0);
        QVERIFY(handed.isEmpty()); // a correct text asks nothing
        QVERIFY(!doc->changed());
        QCOMPARE(Texts(*doc), QStringList{QStringLiteral("Ala|ma kota")});
    }

    void correctedRowIsStoredWithItsBreaks() {
        auto doc = TmplayerDocument({QStringLiteral("Ala|mma")});
        Speller& speller = polish_;
        QStringList handed;
        const SpellingRunResult result = RunSpellingCheck(*doc, speller, [&](const SpellingQuestion& q) {
            handed << q.text;
            return SpellingAnswer{SpellingAnswer::Change, QStringLiteral("ma")};
        });
        QCOMPARE(handed, QStringList{QStringLiteral("Ala| mma")});
        QCOMPARE(result.rowsChanged, 1);
        QCOMPARE(Texts(*doc), QStringList{QStringLiteral("Ala|ma")});
        QVERIFY(doc->changed());
    }

    void runStartsAtTheCurrentRow() {
        QStringList texts;
        for (int i = 1; i <= 20; ++i)
            texts << QStringLiteral("xqw%1").arg(QChar(u'a' + i));
        auto doc = TmplayerDocument(texts);
        doc->setCurrentRow(9); // row 10 of 20
        Speller& speller = polish_;
        QStringList asked;
        QList<int> progress;
        SpellingRunHooks hooks;
        hooks.progress = [&](int position, int maximum) {
            QCOMPARE(maximum, 19);
            progress << position;
        };
        RunSpellingCheck(
            *doc, speller,
            [&](const SpellingQuestion& q) {
                asked << q.word;
                return SpellingAnswer{SpellingAnswer::Skip, {}};
            },
            hooks);
        QCOMPARE(asked, texts.mid(9));
        QCOMPARE(progress.first(), 0);
        QCOMPARE(progress.last(), 20);
    }

    // STOP comes through the document's flag or through the host's token alike.
    void stopEndsAfterTheCurrentRowAndIsCleared_data() {
        QTest::addColumn<bool>("byToken");
        QTest::newRow("the document's flag") << false;
        QTest::newRow("the host's token") << true;
    }
    void stopEndsAfterTheCurrentRowAndIsCleared() {
        QFETCH(bool, byToken);
        auto doc = TmplayerDocument({QStringLiteral("xqwa"), QStringLiteral("xqwb"), QStringLiteral("xqwc")});
        doc->setCurrentRow(0);
        Speller& speller = polish_;
        QStringList asked;
        FixedOperationHost host;
        SpellingRunHooks hooks;
        hooks.host = &host;
        const SpellingRunResult result = RunSpellingCheck(
            *doc, speller,
            [&](const SpellingQuestion& q) {
                asked << q.word;
                // STOP pressed while the dialog was up
                if (byToken)
                    host.cancelToken().cancel();
                else
                    doc->setStopPressed(true);
                return SpellingAnswer{SpellingAnswer::Change, QStringLiteral("kot")};
            },
            hooks);
        QVERIFY(result.stopped);
        QCOMPARE(asked, QStringList{QStringLiteral("xqwa")});
        QCOMPARE(Texts(*doc), (QStringList{"kot", "xqwb", "xqwc"}));
        QVERIFY(!doc->stopPressed()); // a later dividing run is not affected
    }

    void cancelKeepsTheRowAndEndsTheRun() {
        auto doc = TmplayerDocument({QStringLiteral("Ala mma kota xqwe"), QStringLiteral("xqwb")});
        doc->setCurrentRow(0);
        Speller& speller = polish_;
        int asked = 0;
        const SpellingRunResult result = RunSpellingCheck(*doc, speller, [&](const SpellingQuestion&) {
            return ++asked == 1 ? SpellingAnswer{SpellingAnswer::Change, QStringLiteral("ma")}
                                : SpellingAnswer{SpellingAnswer::Cancel, {}};
        });
        QCOMPARE(result.state, kSpellStateCancelled);
        QCOMPARE(asked, 2);
        QCOMPARE(Texts(*doc), (QStringList{"Ala mma kota xqwe", "xqwb"}));
        QVERIFY(!doc->changed());
    }

    void missingDictionaryEndsWithStateThree() {
        auto doc = TmplayerDocument({QStringLiteral("xqwa"), QStringLiteral("xqwb")});
        doc->setCurrentRow(0);
        Speller speller;
        speller.setLanguage(QStringLiteral("xx_XX"));
        const SpellingRunResult result =
            RunSpellingCheck(*doc, speller, [](const SpellingQuestion&) { return SpellingAnswer{}; });
        QCOMPARE(result.state, kSpellStateLoadFailed);
        QVERIFY(!result.error.isEmpty());
        QCOMPARE(result.rowsChecked, 1);
    }

    void documentWithoutRowsChecksNothing() {
        auto doc = TmplayerDocument({});
        Speller speller;
        int asked = 0;
        const SpellingRunResult result = RunSpellingCheck(*doc, speller, [&](const SpellingQuestion&) {
            ++asked;
            return SpellingAnswer{};
        });
        QCOMPARE(result.rowsChecked, 0);
        QCOMPARE(asked, 0);
    }
};

std::unique_ptr<QObject> MakeSpellingRunTest() {
    return std::make_unique<TestSpellingRun>();
}

#include "test_spelling_run.moc"
