/*
 * Drives the subtitle editor through EditorFixture as a user would, then checks the saved file,
 * the document's current line and the widgets. Each test writes a subtitle file, opens it, makes a
 * row current with SelectRow and acts on one field by mouse, keys, wheel, clipboard, input method
 * or accessibility calls. Time and frame fields are TSpinField objects found by object name; the
 * text fields are TLineField. The edit tests compare with a file the editor saved before the edit,
 * so only the edit's own effect is measured, and a plain QLineEdit given the same keys is the
 * reference for the line field's behaviour.
 */
#include "editor_fixture.h"

#include "core/subtitle/subtitle_format.h"
#include "core/subtitle/subtitle_model.h"
#include "core/util/encodings.h"
#include "support/test_main.h"
#include "ui/common/dravik_db_grid.h"
#include "ui/common/layout_apply.h"
#include "ui/editor/editor_widgets.h"
#include "ui/editor/line_field.h"
#include "ui/editor/tfm_analiza.h"

#include <QAccessible>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QUndoStack>

#include <QWheelEvent>

#include <algorithm>
#include <functional>

using namespace vantrel;

namespace {

// Ten rows of the format before the rows a test is about, so that the file is recognised. They start
// within the first eight seconds (frames below 200), before the rows the tests edit.
QStringList Recognisable(SubtitleFormat format, const QStringList& rows) {
    // Ten filler rows with the text "zapas" come before the test's rows; for Unknown none are
    // added and only the given rows remain.
    QStringList lines;
    for (int i = 1; i <= 10; ++i) {
        switch (format) {
        case SubtitleFormat::TMPlayer:
            lines << QStringLiteral("00:00:0%1:zapas").arg(i % 9);
            break;
        case SubtitleFormat::DKS:
            lines << QStringLiteral("[00:00:0%1]zapas").arg(i % 9);
            break;
        case SubtitleFormat::PowerDivX:
            lines << QStringLiteral("{00:00:0%1}{00:00:0%2}zapas").arg(i % 9).arg(i % 9 + 1);
            break;
        case SubtitleFormat::MicroDVD:
            // Frame formats use starts 10, 20, ... 100 with ends five frames later, e.g. i = 3
            // gives "{30}{35}zapas".
            lines << QStringLiteral("{%1}{%2}zapas").arg(i * 10).arg(i * 10 + 5);
            break;
        case SubtitleFormat::MediaPlayer2:
            lines << QStringLiteral("[%1][%2]zapas").arg(i * 10).arg(i * 10 + 5);
            break;
        case SubtitleFormat::Unknown:
            break;
        }
    }
    // The filler comes first; the edited row's index is later read from the document, not assumed
    // from this order.
    return lines + rows;
}

// A failed read yields an empty list, which then fails the caller's size or content comparison.
QStringList SavedLines(const QString& path) {
    const auto content = ReadTextFile(path);
    return content ? content->lines : QStringList();
}

// Makes the row whose text starts with text (or, for an empty text, the row without a text) current, as
// a click in the grid does.
bool SelectRow(EditorFixture& f, const QString& text) {
    for (int row = 0; row < f.document().rowCount(); ++row) {
        const QString& rowText = f.document().line(row).text;
        // When several rows match, the first in document order is taken; an empty text matches
        // only a row with no text, such as the DKS information line below.
        if (text.isEmpty() ? rowText.isEmpty() : rowText.startsWith(text)) {
            f.document().setCurrentRow(row);
            return true;
        }
    }
    // Callers wrap the result in QVERIFY, so no match fails the test.
    return false;
}

// What a user does to a field: "tab X" / "enter X" click into it, select what it shows, type X and
// finish with Tab / Enter (typed, checks that nothing is posted before that); "up N" / "down N" press
// its arrow key N times; "wheel" turns the wheel one step up; "append X" types X at the end of a text
// field.
void Act(QWidget* field, const QString& action, const std::function<void()>& typed) {
    // "tab 18" gives the verb "tab" and the argument "18"; section(u' ', 1) keeps everything after
    // the first space.
    const QString verb = action.section(u' ', 0, 0);
    const QString argument = action.section(u' ', 1);
    QWidget* keys = field;
    // Clicks and typing go to the spin field's inner QLineEdit, while arrow keys and the wheel are
    // sent to the field itself.
    if (auto* spin = qobject_cast<TSpinField*>(field))
        keys = spin->findChild<QLineEdit*>();
    if (verb == QLatin1String("tab") || verb == QLatin1String("enter")) {
        QTest::mouseClick(keys, Qt::LeftButton);
        // Ctrl+A selects the whole shown value, so the typed argument replaces it instead of
        // adding to it.
        QTest::keyClick(keys, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(keys, argument);
        // typed runs after the keystrokes but before Tab or Enter, so the caller can check that
        // the document has not yet taken the value.
        typed();
        QTest::keyClick(keys, verb == QLatin1String("tab") ? Qt::Key_Tab : Qt::Key_Return);
    } else if (verb == QLatin1String("append")) {
        QTest::mouseClick(keys, Qt::LeftButton);
        QTest::keyClick(keys, Qt::Key_End);
        QTest::keyClicks(keys, argument);
    } else if (verb == QLatin1String("up") || verb == QLatin1String("down")) {
        // toInt() gives 0 for a missing or non-numeric count, and then no key is pressed.
        for (int i = 0; i < argument.toInt(); ++i)
            QTest::keyClick(field, verb == QLatin1String("up") ? Qt::Key_Up : Qt::Key_Down);
    } else if (verb == QLatin1String("wheel")) {
        const QPoint at = field->rect().center();
        // One notch of 120 upward at the field's centre, given in local and global coordinates.
        QWheelEvent wheel(at, field->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(field, &wheel);
    } else {
        // QFAIL records a failure naming the unknown action and returns from Act.
        QFAIL(qPrintable(QStringLiteral("no action ") + action));
    }
}

QString FormatName(SubtitleFormat format) {
    // The name is looked up by the enum's integer value; the test compares it with the format box
    // to confirm the file was recognised as intended.
    return SubtitleFormatNames().value(static_cast<int>(format));
}

} // namespace

class TestEditorLineFields : public QObject {
    Q_OBJECT

private slots:
    // One field is edited as the user does it; the file then saved differs from the file the untouched
    // document saves in that row's line only, and in that line only by the edited field.
    void anEditChangesOnlyTheEditedField_data() {
        QTest::addColumn<SubtitleFormat>("format");
        QTest::addColumn<QStringList>("rows"); // after the rows that make the file recognisable
        QTest::addColumn<QString>("row");      // the text the edited row starts with
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("saved"); // the edited row's line
        const auto T = SubtitleFormat::TMPlayer;
        const auto M = SubtitleFormat::MicroDVD;
        const auto D = SubtitleFormat::DKS;
        const auto P = SubtitleFormat::PowerDivX;
        const auto MP = SubtitleFormat::MediaPlayer2;

        const QStringList tmplayer{"00:00:19:Dziewiętnasta", "00:00:58:Pierwsza", "83:17:11:Późno"};
        // The row "83:17:11:Późno" has hours beyond 59; its text and minutes can still be edited,
        // and the hours are written back as stored.
        QTest::newRow("tmplayer text of a row past 59 hours") << T << tmplayer << "Późno"
                                                              << "EditText"
                                                              << "append !"
                                                              << "83:17:11:Późno!";
        QTest::newRow("tmplayer minutes typed in a row past 59 hours") << T << tmplayer << "Późno"
                                                                       << "M1"
                                                                       << "tab 18"
                                                                       << "83:18:11:Późno";
        // "15" is committed by Tab and "09" in the next row by Enter, so both ways of finishing
        // are covered.
        QTest::newRow("tmplayer seconds typed 15") << T << tmplayer << "Dziewiętnasta"
                                                   << "S1"
                                                   << "tab 15"
                                                   << "00:00:15:Dziewiętnasta";
        QTest::newRow("tmplayer seconds typed 09") << T << tmplayer << "Dziewiętnasta"
                                                   << "S1"
                                                   << "enter 09"
                                                   << "00:00:09:Dziewiętnasta";
        // One Up on the hours of 00:00:58 gives hour 1 with minutes and seconds kept.
        QTest::newRow("tmplayer hours by the arrow") << T << tmplayer << "Pierwsza"
                                                     << "H1"
                                                     << "up 1"
                                                     << "01:00:58:Pierwsza";
        // The wheel steps up as the Up key does: 58 seconds become 59.
        QTest::newRow("tmplayer seconds by the wheel") << T << tmplayer << "Pierwsza"
                                                       << "S1"
                                                       << "wheel"
                                                       << "00:00:59:Pierwsza";

        // Rows with an end before the start, a start written with a leading zero, a start that is
        // not a number and an end too large for the field.
        const QStringList microdvd{"{500}{400}Pierwsza", "{0900}{1000}Zero z przodu", "{x}{2000}Nie liczba",
                                   "{3000}{1000000000}Za długa"};
        QTest::newRow("microdvd text of an end before the start") << M << microdvd << "Pierwsza"
                                                                  << "EditText1"
                                                                  << "append !"
                                                                  << "{500}{400}Pierwsza!";
        // The end field of {500}{400} holds 400 although that is below the start; one Up gives
        // 401, while one Down in the next row leaves 400.
        QTest::newRow("microdvd end below the start steps up") << M << microdvd << "Pierwsza"
                                                               << "FE"
                                                               << "up 1"
                                                               << "{500}{401}Pierwsza";
        QTest::newRow("microdvd end below the start does not step lower") << M << microdvd << "Pierwsza"
                                                                          << "FE"
                                                                          << "down 1"
                                                                          << "{500}{400}Pierwsza";
        // Typing 7 into the start of {500}{400} leaves the saved line unchanged.
        QTest::newRow("microdvd start frame typed is not taken") << M << microdvd << "Pierwsza"
                                                                 << "FS"
                                                                 << "tab 7"
                                                                 << "{500}{400}Pierwsza";
        // Two Down steps on the end of {0900}{1000} give 998, while the start keeps its stored
        // spelling "0900".
        QTest::newRow("microdvd end of a start written with a zero") << M << microdvd << "Zero"
                                                                     << "FE"
                                                                     << "down 2"
                                                                     << "{0900}{998}Zero z przodu";
        // An Up on that start rewrites it as 901 and keeps the end's "1000".
        QTest::newRow("microdvd start written with a zero by the arrow") << M << microdvd << "Zero"
                                                                         << "FS"
                                                                         << "up 1"
                                                                         << "{901}{1000}Zero z przodu";
        // Text edits on rows with a non-number or an oversize frame keep those values as stored.
        QTest::newRow("microdvd text of a start that is no number") << M << microdvd << "Nie"
                                                                    << "EditText1"
                                                                    << "append !"
                                                                    << "{x}{2000}Nie liczba!";
        QTest::newRow("microdvd text of an end past the field") << M << microdvd << "Za"
                                                                << "EditText1"
                                                                << "append !"
                                                                << "{3000}{1000000000}Za długa!";

        const QStringList dks{"[INFORMATION]", "[00:00:19]Dziewiętnasta", "[99:00:00]Późno"};
        // The information line is the row with no text, so it is selected with "".
        QTest::newRow("dks text of an information line") << D << dks << ""
                                                         << "EditText"
                                                         << "append !"
                                                         << "[::[I]!";
        // Hours 99 are beyond 59, yet minutes typed as "05" are written with two digits and the
        // hours kept.
        QTest::newRow("dks minutes typed in a row past 59 hours") << D << dks << "Późno"
                                                                  << "M1"
                                                                  << "tab 05"
                                                                  << "[99:05:00]Późno";
        QTest::newRow("dks seconds typed 15") << D << dks << "Dziewiętnasta"
                                              << "S1"
                                              << "tab 15"
                                              << "[00:00:15]Dziewiętnasta";
        QTest::newRow("dks seconds by the arrow") << D << dks << "Dziewiętnasta"
                                                  << "S1"
                                                  << "up 1"
                                                  << "[00:00:20]Dziewiętnasta";

        const QStringList powerdivx{"{00:00:19}{00:00:21}Dziewiętnasta", "{00:00:58}{00:01:02}Pierwsza",
                                    "{00:30:00}{01:10:00}Przez godzinę", "{00:40:00}{00:50:00}Dziesięć minut",
                                    "{70:00:00}{70:00:05}Późno"};
        QTest::newRow("powerdivx text of a row across a minute") << P << powerdivx << "Pierwsza"
                                                                 << "EditText"
                                                                 << "append !"
                                                                 << "{00:00:58}{00:01:02}Pierwsza!";
        QTest::newRow("powerdivx text of a row across an hour") << P << powerdivx << "Przez"
                                                                << "EditText"
                                                                << "append !"
                                                                << "{00:30:00}{01:10:00}Przez godzinę!";
        // End 01:10:00 after start 00:30:00: typing 05 into the end seconds gives 01:10:05 and
        // leaves the start alone.
        QTest::newRow("powerdivx end seconds typed across an hour") << P << powerdivx << "Przez"
                                                                    << "S2"
                                                                    << "tab 05"
                                                                    << "{00:30:00}{01:10:05}Przez godzinę";
        // One Down takes the end minutes from 10 to 09, below the start's 30, because the end lies
        // in a later hour.
        QTest::newRow("powerdivx end minutes below the start's by the arrow")
            << P << powerdivx << "Przez"
            << "M2"
            << "down 1"
            << "{00:30:00}{01:09:00}Przez godzinę";
        // From {00:40:00}{00:50:00}, ten Down steps reach the start and the other two do nothing.
        QTest::newRow("powerdivx end minutes stop at the start") << P << powerdivx << "Dziesięć"
                                                                 << "M2"
                                                                 << "down 12"
                                                                 << "{00:40:00}{00:40:00}Dziesięć minut";
        // Up on the end hours turns 00:01:02 into 01:01:02.
        QTest::newRow("powerdivx end hours by the arrow") << P << powerdivx << "Pierwsza"
                                                          << "H2"
                                                          << "up 1"
                                                          << "{00:00:58}{01:01:02}Pierwsza";
        QTest::newRow("powerdivx start seconds typed 15") << P << powerdivx << "Dziewiętnasta"
                                                          << "S1"
                                                          << "tab 15"
                                                          << "{00:00:15}{00:00:21}Dziewiętnasta";
        // Typing 2 moves the start to 00:02:58, past the end 00:01:02, and the end is not raised
        // to follow it.
        QTest::newRow("powerdivx start minutes typed") << P << powerdivx << "Pierwsza"
                                                       << "M1"
                                                       << "enter 2"
                                                       << "{00:02:58}{00:01:02}Pierwsza";
        QTest::newRow("powerdivx text of a row past 59 hours") << P << powerdivx << "Późno"
                                                               << "EditText"
                                                               << "append !"
                                                               << "{70:00:00}{70:00:05}Późno!";

        const QStringList mediaplayer{"[500][400]Pierwsza", "[0900][1000]Zero z przodu",
                                      "[3000][x]Nie liczba"};
        QTest::newRow("mediaplayer text of an end before the start") << MP << mediaplayer << "Pierwsza"
                                                                     << "EditText1"
                                                                     << "append !"
                                                                     << "[500][400]Pierwsza!";
        // The wheel steps the end like the Up key: 400 becomes 401.
        QTest::newRow("mediaplayer end before the start steps up") << MP << mediaplayer << "Pierwsza"
                                                                   << "FE"
                                                                   << "wheel"
                                                                   << "[500][401]Pierwsza";
        // One Down on the end of "[0900][1000]" gives 999, with the start's leading zero kept.
        QTest::newRow("mediaplayer end of a start written with a zero") << MP << mediaplayer << "Zero"
                                                                        << "FE"
                                                                        << "down 1"
                                                                        << "[0900][999]Zero z przodu";
        // A row whose end is "x" can still have its start stepped: 3000 becomes 3001 and "x"
        // stays.
        QTest::newRow("mediaplayer start of an end that is no number") << MP << mediaplayer << "Nie"
                                                                       << "FS"
                                                                       << "up 1"
                                                                       << "[3001][x]Nie liczba";
    }
    void anEditChangesOnlyTheEditedField() {
        QFETCH(SubtitleFormat, format);
        QFETCH(QStringList, rows);
        QFETCH(QString, row);
        QFETCH(QString, field);
        QFETCH(QString, action);
        QFETCH(QString, saved);
        EditorFixture f;
        // The file is written in Windows-1250, and the filler rows are put before the test's rows.
        const QString path = f.writeSubtitle(QStringLiteral("film.txt"), Recognisable(format, rows),
                                             TextEncoding::Windows1250, false);
        f.open(path);
        // The format box must show the intended format; otherwise the rows would be parsed another
        // way and the expected lines would not apply.
        QCOMPARE(f.editor->cbFormat->currentText(), FormatName(format));
        // Saving before any edit gives the baseline as the editor writes it, so changes made by
        // saving alone are not counted as edits.
        QTest::mouseClick(f.editor->cmdSave, Qt::LeftButton);
        const QStringList untouched = SavedLines(path);
        // Ten filler lines plus the test's rows: the save neither merges nor drops a line.
        QCOMPARE(untouched.size(), 10 + rows.size());

        // The active window lets focus move by Tab and clicks as in real use.
        f.editor->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.editor));
        QVERIFY(SelectRow(f, row));
        const int edited = f.document().currentRow();
        // Copied before the edit so typed can detect any change posted while keys are still being
        // typed.
        const SubtitleLine before = *f.document().currentLine();
        auto* widget = f.editor->findChild<QWidget*>(field);
        // The named field must exist and be visible for this format.
        QVERIFY(widget && widget->isVisible());
        Act(widget, action, [&] {
            QVERIFY2(*f.document().currentLine() == before, "posted while being typed");
            QCOMPARE(f.document().currentRow(), edited);
        });
        QTest::mouseClick(f.editor->cmdSave, Qt::LeftButton);

        QStringList expected = untouched;
        // The baseline line at the edited row's index gives way to the expected line; edited was
        // read before the edit could move the row.
        expected[edited] = saved;
        QStringList got = SavedLines(path);
        // An edited start may move its row; which lines there are is what counts.
        std::sort(expected.begin(), expected.end());
        std::sort(got.begin(), got.end());
        QCOMPARE(got, expected);
    }

    // A value a field cannot hold is shown as it is stored, the field is read-only for that row, and the
    // strip beside the counter says why; a row without such values shows no note.
    void aValueAFieldCannotHoldIsShownAsStored_data() {
        QTest::addColumn<SubtitleFormat>("format");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("shown");
        QTest::newRow("tmplayer hours past 59")
            << SubtitleFormat::TMPlayer << QStringList{"83:17:11:Późno"} << "Późno"
            << "H1"
            << "83";
        QTest::newRow("dks empty hours") << SubtitleFormat::DKS << QStringList{"[INFORMATION]"} << ""
                                         << "H1"
                                         << "";
        QTest::newRow("dks letters for seconds") << SubtitleFormat::DKS << QStringList{"[INFORMATION]"} << ""
                                                 << "S1"
                                                 << "[I";
        QTest::newRow("powerdivx end hours past 59")
            << SubtitleFormat::PowerDivX << QStringList{"{70:00:00}{75:00:05}Późno"} << "Późno"
            << "H2"
            << "75";
        QTest::newRow("microdvd start no number")
            << SubtitleFormat::MicroDVD << QStringList{"{x}{2000}Nie"} << "Nie"
            << "FS"
            << "x";
        QTest::newRow("mediaplayer end past the field")
            << SubtitleFormat::MediaPlayer2 << QStringList{"[3000][1000000000]Za długa"} << "Za"
            << "FE"
            << "1000000000";
    }
    void aValueAFieldCannotHoldIsShownAsStored() {
        QFETCH(SubtitleFormat, format);
        QFETCH(QStringList, rows);
        QFETCH(QString, row);
        QFETCH(QString, field);
        QFETCH(QString, shown);
        EditorFixture f;
        f.open(f.writeSubtitle(QStringLiteral("film.txt"), Recognisable(format, rows),
                               TextEncoding::Windows1250, false));
        // A filler row has only ordinary values, so the note strip starts empty.
        QVERIFY(SelectRow(f, QStringLiteral("zapas")));
        QVERIFY(f.editor->lbFieldNote->text().isEmpty());
        QVERIFY(SelectRow(f, row));
        auto* spin = f.editor->findChild<TSpinField*>(field);
        QVERIFY(spin);
        // The spin box shows the stored text as it is, e.g. "83" for TMPlayer hours or "[I" for
        // DKS seconds, not a clamped number.
        QCOMPARE(spin->text(), shown);
        QVERIFY(spin->isReadOnly());
        // The note quotes the value between „ and ”, so it names the stored value that blocks the
        // field.
        QVERIFY(f.editor->lbFieldNote->text().contains(QStringLiteral("„%1”").arg(shown)));
        // A read-only field must not change even by one step.
        QTest::keyClick(spin, Qt::Key_Up); // not even a step changes it
        QCOMPARE(spin->text(), shown);

        // The read-only state and the note are per row: back on a filler row the same field is
        // editable and the note is cleared.
        QVERIFY(SelectRow(f, QStringLiteral("zapas")));
        QVERIFY(!spin->isReadOnly());
        QVERIFY(f.editor->lbFieldNote->text().isEmpty());
    }

    // Showing a row puts its stored values into the fields as they are: an end before the start, or
    // in a later hour with fewer minutes, is not raised to the start.
    void showingARowKeepsItsValues_data() {
        QTest::addColumn<SubtitleFormat>("format");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("shown");
        QTest::newRow("powerdivx end minutes of a later hour")
            << SubtitleFormat::PowerDivX << "{00:30:00}{01:10:00}x"
            << "M2"
            << "10";
        QTest::newRow("powerdivx end seconds across a minute")
            << SubtitleFormat::PowerDivX << "{00:00:58}{00:01:02}x"
            << "S2"
            << "02";
        QTest::newRow("microdvd end before the start") << SubtitleFormat::MicroDVD << "{500}{400}x"
                                                       << "FE"
                                                       << "400";
        QTest::newRow("mediaplayer end before the start") << SubtitleFormat::MediaPlayer2 << "[500][400]x"
                                                          << "FE"
                                                          << "400";
    }
    void showingARowKeepsItsValues() {
        QFETCH(SubtitleFormat, format);
        QFETCH(QString, line);
        QFETCH(QString, field);
        QFETCH(QString, shown);
        EditorFixture f;
        f.open(f.writeSubtitle(QStringLiteral("film.txt"), Recognisable(format, {line}),
                               TextEncoding::Windows1250, false));
        // The test row is the one with text "x", last in the file after the filler.
        QVERIFY(SelectRow(f, QStringLiteral("x")));
        auto* spin = f.editor->findChild<TSpinField*>(field);
        // e.g. end minutes 10 in {00:30:00}{01:10:00} although the start's minutes are 30, or 400
        // for an end frame below a start of 500.
        QCOMPARE(spin->text(), shown);
        QVERIFY(!spin->isReadOnly());
        // Showing the previous row and then this one again loads other values in between; the
        // fields must still show this row's stored values.
        f.document().previous();
        f.document().next(); // shown a second time, after another row
        QCOMPARE(spin->text(), shown);
    }

    // A line of 16 MiB is edited whole in the line field: a character typed at its end and one typed at
    // its start are saved with every other byte of the file as it was; the grid shows the beginning.
    void aLongLineIsEditedWhole() {
        EditorFixture f;
        QString text;
        text.reserve(16 * 1024 * 1024);
        const QString words = QStringLiteral("Ala ma kota, a kot ma Alę. ");
        // The loop stops before a phrase would pass 16 * 1024 * 1024 characters, so the text ends
        // just under that length.
        while (text.size() < 16 * 1024 * 1024 - words.size())
            text += words;
        const QString path =
            f.writeSubtitle(QStringLiteral("film.txt"), {QStringLiteral("00:00:01:") + text});
        f.open(path);
        QVERIFY(SelectRow(f, QStringLiteral("Ala ma kota")));
        QAbstractItemModel* model = f.editor->gridTXT->model();
        // The text is read from the grid model's last column for the current row.
        const QString shown =
            model->data(model->index(f.document().currentRow(), model->columnCount() - 1)).toString();
        // The grid shows at most kGridTextLimit characters plus one; with that last character
        // chopped, the rest must be the start of the text.
        QVERIFY(shown.size() <= kGridTextLimit + 1);
        QVERIFY(text.startsWith(shown.chopped(1)));
        // The baseline is the editor's own save, so the byte comparison below concerns only the
        // two typed characters and the time change.
        QTest::mouseClick(f.editor->cmdSave, Qt::LeftButton);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray untouched = file.readAll();
        file.close();

        TLineField* field = f.editor->EditText;
        QVERIFY(field->isEnabled());
        QVERIFY(field->text() == text);
        QVERIFY(f.editor->lbFieldNote->text().isEmpty());
        field->repaint();
        QTest::mouseClick(field, Qt::LeftButton);
        QTest::keyClick(field, Qt::Key_End);
        // After End, the first shown character lies within the last thousand, so the view followed
        // the cursor.
        QVERIFY(field->firstShown() > text.size() - 1000); // scrolled to the end
        QTest::keyClicks(field, QStringLiteral("!"));
        QTest::keyClick(field, Qt::Key_Home);
        QCOMPARE(field->firstShown(), 0);
        // "Ż" arrives as a key event carrying only text, as a keyboard layout sends it, and is
        // inserted at position 0 after Home.
        QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QStringLiteral("Ż"), Qt::NoModifier);
        field->repaint();
        // Both typed characters reached the row: two more than the original text.
        QCOMPARE(f.document().currentLine()->text.size(), text.size() + 2);
        // The seconds go from 1 to 2 while the text, with both additions, stays as it is.
        f.editor->S1->stepBy(1); // another field's edit keeps the text as it is
        QTest::mouseClick(f.editor->cmdSave, Qt::LeftButton);

        QByteArray expected = untouched;
        // The line is found by its time and its first 64 characters, encoded as in the file; it
        // must occur exactly once for the positions below to refer to it.
        const QByteArray before = "00:00:01:" + EncodeWindows1250(QStringView(text).left(64));
        QCOMPARE(expected.count(before), 1);
        const qsizetype at = expected.indexOf(before);
        // 9 is the length of "00:00:01:"; the text's byte length equals its character count
        // because each character of this phrase is one byte in Windows-1250.
        const qsizetype textEnd = at + 9 + text.size(); // one byte a character in this text
        // The '!' is inserted first, at the far end, because the replace at the start makes the
        // line one byte longer and would shift the position already computed.
        expected.insert(textEnd, '!');
        // The nine-byte time is replaced by the new time followed by "Ż", which now opens the
        // text.
        expected.replace(at, 9, "00:00:02:" + EncodeWindows1250(u"Ż"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray saved = file.readAll();
        // Sizes are compared first for a short message on mismatch; QVERIFY with == only reports
        // pass or fail for the 16 MiB buffers.
        QCOMPARE(saved.size(), expected.size());
        QVERIFY(saved == expected);
    }

    // The keys of the line field do what they do in a line edit, starting from the same text and cursor;
    // the row takes the field's text when it changed, and is not posted when it did not.
    void editingKeysActAsInALineEdit_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<QTestEventList>("keys");
        // The text is 25 characters long, so cursor 24 is before the last letter and 25 is its
        // end.
        const QString ala = QStringLiteral("Ala ma kota, a kot ma Alę");
        // Builds one QTestEventList of key clicks with modifiers, then optional typed characters,
        // so the same list can be replayed on both widgets.
        const auto keys = [](std::initializer_list<std::pair<Qt::Key, Qt::KeyboardModifiers>> list,
                             const QString& typed = QString()) {
            QTestEventList events;
            for (const auto& [key, modifiers] : list)
                events.addKeyClick(key, modifiers);
            if (!typed.isEmpty())
                events.addKeyClicks(typed);
            return events;
        };
        const Qt::KeyboardModifiers none = Qt::NoModifier;
        const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
        const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
        const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
        QTest::newRow("home, then typed") << ala << 5 << keys({{Qt::Key_Home, none}}, QStringLiteral("Oto "));
        QTest::newRow("end, then backspace")
            << ala << 0 << keys({{Qt::Key_End, none}, {Qt::Key_Backspace, none}});
        QTest::newRow("left twice, then delete")
            << ala << 6 << keys({{Qt::Key_Left, none}, {Qt::Key_Left, none}, {Qt::Key_Delete, none}});
        // From 24 the first Right reaches the end and the second must do nothing before "!" is
        // typed.
        QTest::newRow("right past the end")
            << ala << 24 << keys({{Qt::Key_Right, none}, {Qt::Key_Right, none}}, "!");
        QTest::newRow("backspace at the start") << ala << 0 << keys({{Qt::Key_Backspace, none}});
        QTest::newRow("delete at the end") << ala << 25 << keys({{Qt::Key_Delete, none}});
        QTest::newRow("word forward twice, then typed")
            << ala << 0 << keys({{Qt::Key_Right, ctrl}, {Qt::Key_Right, ctrl}}, QStringLiteral("X"));
        // Cursor 13 is just after "kota, "; two word steps back must cross the comma as a line
        // edit does.
        QTest::newRow("word back over a comma")
            << ala << 13 << keys({{Qt::Key_Left, ctrl}, {Qt::Key_Left, ctrl}}, "X");
        QTest::newRow("words selected forward, then typed over")
            << ala << 4
            << keys({{Qt::Key_Right, ctrlShift}, {Qt::Key_Right, ctrlShift}}, QStringLiteral("Y "));
        QTest::newRow("selected to the start, then deleted")
            << ala << 7 << keys({{Qt::Key_Home, shift}, {Qt::Key_Delete, none}});
        QTest::newRow("selected to the end, then cut and pasted at the start")
            << ala << 12
            << keys({{Qt::Key_End, shift}, {Qt::Key_X, ctrl}, {Qt::Key_Home, none}, {Qt::Key_V, ctrl}});
        QTest::newRow("characters selected, then right")
            << ala << 3
            << keys({{Qt::Key_Left, shift}, {Qt::Key_Left, shift}, {Qt::Key_Right, none}},
                    QStringLiteral("_"));
        QTest::newRow("characters selected, then left")
            << ala << 3
            << keys({{Qt::Key_Right, shift}, {Qt::Key_Right, shift}, {Qt::Key_Left, none}},
                    QStringLiteral("_"));
        QTest::newRow("all selected, then typed")
            << ala << 3 << keys({{Qt::Key_A, ctrl}}, QStringLiteral("Nowy"));
        QTest::newRow("all selected, copied and pasted at the end")
            << ala << 3
            << keys({{Qt::Key_A, ctrl}, {Qt::Key_C, ctrl}, {Qt::Key_End, none}, {Qt::Key_V, ctrl}});
        QTest::newRow("a letter selected and typed again")
            << ala << 0 << keys({{Qt::Key_Right, shift}}, QStringLiteral("A"));
        QTest::newRow("word before deleted") << ala << 11 << keys({{Qt::Key_Backspace, ctrl}});
        QTest::newRow("word after deleted") << ala << 4 << keys({{Qt::Key_Delete, ctrl}});
        // Return and Enter must add nothing and, as checked at the end, must not trigger an editor
        // button.
        QTest::newRow("enter and escape add nothing")
            << ala << 3 << keys({{Qt::Key_Return, none}, {Qt::Key_Enter, none}});
        QTest::newRow("a pipe typed") << ala << 6 << keys({}, QStringLiteral("|"));
        // "e" with a combining acute counts as one step: three Rights end after "b", Left lands
        // after the accented letter, and Backspace takes only the accent.
        QTest::newRow("an accent over a letter is one step, a backspace takes the accent")
            << QStringLiteral("Że\u0301by") << 0
            << keys({{Qt::Key_Right, none},
                     {Qt::Key_Right, none},
                     {Qt::Key_Right, none},
                     {Qt::Key_Left, none},
                     {Qt::Key_Backspace, none}});
        // The emoji is two UTF-16 units but one step: two Rights end after it, Backspace removes
        // the whole pair, and "c" takes its place, giving "acb".
        QTest::newRow("a character beyond 16 bits is one step")
            << QStringLiteral("a\U0001F600b") << 0
            << keys({{Qt::Key_Right, none}, {Qt::Key_Right, none}, {Qt::Key_Backspace, none}}, "c");
    }
    void editingKeysActAsInALineEdit() {
        QFETCH(QString, text);
        QFETCH(int, cursor);
        QFETCH(QTestEventList, keys);
        // A plain QLineEdit with the same text, cursor and keys is the reference for text, cursor
        // and selection.
        QLineEdit lineEdit;
        lineEdit.setText(text);
        lineEdit.setCursorPosition(cursor);
        lineEdit.show();
        lineEdit.setFocus();
        // The clipboard is cleared before each replay, so a paste on either widget sees only what
        // that replay copied or cut.
        QGuiApplication::clipboard()->clear();
        keys.simulate(&lineEdit);

        EditorFixture f;
        // UTF-8 here, so combining marks and the character beyond 16 bits keep their code points
        // in the file.
        f.open(f.writeSubtitle(QStringLiteral("film.txt"), {QStringLiteral("00:00:01:") + text},
                               TextEncoding::Utf8));
        // The file has one row, found by its first character.
        QVERIFY(SelectRow(f, text.left(1)));
        QCOMPARE(f.editor->EditText->text(), text);
        f.editor->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.editor));
        TLineField* field = f.editor->EditText;
        field->setFocus();
        field->setCursorPosition(cursor);
        QGuiApplication::clipboard()->clear();
        // The undo count before the keys: the row must gain one step when the text changed and
        // none when it did not.
        const int steps = f.editor->undoStack().count();
        keys.simulate(field);

        QCOMPARE(field->text(), lineEdit.text());
        QCOMPARE(field->cursorPosition(), lineEdit.cursorPosition());
        QCOMPARE(field->selectedText(), lineEdit.selectedText());
        QCOMPARE(f.document().currentLine()->text, lineEdit.text());
        QCOMPARE(f.editor->undoStack().count(), steps + (lineEdit.text() == text ? 0 : 1));
        QVERIFY(f.editor->isVisible()); // Enter and Escape reached no button
    }

    // The mouse as in a line edit: a click past the text puts the cursor at its end, Shift+click and a
    // drag select, a double click takes the word under the pointer.
    void theMousePlacesTheCursorAndSelects() {
        EditorFixture f;
        f.openLines({QStringLiteral("00:00:01:Ala ma kota")});
        QVERIFY(SelectRow(f, QStringLiteral("Ala")));
        TLineField* field = f.editor->EditText;
        // Eight pixels from the right edge is past the end of the short text; four from the left
        // is before its first character.
        const QPoint right(field->width() - 8, field->height() / 2);
        const QPoint left(4, field->height() / 2);
        QTest::mouseClick(field, Qt::LeftButton, Qt::NoModifier, left);
        QCOMPARE(field->cursorPosition(), 0);
        QTest::mouseClick(field, Qt::LeftButton, Qt::NoModifier, right);
        // 11 is the length of "Ala ma kota": a click past the text puts the cursor at its end.
        QCOMPARE(field->cursorPosition(), 11);
        QVERIFY(!field->hasSelectedText());
        // Shift+click at the left extends from the cursor at 11 to 0, selecting the whole text.
        QTest::mouseClick(field, Qt::LeftButton, Qt::ShiftModifier, left);
        QCOMPARE(field->selectedText(), QStringLiteral("Ala ma kota"));
        QTest::mousePress(field, Qt::LeftButton, Qt::NoModifier, right);
        // The move carries the held left button in its buttons, so the field treats it as a drag
        // from the press point.
        QMouseEvent drag(QEvent::MouseMove, QPointF(left), field->mapToGlobal(QPointF(left)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(field, &drag);
        QTest::mouseRelease(field, Qt::LeftButton, Qt::NoModifier, left);
        QCOMPARE(field->selectedText(), QStringLiteral("Ala ma kota"));
        // The anchor stays at the press point past the end, so the cursor ends at 0 with
        // everything selected.
        QCOMPARE(field->cursorPosition(), 0);
        QTest::mouseDClick(field, Qt::LeftButton, Qt::NoModifier, right);
        QCOMPARE(field->selectedText(), QStringLiteral("kota"));
        // No mouse action changed the row's text.
        QCOMPARE(f.document().currentLine()->text, QStringLiteral("Ala ma kota"));
    }

    // Tab leaves the field with its text as it was; coming back by Shift+Tab selects the whole text,
    // ready to be typed over, as a line edit does.
    void tabLeavesAndComingBackSelectsAll() {
        EditorFixture f;
        f.openLines({QStringLiteral("00:00:01:Ala ma kota")});
        QVERIFY(SelectRow(f, QStringLiteral("Ala")));
        f.editor->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.editor));
        TLineField* field = f.editor->EditText;
        field->setFocus();
        // The cursor is mid-text so the test shows that leaving by Tab keeps the text and that
        // coming back still selects all of it.
        field->setCursorPosition(3);
        QTest::keyClick(field, Qt::Key_Tab);
        QVERIFY(!field->hasFocus());
        QCOMPARE(field->text(), QStringLiteral("Ala ma kota"));
        // Shift+Tab goes to whichever widget took focus, and must bring focus back to the text
        // field.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY(field->hasFocus());
        QCOMPARE(field->selectedText(), QStringLiteral("Ala ma kota"));
        QTest::keyClicks(field, "Nowy");
        // Typing over the full selection replaces the row's whole text.
        QCOMPARE(f.document().currentLine()->text, QStringLiteral("Nowy"));
    }

    // A screen reader finds an editable text, reads it, and its edits reach the row as typing does.
    void aScreenReaderReadsAndEditsTheField() {
        EditorFixture f;
        f.openLines({QStringLiteral("00:00:01:Ala ma kota")});
        QVERIFY(SelectRow(f, QStringLiteral("Ala")));
        TLineField* field = f.editor->EditText;
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(field);
        QVERIFY(accessible);
        QCOMPARE(accessible->role(), QAccessible::EditableText);
        QVERIFY(accessible->state().editable);
        QCOMPARE(accessible->text(QAccessible::Value), QStringLiteral("Ala ma kota"));
        QAccessibleTextInterface* text = accessible->textInterface();
        QVERIFY(text);
        QCOMPARE(text->characterCount(), 11);
        // Offsets are character positions: 4 to 6 cover "ma".
        QCOMPARE(text->text(4, 6), QStringLiteral("ma"));
        // Selection 0 set through the accessibility interface must become the field's own
        // selection.
        text->setSelection(0, 4, 6);
        QCOMPARE(field->selectedText(), QStringLiteral("ma"));
        QVERIFY(text->characterRect(0).isValid());
        const QPoint pastTheText = field->mapToGlobal(QPoint(field->width() - 8, field->height() / 2));
        // A point past the end of the text maps to offset 11, the end.
        QCOMPARE(text->offsetAtPoint(pastTheText), 11);
        QVERIFY(accessible->editableTextInterface());
        // Replacing 4..6 turns "Ala ma kota" into "Ala nie ma kota", and deleteText(0, 4) then
        // removes "Ala "; both reach the document's current line.
        accessible->editableTextInterface()->replaceText(4, 6, QStringLiteral("nie ma"));
        QCOMPARE(f.document().currentLine()->text, QStringLiteral("Ala nie ma kota"));
        accessible->editableTextInterface()->deleteText(0, 4);
        QCOMPARE(f.document().currentLine()->text, QStringLiteral("nie ma kota"));
    }

    // The colour layout gives the text fields the field colour, and they are drawn in it.
    void theTextFieldsTakeTheFieldColour() {
        EditorFixture f;
        f.openLines({QStringLiteral("00:00:01:Ala")});
        TGrafika layout;
        // Both text fields must get QColor(0, 0, 255) as their Base colour from this value.
        layout.WINDOWS_POLA = 16711680; // blue
        ApplyLayout(layout, {f.editor});
        for (TLineField* field : {f.editor->EditText, f.editor->EditText1})
            QCOMPARE(field->palette().color(QPalette::Base), QColor(0, 0, 255));
        const QImage drawn = f.editor->EditText->grab().toImage();
        // A pixel six from the right edge at mid-height lies past the short text, so it shows the
        // field's background.
        QCOMPARE(drawn.pixelColor(drawn.width() - 6, drawn.height() / 2), QColor(0, 0, 255));
        // A default TGrafika is applied again afterwards.
        ApplyLayout(TGrafika(), {f.editor});
    }

    // A pasted text with line breaks stays in its subtitle line: each break becomes the formats' "|"
    // (a CR LF pair one), breaks at its end go; the saved file keeps its number of lines.
    void aPastedLineBreakStaysInTheLine_data() {
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("saved");
        QTest::addColumn<bool>("committed"); // by an input method, not by Ctrl+V
        // clang-format off
        QTest::newRow("line feed")                       << "b\nc"       << "00:00:01:Ab|cZ"   << false;
        // A CR LF pair is one break, so "b\r\nc\r\nd" becomes "b|c|d".
        QTest::newRow("carriage return and line feed")   << "b\r\nc\r\nd" << "00:00:01:Ab|c|dZ" << false;
        QTest::newRow("carriage return alone")           << "b\rc"       << "00:00:01:Ab|cZ"   << false;
        QTest::newRow("two breaks, an empty screen row") << "b\n\nc"     << "00:00:01:Ab||cZ"  << false;
        QTest::newRow("unicode line separator")          << "b\u2028c"   << "00:00:01:Ab|cZ"   << false;
        // Breaks at the end are dropped: "bc\r\n" adds only "bc", and in the next row "\n\r\n"
        // adds nothing.
        QTest::newRow("break at the end")                << "bc\r\n"     << "00:00:01:AbcZ"    << false;
        QTest::newRow("breaks only")                     << "\n\r\n"     << "00:00:01:AZ"      << false;
        QTest::newRow("a pipe as it is")                 << "b|c"        << "00:00:01:Ab|cZ"   << false;
        // The same rule holds for text committed by an input method.
        QTest::newRow("committed by an input method")    << "ą\nb"       << "00:00:01:Aą|bZ"   << true;
        // clang-format on
    }
    void aPastedLineBreakStaysInTheLine() {
        QFETCH(QString, pasted);
        QFETCH(QString, saved);
        QFETCH(bool, committed);
        EditorFixture f;
        // The cursor at 1 puts the inserted text between "A" and "Z".
        const QString path = f.writeSubtitle(QStringLiteral("film.txt"), {QStringLiteral("00:00:01:AZ")});
        f.open(path);
        QVERIFY(SelectRow(f, QStringLiteral("AZ")));
        TLineField* field = f.editor->EditText;
        field->setFocus();
        field->setCursorPosition(1);
        // committed sends the text as an input method commit string instead of going through the
        // clipboard and Ctrl+V.
        if (committed) {
            QInputMethodEvent commit;
            commit.setCommitString(pasted);
            QCoreApplication::sendEvent(field, &commit);
        } else {
            QGuiApplication::clipboard()->setText(pasted);
            QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        }
        QTest::mouseClick(f.editor->cmdSave, Qt::LeftButton);
        // The file stays a single line: no break splits the subtitle into new lines.
        QCOMPARE(EditorFixture::fileLines(path), QStringList{saved});
    }
};

VANTREL_TEST_CLASS(TestEditorLineFields)

#include "test_editor_line_fields.moc"
