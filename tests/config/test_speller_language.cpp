#include "core/config/speller_language.h"

#include <QSet>
#include <QtTest>

using namespace vantrel;

class SpellerLanguageTest : public QObject {
    Q_OBJECT

private slots:
    void parse_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QChar>("letter");
        QTest::addColumn<QString>("name");
        QTest::newRow("no hash") << QStringLiteral("0") << QChar('I') << QString();
        QTest::newRow("polish office") << QStringLiteral("1045#O") << QChar('O') << LCIDToLanguageName(1045);
        QTest::newRow("english ispell") << QStringLiteral("1033#I") << QChar('I') << LCIDToLanguageName(1033);
        QTest::newRow("not a number before hash") << QStringLiteral("pl#O") << QChar('O') << QString();
        QTest::newRow("unknown identifier") << QStringLiteral("9999#O") << QChar('O') << QString();
        QTest::newRow("nothing after hash")
            << QStringLiteral("1045#") << QChar('I') << LCIDToLanguageName(1045);
        QTest::newRow("second hash ignored")
            << QStringLiteral("1045#O#I") << QChar('O') << LCIDToLanguageName(1045);
        QTest::newRow("empty") << QString() << QChar('I') << QString();
    }
    void parse() {
        QFETCH(QString, value);
        QFETCH(QChar, letter);
        QFETCH(QString, name);
        const TLangTypeNo parsed = ParseSpellerLanguage(value);
        QCOMPARE(parsed.Letter, letter);
        QCOMPARE(parsed.Name, name);
    }

    void polishAndEnglishNames() {
        QCOMPARE(LCIDToLanguageName(1045), QStringLiteral("Polish (Poland)"));
        QCOMPARE(LCIDToLanguageName(1033), QStringLiteral("English (United States)"));
        QCOMPARE(LCIDToLanguageName(2057), QStringLiteral("English (United Kingdom)"));
        QCOMPARE(LCIDToLanguageName(0), QString());
    }

    void nameToIdentifier_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("lcid");
        QTest::newRow("full name, other case") << QStringLiteral("polish (POLAND)") << 1045;
        QTest::newRow("english language name") << QStringLiteral("Polish") << 1045;
        QTest::newRow("shared language name takes the first") << QStringLiteral("english") << 1033;
        QTest::newRow("full name of the second") << QStringLiteral("English (United Kingdom)") << 2057;
        QTest::newRow("three-letter abbreviation") << QStringLiteral("plk") << 1045;
        QTest::newRow("abbreviation of british english") << QStringLiteral("ENG") << 2057;
    }
    void nameToIdentifier() {
        QFETCH(QString, name);
        QFETCH(int, lcid);
        int found = -1;
        QVERIFY(LanguageNameToLCID(name, &found));
        QCOMPARE(found, lcid);
    }

    void unknownNameLeavesIdentifier() {
        for (const QString& name : {QStringLiteral("Klingon"), QString(), QStringLiteral("  ")}) {
            int lcid = 77;
            QVERIFY(!LanguageNameToLCID(name, &lcid));
            QCOMPARE(lcid, 77);
        }
    }

    // A name shown in the speller list must lead back to the identifier it came from, or the option
    // would silently switch language on the next start.
    void everyKnownIdentifierRoundTrips() {
        QSet<QString> names;
        for (int lcid : KnownLCIDs()) {
            const QString name = LCIDToLanguageName(lcid);
            QVERIFY2(!name.isEmpty(), qPrintable(QString::number(lcid)));
            QVERIFY2(!names.contains(name), qPrintable(name));
            names.insert(name);
            int back = 0;
            QVERIFY2(LanguageNameToLCID(name, &back), qPrintable(name));
            QCOMPARE(back, lcid);
            const std::optional<QString> locale = LCIDToLocaleName(lcid);
            QVERIFY(locale.has_value());
            QCOMPARE(LocaleNameToLCID(*locale), std::optional<int>(lcid));
        }
    }

    void localeNames() {
        QCOMPARE(LCIDToLocaleName(1045), std::optional<QString>(QStringLiteral("pl_PL")));
        QCOMPARE(LocaleNameToLCID(QStringLiteral("en-US")), std::optional<int>(1033));
        QVERIFY(!LocaleNameToLCID(QStringLiteral("xx_YY")).has_value());
    }
};

QObject* createSpellerLanguageTest() {
    return new SpellerLanguageTest;
}

#include "test_speller_language.moc"
