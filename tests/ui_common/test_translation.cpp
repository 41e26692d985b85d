/*
 * Tests how dotted paths in a language file reach widgets by object name, how paths that reach
 * nothing are reported, how the program context retranslates the windows registered with it, and
 * which Qt translation a language file selects. A path starts with a window's object name, may
 * name a descendant by object name, and ends with a property such as Caption or Hint.
 * TranslateWidgets applies the values it finds and returns the paths it could not resolve. The
 * single ContextFixture member is shared by every test function, and QtTest runs them in
 * declaration order. So files written by one test, and the language each test leaves set, carry
 * over to the tests after it.
 */
#include "ui/common/translation.h"

#include "core/config/language.h"
#include "ui/common/program_context.h"

#include "ui_common_fixture.h"

#include "support/test_main.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>

using namespace vantrel;

namespace {

// A stand-in for the editor's tree of names: fmAnaliza { gbAnalSlow { cmdStop }, tabs { tsWytnij } }.
struct Editor {
    // Top-level widget whose object name is the first segment of every path used here; all other
    // widgets are its descendants through Qt parenting.
    QWidget window;
    QGroupBox* group;
    QPushButton* stop;
    QLabel* label;
    QTabWidget* tabs;
    // A tab page: its Caption path is expected to set the tab's label in tabs, not a title of the
    // page itself.
    QWidget* cutPage;

    Editor() {
        window.setObjectName(QStringLiteral("fmAnaliza"));
        window.setWindowTitle(QStringLiteral("Analiza"));
        auto* layout = new QVBoxLayout(&window);
        group = new QGroupBox(QStringLiteral("Analiza słownikowa"), &window);
        group->setObjectName(QStringLiteral("gbAnalSlow"));
        stop = new QPushButton(QStringLiteral("STOP"), group);
        stop->setObjectName(QStringLiteral("cmdStop"));
        label = new QLabel(QStringLiteral("Format:"), &window);
        label->setObjectName(QStringLiteral("Label1"));
        tabs = new QTabWidget(&window);
        // Made without a parent; addTab reparents it into the tab widget, so destroying window
        // frees it with the rest.
        cutPage = new QWidget;
        cutPage->setObjectName(QStringLiteral("tsWytnij"));
        tabs->addTab(cutPage, QStringLiteral("Wytnij"));
        layout->addWidget(group);
        layout->addWidget(label);
        layout->addWidget(tabs);
    }
};

} // namespace

class TestTranslation : public QObject {
    Q_OBJECT

    ContextFixture fixture;

private Q_SLOTS:
    void pathsReachWidgetsByName() {
        // The key for cmdStop is written in capitals here while the path below uses fmAnaliza, so
        // the test expects keys to match paths regardless of letter case.
        fixture.writeLanguage(
            QStringLiteral("Test"),
            {QStringLiteral("[Translations]"), QStringLiteral("FMANALIZA.cmdStop.Caption=Halt"),
             QStringLiteral("fmAnaliza.cmdStop.Hint=Stops the work"),
             QStringLiteral("fmAnaliza.gbAnalSlow.Caption=Dictionary"),
             QStringLiteral("fmAnaliza.Label1.Caption=Format"),
             QStringLiteral("fmAnaliza.tsWytnij.Caption=Cut"), QStringLiteral("fmAnaliza.Caption=Editor")});
        Editor editor;
        TLanguage language;
        // Points the language at the Test.lng file written just above into the fixture's
        // LanguageVT folder.
        language.setLanguageFile(LanguageFilePath(fixture.folder.path(), QStringLiteral("Test")));
        const QStringList paths{
            QStringLiteral("fmAnaliza.cmdStop.Caption"),    QStringLiteral("fmAnaliza.cmdStop.Hint"),
            QStringLiteral("fmAnaliza.gbAnalSlow.Caption"), QStringLiteral("fmAnaliza.Label1.Caption"),
            QStringLiteral("fmAnaliza.tsWytnij.Caption"),   QStringLiteral("fmAnaliza.Caption")};
        // An empty result means every one of the six paths found its widget and property.
        QCOMPARE(TranslateWidgets(language, {&editor.window}, paths), QStringList());
        QCOMPARE(editor.stop->text(), QStringLiteral("Halt"));
        // A Hint value is expected to set both the tool tip and the status tip.
        QCOMPARE(editor.stop->toolTip(), QStringLiteral("Stops the work"));
        QCOMPARE(editor.stop->statusTip(), QStringLiteral("Stops the work"));
        QCOMPARE(editor.group->title(), QStringLiteral("Dictionary"));
        QCOMPARE(editor.label->text(), QStringLiteral("Format"));
        // The page's Caption ends up as the label of tab 0.
        QCOMPARE(editor.tabs->tabText(0), QStringLiteral("Cut"));
        // A path with only a window name and a property sets that window's own title.
        QCOMPARE(editor.window.windowTitle(), QStringLiteral("Editor"));
    }

    void brokenPathsAreReported() {
        Editor editor;
        // The empty path is expected to be neither applied nor reported. The three broken ones
        // fail for different reasons: an unknown child, an unknown window and an unknown property.
        // They come back in input order.
        const QStringList paths{QStringLiteral("fmAnaliza.cmdStop.Caption"), QString(),
                                QStringLiteral("fmAnaliza.cmdStart.Caption"),
                                QStringLiteral("dlgWork.cmdStop.Caption"),
                                QStringLiteral("fmAnaliza.Label1.Colour")};
        const QStringList broken{QStringLiteral("fmAnaliza.cmdStart.Caption"),
                                 QStringLiteral("dlgWork.cmdStop.Caption"),
                                 QStringLiteral("fmAnaliza.Label1.Colour")};
        // Resolution needs no language: the same check runs on the widget tree alone.
        QCOMPARE(UnresolvedTranslationPaths({&editor.window}, paths), broken);
        TLanguage language;
        // With no language file loaded, TranslateWidgets still reports the same broken paths, but
        // it leaves the widget texts as they were.
        QCOMPARE(TranslateWidgets(language, {&editor.window}, paths), broken);
        QCOMPARE(editor.stop->text(), QStringLiteral("STOP")); // no file: nothing changes
    }

    void contextTranslatesEveryRegisteredWindow() {
        ProgramContext& context = *fixture.context;
        Editor editor;
        QWidget main;
        main.setObjectName(QStringLiteral("fmGlownyST"));
        // Registered without paths, so fmGlownyST takes part in translation with only the paths
        // listed for other windows. fmGlownyST.cmdNone fails because main has no child of that
        // name.
        context.addWindow(&main);
        context.addWindow(&editor.window, {QStringLiteral("fmAnaliza.cmdStop.Hint"),
                                           QStringLiteral("fmAnaliza.gbAnalSlow.Caption"),
                                           QStringLiteral("fmGlownyST.cmdNone.Caption")});
        QSignalSpy changed(&context, &ProgramContext::languageChanged);
        context.setLanguage(QStringLiteral("English"));
        // translateWindows collects the unresolved paths of all registered windows. The expected
        // texts come from the shipped English file copied by the fixture.
        QCOMPARE(context.translateWindows(), QStringList{QStringLiteral("fmGlownyST.cmdNone.Caption")});
        // Exactly one languageChanged is expected across the language switch and the retranslation
        // together.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(editor.stop->toolTip(), QStringLiteral("Stops the current operation"));
        QCOMPARE(editor.group->title(), QStringLiteral("Dictionary analysis"));
        // Puts the shared fixture back to Polish so that later test functions start in the
        // program's default language.
        context.setLanguage(QStringLiteral("Polish"));
    }

    // Which of Qt's translations a language file calls for.
    void qtLanguageOfLanguageFile_data() {
        // Columns: the file name without .lng, the lines written to it, and the Qt language code
        // expected back (empty for none).
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("language");
        // These lines have no [HEADER] section, so only the file name can decide the language.
        const QStringList noHeader{QStringLiteral("[Messages]"), QStringLiteral("Uwaga=Achtung")};
        QTest::newRow("named after its language") << "German" << noHeader << "de";
        QTest::newRow("name in other letter case") << "german" << noHeader << "de";
        QTest::newRow("header names the language in itself")
            << "Moj" << QStringList{"[HEADER]", "NAME=Polski"} << "pl";
        QTest::newRow("header names the language in English")
            << "Moj" << QStringList{"[HEADER]", "NAME=French"} << "fr";
        // LOCALE in the header outranks both NAME and the file name.
        QTest::newRow("code in the header wins")
            << "German" << QStringList{"[HEADER]", "NAME=Deutsch", "LOCALE=pt_BR"} << "pt_BR";
        // LOCALE=zz maps to nothing, so the file name Czech decides and gives cs.
        QTest::newRow("unknown code falls back to the name")
            << "Czech" << QStringList{"[HEADER]", "LOCALE=zz"} << "cs";
        // Neither the name Moj nor NAME=? maps to a language, so the result is empty.
        QTest::newRow("no language anywhere") << "Moj" << QStringList{"[HEADER]", "NAME=?"} << "";
    }

    void qtLanguageOfLanguageFile() {
        QFETCH(QString, file);
        QFETCH(QStringList, lines);
        QFETCH(QString, language);
        // writeLanguage returns the path it wrote, or an empty string when it could not open the
        // file.
        QCOMPARE(QtLanguageOfLanguageFile(fixture.writeLanguage(file, lines)), language);
    }

    // The folder is the shared fixture's, so Czech.lng has already been overwritten by the
    // "unknown code" data row above. A file that does not exist, such as Missing.lng, yields an
    // empty code.
    void shippedFilesNameTheirLanguages() {
        const QString folder = fixture.folder.filePath(QStringLiteral("LanguageVT/"));
        QCOMPARE(QtLanguageOfLanguageFile(folder + QStringLiteral("Polish.lng")), QStringLiteral("pl"));
        QCOMPARE(QtLanguageOfLanguageFile(folder + QStringLiteral("English.lng")), QStringLiteral("en"));
        QCOMPARE(QtLanguageOfLanguageFile(folder + QStringLiteral("Missing.lng")), QString());
        QCOMPARE(QtLanguageOfLanguageFile(folder + QStringLiteral("Czech.lng")), QStringLiteral("cs"));
    }

    // Qt's own buttons and dialogs speak the language of the language file, and switch with it.
    void qtTextsFollowTheLanguage() {
        // Skips instead of failing when the Polish Qt translation file is missing from Qt's
        // translations folder.
        if (!QFile::exists(QtTranslationsFolder() + QStringLiteral("/qtbase_pl.qm")))
            QSKIP("Qt's Polish translation (qtbase_pl.qm, Debian package qt6-translations-l10n) is not "
                  "installed");
        ContextFixture& session = fixture; // in Polish, as the program starts by default
        session.context->setLanguage(QStringLiteral("Polish"));
        // InstalledQtLanguage reports the code of the Qt translation currently installed; the
        // Polish language file is expected to install pl.
        QCOMPARE(InstalledQtLanguage(), QStringLiteral("pl"));
        QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        QFileDialog files;
        // Only the non-native file dialog is built from widgets, so findChild can reach its button
        // box.
        files.setOption(QFileDialog::DontUseNativeDialog); // the offscreen platform has no other
        QDialogButtonBox* filesButtons = files.findChild<QDialogButtonBox*>();
        QVERIFY(filesButtons);
        const auto cancelOf = [](QDialogButtonBox* buttons) {
            // Removes the & mnemonic markers so captions compare without their accelerator.
            return buttons->button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&'));
        };
        QCOMPARE(cancelOf(&box), QStringLiteral("Anuluj"));
        QCOMPARE(cancelOf(filesButtons), QStringLiteral("Anuluj"));

        session.context->setLanguage(QStringLiteral("English"));
        // QTRY_COMPARE retries until timeout, because the buttons update their texts only after
        // the language change is delivered to them.
        QTRY_COMPARE(cancelOf(&box), QStringLiteral("Cancel"));
        QTRY_COMPARE(cancelOf(filesButtons), QStringLiteral("Cancel"));

        session.context->setLanguage(QStringLiteral("Polish"));
        QTRY_COMPARE(cancelOf(&box), QStringLiteral("Anuluj"));

        // A language Qt has no translation for shows Qt's English texts, not the last language's.
        session.writeLanguage(QStringLiteral("Klingon"),
                              {QStringLiteral("[HEADER]"), QStringLiteral("NAME=tlhIngan")});
        // NAME=tlhIngan maps to no code, so no Qt translation is installed. Qt falls back to its
        // built-in English, not to the previous Polish.
        session.context->setLanguage(QStringLiteral("Klingon"));
        QTRY_COMPARE(cancelOf(&box), QStringLiteral("Cancel"));
        QCOMPARE(InstalledQtLanguage(), QString());
        // Restores Polish for any test that follows.
        session.context->setLanguage(QStringLiteral("Polish"));
    }
};

// Registers the test class with the shared test main.
VANTREL_TEST_CLASS(TestTranslation)
#include "test_translation.moc"
