/*
 * Drives the options dialog, TdlgOptions, through a Program fixture that builds a main window, an
 * editor window with a stop button and a label, and a ProgramContext holding the options record,
 * the NFO field flags, the colour layout and the language. execGeneral and ShowSpellerOptions
 * block until the dialog closes, so each test first registers a handler with WhenDialogShows; the
 * handler inspects and changes widgets, then presses OK or Cancel, and AllDialogsHandled confirms
 * that every handler ran. The checks cover edits written into the record as they happen, restoring
 * the record on Cancel, retranslating open windows on a language change, the speller language list
 * built from installed dictionaries, and the size and contrast of the dialog's captions.
 */
#include "ui/common/options_dialog.h"

#include "core/config/language.h"
#include "ui/common/message_box.h"
#include "ui/common/translation.h"

#include "ui_common_fixture.h"

#include "support/dialog_driver.h"
#include "support/test_main.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using namespace vantrel;
using namespace vantrel::test;

namespace {

// Looks a child up by object name; on a miss it logs the name and returns null, so the test output
// names the widget that was not found.
template <typename T = QWidget> T* find(QWidget* root, const char* name) {
    T* widget = root->findChild<T*>(QLatin1String(name));
    if (!widget)
        qWarning("no widget %s", name);
    return widget;
}

// The program's windows as far as the options dialog reaches them.
struct Program {
    // Declared before context so that the fixture, which owns the ProgramContext, is built before
    // the reference below is bound to it.
    ContextFixture fixture;
    ProgramContext& context = *fixture.context;
    QWidget main;
    QWidget editor;
    QPushButton* editorStop;
    QLabel* editorLabel;
    // Parented to main but deleted in the destructor body, which runs before main is destroyed; Qt
    // removes a deleted child from its parent, so main does not delete it a second time.
    TdlgOptions* dialog;
    // Counts calls of the context's configureSpeller hook; the tests expect one call per apply
    // step and one more after ShowSpellerOptions.
    int spellerSetUps = 0;

    Program() {
        main.setObjectName(QStringLiteral("fmGlownyST"));
        editor.setObjectName(QStringLiteral("fmAnaliza"));
        auto* layout = new QVBoxLayout(&editor);
        editorStop = new QPushButton(QStringLiteral("STOP"), &editor);
        editorStop->setObjectName(QStringLiteral("cmdStop"));
        editorStop->setToolTip(QStringLiteral("Zatrzymuje bieżącą operację"));
        editorLabel = new QLabel(QStringLiteral("Napisy:"), &editor);
        editorLabel->setObjectName(QStringLiteral("Label2"));
        layout->addWidget(editorStop);
        layout->addWidget(editorLabel);
        context.setMainWindow(&main);
        context.addWindow(&main);
        // The editor is registered with the translation paths for its stop button's tooltip and
        // its label's caption; the language tests read both of these back.
        context.addWindow(
            &editor, {QStringLiteral("fmAnaliza.cmdStop.Hint"), QStringLiteral("fmAnaliza.Label2.Caption")});
        dialog = new TdlgOptions(context, &main);
        context.addWindow(dialog);
        context.configureSpeller = [this] {
            ++spellerSetUps;
        };
        main.show();
    }
    ~Program() { delete dialog; }
};

// Clicks a check box on its box, where a click toggles it whatever the width of its cell.
void click(QCheckBox* box) {
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

// Selects an entry by its visible text; changing the index fires the combo's signals, which is how
// the dialog learns of the choice, as the immediate option writes in the tests show. A missing
// entry fails the test and names the text.
void choose(QComboBox* combo, const QString& text) {
    const int index = combo->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    combo->setCurrentIndex(index);
}

// True when the installed dictionaries include lcid 1045, the value that the dictionary-folder
// test expects for pl_PL; tests that need the Polish entries skip otherwise.
bool havePolishDictionary() {
    const QList<SpellerLanguage> languages = InstalledSpellerLanguages();
    return std::any_of(languages.begin(), languages.end(),
                       [](const SpellerLanguage& l) { return l.lcid == 1045; });
}

} // namespace

class TestOptionsDialog : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Values set before the dialog opens must appear in its widgets, so the dialog reads the live
    // record when it shows; cbAutoTech is expected to be checked without being set here.
    void showsTheLiveRecord() {
        Program p;
        p.context.options.CzyNFO = false;
        p.context.options.ASpeed = false;
        p.context.options.dictIgnoreAllCaps = true;
        p.context.options.ADDName = QStringLiteral("PL");
        p.context.nfoFields = nfoFPS | nfoCZAS;
        // Registered before execGeneral because that call blocks until the handler presses a
        // button.
        WhenDialogShows<TdlgOptions>([&](TdlgOptions* d) {
            QCOMPARE(d->pages()->currentWidget()->objectName(), QStringLiteral("tabGeneral"));
            QCOMPARE(d->windowTitle(), QStringLiteral("Opcje programu"));
            auto* lang = find<QComboBox>(d, "cbLang");
            QVERIFY(lang->findText(QStringLiteral("English")) >= 0);
            QCOMPARE(lang->currentText(), QStringLiteral("Polish"));
            QVERIFY(find<QLabel>(d, "lbVer")->text().startsWith(QLatin1String("Wersja: ")));
            QVERIFY(find<QCheckBox>(d, "cbAutoTech")->isChecked());
            QVERIFY(!find<QCheckBox>(d, "cbNFO")->isChecked());
            QVERIFY(!find<QCheckBox>(d, "cbSpeed")->isChecked());
            QVERIFY(find<QCheckBox>(d, "cbdictIgnoreAllCaps")->isChecked());
            QCOMPARE(find<QLineEdit>(d, "EditADDName")->text(), QStringLiteral("PL"));
            QVERIFY(d->frameNFO()->checkBox(nfoFPS)->isChecked());
            QVERIFY(d->frameNFO()->checkBox(nfoCZAS)->isChecked());
            QVERIFY(!d->frameNFO()->checkBox(nfoROZMIAR)->isChecked());
            PressButton(d, QStringLiteral("cmdOk"));
        });
        QCOMPARE(p.dialog->execGeneral(), mrOk);
        QVERIFY(AllDialogsHandled());
        // Every translation path of every registered window must resolve, except the two listed,
        // which the check ignores.
        QVERIFY(UnresolvedTranslationPaths(p.context.windows(),
                                           {QStringLiteral("dlgOptions.cmdZastosuj.Hint"),
                                            QStringLiteral("dlgOptions.frameNFO.cmdInv.Caption")})
                    .isEmpty());
    }

    // Runs the cancel test twice, once closing by the Cancel button and once by Escape, since both
    // must return mrCancel and restore the record the same way.
    void cancelRestoresTheRecordButNotTheNfoFields_data() {
        QTest::addColumn<bool>("byEscape");
        QTest::newRow("Cancel button") << false;
        QTest::newRow("Escape") << true;
    }
    void cancelRestoresTheRecordButNotTheNfoFields() {
        QFETCH(bool, byEscape);
        Program p;
        p.context.nfoFields = nfoFPS | nfoKANALY;
        // Snapshot to compare against after Cancel; edits made while the dialog is open land in
        // context.options at once, so only this copy shows that they were undone.
        const TOptions before = p.context.options;
        WhenDialogShows<TdlgOptions>([&](TdlgOptions* d) {
            click(find<QCheckBox>(d, "cbAutoTech"));
            QVERIFY(!p.context.options.AutoTech); // written at once
            find<QLineEdit>(d, "EditADDName")->setText(QStringLiteral("napisy"));
            choose(find<QComboBox>(d, "cbLang"), QStringLiteral("English"));
            QCOMPARE(p.context.options.Lang, QStringLiteral("English"));
            // Unchecking FPS leaves only KANALY set; unlike the record, this change is expected to
            // survive Cancel.
            click(d->frameNFO()->checkBox(nfoFPS));
            QCOMPARE(p.context.nfoFields, NfoFields(nfoKANALY));
            // Written behind the dialog's back; after Cancel the layout must equal a default
            // TGrafika, so Cancel restores the layout as well instead of keeping this value.
            p.context.layout.WINDOWS_TLO = 255;
            if (byEscape)
                QTest::keyClick(d, Qt::Key_Escape);
            else
                PressButton(d, QStringLiteral("cmdCancel"));
        });
        QCOMPARE(p.dialog->execGeneral(), mrCancel);
        QVERIFY(AllDialogsHandled());
        QCOMPARE(p.context.options, before);
        QCOMPARE(p.context.layout, TGrafika());
        QCOMPARE(p.context.nfoFields, NfoFields(nfoKANALY)); // NFO changes stay
        // Choosing English wrote Lang at once; Cancel must also undo the language switch, so the
        // button captions, the messages and the editor label come from the Polish file again.
        QCOMPARE(p.context.buttonCaptions[3], QStringLiteral("&Tak"));
        QCOMPARE(p.context.LookupMessage(QStringLiteral("Uwaga")), QStringLiteral("Uwaga"));
        QCOMPARE(p.editorLabel->text(), QStringLiteral("Napisów:")); // the Polish file's text
    }

    void applyKeepsTheDialogOpenAndSwitchingToEnglishTranslatesTheWindows() {
        Program p;
        QSignalSpy translated(&p.context, &ProgramContext::languageChanged);
        WhenDialogShows<TdlgOptions>([&](TdlgOptions* d) {
            choose(find<QComboBox>(d, "cbLang"), QStringLiteral("English"));
            // Picking English writes the option but leaves the dialog's own labels as they were;
            // the windows are translated only by the apply step.
            QCOMPARE(find<QLabel>(d, "lbVer")->text(), QStringLiteral("Wersja: 1.0"));
            QCOMPARE(find<QLabel>(d, "lbAutorL")->text(), QStringLiteral("Vantrel"));
            find<QLineEdit>(d, "EditADDName")->setText(QStringLiteral("PL"));
            // Apply keeps the dialog visible, writes the record, retranslates the registered
            // windows, emits languageChanged once and calls configureSpeller once.
            PressButton(d, QStringLiteral("cmdZastosuj"));
            QVERIFY(d->isVisible());
            QCOMPARE(p.context.options.Lang, QStringLiteral("English"));
            QCOMPARE(p.context.options.ADDName, QStringLiteral("PL"));
            QCOMPARE(p.context.buttonCaptions[3], QStringLiteral("&Yes"));
            QCOMPARE(p.editorLabel->text(), QStringLiteral("Subtitles:"));
            QCOMPARE(p.editorStop->toolTip(), QStringLiteral("Stops the current operation"));
            QCOMPARE(translated.count(), 1);
            QCOMPARE(p.spellerSetUps, 1);
            PressButton(d, QStringLiteral("cmdOk"));
        });
        QCOMPARE(p.dialog->execGeneral(), mrOk);
        QVERIFY(AllDialogsHandled());
        // OK runs the apply step again, so languageChanged has fired twice in all.
        QCOMPARE(translated.count(), 2);
        QCOMPARE(p.context.LookupMessage(QStringLiteral("Uwaga")), QStringLiteral("Warning"));

        // Back to Polish: the Polish file brings the Polish texts back.
        WhenDialogShows<TdlgOptions>([&](TdlgOptions* d) {
            // The second showing reads English back from the record before the handler switches to
            // Polish.
            QCOMPARE(find<QComboBox>(d, "cbLang")->currentText(), QStringLiteral("English"));
            choose(find<QComboBox>(d, "cbLang"), QStringLiteral("Polish"));
            PressButton(d, QStringLiteral("cmdOk"));
        });
        p.dialog->execGeneral();
        QCOMPARE(p.context.buttonCaptions[3], QStringLiteral("&Tak"));
        QCOMPARE(p.editorLabel->text(), QStringLiteral("Napisów:"));
        QVERIFY(AllDialogsHandled());
    }

    void nfoFrameButtonsGoThroughTheBoxes() {
        Program p;
        p.context.nfoFields = nfoFPS;
        WhenDialogShows<TdlgOptions>([&](TdlgOptions* d) {
            PressButton(d, QStringLiteral("cmdSelAll"));
            // Select all sets all twelve flag bits, 0x0FFF; unchecking ROZMIAR clears bit 0 and
            // gives 0x0FFE, so ROZMIAR is the flag with value 1.
            QCOMPARE(int(p.context.nfoFields), 0x0FFF);
            click(d->frameNFO()->checkBox(nfoROZMIAR));
            QCOMPARE(int(p.context.nfoFields), 0x0FFE);
            // Invert flips the twelve bits, so 0x0FFE becomes 0x0001: only ROZMIAR stays set, and
            // its box follows the flags.
            PressButton(d, QStringLiteral("cmdInv"));
            QCOMPARE(int(p.context.nfoFields), 0x0001);
            QVERIFY(d->frameNFO()->checkBox(nfoROZMIAR)->isChecked());
            PressButton(d, QStringLiteral("cmdOk"));
        });
        p.dialog->execGeneral();
        QVERIFY(AllDialogsHandled());
        // OK keeps the flags that the frame wrote as the boxes changed.
        QCOMPARE(int(p.context.nfoFields), 0x0001);
    }

    void spellerLanguageListComesFromTheInstalledDictionaries() {
        if (!havePolishDictionary())
            QSKIP("the Polish Hunspell dictionary is not installed (scripts/install-deps installs it)");
        Program p;
        // "0" means no language has been chosen yet; the list must still select an entry, the
        // ISpell one, without writing the option.
        p.context.options.ALanguage = QStringLiteral("0");
        WhenDialogShows<TdlgOptions>([&](TdlgOptions* d) {
            // Index 1 is the dictionary page, as the page-alone test confirms by its object name.
            d->pages()->setCurrentIndex(1);
            auto* list = find<QComboBox>(d, "cbLanguage");
            QVERIFY(list->findText(QStringLiteral("Polish (Poland)")) >= 0);
            QVERIFY(list->findText(QStringLiteral("Polish (Poland) (ISpell)")) >= 0);
            // "0": the plain speller, nothing chosen yet; it checks in the language it falls back on.
            QCOMPARE(list->currentText(), QStringLiteral("Polish (Poland) (ISpell)"));
            QCOMPARE(p.context.options.ALanguage, QStringLiteral("0"));
            QCOMPARE(find<QLabel>(d, "Label3")->text(), QStringLiteral("ISpell"));
            QVERIFY(!find<QGroupBox>(d, "gbSpellOptions")->isEnabled());
            QVERIFY(!find<QPushButton>(d, "cmdDictOrt")->isEnabled());

            // Choosing an entry writes the lcid, '#' and the kind letter into ALanguage, and the
            // letter alone into SpellerKind; Label3 names the kind, and the option group is
            // enabled only for kind O.
            choose(list, QStringLiteral("Polish (Poland)"));
            QCOMPARE(p.context.options.ALanguage, QStringLiteral("1045#O"));
            QCOMPARE(p.context.options.SpellerKind, QLatin1Char('O'));
            QCOMPARE(find<QLabel>(d, "Label3")->text(), QStringLiteral("MS Office"));
            QVERIFY(find<QGroupBox>(d, "gbSpellOptions")->isEnabled());

            choose(list, QStringLiteral("Polish (Poland) (ISpell)"));
            QCOMPARE(p.context.options.ALanguage, QStringLiteral("1045#I"));
            QCOMPARE(p.context.options.SpellerKind, QLatin1Char('I'));
            QVERIFY(!find<QGroupBox>(d, "gbSpellOptions")->isEnabled());
            PressButton(d, QStringLiteral("cmdOk"));
        });
        p.dialog->execGeneral();
        // Set between two showings; the next showing must select the matching plain entry, so the
        // dialog reads ALanguage each time it shows.
        p.context.options.ALanguage = QStringLiteral("1045#O");
        WhenDialogShows<TdlgOptions>([&](TdlgOptions* d) {
            QCOMPARE(find<QComboBox>(d, "cbLanguage")->currentText(), QStringLiteral("Polish (Poland)"));
            QCOMPARE(find<QLabel>(d, "Label3")->text(), QStringLiteral("MS Office"));
            PressButton(d, QStringLiteral("cmdCancel"));
        });
        p.dialog->execGeneral();
        QVERIFY(AllDialogsHandled());
    }

    // Each row gives the stored ALanguage, whether ShowSpellerOptions or execGeneral opens the
    // dialog, and the entry expected to be selected; "(last)" stands for the final entry of the
    // list.
    void spellerLanguageListIsNeverBlankOnItsFirstShowing_data() {
        QTest::addColumn<QString>("aLanguage");
        QTest::addColumn<bool>("alone"); // the speller's own request shows the page alone
        QTest::addColumn<QString>("shown");
        QTest::newRow("no language chosen") << "0" << false << "Polish (Poland) (ISpell)";
        QTest::newRow("no language chosen, the speller asks") << "0" << true << "Polish (Poland) (ISpell)";
        QTest::newRow("the plain speller in Polish") << "1045#I" << false << "Polish (Poland) (ISpell)";
        QTest::newRow("a language without its dictionary") << "1036#O" << false << "(last)";
    }

    void spellerLanguageListIsNeverBlankOnItsFirstShowing() {
        QFETCH(QString, aLanguage);
        QFETCH(bool, alone);
        QFETCH(QString, shown);
        if (!havePolishDictionary())
            QSKIP("the Polish Hunspell dictionary is not installed (scripts/install-deps installs it)");
        Program p;
        p.context.options.ALanguage = aLanguage;
        WhenDialogShows<TdlgOptions>([&](TdlgOptions* d) {
            auto* list = find<QComboBox>(d, "cbLanguage");
            QVERIFY(list->count() > 0);
            QVERIFY(!list->currentText().isEmpty());
            // In the "(last)" row, a language with no installed dictionary falls back to the
            // list's final entry.
            if (shown == QLatin1String("(last)"))
                QCOMPARE(list->currentIndex(), list->count() - 1);
            else
                QCOMPARE(list->currentText(), shown);
            // Showing is not choosing: the option stays until the user picks an entry.
            QCOMPARE(p.context.options.ALanguage, aLanguage);
            PressButton(d, QStringLiteral("cmdOk"));
        });
        // ShowSpellerOptions shows the dictionary page alone; both ways of opening the dialog must
        // fill the list on its first showing.
        if (alone)
            p.dialog->ShowSpellerOptions();
        else
            p.dialog->execGeneral();
        QVERIFY(AllDialogsHandled());
    }

    // Runs on the constructed dialog without showing it, so the captions must already be set once
    // construction ends.
    void everyCheckBoxHasACaption() {
        Program p;
        for (QCheckBox* box : p.dialog->findChildren<QCheckBox*>()) {
            QVERIFY2(!box->text().trimmed().isEmpty(), qPrintable(box->objectName()));
            // A caption equal to the object name counts as missing, just as a blank one does.
            QVERIFY2(box->text() != box->objectName(), qPrintable(box->objectName()));
        }
        QCOMPARE(find<QCheckBox>(p.dialog, "cbdictRateSuggestions")->text(),
                 QStringLiteral("Porządkuj podpowiedzi wg podobieństwa"));
        QCOMPARE(find<QCheckBox>(p.dialog, "cbdictFindInitialNumerals")->text(),
                 QStringLiteral("Znajdź wyrazy zaczynające się cyfrą"));
    }

    void designedSizeAndFrame() {
        Program p;
        WhenDialogShows<TdlgOptions>([&](TdlgOptions* d) {
            // The dialog has a fixed size, since minimum equals maximum, and the frame may show
            // the close button only.
            QCOMPARE(d->size(), QSize(474, 350));
            QCOMPARE(d->minimumSize(), d->maximumSize());
            const Qt::WindowFlags flags = d->windowFlags();
            QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
            QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
            QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
            QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
            // Nothing on either page is squeezed below the size its text needs.
            for (int page = 0; page < d->pages()->count(); ++page) {
                d->pages()->setCurrentIndex(page);
                for (QWidget* w : d->pages()->widget(page)->findChildren<QWidget*>()) {
                    if (!w->isVisible() || !(qobject_cast<QAbstractButton*>(w) || qobject_cast<QLabel*>(w)))
                        continue;
                    QVERIFY2(w->width() >= w->minimumSizeHint().width() &&
                                 w->height() >= w->minimumSizeHint().height(),
                             qPrintable(w->objectName()));
                }
            }
            PressButton(d, QStringLiteral("cmdCancel"));
        });
        p.dialog->execGeneral();
        QVERIFY(AllDialogsHandled());
    }

    // Scans two temporary folders of empty files. en_US lacks its .aff file and xx_YY has an
    // unknown locale, so both are dropped. pl_PL appears in both folders but yields only one plain
    // entry and one ISpell entry. de_DE is counted once.
    void installedDictionariesNeedTheirAffixFileAndAKnownLocale() {
        QTemporaryDir first;
        QTemporaryDir second;
        const auto touch = [](const QString& path) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
        };
        for (const char* name : {"pl_PL.dic", "pl_PL.aff", "en_US.dic", "xx_YY.dic", "xx_YY.aff"})
            touch(first.filePath(QLatin1String(name)));
        for (const char* name : {"pl_PL.dic", "pl_PL.aff", "de_DE.dic", "de_DE.aff"})
            touch(second.filePath(QLatin1String(name)));
        const QList<SpellerLanguage> found = InstalledSpellerLanguages({first.path(), second.path()});
        QStringList texts;
        for (const SpellerLanguage& l : found)
            texts << l.displayText();
        // Plain entries come first, then the ISpell ones, with German before Polish in each group.
        QCOMPARE(texts, (QStringList{"German (Germany)", "Polish (Poland)", "German (Germany) (ISpell)",
                                     "Polish (Poland) (ISpell)"}));
        // For pl_PL, which is found in both folders, the entry keeps the first folder's path;
        // found[1] is the plain Polish entry.
        QCOMPARE(found[1].dictionaryPath, first.filePath(QStringLiteral("pl_PL.dic")));
        QCOMPARE(found[1].lcid, 1045);
    }

    void browsingForTheUserDictionary() {
        if (!havePolishDictionary())
            QSKIP("the Polish Hunspell dictionary is not installed (scripts/install-deps installs it)");
        Program p;
        QTemporaryDir folder;
        const QString chosen = folder.filePath(QStringLiteral("moj.dic"));
        QFile file(chosen);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        p.context.options.ALanguage = QStringLiteral("1045#O");
        WhenDialogShows<TdlgOptions>([&](TdlgOptions* d) {
            d->pages()->setCurrentIndex(1);
            // Registered inside the options handler before cmdDictOrt is pressed, because that
            // press opens the file dialog and blocks until it closes.
            WhenDialogShows<QFileDialog>([&](QFileDialog* files) {
                QCOMPARE(files->nameFilters().first(), QStringLiteral("Słownik ortograficzny (*.dic)"));
                ChooseInFileDialog(files, chosen);
            });
            PressButton(d, QStringLiteral("cmdDictOrt"));
            // The field shows only the file name, while ADictOrt holds the full path.
            QCOMPARE(find<QLineEdit>(d, "EditDictOrt")->text(), QStringLiteral("moj.dic"));
            QCOMPARE(p.context.options.ADictOrt, chosen);
            PressButton(d, QStringLiteral("cmdOk"));
        });
        p.dialog->execGeneral();
        QVERIFY(AllDialogsHandled());
        // Shown again: the field names the file that exists.
        WhenDialogShows<TdlgOptions>([&](TdlgOptions* d) {
            QCOMPARE(find<QLineEdit>(d, "EditDictOrt")->text(), QStringLiteral("moj.dic"));
            // Removed while the dialog is open; the effect appears on the next showing, where the
            // field is expected to be empty once the file no longer exists.
            QVERIFY(QFile::remove(chosen));
            PressButton(d, QStringLiteral("cmdCancel"));
        });
        p.dialog->execGeneral();
        WhenDialogShows<TdlgOptions>([&](TdlgOptions* d) {
            QCOMPARE(find<QLineEdit>(d, "EditDictOrt")->text(), QString()); // gone: shown empty
            PressButton(d, QStringLiteral("cmdCancel"));
        });
        p.dialog->execGeneral();
        QVERIFY(AllDialogsHandled());
    }

    void spellerOptionsShowTheDictionaryPageAlone() {
        Program p;
        WhenDialogShows<TdlgOptions>([&](TdlgOptions* d) {
            // While ShowSpellerOptions runs, the tab widget is hidden and the dictionary page sits
            // outside it.
            QVERIFY(!d->pages()->isVisible());
            QWidget* page = find(d, "tabDictionary");
            QVERIFY(page->isVisible());
            QVERIFY(!d->pages()->isAncestorOf(page));
            PressButton(d, QStringLiteral("cmdOk"));
        });
        QCOMPARE(p.dialog->ShowSpellerOptions(), mrOk);
        QVERIFY(AllDialogsHandled());
        // After the dialog closes, the page is back in the tab widget at index 1 with its tab
        // text, so a later execGeneral sees both pages.
        QCOMPARE(p.dialog->pages()->count(), 2);
        QCOMPARE(p.dialog->pages()->widget(1)->objectName(), QStringLiteral("tabDictionary"));
        QCOMPARE(p.dialog->pages()->tabText(1), QStringLiteral("Słowniki"));
        QCOMPARE(p.spellerSetUps, 2); // the apply step, then the speller's own set-up afterwards
    }

    // Disabled captions (the speller's options while ISpell is chosen, the whole dialog during a long run)
    // stay readable over whatever background the colour layout gives the windows.
    void disabledTextStaysReadableInEveryLayout_data() {
        QTest::addColumn<int>("windows");
        QTest::addColumn<int>("panel");
        QTest::addColumn<int>("font");
        QTest::newRow("built-in silver") << 12632256 << 12632256 << -2147483640;
        QTest::newRow("the style's own disabled grey") << 0xBEBEBE << 0xBEBEBE << 0;
        QTest::newRow("white") << 0xFFFFFF << 0xF0F0F0 << 0;
        QTest::newRow("dark with light text") << 0x303030 << 0x202020 << 0xFFFFFF;
        QTest::newRow("black with black text") << 0 << 0 << 0;
    }
    void disabledTextStaysReadableInEveryLayout() {
        QFETCH(int, windows);
        QFETCH(int, panel);
        QFETCH(int, font);
        // WCAG's relative luminance; 3:1 is the least that still reads as text.
        const auto luminance = [](const QColor& c) {
            const auto channel = [](double v) {
                return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
            };
            return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
        };
        const auto contrast = [&](const QColor& a, const QColor& b) {
            const double la = luminance(a);
            const double lb = luminance(b);
            return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
        };
        Program p;
        // "0" selects ISpell, so gbSpellOptions is disabled and its captions are among those
        // measured.
        p.context.options.ALanguage = QStringLiteral("0"); // ISpell: the MS Office options are locked
        // The dialog is shown and exposed first; then the layout colours are set and ApplyOptions
        // recolours the visible dialog with them.
        p.dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(p.dialog));
        p.context.layout.WINDOWS_TLO = windows;
        p.context.layout.WINDOWS_PANEL = panel;
        p.context.layout.FONT_COLOR = font;
        p.dialog->ApplyOptions();
        QVERIFY(!find<QGroupBox>(p.dialog, "gbSpellOptions")->isEnabled());
        // Disabling the tab widget disables every caption on the pages, so the loop measures them
        // in their disabled state.
        p.dialog->pages()->setEnabled(false); // a long run locks the window
        QStringList unreadable;
        QList<QWidget*> checked;
        for (QWidget* widget : p.dialog->findChildren<QWidget*>()) {
            const bool captioned = qobject_cast<QAbstractButton*>(widget) ||
                                   qobject_cast<QGroupBox*>(widget) || qobject_cast<QLabel*>(widget);
            // Only disabled buttons, group boxes and labels are measured; enabled ones are
            // skipped.
            if (!captioned || widget->isEnabled())
                continue;
            checked << widget;
            const QPalette& palette = widget->palette();
            // Push buttons draw their text over the Button role and all other widgets over Window;
            // both colours are taken from the Disabled group.
            const QPalette::ColorRole text =
                qobject_cast<QPushButton*>(widget) ? QPalette::ButtonText : QPalette::WindowText;
            const QPalette::ColorRole behind =
                qobject_cast<QPushButton*>(widget) ? QPalette::Button : QPalette::Window;
            const double ratio =
                contrast(palette.color(QPalette::Disabled, text), palette.color(QPalette::Disabled, behind));
            if (ratio < 3.0)
                unreadable << widget->objectName() + QStringLiteral(" %1").arg(ratio, 0, 'f', 2);
        }
        // More than twelve disabled captions must have been measured, so an empty loop cannot pass
        // the readability check.
        QVERIFY(checked.size() > 12);
        QVERIFY2(unreadable.isEmpty(), qPrintable(unreadable.join(QStringLiteral(", "))));
        p.dialog->hide();
    }
};

VANTREL_TEST_CLASS(TestOptionsDialog)
#include "test_options_dialog.moc"
