/*
 * Checks that the interactive controls of the program's windows and dialogs carry a screen-reader
 * name, and item views a description. It also checks that names follow a language switch and that
 * Tab visits controls in the order the layout reads. WithWindow opens a named window in a given
 * language through the editor or main-window fixtures, queueing dialog handlers before the call
 * that shows the dialog, and hands the open window to an inspection callback. UnnamedControls,
 * PolishNames and TabOrderProblem examine a live window and return readable findings, where an
 * empty result means it passed. AddWindowRows pairs every window with Polish and English for the
 * data-driven slots.
 */
#include "support/dialog_driver.h"
#include "support/test_main.h"
#include "ui_editor/editor_fixture.h"
#include "ui_main/main_window_fixture.h"

#include "ui/common/accessible_names.h"
#include "ui/common/input_dialogs.h"
#include "ui/common/message_box.h"
#include "ui/common/options_dialog.h"
#include "ui/common/window_utils.h"
#include "ui/editor/dlg_slownik_txt.h"
#include "ui/editor/dlg_work.h"
#include "ui/editor/editor_widgets.h"
#include "ui/editor/speller_dialog.h"
#include "ui/editor/tfm_analiza.h"
#include "ui/main/rename_preview.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

using namespace vantrel;
using vantrel::test::AllDialogsHandled;
using vantrel::test::PressButton;
using vantrel::test::WhenDialogShows;

namespace {

// Widgets whose tops differ by less than this stand in one row (a label sits a little lower than its field).
constexpr int kRowTolerance = 10;

// Used in every finding; the placeholder keeps a widget without an objectName identifiable by its
// class.
QString Describe(const QWidget* w) {
    return QStringLiteral("%1 %2").arg(QString::fromLatin1(w->metaObject()->className()),
                                       w->objectName().isEmpty() ? QStringLiteral("(no objectName)")
                                                                 : w->objectName());
}

// A part Qt builds inside a control (a spin box's field, a grid's cell editor): the control speaks for it.
bool InsideControl(const QWidget* w) {
    // Stops at the window boundary. A spin box, combo box or item view among the ancestors marks w
    // as one of its inner parts; for example, the QLineEdit inside a QSpinBox gives true.
    for (const QWidget* p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget()) {
        if (qobject_cast<const QAbstractSpinBox*>(p) || qobject_cast<const QComboBox*>(p) ||
            qobject_cast<const QAbstractItemView*>(p))
            return true;
    }
    return false;
}

// What a user can click or reach with Tab: this is what must have a name. A widget that hands its focus on
// (a tab widget to its tab bar) is no stop of its own.
bool IsInteractive(const QWidget* w) {
    // Qt's own children (qt_ prefix), widgets with a focus proxy, labels, scroll bars, headers and
    // inner parts of controls are excluded first. Among the rest, a button counts even without Tab
    // focus because a mouse can click it; any other widget counts only when its focus policy
    // includes TabFocus (StrongFocus does, ClickFocus alone does not).
    if (w->objectName().startsWith(QLatin1String("qt_")) || w->focusProxy() ||
        qobject_cast<const QLabel*>(w) || qobject_cast<const QScrollBar*>(w) ||
        qobject_cast<const QHeaderView*>(w) || InsideControl(w))
        return false;
    return qobject_cast<const QAbstractButton*>(w) || (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
}

// Empty when Qt has no accessible interface for the widget. Trimming makes a name made only of
// spaces count as no name.
QString AccessibleText(QWidget* w, QAccessible::Text which) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
    return face ? face->text(which).trimmed() : QString();
}

// The visible controls of window with no name for a screen reader, and the lists and grids that do not
// say what they list.
QStringList UnnamedControls(QWidget* window) {
    QStringList unnamed;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // findChildren also reaches the controls of dialogs parented to this window; those belong
        // to another window and are skipped, as are hidden widgets.
        if (w->window() != window || !w->isVisible() || !IsInteractive(w))
            continue;
        const QString name = AccessibleText(w, QAccessible::Name);
        // A name that still holds '&' shows a mnemonic marker carried from a caption into the
        // name, and is reported too. The description check for item views is separate, so one view
        // can add two findings.
        if (name.isEmpty())
            unnamed << Describe(w);
        else if (AccessibleText(w, QAccessible::Name).contains(QLatin1Char('&')))
            unnamed << Describe(w) +
                           QStringLiteral(" (mnemonic in \"%1\")").arg(AccessibleText(w, QAccessible::Name));
        if (qobject_cast<QAbstractItemView*>(w) && AccessibleText(w, QAccessible::Description).isEmpty())
            unnamed << Describe(w) + QStringLiteral(" (no description)");
    }
    return unnamed;
}

// The visible controls whose name or description did not follow the switch to English: Polish letters, or the
// Polish message key of an explicit text (kept in the properties the naming reads) left as it is.
QStringList PolishNames(QWidget* window) {
    // Any Polish diacritic letter, upper or lower case, in a name or description counts as text
    // that did not switch to English.
    static const QRegularExpression polish(QStringLiteral("[ąćęłńóśźżĄĆĘŁŃÓŚŹŻ]"));
    QStringList found;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (w->window() != window || !w->isVisible() || !IsInteractive(w))
            continue;
        const QString name = AccessibleText(w, QAccessible::Name);
        const QString description = AccessibleText(w, QAccessible::Description);
        // The keys stored on the widget by the naming code: a name equal to the caption made from
        // its key, or a description equal to its raw key, counts as the key left untranslated.
        const QString nameKey = w->property("vantrelAccessibleNameKey").toString();
        const QString descriptionKey = w->property("vantrelAccessibleDescriptionKey").toString();
        if (name.contains(polish) || description.contains(polish) ||
            (!nameKey.isEmpty() && name == AccessibleCaption(nameKey)) ||
            (!descriptionKey.isEmpty() && description == descriptionKey))
            found << Describe(w) + QStringLiteral(" \"%1\" \"%2\"").arg(name, description);
    }
    return found;
}

// Disabled controls are not Tab stops, so they drop out of the expected order. A button without a
// Tab focus policy counts as interactive but not as a stop.
bool TakesTab(const QWidget* w) {
    return w->isEnabled() && IsInteractive(w) && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
}

// The controls that take Tab in the order a reader of the window meets them: the children of each container
// in rows top to bottom, each row left to right, a container's controls together.
void VisualOrder(QWidget* container, QWidget* window, QList<QWidget*>& order) {
    // Only direct, visible, non-window children are taken. Each container is ordered on its own
    // and the recursion below handles deeper levels, which keeps a container's controls together.
    QList<QWidget*> children;
    for (QObject* o : container->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (w && !w->isWindow() && w->isVisible())
            children << w;
    }
    // Each child's top-left corner in window coordinates.
    const auto top = [window](const QWidget* w) {
        return w->mapTo(window, QPoint(0, 0)).y();
    };
    const auto left = [window](const QWidget* w) {
        return w->mapTo(window, QPoint(0, 0)).x();
    };
    // Sorting by top alone first; the sort is stable, so children with equal tops keep their child
    // order until the row sort.
    std::stable_sort(children.begin(), children.end(),
                     [&](const QWidget* a, const QWidget* b) { return top(a) < top(b); });
    // A row starts at the topmost remaining child and takes each following child whose top is less
    // than kRowTolerance below that first one. For tops 100, 104 and 112, 100 and 104 form a row
    // (104 < 110) and 112 starts the next. Each row is then sorted left to right.
    for (qsizetype start = 0; start < children.size();) {
        qsizetype end = start + 1;
        while (end < children.size() && top(children[end]) < top(children[start]) + kRowTolerance)
            ++end;
        std::stable_sort(children.begin() + start, children.begin() + end,
                         [&](const QWidget* a, const QWidget* b) { return left(a) < left(b); });
        start = end;
    }
    // A Tab stop is appended as it is. Any other child that is neither inside a control nor an
    // item view is searched as a container, so a group box's fields land where the group box sits.
    // Item views are never entered, so their viewport and cell editors stay out.
    for (QWidget* w : children) {
        if (TakesTab(w))
            order << w;
        else if (!InsideControl(w) && !qobject_cast<QAbstractItemView*>(w))
            VisualOrder(w, window, order);
    }
}

QString Names(const QList<QWidget*>& widgets) {
    QStringList names;
    for (const QWidget* w : widgets)
        names << (w->objectName().isEmpty() ? Describe(w) : w->objectName());
    return names.join(QStringLiteral(", "));
}

// Empty when Tab visits the window's controls in visual order; else both orders.
QString TabOrderProblem(QWidget* window) {
    // An empty expected list is itself a problem: a window with nothing to Tab to would otherwise
    // always match.
    QList<QWidget*> expected;
    VisualOrder(window, window, expected);
    if (expected.isEmpty())
        return QStringLiteral("nothing in the window takes Tab");
    QList<QWidget*> chain;
    // Goes once around the focus chain from the window, keeping only expected controls, each at
    // its first visit. Helpers, hidden and disabled widgets are ignored, so only the relative
    // order of real stops is compared.
    for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain()) {
        if (expected.contains(w) && !chain.contains(w))
            chain << w;
    }
    // Equality needs the same members in the same order, so an expected control missing from the
    // focus chain also fails.
    if (chain == expected)
        return {};
    return QStringLiteral("Tab goes %1\nthe layout reads %2").arg(Names(chain), Names(expected));
}

using Inspect = std::function<void(QWidget*)>;

// The option, the active language and the texts of the open windows are changed together, so the
// inspected window shows the chosen language.
void SwitchLanguage(ProgramContext& context, const QString& language) {
    context.options.Lang = language;
    context.setLanguage(language);
    context.translateWindows();
}

// Without lines it opens one sample line, so the editor has a row to show.
void OpenedEditor(EditorFixture& f, const QString& language, const QStringList& lines = {}) {
    SwitchLanguage(*f.context, language);
    f.openLines(lines.isEmpty() ? QStringList{QStringLiteral("00:00:01:Ala ma kota")} : lines);
}

// Opens the window or dialog called what in language, hands it to inspect while it is up, closes it.
void WithWindow(const QString& what, const QString& language, const Inspect& inspect) {
    // The main window and the rename preview use MainWindowFixture and return at once. The
    // language is switched after the window is open, so what is inspected is the retranslated
    // window.
    if (what == QLatin1String("main window")) {
        MainWindowFixture m;
        TfmGlownyST& window = m.open();
        SwitchLanguage(*m.context, language);
        inspect(&window);
        return;
    }
    if (what == QLatin1String("rename preview")) {
        MainWindowFixture m;
        TfmGlownyST& window = m.open();
        SwitchLanguage(*m.context, language);
        const QVector<RenameRow> rows{
            {RenameItemKind::Film, QStringLiteral("/f/a.avi"), QStringLiteral("/f/Film.avi"), {}, true},
            {RenameItemKind::Subtitle, QStringLiteral("/f/a.txt"), QStringLiteral("/f/Film.txt"), {}, true}};
        TdlgRenamePreview preview(*m.context, TdlgRenamePreview::Mode::Preview, rows, QStringLiteral("Film"),
                                  &window);
        preview.show();
        // A failed check returns from WithWindow without calling inspect; the test is already
        // failed by then.
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        inspect(&preview);
        return;
    }
    EditorFixture f;
    if (what == QLatin1String("subtitle editor")) {
        OpenedEditor(f, language);
        inspect(f.editor);
    } else if (what.startsWith(QLatin1String("subtitle editor, "))) {
        // The line fields of the other notations: frames, and a start and an end time.
        const bool frames = what.endsWith(QLatin1String("frames"));
        // Ten lines in the frames notation or the start-and-end notation. For i = 1 they are
        // {10}{15}Ala and {00:00:00}{00:00:01}Ala.
        QStringList lines;
        for (int i = 1; i <= 10; ++i) {
            lines << (frames ? QStringLiteral("{%1}{%2}Ala").arg(i * 10).arg(i * 10 + 5)
                             : QStringLiteral("{00:00:0%1}{00:00:0%2}Ala").arg(i - 1).arg(i));
        }
        SwitchLanguage(*f.context, language);
        f.open(f.writeSubtitle(QStringLiteral("film.txt"), lines, TextEncoding::Windows1250, false));
        // FE in the frames case, S2 otherwise, must be visible before the editor is inspected.
        QVERIFY(f.editor->findChild<QWidget*>(QLatin1String(frames ? "FE" : "S2"))->isVisible());
        inspect(f.editor);
    } else if (what == QLatin1String("dictionary editor")) {
        OpenedEditor(f, language);
        // Queued before the click that opens the dialog. It runs inside the dialog's event loop,
        // inspects each page of pgSlownik in turn, then rejects it so the click returns.
        WhenDialogShows<TdlgSlownikTXT>([&](TdlgSlownikTXT* dialog) {
            for (int page = 0; page < dialog->pgSlownik->count(); ++page) {
                dialog->pgSlownik->setCurrentIndex(page);
                inspect(dialog);
            }
            dialog->reject();
        });
        QTest::mouseClick(f.editor->cmdSlownik, Qt::LeftButton);
    } else if (what == QLatin1String("analysis preview")) {
        // AView is set and a cut entry added before the file opens, and the first line holds the
        // same word.
        f.context->options.AView = true;
        f.addCut(QStringLiteral("reklama"));
        OpenedEditor(f, language, {QStringLiteral("00:00:01:reklama"), QStringLiteral("00:00:02:Ala")});
        WhenPreviewReady([&](TdlgWork* dialog) {
            inspect(dialog);
            dialog->reject();
        });
        QTest::mouseClick(f.editor->cmdAnalizaSl, Qt::LeftButton);
    } else if (what == QLatin1String("find")) {
        OpenedEditor(f, language);
        // The find dialog is not met through a dialog handler. Its visibility is polled, and it is
        // closed directly after the inspection.
        f.editor->cmdFindClick();
        QTRY_VERIFY(f.editor->findDialog()->isVisible());
        inspect(f.editor->findDialog());
        f.editor->findDialog()->close();
    } else if (what == QLatin1String("spelling")) {
        OpenedEditor(f, language, {QStringLiteral("00:00:01:Piees szczeka")});
        WhenDialogShows<TSpellerDialog>([&](TSpellerDialog* dialog) {
            inspect(dialog);
            dialog->reject();
        });
        QTest::mouseClick(f.editor->cmdOrto, Qt::LeftButton);
    } else if (what == QLatin1String("options")) {
        SwitchLanguage(*f.context, language);
        TdlgOptions options(*f.context);
        // As with the dictionary, every page is made current and inspected in turn before the
        // dialog is rejected.
        WhenDialogShows<TdlgOptions>([&](TdlgOptions* dialog) {
            for (int page = 0; page < dialog->pages()->count(); ++page) {
                dialog->pages()->setCurrentIndex(page);
                inspect(dialog);
            }
            dialog->reject();
        });
        options.execGeneral();
    } else if (what == QLatin1String("text input")) {
        SwitchLanguage(*f.context, language);
        WhenDialogShows<TTextEdit>([&](TTextEdit* dialog) {
            inspect(dialog);
            dialog->reject();
        });
        QString text;
        ExecuteTextEdit(*f.context, text);
    } else if (what == QLatin1String("two-value input")) {
        SwitchLanguage(*f.context, language);
        f.context->text2EditParameters.Caption = QStringLiteral("Podaj tekst:");
        WhenDialogShows<TText2Edit>([&](TText2Edit* dialog) {
            inspect(dialog);
            dialog->reject();
        });
        ExecuteText2Edit(*f.context);
    } else if (what == QLatin1String("list choice")) {
        SwitchLanguage(*f.context, language);
        f.context->myListaParameters.Items = {QStringLiteral("1"), QStringLiteral("2")};
        WhenDialogShows<TdlgTableName3D>([&](TdlgTableName3D* dialog) {
            inspect(dialog);
            dialog->reject();
        });
        QString text;
        int index = 0;
        ExecuteMyLista(*f.context, text, index);
    } else if (what == QLatin1String("message box")) {
        SwitchLanguage(*f.context, language);
        WhenDialogShows<TOknoKomunikatu>([&](TOknoKomunikatu* box) {
            inspect(box);
            box->reject();
        });
        ShowKomunikat(*f.context, MessageIcon::Question, QStringLiteral("Pytanie"),
                      QStringLiteral("Zapisać?"), {ButtonKind::Yes, ButtonKind::No, ButtonKind::Cancel});
    } else if (what == QLatin1String("standard message")) {
        SwitchLanguage(*f.context, language);
        WhenDialogShows<QMessageBox>([&](QMessageBox* box) {
            inspect(box);
            box->reject();
        });
        ShowStandardDialog(QStringLiteral("Vantrel"), QStringLiteral("Błąd zapisu"), QMessageBox::Critical,
                           QMessageBox::Ok | QMessageBox::Cancel);
    } else {
        // An unknown row name fails here rather than passing with nothing inspected.
        QFAIL(qPrintable(QStringLiteral("no window called ") + what));
    }
    // Each branch that queued a handler needs its dialog to have appeared. A dialog that never
    // opened fails here instead of leaving its handler to be dropped at the next test.
    QVERIFY(AllDialogsHandled());
}

// The 15 windows, each in Polish and English, give 30 rows named like "find, English".
void AddWindowRows() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("language");
    const char* const windows[] = {"main window",
                                   "rename preview",
                                   "subtitle editor",
                                   "subtitle editor, frames",
                                   "subtitle editor, start and end",
                                   "dictionary editor",
                                   "analysis preview",
                                   "find",
                                   "spelling",
                                   "options",
                                   "text input",
                                   "two-value input",
                                   "list choice",
                                   "message box",
                                   "standard message"};
    for (const char* window : windows) {
        for (const char* language : {"Polish", "English"}) {
            QTest::addRow("%s, %s", window, language)
                << QString::fromLatin1(window) << QString::fromLatin1(language);
        }
    }
}

// Returns null with a warning naming the control and the window, so a renamed control shows in the
// log, not only as a failed comparison.
QWidget* Child(QWidget* window, const char* name) {
    auto* w = window->findChild<QWidget*>(QLatin1String(name));
    if (!w)
        qWarning("no %s in %s", name, qPrintable(window->objectName()));
    return w;
}

} // namespace

// Checks accessible names and Tab order. The two window-wide checks share the rows from
// AddWindowRows.
class TestAccessibleNames : public QObject {
    Q_OBJECT

private slots:
    // Traced rows: "&Zamknij" loses its mnemonic, "&&" becomes one '&', a trailing colon and space
    // go, an inner colon stays, and "&:" leaves an empty name.
    void captionsBecomeNames_data() {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("name");
        QTest::newRow("mnemonic") << "&Zamknij"
                                  << "Zamknij";
        QTest::newRow("mnemonic inside") << "Zamień &wszystkie"
                                         << "Zamień wszystkie";
        QTest::newRow("doubled ampersand is a plain one") << "Tom && Jerry"
                                                          << "Tom & Jerry";
        QTest::newRow("label colon") << "Napisy:"
                                     << "Napisy";
        QTest::newRow("mnemonic and colon") << "&Znajdź: "
                                            << "Znajdź";
        QTest::newRow("colon inside stays") << "Czas: start"
                                            << "Czas: start";
        QTest::newRow("ampersand at the end") << "Dalej&"
                                              << "Dalej";
        QTest::newRow("nothing left") << "&:"
                                      << "";
    }
    void captionsBecomeNames() {
        QFETCH(QString, caption);
        QFETCH(QString, name);
        QCOMPARE(AccessibleCaption(caption), name);
    }

    void everyControlHasAName_data() { AddWindowRows(); }
    // Polish text is looked for only in English rows, where any Polish letter or untranslated key
    // fails; in Polish rows it is expected. The inspected count guards against a window whose
    // inspection never ran.
    void everyControlHasAName() {
        QFETCH(QString, window);
        QFETCH(QString, language);
        int inspected = 0;
        WithWindow(window, language, [&](QWidget* w) {
            ++inspected;
            QStringList unnamed = UnnamedControls(w);
            if (language == QLatin1String("English"))
                unnamed += PolishNames(w);
            QVERIFY2(unnamed.isEmpty(),
                     qPrintable(QStringLiteral("without a name in %1:\n  %2")
                                    .arg(w->objectName(), unnamed.join(QStringLiteral("\n  ")))));
        });
        QVERIFY(inspected > 0);
    }

    void tabFollowsTheLayout_data() { AddWindowRows(); }
    // Runs on the same windows and pages as the name check; every inspected window must have a Tab
    // order matching its layout.
    void tabFollowsTheLayout() {
        QFETCH(QString, window);
        QFETCH(QString, language);
        int inspected = 0;
        WithWindow(window, language, [&](QWidget* w) {
            ++inspected;
            const QString problem = TabOrderProblem(w);
            if (!problem.isEmpty())
                qWarning("%s: %s", qPrintable(w->objectName()),
                         qPrintable(problem)); // past QVERIFY2's length
            QVERIFY2(problem.isEmpty(), qPrintable(w->objectName()));
        });
        QVERIFY(inspected > 0);
    }

    // One small window with each way a control gets its name.
    void namesComeFromWhatTheUserSees_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("name");
        QTest::newRow("button with a caption") << "ok"
                                               << "Zapisz";
        QTest::newRow("browse button, from its hint") << "browse"
                                                      << "Wybierz folder";
        QTest::newRow("field, from its buddy label") << "field"
                                                     << "Nazwa pliku";
        QTest::newRow("field under the radio button that chooses it") << "title"
                                                                      << "Tytuł lokalny";
        QTest::newRow("icon-only tool button, from its action") << "tool"
                                                                << "Usuń linię";
        QTest::newRow("name set by other code is kept") << "kept"
                                                        << "Pole własne";
        QTest::newRow("caption changed after the window was named") << "later"
                                                                    << "Zakończ";
    }
    // Builds one window with a control for each naming route and calls KeepControlsNamed once
    // before the window is shown. Only then does the caption of "later" change, so that row checks
    // the name at the moment it is read.
    void namesComeFromWhatTheUserSees() {
        QFETCH(QString, control);
        QFETCH(QString, name);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        const auto add = [&](QWidget* w, const char* objectName) {
            w->setObjectName(QLatin1String(objectName));
            layout->addWidget(w);
            return w;
        };
        add(new QPushButton(QStringLiteral("&Zapisz")), "ok");
        add(new QPushButton(QStringLiteral("...")), "browse")->setToolTip(QStringLiteral("Wybierz folder"));
        // The buddy link makes "field" take its name from this label. "&Nazwa pliku:" gives "Nazwa
        // pliku", without the mnemonic and colon.
        auto* label = static_cast<QLabel*>(add(new QLabel(QStringLiteral("&Nazwa pliku:")), "label"));
        label->setBuddy(add(new QLineEdit, "field"));
        QWidget* radio = add(new QRadioButton(QStringLiteral("Tytuł &lokalny:")), "radio");
        // Links the title field to the radio button. The expected name "Tytuł lokalny" drops both
        // the '&' and the colon of the radio caption.
        SetNamedBy(add(new QLineEdit, "title"), radio);
        auto* tool = static_cast<QToolButton*>(add(new QToolButton, "tool"));
        auto* action = new QAction(QIcon(), QStringLiteral("&Usuń linię"), tool);
        tool->setDefaultAction(action);
        // The button's own text is cleared, so its name can come only from the action's text with
        // the mnemonic removed.
        tool->setText(QString());
        add(new QLineEdit, "kept")->setAccessibleName(QStringLiteral("Pole własne"));
        auto* later = static_cast<QPushButton*>(add(new QPushButton(QStringLiteral("&Dalej")), "later"));
        KeepControlsNamed(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        later->setText(QStringLiteral("&Zakończ")); // a caption is read as it is now

        QCOMPARE(AccessibleText(Child(&window, qPrintable(control)), QAccessible::Name), name);
        // Besides the one control, the whole window must have no unnamed controls. The label is
        // not interactive, so it needs no name.
        QCOMPARE(UnnamedControls(&window), QStringList());
    }

    // The names come from the language file's captions and hints, so a switch renames them.
    void namesFollowTheLanguage_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("polish");
        QTest::addColumn<QString>("english");
        // The rows cover a tool button named from its hint, a field from its label, a spin box
        // from its hint, a grid from its message key and a button from its caption. FPS reads the
        // same in both languages.
        QTest::newRow("icon-only tool button, from its hint") << "cmdDel"
                                                              << "Usuń bieżącą linię"
                                                              << "Delete the current line";
        QTest::newRow("field, from its label") << "EditFPS"
                                               << "FPS"
                                               << "FPS";
        QTest::newRow("spin box, from its hint") << "ILZ"
                                                 << "Określa max ilość znaków w linii"
                                                 << "Sets the maximum number of characters in a line";
        QTest::newRow("grid, from its message key") << "gridTXT"
                                                    << "Linie napisów"
                                                    << "Subtitle lines";
        QTest::newRow("button, from its caption") << "cmdSave"
                                                  << "Zapisz"
                                                  << "Save";
    }
    // Names are read in Polish, after a switch to English and after a switch back. A name fixed
    // once at start fails the middle check, and one left in English fails the last.
    void namesFollowTheLanguage() {
        QFETCH(QString, control);
        QFETCH(QString, polish);
        QFETCH(QString, english);
        EditorFixture f;
        f.openLines({QStringLiteral("00:00:01:Ala ma kota")});
        QWidget* w = Child(f.editor, qPrintable(control));
        QVERIFY(w);
        QCOMPARE(AccessibleText(w, QAccessible::Name), polish);
        SwitchLanguage(*f.context, QStringLiteral("English"));
        QCOMPARE(AccessibleText(w, QAccessible::Name), english);
        SwitchLanguage(*f.context, QStringLiteral("Polish"));
        QCOMPARE(AccessibleText(w, QAccessible::Name), polish);
    }
};

// Registers the class under its name, which a first command-line argument can select.
VANTREL_TEST_CLASS(TestAccessibleNames)
#include "test_accessible_names.moc"
