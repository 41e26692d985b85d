#include "core/config/options.h"
#include "core/spelling/speller.h"
#include "core/spelling/spelling_check.h"
#include "core/spelling/user_dictionary.h"
#include "core/util/encodings.h"
#include "support/file_bytes.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace vantrel;
using vantrel::test::ReadAll;
using vantrel::test::WriteAll;

Q_DECLARE_METATYPE(vantrel::SpellingProblem)

namespace {

// Every question of a check, answered by a fixed script (Skip once the script runs out).
struct ScriptedAsker {
    QList<SpellingAnswer> answers;
    QList<SpellingQuestion> asked;

    SpellingAsker asker() {
        return [this](const SpellingQuestion& q) {
            asked.append(q);
            return answers.isEmpty() ? SpellingAnswer{SpellingAnswer::Skip, {}} : answers.takeFirst();
        };
    }
};

} // namespace

class TestSpeller : public QObject {
    Q_OBJECT

    // Loading the Polish dictionary takes about a second: the tests that keep to it share one speller,
    // set back to its defaults before each test.
    std::unique_ptr<Speller> shared_;

    Speller& polish(QChar kind = QLatin1Char('I'), quint16 options = 0) {
        shared_->setKind(kind);
        shared_->setOptions(options);
        return *shared_;
    }

private slots:
    void initTestCase() {
        shared_ = std::make_unique<Speller>();
        QString error;
        if (!shared_->ensureLoaded(&error))
            QFAIL(qPrintable("the Polish Hunspell dictionary is needed (scripts/install-deps): " + error));
    }
    void init() {
        shared_->setUserDictionary(QString());
        shared_->forgetAnswers();
        polish();
    }

    void prepareForSpelling_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("prepared");
        QTest::newRow("one break") << "Ala|ma"
                                   << "Ala| ma";
        QTest::newRow("break already spaced") << "Ala| ma"
                                              << "Ala|  ma";
        QTest::newRow("two breaks in a row") << "a||b"
                                             << "a| | b";
        QTest::newRow("no break") << "Ala ma kota"
                                  << "Ala ma kota";
        QTest::newRow("break at the end") << "Ala|"
                                          << "Ala| ";
    }
    void prepareForSpelling() {
        QFETCH(QString, text);
        QFETCH(QString, prepared);
        QCOMPARE(PrepareForSpelling(text), prepared);
        QCOMPARE(RestoreAfterSpelling(prepared), text);
    }

    // pl_PL is ISO-8859-2: Polish letters must reach Hunspell and come back in its suggestions.
    void polishDictionaryIsConvertedBothWays() {
        Speller& speller = polish();
        QVERIFY(speller.isCorrect(QStringLiteral("źdźbło")));
        QVERIFY(speller.isCorrect(QStringLiteral("Żółw")));
        QVERIFY(!speller.isCorrect(QStringLiteral("zrobilem")));
        QVERIFY(speller.suggest(QStringLiteral("zrobilem")).contains(QStringLiteral("zrobiłem")));
        // Characters the dictionary's code page lacks: not a word of it, and no crash or garbage.
        QVERIFY(!speller.isCorrect(QStringLiteral("привет")));
        QVERIFY(speller.suggest(QStringLiteral("привет")).isEmpty());
    }

    void englishDictionaryIsUtf8() {
        Speller speller;
        speller.setLanguage(QStringLiteral("en_US"));
        QVERIFY(speller.isCorrect(QStringLiteral("café")) || speller.isCorrect(QStringLiteral("house")));
        QVERIFY(speller.suggest(QStringLiteral("hause")).contains(QStringLiteral("house")));
    }

    void shortLanguageNameFindsTheDictionary() {
        Speller speller;
        speller.setLanguage(QStringLiteral("pl"));
        QVERIFY(speller.affixFile().endsWith(QStringLiteral("/pl_PL.aff")));
        QVERIFY(speller.isCorrect(QStringLiteral("kota")));
    }

    void missingDictionaryFailsToLoad() {
        Speller speller;
        speller.setLanguage(QStringLiteral("xx_XX"));
        QString error;
        QVERIFY(!speller.ensureLoaded(&error));
        QVERIFY(error.contains(QStringLiteral("xx_XX")));
        ScriptedAsker script;
        const CheckTextResult result = speller.checkText(QStringLiteral("Ala mma kota"), script.asker());
        QCOMPARE(result.state, kSpellStateLoadFailed);
        QVERIFY(script.asked.isEmpty());
        // A path in the name must not lead out of the dictionary folders.
        speller.setLanguage(QStringLiteral("../hunspell/pl_PL"));
        QVERIFY(!speller.ensureLoaded());
    }

    void problems_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("options");
        QTest::addColumn<bool>("found");
        QTest::addColumn<SpellingProblem>("problem");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("firstSuggestion");

        const auto none = SpellingProblem::NotFound;
        QTest::newRow("correct text") << "Ala ma kota." << 0 << false << none << ""
                                      << "";
        QTest::newRow("unknown word") << "Ala| mma kota" << 0 << true << none << "mma"
                                      << "";
        QTest::newRow("wrong capitals") << "Ala ma kOTA" << 0 << true << SpellingProblem::Caps << "kOTA"
                                        << "kota";
        QTest::newRow("all caps questioned without the flag")
            << "Ala ma KOTAX" << 0 << true << none << "KOTAX"
            << "";
        QTest::newRow("all caps ignored") << "Ala ma KOTAX" << int(IgnoreAllCaps) << false << none << ""
                                          << "";
        QTest::newRow("digits ignored") << "Ala ma kota7x" << int(IgnoreMixedDigits) << false << none << ""
                                        << "";
        QTest::newRow("roman numeral ignored")
            << "Karol XIV" << int(IgnoreRomanNumerals) << false << none << ""
            << "";
        QTest::newRow("not a roman numeral")
            << "Karol XIIII" << int(IgnoreRomanNumerals) << true << none << "XIIII"
            << "";
        QTest::newRow("sentence without capital") << "Tak. nie wiem" << int(FindUncappedSentences) << true
                                                  << SpellingProblem::NoSentenceCap << "nie"
                                                  << "Nie";
        QTest::newRow("text starts small")
            << "- nie wiem" << int(FindUncappedSentences) << true << SpellingProblem::NoSentenceCap << "nie"
            << "Nie";
        QTest::newRow("ellipsis carries the sentence on")
            << "Tak... nie wiem" << int(FindUncappedSentences) << false << none << ""
            << "";
        QTest::newRow("row break is no sentence end")
            << "Tak,| nie wiem" << int(FindUncappedSentences) << false << none << ""
            << "";
        QTest::newRow("missing space")
            << "Tak.Nie wiem" << int(FindMissingSpaces) << true << SpellingProblem::MissingSpace << "."
            << ". ";
        QTest::newRow("decimal number is no missing space")
            << "Mam 3.5 kota" << int(FindMissingSpaces) << false << none << ""
            << "";
        QTest::newRow("repeated word")
            << "Ala ma ma kota" << int(FindRepeatWord) << true << SpellingProblem::RepeatedWord << " ma"
            << "";
        QTest::newRow("repeated word across a comma")
            << "Ala ma, ma kota" << int(FindRepeatWord) << false << none << ""
            << "";
        QTest::newRow("extra spaces")
            << "Ala  ma kota" << int(FindExtraSpaces) << true << SpellingProblem::ExtraSpaces << "  "
            << " ";
        QTest::newRow("the row-break space is not extra")
            << "Ala|  ma kota" << int(FindExtraSpaces) << false << none << ""
            << "";
        QTest::newRow("space before a mark")
            << "Ala ma kota ." << int(FindSpacesBeforePunc) << true << SpellingProblem::ExtraSpaces << " "
            << "";
        QTest::newRow("space before an ellipsis is allowed")
            << "Ala ma kota ..." << int(FindSpacesBeforePunc) << false << none << ""
            << "";
        QTest::newRow("space after an opening bracket")
            << "Ala ( ma) kota" << int(FindSpacesAfterPunc) << true << SpellingProblem::ExtraSpaces << " "
            << "";
        QTest::newRow("word starting with a digit") << "Ala ma 2koty" << int(FindInitialNumerals) << true
                                                    << SpellingProblem::InitialNumeral << "2koty"
                                                    << "";
    }
    void problems() {
        QFETCH(QString, text);
        QFETCH(int, options);
        QFETCH(bool, found);
        QFETCH(SpellingProblem, problem);
        QFETCH(QString, word);
        QFETCH(QString, firstSuggestion);

        Speller& speller = polish(QLatin1Char('O'), quint16(options));
        const std::optional<SpellingQuestion> q = speller.findProblem(text, 0);
        QCOMPARE(q.has_value(), found);
        if (!q)
            return;
        QCOMPARE(q->problem, problem);
        QCOMPARE(q->word, word);
        QCOMPARE(q->text.mid(q->start, q->length), word);
        if (!firstSuggestion.isEmpty()) {
            QVERIFY(!q->suggestions.isEmpty());
            QCOMPARE(q->suggestions.first(), firstSuggestion);
        }
    }

    // Kind 'I' is plain Hunspell: the option flags and the user dictionary do not take effect.
    void ispellKindIgnoresOptionsAndUserDictionary() {
        QTemporaryDir dir;
        const QString dic = dir.filePath(QStringLiteral("moje.dic"));
        QVERIFY(WriteAll(dic, "Kotełkowo\r\n"));

        TOptions options;
        options.SpellerKind = QLatin1Char('I');
        options.ADictOrt = dic;
        options.dictIgnoreAllCaps = true;
        Speller& speller = polish();
        ConfigureSpeller(speller, options);
        QCOMPARE(speller.effectiveOptions(), quint16(0));
        QVERIFY(!speller.isCorrect(QStringLiteral("Kotełkowo")));
        QVERIFY(speller.findProblem(QStringLiteral("KOTAX"), 0).has_value());

        options.SpellerKind = QLatin1Char('O');
        ConfigureSpeller(speller, options);
        QCOMPARE(speller.userDictionary(), dic);
        QVERIFY(speller.effectiveOptions() & IgnoreAllCaps);
        QVERIFY(speller.isCorrect(QStringLiteral("Kotełkowo")));
        QVERIFY(!speller.findProblem(QStringLiteral("KOTAX"), 0).has_value());

        // Emptying the user dictionary (the editor does so when it closes) forgets its words.
        speller.setUserDictionary(QString());
        QVERIFY(!speller.isCorrect(QStringLiteral("Kotełkowo")));
    }

    void configureTakesTheLanguageFromTheLocaleIdentifier() {
        TOptions options;
        options.ALanguage = QStringLiteral("1033#O");
        options.SpellerKind = QLatin1Char('O');
        Speller speller;
        ConfigureSpeller(speller, options);
        QCOMPARE(speller.language(), QStringLiteral("en_US"));
        options.ALanguage = QStringLiteral("0");
        ConfigureSpeller(speller, options);
        QCOMPARE(speller.language(), QStringLiteral("en_US")); // no identifier: the speller keeps its own
    }

    void suggestionsFromTheUserDictionaryFollowTheFlag() {
        QTemporaryDir dir;
        const QString dic = dir.filePath(QStringLiteral("moje.dic"));
        QVERIFY(WriteAll(dic, "Kotełkowo\r\n"));
        Speller& speller = polish();
        speller.setKind(QLatin1Char('O'));
        speller.setUserDictionary(dic);
        speller.setOptions(SuggestFromUserDict);
        QVERIFY(speller.suggest(QStringLiteral("Kotełkowa")).contains(QStringLiteral("Kotełkowo")));
        speller.setOptions(0);
        QVERIFY(!speller.suggest(QStringLiteral("Kotełkowa")).contains(QStringLiteral("Kotełkowo")));
    }

    void ratedSuggestionsComeNearestFirst() {
        Speller& speller = polish();
        speller.setKind(QLatin1Char('O'));
        speller.setOptions(RateSuggestions);
        const QStringList rated = speller.suggest(QStringLiteral("kto"));
        QVERIFY(rated.size() > 2);
        // "kot", "kto's" neighbours...: each suggestion is at least as near as the one after it.
        auto distance = [](const QString& a, const QString& b) {
            std::vector<int> row(size_t(b.size()) + 1);
            for (size_t j = 0; j < row.size(); ++j)
                row[j] = int(j);
            for (int i = 1; i <= a.size(); ++i) {
                int diagonal = row[0];
                row[0] = i;
                for (int j = 1; j <= b.size(); ++j) {
                    const int above = row[size_t(j)];
                    row[size_t(j)] =
                        std::min({above + 1, row[size_t(j - 1)] + 1,
                                  diagonal + (a[i - 1].toLower() == b[j - 1].toLower() ? 0 : 1)});
                    diagonal = above;
                }
            }
            return row.back();
        };
        for (int i = 1; i < rated.size(); ++i)
            QVERIFY2(distance(QStringLiteral("kto"), rated[i - 1]) <=
                         distance(QStringLiteral("kto"), rated[i]),
                     qPrintable(rated.join(u',')));
    }

    void answersChangeTheText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("options");
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<QString>("result");
        QTest::newRow("change") << "Ala| mma kota" << 0 << int(SpellingAnswer::Change) << "ma"
                                << "Ala| ma kota";
        QTest::newRow("skip") << "Ala| mma kota" << 0 << int(SpellingAnswer::Skip) << ""
                              << "Ala| mma kota";
        QTest::newRow("delete word with its space")
            << "Ala mma kota" << 0 << int(SpellingAnswer::Delete) << ""
            << "Ala kota";
        QTest::newRow("delete repeated word")
            << "Ala ma ma kota" << int(FindRepeatWord) << int(SpellingAnswer::Delete) << ""
            << "Ala ma kota";
        QTest::newRow("change extra spaces")
            << "Ala  ma kota" << int(FindExtraSpaces) << int(SpellingAnswer::Change) << " "
            << "Ala ma kota";
        QTest::newRow("insert the missing space")
            << "Tak.Nie" << int(FindMissingSpaces) << int(SpellingAnswer::Change) << ". "
            << "Tak. Nie";
    }
    void answersChangeTheText() {
        QFETCH(QString, text);
        QFETCH(int, options);
        QFETCH(int, action);
        QFETCH(QString, replacement);
        QFETCH(QString, result);
        Speller& speller = polish(QLatin1Char('O'), quint16(options));
        ScriptedAsker script;
        script.answers = {{SpellingAnswer::Action(action), replacement}};
        const CheckTextResult checked = speller.checkText(text, script.asker());
        QCOMPARE(checked.state, kSpellStateNone);
        QCOMPARE(checked.text, result);
        QCOMPARE(script.asked.size(), 1);
    }

    void changeAllAndSkipAllLastBeyondOneText() {
        Speller& speller = polish();
        ScriptedAsker script;
        script.answers = {{SpellingAnswer::ChangeAll, QStringLiteral("ma")}, {SpellingAnswer::SkipAll, {}}};
        QCOMPARE(speller.checkText(QStringLiteral("mma kota i mma psa"), script.asker()).text,
                 QStringLiteral("ma kota i ma psa"));
        QCOMPARE(script.asked.size(), 1);
        QCOMPARE(speller.checkText(QStringLiteral("Ola mma Xqwer i Xqwer"), script.asker()).text,
                 QStringLiteral("Ola ma Xqwer i Xqwer"));
        QCOMPARE(script.asked.size(), 2);
        QCOMPARE(script.asked[1].word, QStringLiteral("Xqwer"));
        QVERIFY(!speller.checkText(QStringLiteral("Xqwer"), script.asker()).text.isEmpty());
        QCOMPARE(script.asked.size(), 2);
        // Forgotten, both are questions again.
        speller.forgetAnswers();
        QCOMPARE(speller.checkText(QStringLiteral("mma Xqwer"), script.asker()).text,
                 QStringLiteral("mma Xqwer"));
        QCOMPARE(script.asked.size(), 4);
    }

    void cancelEndsTheCheck() {
        Speller& speller = polish();
        ScriptedAsker script;
        script.answers = {{SpellingAnswer::Cancel, {}}};
        const CheckTextResult checked =
            speller.checkText(QStringLiteral("Ala mma kota xqwe"), script.asker());
        QCOMPARE(checked.state, kSpellStateCancelled);
        QCOMPARE(script.asked.size(), 1);
    }

    void addWritesTheUserDictionaryInItsOwnEncoding_data() {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("new file") << QByteArray() << QByteArray("Kotełkowo\r\n");
        QTest::newRow("windows-1250 file without final break")
            << EncodeWindows1250(u"Żabka") << EncodeWindows1250(u"Żabka\r\nKotełkowo\r\n");
        QTest::newRow("utf-8 file with LF") << QByteArray("Żabka\n") << QByteArray("Żabka\nKotełkowo\n");
        QTest::newRow("utf-16 file") << QByteArray("\xFF\xFEZ\0\r\0\n\0", 8)
                                     << QByteArray("\xFF\xFEZ\0\r\0\n\0", 8) +
                                            QByteArray(reinterpret_cast<const char*>(u"Kotełkowo\r\n"), 22);
    }
    void addWritesTheUserDictionaryInItsOwnEncoding() {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        QTemporaryDir dir;
        const QString dic = dir.filePath(QStringLiteral("moje.dic"));
        if (!before.isEmpty())
            QVERIFY(WriteAll(dic, before));
        Speller& speller = polish();
        speller.setKind(QLatin1Char('O'));
        speller.setUserDictionary(dic);
        ScriptedAsker script;
        script.answers = {{SpellingAnswer::Add, {}}};
        QCOMPARE(speller.checkText(QStringLiteral("Kotełkowo"), script.asker()).text,
                 QStringLiteral("Kotełkowo"));
        QCOMPARE(ReadAll(dic), after);
        QVERIFY(ReadUserDictionary(dic).contains(QStringLiteral("Kotełkowo")));
        QVERIFY(!speller.findProblem(QStringLiteral("Kotełkowo"), 0));
        // Without the file the word is unknown again; with it, read back from the file.
        speller.setUserDictionary(QString());
        speller.forgetAnswers();
        QVERIFY(!speller.isCorrect(QStringLiteral("Kotełkowo")));
        speller.setUserDictionary(dic);
        QVERIFY(speller.isCorrect(QStringLiteral("Kotełkowo")));
    }

    void hunspellStyleUserDictionaryReads() {
        QTemporaryDir dir;
        const QString dic = dir.filePath(QStringLiteral("moje.dic"));
        QVERIFY(WriteAll(dic, "2\nKotełkowo/A\nPsiakowo\n"));
        QCOMPARE(ReadUserDictionary(dic),
                 (QSet<QString>{QStringLiteral("Kotełkowo"), QStringLiteral("Psiakowo")}));
    }

    void addThatCannotBeWrittenIsReportedAndKeptForTheRun() {
        QTemporaryDir dir;
        Speller& speller = polish();
        speller.setKind(QLatin1Char('O'));
        speller.setUserDictionary(dir.filePath(QStringLiteral("no/such/folder/moje.dic")));
        ScriptedAsker script;
        script.answers = {{SpellingAnswer::Add, {}}};
        const CheckTextResult checked = speller.checkText(QStringLiteral("Kotełkowo"), script.asker());
        QVERIFY(!checked.error.isEmpty());
        QCOMPARE(checked.state, kSpellStateNone);
        QVERIFY(speller.isCorrect(QStringLiteral("Kotełkowo")));
        speller.forgetAnswers(); // kept for the run only
        QVERIFY(!speller.isCorrect(QStringLiteral("Kotełkowo")));
    }
};

std::unique_ptr<QObject> MakeSpellerTest() {
    return std::make_unique<TestSpeller>();
}

#include "test_speller.moc"
