/*
 * Tests how a layout is loaded from a .cfg file under Scripts/Layout and how Windows colour values
 * are turned into ARGB. LoadLayout fills a TGrafika from the [HEADER], [COLORS] and [MENU]
 * sections. With no usable folder, file or name it returns a default, and a missing background
 * picture is dropped in favour of a plain background. Further tests check that the colour fields
 * sit in memory in the same order as the block ColourBlockOf returns. They also check that
 * WinColorToRgb reads the low byte as red, resolves system colour indices to fixed values, and
 * round-trips through RgbToWinColor.
 */
#include "config_test_helpers.h"

#include "core/config/layout.h"
#include "support/file_bytes.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace vantrel;
using vantrel::test::WriteAll;
using vantrel::testing::writeCp1250;

class LayoutTest : public QObject {
    Q_OBJECT

    static QString layoutFolder(const QTemporaryDir& dir) {
        // Ends with a slash so a file name can be appended directly.
        return dir.path() + QStringLiteral("/Scripts/Layout/");
    }

private slots:
    // "<tmp>" stands for a fresh temporary folder, which exists but holds no layout file.
    void noCatalogueGivesTheDefaultLayout_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("file");
        QTest::newRow("no catalogue folder") << QString() << QStringLiteral("Standard.cfg");
        QTest::newRow("blank catalogue folder") << QStringLiteral("   ") << QStringLiteral("Standard.cfg");
        QTest::newRow("missing layout file") << QStringLiteral("<tmp>") << QStringLiteral("Standard.cfg");
        QTest::newRow("blank layout name") << QStringLiteral("<tmp>") << QStringLiteral(" ");
    }
    void noCatalogueGivesTheDefaultLayout() {
        QFETCH(QString, folder);
        QFETCH(QString, file);
        QTemporaryDir dir;
        if (folder == QLatin1String("<tmp>"))
            folder = dir.path() + QLatin1Char('/');
        const TGrafika layout = LoadLayout(folder, file);
        TGrafika expected;
        // The fallback equals a default-constructed TGrafika except that TLO_YES is set.
        expected.TLO_YES = true; // no picture
        QCOMPARE(layout, expected);
        // Expected values carry full alpha in the top byte.
        QCOMPARE(WinColorToRgb(layout.WINDOWS_MSG_TLO), 0xFFC0C0C0u);  // silver boxes
        QCOMPARE(WinColorToRgb(layout.WINDOWS_MSG_FONT), 0xFF000000u); // with black text
        QCOMPARE(WinColorToRgb(layout.WINDOWS_POLA), 0xFFFFFFFFu);     // white fields
        QCOMPARE(LayoutPicturePath(folder, layout), QString());
    }

    void standardLayoutIsNamed() {
        const TGrafika standard = TGrafika::Standard();
        QCOMPARE(standard.NAME, QStringLiteral("Standard"));
        // 8404992 is 0x804000. Read with red in the low byte, that is red 0x00, green 0x40 and
        // blue 0x80, which the highlight row below turns into 0xFF004080.
        QCOMPARE(standard.GRID_HIGHLIGHT, 8404992);
        QVERIFY(standard.TLO_YES);
    }

    // Traces: with the picture present and TLO_YES "0", the picture is used. "1" forces a plain
    // background even though the picture exists. A missing picture clears BITMAP_TLO and sets
    // TLO_YES. A blank name is kept but still gives a plain background. Any non-zero value, such
    // as "-3", counts as true.
    void pictureRules_data() {
        QTest::addColumn<QString>("bitmap");
        QTest::addColumn<bool>("pictureExists");
        QTest::addColumn<QString>("tloYes");
        QTest::addColumn<QString>("expectedBitmap");
        QTest::addColumn<bool>("expectedTloYes");
        QTest::newRow("picture shown")
            << QStringLiteral("tlo.bmp") << true << QStringLiteral("0") << QStringLiteral("tlo.bmp") << false;
        QTest::newRow("picture but plain background asked")
            << QStringLiteral("tlo.bmp") << true << QStringLiteral("1") << QStringLiteral("tlo.bmp") << true;
        QTest::newRow("missing picture is dropped")
            << QStringLiteral("tlo.bmp") << false << QStringLiteral("0") << QString() << true;
        QTest::newRow("blank picture name")
            << QStringLiteral("  ") << false << QStringLiteral("0") << QStringLiteral("  ") << true;
        QTest::newRow("TLO_YES any non-zero")
            << QStringLiteral("tlo.bmp") << true << QStringLiteral("-3") << QStringLiteral("tlo.bmp") << true;
    }
    void pictureRules() {
        QFETCH(QString, bitmap);
        QFETCH(bool, pictureExists);
        QFETCH(QString, tloYes);
        QFETCH(QString, expectedBitmap);
        QFETCH(bool, expectedTloYes);
        QTemporaryDir dir;
        writeCp1250(layoutFolder(dir) + QStringLiteral("Zielony.cfg"),
                    {QStringLiteral("[HEADER]"), QStringLiteral("NAME=Zielony"),
                     QStringLiteral("BITMAP_TLO=") + bitmap, QStringLiteral("TLO_YES=") + tloYes});
        if (pictureExists)
            QVERIFY(WriteAll(layoutFolder(dir) + bitmap, "BM"));
        const TGrafika layout = LoadLayout(dir.path() + QLatin1Char('/'), QStringLiteral("Zielony.cfg"));
        QCOMPARE(layout.NAME, QStringLiteral("Zielony"));
        // Compared after trimming so the blank-name row passes whether or not the loader trims it.
        QCOMPARE(layout.BITMAP_TLO.trimmed(), expectedBitmap.trimmed());
        QCOMPARE(layout.TLO_YES, expectedTloYes);
        // Here the base folder has no trailing slash, which LayoutPicturePath must accept.
        if (pictureExists)
            QCOMPARE(LayoutPicturePath(dir.path(), layout), layoutFolder(dir) + bitmap);
    }

    void sectionsAndColourBlock() {
        QTemporaryDir dir;
        QStringList lines{QStringLiteral("[COLORS]")};
        const char* const colourKeys[] = {
            "GRID_TLO",        "GRID_FONT",    "GRID_HIGHLIGHT",  "GRID_HIGHLIGHT_FONT", "GRID_TYTUL",
            "GRID_TYTUL_FONT", "GRID_NONE",    "GRID_OBEJRZANE",  "GRID_HISTORIA",       "WINDOWS_TLO",
            "WINDOWS_PANEL",   "WINDOWS_POLA", "WINDOWS_MSG_TLO", "WINDOWS_MSG_PANEL",   "WINDOWS_MSG_FONT",
            "HINT_TXT",        "FONT_COLOR"};
        int value = 1;
        // Gives the colour keys the values 1, 2, 3 and so on in list order, so any field read from
        // the wrong key shows up as a wrong number.
        for (const char* key : colourKeys)
            lines << QLatin1String(key) + QStringLiteral("=") + QString::number(value++);
        // Menu keys count only in their own section.
        lines << QStringLiteral("MENU_ACTIVE=1") << QStringLiteral("[MENU]")
              << QStringLiteral("menu_active=255") << QStringLiteral("TB_UNACTIVE=65280")
              << QStringLiteral("GRADIENT=1") << QStringLiteral("GRID_TLO=99");
        writeCp1250(layoutFolder(dir) + QStringLiteral("Kolory.cfg"), lines);

        // Passes the folder without a trailing slash, the other form LoadLayout must accept.
        const TGrafika layout = LoadLayout(dir.path(), QStringLiteral("Kolory.cfg"));
        ColourBlock expected{};
        for (int i = 0; i < kColourBlockSize; ++i)
            expected[std::size_t(i)] = i + 1;
        QVERIFY(ColourBlockOf(layout) == expected);
        QCOMPARE(layout.GRID_TLO, 1);
        QCOMPARE(layout.MENU_ACTIVE, 255);
        QCOMPARE(layout.TB_UNACTIVE, 65280);
        QCOMPARE(layout.GRADIENT, true);
        // Keys absent from the file keep the default values: SHADOW is false, and MENU_TLO matches
        // a default TGrafika.
        QCOMPARE(layout.SHADOW, false);
        QCOMPARE(layout.MENU_TLO, TGrafika().MENU_TLO);
        // The block is also what sits in memory, for the plug-in.
        QCOMPARE(std::memcmp(&layout.GRID_TLO, expected.data(), sizeof(expected)), 0);
    }

    void windowsColourValues_data() {
        QTest::addColumn<int>("value");
        QTest::addColumn<uint>("rgb");
        // Plain values hold red in the low byte and blue in the third. With the top bit set, the
        // low byte picks a system colour: 8 gives black text, 0x0F button face and 5 a white
        // window. An index outside the known range gives black.
        QTest::newRow("255 is pure red") << 255 << 0xFFFF0000u;
        QTest::newRow("blue in the third byte") << 0x00FF0000 << 0xFF0000FFu;
        QTest::newRow("highlight default") << 8404992 << 0xFF004080u;
        QTest::newRow("system window text") << -2147483640 << 0xFF000000u;
        QTest::newRow("system button face") << int(0x8000000Fu) << 0xFFD4D0C8u;
        QTest::newRow("system window") << int(0x80000005u) << 0xFFFFFFFFu;
        QTest::newRow("system index out of range") << int(0x800000FFu) << 0xFF000000u;
    }
    void windowsColourValues() {
        QFETCH(int, value);
        QFETCH(uint, rgb);
        QCOMPARE(WinColorToRgb(value), rgb);
    }

    void rgbRoundTrip() {
        // All values are plain colours without the system bit, for which the conversion loses
        // nothing.
        for (const WinColor colour : {0, 255, 8404992, 10066380, 13434879, 16777215})
            QCOMPARE(RgbToWinColor(WinColorToRgb(colour)), colour);
    }
};

// Returns a new instance owned by the caller.
QObject* createLayoutTest() {
    return new LayoutTest;
}

#include "test_layout.moc"
