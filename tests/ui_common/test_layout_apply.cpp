/*
 * Checks that ApplyLayout colours a widget tree from a TGrafika according to widget kind. Forms
 * and the pTop frame take WINDOWS_TLO; the pPANEL frame takes WINDOWS_PANEL; line edits, combos
 * and lists take WINDOWS_POLA; the lbCD label takes WINDOWS_MSG_FONT; tooltips take HINT_TXT;
 * menus and toolbars get style sheets. Other cases cover text that must stay readable on a dark
 * desktop palette, the contrast fallback in MenuStyleSheet, ApplyGridColors, and
 * LoadDockBackground reading a picture from the catalogue's Scripts/Layout folder. Colours are
 * ints with red in the low byte, as the comments beside the values show.
 */
#include "ui/common/layout_apply.h"

#include "ui/common/colors.h"

#include "support/test_main.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolTip>
#include <QVBoxLayout>

using namespace vantrel;

namespace {

// One child of each kind ApplyLayout tells apart. The edit and combo sit inside pTop to show that
// nested fields are reached. The object names matter, because pPANEL and lbCD are coloured
// differently from pTop and from the unnamed label.
struct Dialog {
    QWidget window;
    QFrame* panel;
    QFrame* bottom;
    QLineEdit* edit;
    QComboBox* combo;
    QListView* list;
    QTableView* grid;
    QLabel* cd;
    QLabel* plain;
    QMenu* menu;
    QToolBar* toolbar;

    Dialog() {
        auto* layout = new QVBoxLayout(&window);
        panel = new QFrame(&window);
        panel->setObjectName(QStringLiteral("pTop"));
        bottom = new QFrame(&window);
        bottom->setObjectName(QStringLiteral("pPANEL"));
        edit = new QLineEdit(panel);
        combo = new QComboBox(panel);
        list = new QListView(&window);
        grid = new QTableView(&window);
        cd = new QLabel(QStringLiteral("01"), &window);
        cd->setObjectName(QStringLiteral("lbCD"));
        plain = new QLabel(QStringLiteral("Ilość CD: "), &window);
        // Not placed in the layout but still a child of the window, and its style sheet is still
        // expected to be set.
        menu = new QMenu(&window);
        toolbar = new QToolBar(&window);
        for (QWidget* w : std::initializer_list<QWidget*>{panel, bottom, list, grid, cd, plain, toolbar})
            layout->addWidget(w);
    }
    // The Window role is where a form's or panel's background colour is read.
    QColor background(QWidget* w) const { return w->palette().color(QPalette::Window); }
};

} // namespace

class TestLayoutApply : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void defaultsGiveSilverFormsAndWhiteFields() {
        Dialog d;
        ApplyLayout(TGrafika(), {&d.window});
        const QColor silver(192, 192, 192);
        QCOMPARE(d.background(&d.window), silver);
        QCOMPARE(d.background(d.panel), silver);
        QCOMPARE(d.background(d.bottom), silver);
        QCOMPARE(d.edit->palette().color(QPalette::Base), QColor(Qt::white));
        QCOMPARE(d.list->palette().color(QPalette::Base), QColor(Qt::white));
        QCOMPARE(d.cd->palette().color(QPalette::WindowText), QColor(Qt::black));
        // The tooltip palette is application-wide, so ApplyLayout changes it for every widget.
        QCOMPARE(QToolTip::palette().color(QPalette::ToolTipBase), QColor(255, 255, 204));
    }

    void eachKindTakesItsColour() {
        Dialog d;
        TGrafika layout;
        layout.WINDOWS_TLO = 255;          // red
        layout.WINDOWS_PANEL = 65280;      // green
        layout.WINDOWS_POLA = 16711680;    // blue
        layout.WINDOWS_MSG_FONT = 8421504; // grey
        layout.HINT_TXT = 65535;           // yellow
        // Read before ApplyLayout because grids must keep their Base colour; they are coloured
        // only by ApplyGridColors.
        const QColor gridBase = d.grid->palette().color(QPalette::Base);
        ApplyLayout(layout, {&d.window});
        QCOMPARE(d.background(&d.window), QColor(255, 0, 0));
        QCOMPARE(d.background(d.panel), QColor(255, 0, 0));
        QCOMPARE(d.background(d.bottom), QColor(0, 255, 0));
        QCOMPARE(d.edit->palette().color(QPalette::Base), QColor(0, 0, 255));
        QCOMPARE(d.combo->palette().color(QPalette::Base), QColor(0, 0, 255));
        QCOMPARE(d.list->palette().color(QPalette::Base), QColor(0, 0, 255));
        QCOMPARE(d.grid->palette().color(QPalette::Base), gridBase); // grids take the grid colours
        QCOMPARE(d.cd->palette().color(QPalette::WindowText), QColor(128, 128, 128));
        // Only the label named lbCD takes the message font colour; an unnamed label keeps its own.
        QVERIFY(d.plain->palette().color(QPalette::WindowText) != QColor(128, 128, 128));
        QCOMPARE(QToolTip::palette().color(QPalette::ToolTipBase), QColor(255, 255, 0));
        QCOMPARE(d.menu->styleSheet(), MenuStyleSheet(layout));
        QCOMPARE(d.toolbar->styleSheet(), ToolBarStyleSheet(layout));
        // Puts the defaults back, since the tooltip palette is global and would otherwise carry
        // into later cases.
        ApplyLayout(TGrafika(), {&d.window});
    }

    // On a dark desktop the text over the layout's colours still reads: the desktop's light text gives way
    // over silver and white, a designed maroon is lightened over a dark panel, system colours follow the
    // desktop, and a plain text colour the layout chose itself stays.
    void textReadsOnDarkDesktop_data() {
        QTest::addColumn<int>("windowColour");
        QTest::addColumn<int>("fieldColour");
        QTest::addColumn<QString>("labelText"); // the label's colour after ApplyLayout
        QTest::addColumn<QString>("fieldText"); // the field's text after ApplyLayout
        QTest::addColumn<bool>("maroonKept");   // a label designed maroon keeps its colour
        // System colours are resolved against a palette by ToQColor, so with the dark desktop they
        // follow it; the expected text is the desktop's #eeeeee.
        const int clBtnFace = int(0x8000000F);
        const int clWindow = int(0x80000005);
        QTest::newRow("built-in silver and white") << 12632256 << 16777215 << "#000000"
                                                   << "#000000" << true;
        QTest::newRow("system colours follow the desktop") << clBtnFace << clWindow << "#eeeeee"
                                                           << "#eeeeee" << false;
        QTest::newRow("dark plain colours") << 0x202020 << 0x101010 << "#eeeeee"
                                            << "#eeeeee" << false;
    }

    void textReadsOnDarkDesktop() {
        QFETCH(int, windowColour);
        QFETCH(int, fieldColour);
        QFETCH(QString, labelText);
        QFETCH(QString, fieldText);
        QFETCH(bool, maroonKept);
        // Saved and restored at the end so later cases do not run on the dark palette.
        const QPalette kept = QApplication::palette();
        QPalette dark;
        dark.setColor(QPalette::Window, QColor(0x2b, 0x2b, 0x2b));
        dark.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
        dark.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
        dark.setColor(QPalette::Text, QColor(0xee, 0xee, 0xee));
        QApplication::setPalette(dark);
        {
            Dialog d;
            QPalette maroon = d.plain->palette();
            maroon.setColor(QPalette::WindowText, QColor(0x80, 0, 0));
            d.plain->setPalette(maroon);
            TGrafika layout;
            layout.WINDOWS_TLO = layout.WINDOWS_PANEL = windowColour;
            layout.WINDOWS_POLA = fieldColour;
            ApplyLayout(layout, {&d.window});
            QCOMPARE(d.background(&d.window), ToQColor(windowColour, QApplication::palette()));
            QCOMPARE(d.cd->palette().color(QPalette::WindowText), QColor(Qt::black)); // the layout's own
            QCOMPARE(d.panel->palette().color(QPalette::WindowText).name(), labelText);
            QCOMPARE(d.edit->palette().color(QPalette::Text).name(), fieldText);
            const QColor maroonShown = d.plain->palette().color(QPalette::WindowText);
            // The maroon stays only over silver. Over the dark rows it must be lightened but stay
            // reddish and reach kTextContrast against the window background.
            QCOMPARE(maroonShown == QColor(0x80, 0, 0), maroonKept);
            QVERIFY(maroonShown.red() > maroonShown.green()); // lightened, still reddish
            QVERIFY(ContrastRatio(maroonShown, d.background(&d.window)) >= kTextContrast);
        }
        QApplication::setPalette(kept);
    }

    void menuColoursStayReadable_data() {
        QTest::addColumn<int>("background");
        QTest::addColumn<int>("text");
        QTest::addColumn<QString>("shown");
        // White on a light grey background falls back to black, while darker backgrounds keep the
        // layout's own text colour.
        QTest::newRow("default white on light grey falls back to black") << 13160660 << 16777215 << "#000000";
        QTest::newRow("white on dark blue is kept") << 6956042 << 16777215 << "#ffffff";
        QTest::newRow("yellow on black is kept") << 0 << 65535 << "#ffff00";
    }
    void menuColoursStayReadable() {
        QFETCH(int, background);
        QFETCH(int, text);
        QFETCH(QString, shown);
        TGrafika layout;
        // Equal start and end make the gradient flat, so a single background colour decides the
        // contrast.
        layout.MENU_TLO_G_START = layout.MENU_TLO_G_END = background;
        layout.MENU_TEXT = text;
        const QString sheet = MenuStyleSheet(layout);
        QVERIFY2(sheet.contains(QStringLiteral("color: %1;").arg(shown)), qPrintable(sheet));
    }

    void gradientSwitchChangesTheSelection() {
        TGrafika layout;
        layout.MENU_ACTIVE = 255;
        // With GRADIENT off the selected item gets the flat MENU_ACTIVE colour (255 becomes
        // #ff0000); with it on, a qlineargradient.
        QVERIFY(MenuStyleSheet(layout).contains(QLatin1String("QMenu::item:selected { background: #ff0000")));
        layout.GRADIENT = true;
        QVERIFY(MenuStyleSheet(layout).contains(
            QLatin1String("QMenu::item:selected { background: qlineargradient")));
    }

    void gridColours() {
        QStandardItemModel model(3, 2);
        QTableView grid;
        grid.setModel(&model);
        TGrafika layout;
        layout.GRID_TLO = 0;                // black
        layout.GRID_FONT = 16777215;        // white
        layout.GRID_HIGHLIGHT = 255;        // red
        layout.GRID_HIGHLIGHT_FONT = 65280; // green
        layout.GRID_TYTUL = 16711680;       // blue
        layout.GRID_TYTUL_FONT = 65535;     // yellow
        ApplyGridColors(&grid, layout);
        // Both groups are checked so the grid keeps its colours when it loses focus.
        for (const auto group : {QPalette::Active, QPalette::Inactive}) {
            QCOMPARE(grid.palette().color(group, QPalette::Base), QColor(Qt::black));
            QCOMPARE(grid.palette().color(group, QPalette::Text), QColor(Qt::white));
            QCOMPARE(grid.palette().color(group, QPalette::Highlight), QColor(255, 0, 0));
            QCOMPARE(grid.palette().color(group, QPalette::HighlightedText), QColor(0, 255, 0));
        }
        const QString header = grid.horizontalHeader()->styleSheet();
        // Header colours are set through the header's style sheet, not through the grid's palette.
        QVERIFY2(header.contains(QLatin1String("background: #0000ff; color: #ffff00")), qPrintable(header));
    }

    void dockPicture_data() {
        QTest::addColumn<QString>("picture");
        QTest::addColumn<bool>("plain");
        QTest::addColumn<bool>("textured");
        // The 20x10 picture must be stretched to the dock's 200x40 size.
        QTest::newRow("picture shown stretched") << QStringLiteral("dock.png") << false << true;
        QTest::newRow("TLO_YES keeps the dock plain") << QStringLiteral("dock.png") << true << false;
        QTest::newRow("no picture named") << QString() << false << false;
        // A file that fails to load as an image falls back to the plain colour, the same as when
        // no picture is named.
        QTest::newRow("a picture that is not an image") << QStringLiteral("broken.png") << false << false;
    }
    void dockPicture() {
        QFETCH(QString, picture);
        QFETCH(bool, plain);
        QFETCH(bool, textured);
        QTemporaryDir catalogue;
        // The temporary directory acts as the catalogue folder and is passed with a trailing
        // slash.
        const QString folder = catalogue.path() + QLatin1Char('/');
        QDir().mkpath(folder + QStringLiteral("Scripts/Layout"));
        QImage image(20, 10, QImage::Format_RGB32);
        image.fill(QColor(10, 200, 30));
        QVERIFY(image.save(folder + QStringLiteral("Scripts/Layout/dock.png")));
        QFile broken(folder + QStringLiteral("Scripts/Layout/broken.png"));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("not a picture");
        broken.close();

        TGrafika layout;
        layout.BITMAP_TLO = picture;
        layout.TLO_YES = plain;
        // The fallback colour; 255 gives the red that the plain branch below expects.
        layout.TB_TLO = 255;
        QWidget dock;
        dock.resize(200, 40);
        LoadDockBackground(&dock, layout, folder);
        const QBrush brush = dock.palette().brush(QPalette::Window);
        QCOMPARE(!brush.texture().isNull(), textured);
        if (textured) {
            QCOMPARE(brush.texture().size(), QSize(200, 40));
            // The centre pixel still has the fill colour after stretching.
            QCOMPARE(brush.texture().toImage().pixelColor(100, 20), QColor(10, 200, 30));
        } else {
            QCOMPARE(brush.color(), QColor(255, 0, 0));
        }
    }
};

VANTREL_TEST_CLASS(TestLayoutApply)
#include "test_layout_apply.moc"
