// The program on a high-density screen and under a dark desktop palette: sharp icons, texts that are not
// cut off, and text that reads over its background in every window.
#include "apps/quorrelreg/quorrel_dialog.h"
#include "apps/vantrel/program_start.h"
#include "support/dialog_driver.h"
#include "support/editor_loaded.h"

#include "core/config/layout.h"
#include "ui/common/colors.h"
#include "ui/common/program_context.h"
#include "ui/editor/dlg_slownik_txt.h"
#include "ui/editor/dlg_work.h"
#include "ui/editor/subtitle_editor.h"
#include "ui/editor/tfm_analiza.h"
#include "ui/main/main_window.h"
#include "ui/main/toolbar_icons.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using vantrel::AppPaths;
using vantrel::app::StartupState;
using vantrel::app::VantrelProgram;

namespace {

constexpr qreal kScale = 2.0;

// A program folder with the shipped language files (and the settings naming lang) and a film's subtitles.
struct ProgramFolder {
    QTemporaryDir root;
    QString bin = root.filePath(QStringLiteral("bin"));
    QString subtitles = root.filePath(QStringLiteral("Film.txt"));

    explicit ProgramFolder(const QString& lang) {
        QDir().mkpath(bin + QStringLiteral("/LanguageVT"));
        const QDir shipped(QStringLiteral(VANTREL_BIN_DIR "/LanguageVT"));
        for (const QString& name : shipped.entryList({QStringLiteral("*.lng")}, QDir::Files))
            QFile::copy(shipped.filePath(name), bin + QStringLiteral("/LanguageVT/") + name);
        QFile settings(bin + QStringLiteral("/SubTitle.ini"));
        if (settings.open(QIODevice::WriteOnly))
            settings.write("[OPTIONS]\r\nLang=" + lang.toLatin1() + "\r\n");
        QFile::copy(QStringLiteral(VANTREL_FIXTURES "/subtitle/tmplayer.txt"), subtitles);
    }
    AppPaths paths() const { return AppPaths({bin, root.filePath(QStringLiteral("data")), {}}); }
};

// Runs fn on the editor, its dictionary editor and its preview once the editor has read the file.
void WithEditorWindows(vantrel::ProgramContext& context, const QString& subtitles,
                       const std::function<void(QList<QWidget*>)>& fn) {
    vantrel::test::WhenDialogShows<vantrel::TfmAnaliza>([&](vantrel::TfmAnaliza* editor) {
        WhenEditorLoaded(editor, [&fn, editor] {
            fn({editor, editor->dictionaryEditor(), editor->previewDialog()});
            editor->reject();
        });
    });
    vantrel::OpenSubtitleEditor(context, {subtitles, QString(), false});
    QVERIFY(vantrel::test::AllDialogsHandled());
}

QString Describe(const QWidget* widget) {
    return QStringLiteral("%1 %2 \"%3\"")
        .arg(QLatin1String(widget->metaObject()->className()), widget->objectName(),
             widget->property("text").toString().isEmpty() ? widget->property("title").toString()
                                                           : widget->property("text").toString());
}

// The colour a widget's text is drawn on: its own background when it fills one, else its parent's.
QColor BackgroundBehind(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (w->autoFillBackground() || w->isWindow())
            return w->palette().color(QPalette::Active, QPalette::Window);
    }
    return widget->palette().color(QPalette::Active, QPalette::Window);
}

// The text and background pairs of a window's labels, buttons, fields, lists and grids whose contrast is
// below the readable level.
QStringList UnreadableTexts(QWidget* window) {
    QStringList faults;
    const auto check = [&faults](const QWidget* widget, const QColor& text, const QColor& background) {
        const double ratio = vantrel::ContrastRatio(text, background);
        if (ratio < vantrel::kTextContrast)
            faults << QStringLiteral("%1: %2 on %3 (%4)")
                          .arg(Describe(widget), text.name(), background.name())
                          .arg(ratio, 0, 'f', 2);
    };
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    widgets.prepend(window);
    for (QWidget* widget : std::as_const(widgets)) {
        if (!widget->styleSheet().isEmpty())
            continue; // the menu and toolbar sheets choose their own readable colours
        const QPalette& palette = widget->palette();
        if (qobject_cast<QLineEdit*>(widget) || qobject_cast<QAbstractItemView*>(widget) ||
            (qobject_cast<QComboBox*>(widget) && qobject_cast<QComboBox*>(widget)->isEditable()))
            check(widget, palette.color(QPalette::Active, QPalette::Text),
                  palette.color(QPalette::Active, QPalette::Base));
        else if (qobject_cast<QPushButton*>(widget) || qobject_cast<QComboBox*>(widget))
            check(widget, palette.color(QPalette::Active, QPalette::ButtonText),
                  palette.color(QPalette::Active, QPalette::Button));
        else if (qobject_cast<QLabel*>(widget) || qobject_cast<QCheckBox*>(widget) ||
                 qobject_cast<QRadioButton*>(widget) || qobject_cast<QGroupBox*>(widget))
            check(widget, palette.color(QPalette::Active, QPalette::WindowText), BackgroundBehind(widget));
    }
    return faults;
}

QString PlainText(QString text) {
    return text.remove(QLatin1Char('&'));
}

// The visible texts of a window that do not fit the room their widget has.
QStringList ClippedTexts(QWidget* window) {
    QStringList faults;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(window) || widget->width() <= 0)
            continue;
        const QFontMetrics metrics = widget->fontMetrics();
        int needed = 0;
        int room = 0;
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            if (label->text().isEmpty() || label->textFormat() == Qt::RichText ||
                Qt::mightBeRichText(label->text()))
                continue;
            if (label->wordWrap()) {
                needed = label->heightForWidth(label->width());
                room = label->height();
            } else {
                needed = label->sizeHint().width();
                room = label->width();
            }
        } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
            if (button->text().isEmpty())
                continue;
            needed = metrics.horizontalAdvance(PlainText(button->text())) +
                     (button->icon().isNull() ? 0 : button->iconSize().width() + 4);
            room = button->contentsRect().width();
        } else if (qobject_cast<QCheckBox*>(widget) || qobject_cast<QRadioButton*>(widget)) {
            if (qobject_cast<QAbstractButton*>(widget)->text().isEmpty())
                continue;
            needed = widget->sizeHint().width();
            room = widget->width();
        } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
            if (group->title().isEmpty())
                continue;
            needed = metrics.horizontalAdvance(PlainText(group->title()));
            room = group->width();
        } else {
            continue;
        }
        if (needed > room)
            faults << QStringLiteral("%1: needs %2, has %3").arg(Describe(widget)).arg(needed).arg(room);
    }
    return faults;
}

// A picture of the window at its device pixels, kept beside the test for a look.
void SavePicture(QWidget* window, const QString& name) {
    const QString folder =
        QCoreApplication::applicationDirPath() + QStringLiteral("/test_desktop_look.output");
    QDir().mkpath(folder);
    const QPixmap picture = window->grab();
    QCOMPARE(picture.devicePixelRatio(), kScale);
    QCOMPARE(picture.size(), window->size() * kScale);
    QVERIFY(picture.save(folder + QLatin1Char('/') + name));
}

QPalette DarkPalette() {
    QPalette dark;
    const QColor window(0x2b, 0x2b, 0x2b);
    const QColor base(0x1e, 0x1e, 0x1e);
    const QColor text(0xee, 0xee, 0xee);
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        dark.setColor(group, QPalette::Window, window);
        dark.setColor(group, QPalette::WindowText, text);
        dark.setColor(group, QPalette::Base, base);
        dark.setColor(group, QPalette::AlternateBase, window);
        dark.setColor(group, QPalette::Text, text);
        dark.setColor(group, QPalette::Button, QColor(0x3a, 0x3a, 0x3a));
        dark.setColor(group, QPalette::ButtonText, text);
        dark.setColor(group, QPalette::ToolTipBase, base);
        dark.setColor(group, QPalette::ToolTipText, text);
        dark.setColor(group, QPalette::Highlight, QColor(0x2a, 0x6f, 0xc9));
        dark.setColor(group, QPalette::HighlightedText, Qt::white);
    }
    dark.setColor(QPalette::Disabled, QPalette::Window, window);
    dark.setColor(QPalette::Disabled, QPalette::Base, base);
    dark.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    dark.setColor(QPalette::Disabled, QPalette::Text, QColor(0x80, 0x80, 0x80));
    dark.setColor(QPalette::Disabled, QPalette::Button, QColor(0x3a, 0x3a, 0x3a));
    dark.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x80, 0x80, 0x80));
    return dark;
}

} // namespace

class DesktopLookTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // The whole program at twice the pixels, as on a high-density screen.
        QCOMPARE(qApp->devicePixelRatio(), kScale);
    }

    // Toolbar pictures are drawn for the pixels they fill, at any scale of the screen.
    void iconsAreSharpAtEveryScale_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<qreal>("scale");
        for (const qreal scale : {1.0, 1.5, 2.0, 3.0}) {
            QTest::addRow("rename at %.1fx", scale) << int(vantrel::ToolbarIconKind::Rename) << scale;
            QTest::addRow("options at %.1fx", scale) << int(vantrel::ToolbarIconKind::Options) << scale;
        }
    }

    void iconsAreSharpAtEveryScale() {
        QFETCH(int, kind);
        QFETCH(qreal, scale);
        const auto iconKind = vantrel::ToolbarIconKind(kind);
        const QSize logical(24, 24);
        const QSize pixels = (QSizeF(logical) * scale).toSize();
        const QPixmap shown = vantrel::DrawnToolbarIcon(iconKind).pixmap(logical, scale);
        QCOMPARE(shown.size(), pixels);
        QCOMPARE(shown.deviceIndependentSize().toSize(), logical);
        QImage picture = shown.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        picture.setDevicePixelRatio(1.0);
        QCOMPARE(picture, vantrel::DrawnToolbarPixmap(iconKind, pixels)
                              .toImage()
                              .convertToFormat(QImage::Format_ARGB32_Premultiplied));
        QCOMPARE(vantrel::ToolbarIcon(iconKind).pixmap(logical, scale).size(), pixels);
    }

    // At twice the pixels no window cuts off a caption, label or button text, in either language.
    void scaledWindowsShowWholeTexts_data() {
        QTest::addColumn<QString>("lang");
        QTest::newRow("Polish") << QStringLiteral("Polish");
        QTest::newRow("English") << QStringLiteral("English");
    }

    void scaledWindowsShowWholeTexts() {
        QFETCH(QString, lang);
        const ProgramFolder folder(lang);
        const StartupState state(QStringLiteral(VANTREL_BIN_DIR "/Vantrel"), folder.paths());
        VantrelProgram program(state, {});
        vantrel::TfmGlownyST& window = program.mainWindow();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.devicePixelRatioF(), kScale);
        SavePicture(&window, QStringLiteral("main-%1.png").arg(lang));
        const QStringList clipped = ClippedTexts(&window);
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QLatin1Char('\n'))));

        QStringList editorFaults;
        WithEditorWindows(program.context(), folder.subtitles, [&](const QList<QWidget*>& windows) {
            SavePicture(windows.first(), QStringLiteral("editor-%1.png").arg(lang));
            editorFaults += ClippedTexts(windows.first());
        });
        QVERIFY2(editorFaults.isEmpty(), qPrintable(editorFaults.join(QLatin1Char('\n'))));
        window.close();
    }

    void scaledInstallerShowsWholeTexts() {
        vantrel::quorrel::TdlgGlowny dialog(QDir::tempPath());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        SavePicture(&dialog, QStringLiteral("quorrelreg.png"));
        const QStringList clipped = ClippedTexts(&dialog);
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QLatin1Char('\n'))));
    }

    // Under a dark desktop palette the text of every window reads over its background (WCAG contrast of
    // 4.5 or more): with the built-in layout, whose fixed silver and white stay, and with a layout of
    // system colours, which follow the palette.
    void darkPaletteKeepsTextReadable_data() {
        QTest::addColumn<bool>("systemColours");
        QTest::newRow("built-in layout") << false;
        QTest::newRow("layout of system colours") << true;
    }

    void darkPaletteKeepsTextReadable() {
        QFETCH(bool, systemColours);
        const QPalette kept = QApplication::palette();
        QApplication::setPalette(DarkPalette());
        const ProgramFolder folder(QStringLiteral("Polish"));
        const StartupState state(QStringLiteral(VANTREL_BIN_DIR "/Vantrel"), folder.paths());
        VantrelProgram program(state, {});
        vantrel::TfmGlownyST& window = program.mainWindow();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        vantrel::ProgramContext& context = program.context();
        if (systemColours) {
            constexpr vantrel::WinColor clBtnFace = vantrel::WinColor(0x8000000F);
            constexpr vantrel::WinColor clWindow = vantrel::WinColor(0x80000005);
            constexpr vantrel::WinColor clWindowText = vantrel::WinColor(0x80000008);
            context.layout.WINDOWS_TLO = context.layout.WINDOWS_PANEL = clBtnFace;
            context.layout.WINDOWS_POLA = clWindow;
            context.layout.WINDOWS_MSG_FONT = context.layout.FONT_COLOR = clWindowText;
            context.applyLayout();
            QCOMPARE(window.palette().color(QPalette::Window), DarkPalette().color(QPalette::Window));
        }

        QStringList faults = UnreadableTexts(&window);
        if (QWidget* options = program.optionsDialog())
            faults += UnreadableTexts(options);
        WithEditorWindows(context, folder.subtitles, [&faults](const QList<QWidget*>& windows) {
            for (QWidget* w : windows)
                faults += UnreadableTexts(w);
        });
        window.close();
        QApplication::setPalette(kept);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }
};

int main(int argc, char** argv) {
    // The scale is the screen's, fixed before the application exists.
    qputenv("QT_SCALE_FACTOR", QByteArray::number(kScale));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    DesktopLookTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_desktop_look.moc"
