/*
 * Qt Test cases for subtitle editing: frame and second conversion with its rounding, time shifts,
 * edits of the current line's fields, splitting and joining of screen rows, inserting empty lines
 * and text search. Each case builds a document from raw lines with documentOf, runs one operation
 * and compares the result. Results are read either as written lines in view order or, through
 * storedOrder, in stored order. Most checks are data driven: each X_data slot declares columns and
 * rows, and the slot X reads one row at a time with QFETCH. Callbacks are replaced to answer
 * yes/no questions or to press stop, so no user interaction is needed.
 */
#include "subtitle_test_support.h"

#include "core/subtitle/subtitle_line_ops.h"
#include "core/subtitle/subtitle_model.h"
#include "core/subtitle/subtitle_search.h"
#include "core/subtitle/subtitle_timing.h"
#include "core/util/error.h"

#include <QSignalSpy>
#include <QTest>

using namespace vantrel;
using subtitle_test::documentOf;
using subtitle_test::written;

// ShiftMode must be registered as a metatype so QTest can hold it in a data column and QFETCH can
// read it back.
Q_DECLARE_METATYPE(vantrel::ShiftMode)

namespace {
// Returns the lines in stored order rather than view order by turning sorting off, writing the
// lines and then putting the earlier sort back. Later checks of doc->sort() therefore see the same
// state as before the call.
QStringList storedOrder(SubtitleDocument& doc) {
    // The value returned here is the sort that was active; restoreSort needs it, and without that
    // step the document would stay unsorted for the rest of the test.
    const auto sort = doc.switchSortOff();
    QStringList out = written(doc);
    doc.restoreSort(sort);
    return out;
}
} // namespace

class SubtitleEditingTest : public QObject {
    Q_OBJECT
private slots:
    // Each row gives a direction, an input, a rate written as text and the expected whole result.
    // Inputs that fall exactly on a half go to the even neighbour; all other inputs go to the
    // nearest integer.
    void frameArithmetic_data() {
        QTest::addColumn<bool>("toSeconds");
        QTest::addColumn<qint64>("in");
        QTest::addColumn<QString>("fps");
        QTest::addColumn<qint64>("out");
        // 1012 / 25 = 40.48, which rounds down to 40; 1013 / 25 = 40.52, which rounds up to 41.
        QTest::newRow("1012 frames at 25 is 40 s") << true << qint64(1012) << "25.000" << qint64(40);
        QTest::newRow("1013 frames at 25 is 41 s") << true << qint64(1013) << "25.000" << qint64(41);
        QTest::newRow("10 s at 23.976 is frame 240") << false << qint64(10) << "23.976" << qint64(240);
        // 1 s × 12.5 = 12.5 rounds to the even 12, while 3 s × 12.5 = 37.5 rounds to the even 38,
        // so the two rows go in opposite directions.
        QTest::newRow("1 s at 12.5 halfway to even 12") << false << qint64(1) << "12.500" << qint64(12);
        QTest::newRow("3 s at 12.5 halfway to even 38") << false << qint64(3) << "12.500" << qint64(38);
        // A comma is accepted as the decimal separator: 2 s × 25 = 50.
        QTest::newRow("comma separator") << false << qint64(2) << "25,000" << qint64(50);
        // Exact halves of the decimal rate go to the even neighbour; a binary double of the rate lands
        // a hair below or above the half and rounds the wrong way.
        QTest::newRow("150 s at 29.970 is 4495.5: 4496") << false << qint64(150) << "29.970" << qint64(4496);
        // 50 × 29.97 = 1498.5 exactly and goes to the even 1498, whereas 150 × 29.97 = 4495.5 goes
        // up to 4496.
        QTest::newRow("50 s at 29.970 is 1498.5: 1498") << false << qint64(50) << "29.970" << qint64(1498);
        QTest::newRow("25 s at 59.940 is 1498.5: 1498") << false << qint64(25) << "59.940" << qint64(1498);
        // 2997 / 47.952 = 62.5 goes to 62, and 8991 / 47.952 = 187.5 goes to 188; both are exact
        // halves only with the decimal rate.
        QTest::newRow("frame 2997 at 47.952 is 62.5 s: 62") << true << qint64(2997) << "47.952" << qint64(62);
        QTest::newRow("frame 8991 at 47.952 is 187.5 s: 188")
            << true << qint64(8991) << "47.952" << qint64(188);
        // 23.976 and 25 have no exact halves in whole seconds or frames: the nearest neighbour.
        QTest::newRow("1 s at 23.976 is 23.976: 24") << false << qint64(1) << "23.976" << qint64(24);
        // 12 / 23.976 ≈ 0.5005 lies just above the half, so it rounds up to 1 rather than down to
        // the even 0.
        QTest::newRow("frame 12 at 23.976 is 0.5005 s: 1") << true << qint64(12) << "23.976" << qint64(1);
        QTest::newRow("frame 1037 at 25 is 41.48 s: 41") << true << qint64(1037) << "25.000" << qint64(41);
        // 2.997e1 is 29.97, so this row must give the same 4496 as the plain decimal row for 150
        // s.
        QTest::newRow("an exponent is read exactly") << false << qint64(150) << "2.997e1" << qint64(4496);
    }
    void frameArithmetic() {
        QFETCH(bool, toSeconds);
        QFETCH(qint64, in);
        QFETCH(QString, fps);
        QFETCH(qint64, out);
        // The rate text is parsed once, and the same FrameRate value serves both directions of
        // conversion.
        const FrameRate rate = ReadFps(fps);
        QCOMPARE(toSeconds ? FrameToSeconds(in, rate) : SecondsToFrame(in, rate), out);
    }

    // currentView is a row in view order, while lines and storedAfter are in stored order. The
    // rows at 0 s place the cursor on the first row.
    void shiftTimes_data() {
        QTest::addColumn<SubtitleFormat>("format");
        QTest::addColumn<QStringList>("lines"); // stored order
        QTest::addColumn<int>("currentView");
        QTest::addColumn<ShiftMode>("mode");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QStringList>("storedAfter");
        const auto T = SubtitleFormat::TMPlayer;
        // 00:59:59 + 2 s carries into the hours to give 01:00:01, and 23:59:59 + 2 s wraps past
        // the day to 00:00:01.
        QTest::newRow("all, hours and day wrap")
            << T << QStringList{"00:00:05:a", "00:59:59:b", "23:59:59:c"} << 0 << ShiftMode::All << 2
            << QStringList{"00:00:07:a", "01:00:01:b", "00:00:01:c"};
        QTest::newRow("zero leaves times")
            << T << QStringList{"00:00:05:a"} << 0 << ShiftMode::All << 0 << QStringList{"00:00:05:a"};
        // Stored a(30) b(10) c(20) d(40); view b c a d; the current row c is third in stored order.
        QTest::newRow("from current follows stored order")
            << T << QStringList{"00:00:30:a", "00:00:10:b", "00:00:20:c", "00:00:40:d"} << 1
            << ShiftMode::FromCurrent << 5
            << QStringList{"00:00:30:a", "00:00:10:b", "00:00:25:c", "00:00:45:d"};
        // ToCurrent shifts every row in stored order up to and including the current row c: a, b
        // and c each gain 5 s, and d, which comes after c, stays unchanged.
        QTest::newRow("up to current follows stored order")
            << T << QStringList{"00:00:30:a", "00:00:10:b", "00:00:20:c", "00:00:40:d"} << 1
            << ShiftMode::ToCurrent << 5
            << QStringList{"00:00:35:a", "00:00:15:b", "00:00:25:c", "00:00:40:d"};
        // With ShiftMode::None, nothing is shifted even though a non-zero number of seconds is
        // given.
        QTest::newRow("no mode chosen")
            << T << QStringList{"00:00:05:a"} << 0 << ShiftMode::None << 2 << QStringList{"00:00:05:a"};
        // Both the start and the end are shifted; the end 23:59:59 wraps to 00:00:01, and
        // single-digit components are written back padded to two digits.
        QTest::newRow("powerdivx start and end")
            << SubtitleFormat::PowerDivX << QStringList{"{0:0:5}{23:59:59}a"} << 0 << ShiftMode::All << 2
            << QStringList{"{00:00:07}{00:00:01}a"};
        // Frame formats are shifted in frames at the given rate: 2 s at 25 fps is 50 frames, so
        // 100 becomes 150 and 150 becomes 200.
        QTest::newRow("microdvd by frames") << SubtitleFormat::MicroDVD << QStringList{"{100}{150}a"} << 0
                                            << ShiftMode::All << 2 << QStringList{"{150}{200}a"};
        // A shift of 1 s at 25 fps adds 25 frames to both fields: [0][1] becomes [25][26].
        QTest::newRow("mediaplayer2 by frames") << SubtitleFormat::MediaPlayer2 << QStringList{"[0][1]a"} << 0
                                                << ShiftMode::All << 1 << QStringList{"[25][26]a"};
    }
    // After the shift, the test checks the stored order, checks that the sort is back to a
    // default-constructed SubtitleSort, and checks that the cursor still sits on the same line.
    void shiftTimes() {
        QFETCH(SubtitleFormat, format);
        QFETCH(QStringList, lines);
        QFETCH(int, currentView);
        QFETCH(ShiftMode, mode);
        QFETCH(int, seconds);
        QFETCH(QStringList, storedAfter);
        auto doc = documentOf(format, lines);
        doc->setCurrentRow(currentView);
        // The text is kept rather than the row number because a shift can reorder rows; the cursor
        // must follow the line, not the position.
        const QString currentText = doc->currentLine()->text;
        ShiftTimes(*doc, mode, seconds, "25.000");
        QCOMPARE(storedOrder(*doc), storedAfter);
        // The optional must hold a value equal to SubtitleSort{}, so an empty optional fails this
        // check.
        QCOMPARE(doc->sort(), std::optional<SubtitleSort>(SubtitleSort{}));
        QCOMPARE(doc->currentLine()->text, currentText);
    }

    // A grid follows the document through its model: a shift of every row is one reset, a shift of part of
    // the rows one change over them, never one signal per row.
    void shiftIsOneNotification() {
        auto doc = documentOf(SubtitleFormat::TMPlayer, {"00:00:01:a", "00:00:02:b", "00:00:03:c"});
        // The spies count the model's signals. A grid bound to the model sees exactly these
        // signals.
        QSignalSpy changed(doc->model(), &QAbstractItemModel::dataChanged);
        QSignalSpy reset(doc->model(), &QAbstractItemModel::modelReset);
        ShiftTimes(*doc, ShiftMode::All, 2, "25.000");
        QCOMPARE(changed.count(), 0);
        // Shifting every row must give a single modelReset and no dataChanged at all.
        QCOMPARE(reset.count(), 1);
        QCOMPARE(storedOrder(*doc), (QStringList{"00:00:03:a", "00:00:04:b", "00:00:05:c"}));
        // Only the reset spy is cleared, because the changed spy has counted nothing yet.
        reset.clear();
        doc->setCurrentRow(1);
        ShiftTimes(*doc, ShiftMode::FromCurrent, 2, "25.000");
        QCOMPARE(reset.count(), 0);
        QCOMPARE(changed.count(), 1);
        // Shifting from view row 1 of three rows gives one dataChanged whose range runs from row 1
        // to row 2 and ends at column 3.
        QCOMPARE(changed.at(0).at(0).toModelIndex().row(), 1);
        QCOMPARE(changed.at(0).at(1).toModelIndex().row(), 2);
        QCOMPARE(changed.at(0).at(1).toModelIndex().column(), 3);
    }

    // A frame near the 64-bit limit does not wrap around when shifted: the shift stops with an error and
    // the row stays as it was. An empty line inserted next to such rows is refused the same way.
    void framesNearTheLimitDoNotOverflow() {
        // The second row's frames lie within 25 of the int64_t maximum, so a 1 s shift at 25 fps
        // would go past the limit.
        auto doc = documentOf(SubtitleFormat::MicroDVD,
                              {"{100}{200}a", "{9223372036854775800}{9223372036854775806}b"});
        QVERIFY_THROWS_EXCEPTION(ConversionError, ShiftTimes(*doc, ShiftMode::All, 1, "25.000"));
        // Row a was shifted by 25 frames before the error was thrown; only the row that would
        // overflow stays unshifted.
        QCOMPARE(storedOrder(*doc),
                 (QStringList{"{125}{225}a", "{9223372036854775800}{9223372036854775806}b"}));
        // The end of row a sits near the negative limit and row b sits at the positive limit. Any
        // time computed between these rows could overflow, so the insertion must return false and
        // add no row.
        auto negative = documentOf(SubtitleFormat::MicroDVD, {"{0}{-9223372036854775807}a",
                                                              "{9223372036854775807}{9223372036854775807}b"});
        negative->setCurrentRow(1);
        QVERIFY(!InsertEmptyLine(*negative, 2, "25.000"));
        QCOMPARE(negative->rowCount(), 2);
    }

    void shiftOnEmptyTableDoesNothing() {
        for (ShiftMode mode : {ShiftMode::All, ShiftMode::FromCurrent, ShiftMode::ToCurrent}) {
            // This input parses to no rows, so there is no current row (-1) and every mode runs on
            // an empty table.
            auto doc = documentOf(SubtitleFormat::TMPlayer, {"bez struktury"});
            QCOMPARE(doc->currentRow(), -1);
            ShiftTimes(*doc, mode, 2, "25.000");
            QCOMPARE(doc->rowCount(), 0);
        }
    }

    void shiftStopsAtInvalidRow_data() {
        QTest::addColumn<SubtitleFormat>("format");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("storedAfter");
        // The first row is shifted by 1 s; the shift then stops at the row with hour 24, which is
        // left as written, and the row after it is not shifted either.
        QTest::newRow("hour 24") << SubtitleFormat::TMPlayer
                                 << QStringList{"00:00:01:a", "24:00:00:x", "00:00:03:c"}
                                 << QStringList{"00:00:02:a", "24:00:00:x", "00:00:03:c"};
        // A DKS row with empty time components is written back as "[::[I]" and stops the shift
        // after the first row.
        QTest::newRow("empty component") << SubtitleFormat::DKS << QStringList{"[00:00:01]a", "[INFORMATION]"}
                                         << QStringList{"[00:00:02]a", "[::[I]"};
        // The first row gains 25 frames (1 s at 25 fps) before the row with the non-numeric frame
        // stops the shift.
        QTest::newRow("frame not a number") << SubtitleFormat::MicroDVD << QStringList{"{1}{2}a", "{x}{2}b"}
                                            << QStringList{"{26}{27}a", "{x}{2}b"};
    }
    void shiftStopsAtInvalidRow() {
        QFETCH(SubtitleFormat, format);
        QFETCH(QStringList, lines);
        QFETCH(QStringList, storedAfter);
        auto doc = documentOf(format, lines);
        QVERIFY_THROWS_EXCEPTION(ConversionError, ShiftTimes(*doc, ShiftMode::All, 1, "25.000"));
        QCOMPARE(storedOrder(*doc), storedAfter);
        // After a failed shift, the document still reports a sort.
        QVERIFY(doc->sort().has_value());
    }

    // The edits move a line past its neighbour and check that the cursor follows it and that the
    // returned fields are reformatted.
    void editCurrentLine() {
        auto doc = documentOf(SubtitleFormat::TMPlayer, {"00:00:09:a", "00:00:20:b"});
        doc->setCurrentRow(0);
        LineFields f = CurrentLineFields(*doc);
        f.start.seconds = "10";
        // EditCurrentLine returns the fields as the row now shows them. Assigning the result back
        // to f makes the next edit start from those normalised values.
        f = EditCurrentLine(*doc, f, SubtitleColumn::StartSeconds);
        QCOMPARE(doc->line(0).startSeconds(), QString("10"));
        f.start.minutes = "7";
        f = EditCurrentLine(*doc, f, SubtitleColumn::StartMinutes);
        // The minutes entered as "7" come back zero-padded as "07", both in the returned fields
        // and in the stored line.
        QCOMPARE(f.start.minutes, QString("07"));
        QCOMPARE(doc->currentLine()->startMinutes(), QString("07"));
        // It now starts after b: it moved and is still current.
        QCOMPARE(doc->currentRow(), 1);
        QCOMPARE(doc->currentLine()->text, QString("a"));
        f.text = "nowy";
        EditCurrentLine(*doc, f, SubtitleColumn::Text);
        QCOMPARE(doc->line(1).text, QString("nowy"));
        QVERIFY(!doc->changed());
    }

    void editCurrentLineFrames() {
        auto doc = documentOf(SubtitleFormat::MicroDVD, {"{10}{20}a", "{30}{40}b"});
        // No setCurrentRow call is made here, so the fields describe view row 0, the line
        // {10}{20}a.
        LineFields f = CurrentLineFields(*doc);
        QCOMPARE(f.start.frame, QString("10"));
        f.start.frame = "50";
        EditCurrentLine(*doc, f, SubtitleColumn::StartFrame);
        // The start 50 now sorts after b, so a moves to the second row in view order. Its end
        // stays at 20, even though that is before the new start.
        QCOMPARE(written(*doc), (QStringList{"{30}{40}b", "{50}{20}a"}));
        QCOMPARE(doc->currentRow(), 1);
    }

    // Only the field that changed is posted: what the other fields hold (a value the field could not
    // show, a value left over from another row) never reaches the row.
    void editCurrentLinePostsOnlyTheSender_data() {
        QTest::addColumn<SubtitleFormat>("format");
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("sender");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("out");
        // The sender column is declared int, so the enum is stored as its integer value and cast
        // back in the test slot.
        const auto C = [](SubtitleColumn c) {
            return static_cast<int>(c);
        };
        QTest::newRow("powerdivx text keeps an end past the minute")
            << SubtitleFormat::PowerDivX << "{00:00:58}{00:01:02}Pierwsza" << C(SubtitleColumn::Text)
            << "Pierwsza!"
            << "{00:00:58}{00:01:02}Pierwsza!";
        // Only the end seconds are posted, written back padded as "05"; the end hours 01 and
        // minutes 10 stay unchanged.
        QTest::newRow("powerdivx end seconds keep the end minutes")
            << SubtitleFormat::PowerDivX << "{00:30:00}{01:10:00}x" << C(SubtitleColumn::EndSeconds) << "5"
            << "{00:30:00}{01:10:05}x";
        QTest::newRow("microdvd text keeps an end before the start")
            << SubtitleFormat::MicroDVD << "{500}{400}a" << C(SubtitleColumn::Text) << "ab"
            << "{500}{400}ab";
        QTest::newRow("dks text keeps empty components")
            << SubtitleFormat::DKS << "[INFORMATION]" << C(SubtitleColumn::Text) << "!"
            << "[::[I]!";
        // Setting the start minutes to 18 keeps hour 83, which lies above the normal range.
        QTest::newRow("tmplayer minutes keep hours above 59")
            << SubtitleFormat::TMPlayer << "83:17:11:x" << C(SubtitleColumn::StartMinutes) << "18"
            << "83:18:11:x";
        // TMPlayer rows have no end time, so a change sent from the end-seconds column leaves the
        // row as it was.
        QTest::newRow("a column the format lacks posts nothing")
            << SubtitleFormat::TMPlayer << "00:00:01:x" << C(SubtitleColumn::EndSeconds) << "09"
            << "00:00:01:x";
    }
    void editCurrentLinePostsOnlyTheSender() {
        QFETCH(SubtitleFormat, format);
        QFETCH(QString, line);
        QFETCH(int, sender);
        QFETCH(QString, value);
        QFETCH(QString, out);
        auto doc = documentOf(format, {line});
        // Fields as a window might hold them after showing another row.
        LineFields f;
        // These filler values would be wrong for every row in the table. Any of them reaching the
        // row would change the written output, which the check would catch.
        f.start = {"59", "59", "59", "999"};
        f.end = {"59", "59", "59", "999"};
        f.text = "inny";
        const auto column = static_cast<SubtitleColumn>(sender);
        // Only the field named by the sender takes the row's value. A column with no case here
        // fails the test, rather than passing without checking anything.
        switch (column) {
        case SubtitleColumn::Text:
            f.text = value;
            break;
        case SubtitleColumn::StartMinutes:
            f.start.minutes = value;
            break;
        case SubtitleColumn::EndSeconds:
            f.end.seconds = value;
            break;
        default:
            QFAIL("no such case in the table");
        }
        EditCurrentLine(*doc, f, column);
        QCOMPARE(written(*doc), QStringList{out});
    }

    // Each row gives the start and end field texts, the end field being edited and the lowest
    // value that field may be stepped down to, if there is one.
    void endStepFloor_data() {
        QTest::addColumn<QStringList>("start"); // hours, minutes, seconds, frame
        QTest::addColumn<QStringList>("end");
        QTest::addColumn<int>("field");
        // A result of std::nullopt is compared as -1 through value_or.
        QTest::addColumn<qint64>("floor"); // -1: none
        const auto C = [](SubtitleColumn c) {
            return static_cast<int>(c);
        };
        // The end lies in the start's hour, so its minutes may not go below the start's 30.
        QTest::newRow("end minutes in the start's hour")
            << QStringList{"00", "30", "00", ""} << QStringList{"00", "40", "00", ""}
            << C(SubtitleColumn::EndMinutes) << qint64(30);
        // The end lies in a later hour, so any minute value is allowed and the floor is 0.
        QTest::newRow("end minutes in a later hour")
            << QStringList{"00", "30", "00", ""} << QStringList{"01", "10", "00", ""}
            << C(SubtitleColumn::EndMinutes) << qint64(0);
        QTest::newRow("end seconds past the start's minute")
            << QStringList{"00", "00", "58", ""} << QStringList{"00", "01", "02", ""}
            << C(SubtitleColumn::EndSeconds) << qint64(0);
        QTest::newRow("end seconds in the start's minute")
            << QStringList{"00", "01", "30", ""} << QStringList{"00", "01", "45", ""}
            << C(SubtitleColumn::EndSeconds) << qint64(30);
        // Hour 1 with the end's 20 minutes would give 01:20:00, which is before the start at
        // 01:30:00, so the floor is hour 2.
        QTest::newRow("end hours rounded up")
            << QStringList{"01", "30", "00", ""} << QStringList{"01", "20", "00", ""}
            << C(SubtitleColumn::EndHours) << qint64(2);
        // Frame rows use only the last field; the end frame may not go below the start frame of
        // 500.
        QTest::newRow("end frame") << QStringList{"", "", "", "500"} << QStringList{"", "", "", "400"}
                                   << C(SubtitleColumn::EndFrame) << qint64(500);
        // If a part of the start, or another part of the end, is not a number, no floor can be
        // computed and the function returns std::nullopt.
        QTest::newRow("start not a number")
            << QStringList{"", "", "[I", ""} << QStringList{"00", "00", "05", ""}
            << C(SubtitleColumn::EndSeconds) << qint64(-1);
        QTest::newRow("other end part not a number")
            << QStringList{"00", "00", "01", ""} << QStringList{"83x", "00", "05", ""}
            << C(SubtitleColumn::EndSeconds) << qint64(-1);
        QTest::newRow("a start field has none")
            << QStringList{"00", "00", "01", "1"} << QStringList{"00", "00", "05", "2"}
            << C(SubtitleColumn::StartSeconds) << qint64(-1);
    }
    void endStepFloor() {
        QFETCH(QStringList, start);
        QFETCH(QStringList, end);
        QFETCH(int, field);
        QFETCH(qint64, floor);
        LineFields f;
        // The parts are hours, minutes, seconds and frame, in that order. An empty string marks a
        // part the format does not use.
        f.start = {start[0], start[1], start[2], start[3]};
        f.end = {end[0], end[1], end[2], end[3]};
        const std::optional<int64_t> got = EndStepFloor(f, static_cast<SubtitleColumn>(field));
        QCOMPARE(got.value_or(-1), floor);
    }

    // The output shows the split as "|" at the chosen point. Text of no more than the limit is
    // returned unchanged.
    void findSplitPoint_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("out");
        QTest::newRow("short enough") << "Ala ma" << 10 << "Ala ma";
        // "Tak, tak." is nine characters, so the space at index 9 falls at the limit and becomes
        // the bar.
        QTest::newRow("space at the limit") << "Tak, tak. Nie wiem." << 10 << "Tak, tak.|Nie wiem.";
        // "Witaj," fills the limit exactly; the split goes right after the comma and the following
        // space is kept.
        QTest::newRow("punctuation at the limit") << "Witaj, mój drogi" << 6 << "Witaj,| mój drogi";
        // In "Ala ma kota i psa", the spaces sit at indexes 3, 6 and 11; the last one before the
        // limit of 10 is at index 6.
        QTest::newRow("last space before the limit") << "Ala ma kota i psa" << 10 << "Ala ma|kota i psa";
        QTest::newRow("no space before the limit")
            << "Konstantynopolitańczykowianeczka" << 10 << "Konstantynopolitańczykowianeczka";
    }
    void findSplitPoint() {
        QFETCH(QString, text);
        QFETCH(int, limit);
        QFETCH(QString, out);
        QCOMPARE(FindSplitPoint(text, limit), out);
    }

    // Unlike FindSplitPoint, dividing keeps splitting the remainder, so one line can end up with
    // more than two screen rows.
    void divideLongLines_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("out");
        QTest::newRow("two screen rows") << "Ala ma kota i psa" << 10 << "Ala ma|kota i psa";
        // After the split following the comma, the remainder " mój drogi" is over the limit too
        // and is split again at its space.
        QTest::newRow("space after comma stays") << "Witaj, mój drogi" << 6 << "Witaj,| mój|drogi";
        // "Ala|ma kota" has eleven characters, so it is left exactly as it is, bars included.
        QTest::newRow("limit + 1 is not divided, old bars stay") << "Ala|ma kota" << 10 << "Ala|ma kota";
        // Longer text has its old bars removed and is broken again from the start, as if it had
        // none.
        QTest::newRow("longer text broken anew") << "Ala|ma|kota i psa" << 10 << "Ala ma|kota i psa";
        QTest::newRow("runs of spaces become one") << "Ala    ma   kota i psa" << 10 << "Ala ma|kota i psa";
        QTest::newRow("long word stays whole")
            << "Konstantynopolitańczykowianeczka ma" << 10 << "Konstantynopolitańczykowianeczka ma";
    }
    void divideLongLines() {
        QFETCH(QString, text);
        QFETCH(int, limit);
        QFETCH(QString, out);
        auto doc = documentOf(SubtitleFormat::TMPlayer, {"00:00:01:" + text});
        DivideLongLines(*doc, limit);
        QCOMPARE(doc->line(0).text, out);
        QVERIFY(!doc->changed());
    }

    void divideStopsOnStopAndClearsIt() {
        auto doc = documentOf(SubtitleFormat::TMPlayer,
                              {"00:00:01:Ala ma kota i psa", "00:00:02:Ala ma kota i psa"});
        // The yield callback presses stop on its first call. DivideLongLines finishes only the
        // first row, leaves the second untouched and clears the stop flag before returning.
        SubtitleCallbacks cb;
        cb.yield = [&] {
            doc->setStopPressed(true);
        };
        DivideLongLines(*doc, 10, cb);
        QCOMPARE(doc->line(0).text, QString("Ala ma|kota i psa"));
        QCOMPARE(doc->line(1).text, QString("Ala ma kota i psa"));
        QVERIFY(!doc->stopPressed());
    }

    // A "|" inside a text separates screen rows. Joining concatenates the current text onto the
    // previous one, and a result with four screen rows needs a yes from askYesNo.
    void joinWithPrevious_data() {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<int>("current");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<bool>("asked");
        QTest::newRow("no question for three screen rows")
            << QStringList{"x", "Ala|ma", "kota", "y"} << 2 << true << QStringList{"x", "Ala|ma|kota", "y"}
            << 1 << false;
        QTest::newRow("four screen rows asked, yes") << QStringList{"x", "A|B", "C|D", "y"} << 2 << true
                                                     << QStringList{"x", "A|B|C|D", "y"} << 1 << true;
        QTest::newRow("four screen rows asked, no") << QStringList{"x", "A|B", "C|D", "y"} << 2 << false
                                                    << QStringList{"x", "A|B", "C|D", "y"} << 1 << true;
        // When the last row is joined into its predecessor, the cursor ends up on row 0, the row
        // before the joined one.
        QTest::newRow("last two rows leave the cursor before the joined one")
            << QStringList{"x", "a", "b"} << 2 << true << QStringList{"x", "a|b"} << 0 << false;
        QTest::newRow("first row joins nothing")
            << QStringList{"x", "a", "b"} << 0 << true << QStringList{"x", "a", "b"} << 0 << false;
    }
    void joinWithPrevious() {
        QFETCH(QStringList, texts);
        QFETCH(int, current);
        QFETCH(bool, answer);
        QFETCH(QStringList, after);
        QFETCH(int, cursor);
        QFETCH(bool, asked);
        QStringList lines;
        // The starts 10 s, 20 s, 30 s and so on rise with the index, so view order and stored
        // order match.
        for (int i = 0; i < texts.size(); ++i)
            lines << QStringLiteral("00:00:%1:%2").arg(i * 10 + 10).arg(texts[i]);
        auto doc = documentOf(SubtitleFormat::TMPlayer, lines);
        doc->setCurrentRow(current);
        QStringList questions;
        SubtitleCallbacks cb;
        // Every question asked is recorded, and the row's answer is returned, so the test can
        // check both the question asked and what follows from the answer.
        cb.askYesNo = [&](const QString& q) {
            questions << q;
            return answer;
        };
        JoinWithPrevious(*doc, cb);
        QStringList textsAfter;
        for (int i = 0; i < doc->rowCount(); ++i)
            textsAfter << doc->line(i).text;
        QCOMPARE(textsAfter, after);
        QCOMPARE(doc->currentRow(), cursor);
        // A question is expected only when the join would produce four screen rows, and then it
        // must be exactly this text, asked once.
        QCOMPARE(questions, asked ? QStringList{kJoinTooManyRowsQuestion} : QStringList{});
    }

    void joinKeepsPreviousTimes() {
        auto doc =
            documentOf(SubtitleFormat::PowerDivX, {"{0:0:1}{0:0:2}a", "{0:0:3}{0:0:4}b", "{0:0:5}{0:0:6}c"});
        doc->setCurrentRow(1);
        JoinWithPrevious(*doc);
        // The joined row keeps the previous row's start and end, and the current row's times 3 and
        // 4 are dropped.
        QCOMPARE(written(*doc), (QStringList{"{00:00:01}{00:00:02}a|b", "{00:00:05}{00:00:06}c"}));
        QVERIFY(!CanJoinWithPrevious(*doc)); // two rows left
    }

    void deleteCurrentLineAsks() {
        auto doc = documentOf(SubtitleFormat::DKS, {"[00:00:01]a", "[00:00:02]b"});
        SubtitleCallbacks no;
        // Answering no makes DeleteCurrentLine return false and keep both rows. The later call
        // with default callbacks deletes the current row, which is view row 0.
        no.askYesNo = [](const QString&) {
            return false;
        };
        QVERIFY(!DeleteCurrentLine(*doc, no));
        QCOMPARE(doc->rowCount(), 2);
        QVERIFY(DeleteCurrentLine(*doc));
        QCOMPARE(written(*doc), QStringList{"[00:00:02]b"});
    }

    void insertEmptyLine_data() {
        QTest::addColumn<SubtitleFormat>("format");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("duration");
        // "after" is in view order. The duration is in seconds and is converted at 25 fps for the
        // frame formats.
        QTest::addColumn<QStringList>("after"); // view order
        const auto T = SubtitleFormat::TMPlayer;
        const auto M = SubtitleFormat::MicroDVD;
        const auto P = SubtitleFormat::PowerDivX;
        // The new row starts halfway between the previous start 10 and the current start 20, at
        // 15.
        QTest::newRow("tmplayer halfway") << T << QStringList{"00:00:10:A", "00:00:20:B"} << 1 << 2
                                          << QStringList{"00:00:10:A", "00:00:15:", "00:00:20:B"};
        // The midpoint of 10 and 15 is 12.5, which is truncated to 12.
        QTest::newRow("tmplayer halfway rounded down")
            << T << QStringList{"00:00:10:A", "00:00:15:B"} << 1 << 2
            << QStringList{"00:00:10:A", "00:00:12:", "00:00:15:B"};
        QTest::newRow("tmplayer before first")
            << T << QStringList{"00:00:10:A"} << 0 << 2 << QStringList{"00:00:08:", "00:00:10:A"};
        // 1 s minus a 2 s duration would be negative, so the new row starts at zero.
        QTest::newRow("tmplayer before an early first starts at zero")
            << T << QStringList{"00:00:01:A"} << 0 << 2 << QStringList{"00:00:00:", "00:00:01:A"};
        // The gap runs from the previous end 200 to the current start 300; the new row spans its
        // one- and two-thirds points, truncated to 233 and 266.
        QTest::newRow("microdvd thirds") << M << QStringList{"{100}{200}A", "{300}{400}B"} << 1 << 2
                                         << QStringList{"{100}{200}A", "{233}{266}", "{300}{400}B"};
        QTest::newRow("microdvd before first")
            << M << QStringList{"{100}{200}A"} << 0 << 2 << QStringList{"{66}{82}", "{100}{200}A"};
        // With the first row starting at 30, the new row takes the thirds of 0–30, which are 10
        // and 20.
        QTest::newRow("microdvd before an early first from zero")
            << M << QStringList{"{30}{60}A"} << 0 << 2 << QStringList{"{10}{20}", "{30}{60}A"};
        QTest::newRow("powerdivx thirds, two thirds within D")
            << P << QStringList{"{0:0:10}{0:0:12}A", "{0:0:20}{0:0:22}B"} << 1 << 5
            << QStringList{"{00:00:10}{00:00:12}A", "{00:00:14}{00:00:18}", "{00:00:20}{00:00:22}B"};
        QTest::newRow("powerdivx thirds, cut to D")
            << P << QStringList{"{0:0:10}{0:0:12}A", "{0:0:20}{0:0:22}B"} << 1 << 2
            << QStringList{"{00:00:10}{00:00:12}A", "{00:00:14}{00:00:16}", "{00:00:20}{00:00:22}B"};
        // The previous row ends at the current start, so its end is pulled back to 11 to make room
        // for the new row {11}{12}.
        QTest::newRow("powerdivx previous ends at current start")
            << P << QStringList{"{0:0:10}{0:0:12}A", "{0:0:12}{0:0:14}B"} << 1 << 2
            << QStringList{"{00:00:10}{00:00:11}A", "{00:00:11}{00:00:12}", "{00:00:12}{00:00:14}B"};
        // The previous row ends after the current start. It is left alone, and the new row gets
        // zero length at the current start.
        QTest::newRow("powerdivx previous ends after current start")
            << P << QStringList{"{0:0:10}{0:0:30}A", "{0:0:20}{0:0:22}B"} << 1 << 2
            << QStringList{"{00:00:10}{00:00:30}A", "{00:00:20}{00:00:20}", "{00:00:20}{00:00:22}B"};
        QTest::newRow("powerdivx before first")
            << P << QStringList{"{0:0:10}{0:0:12}A"} << 0 << 2
            << QStringList{"{00:00:08}{00:00:10}", "{00:00:10}{00:00:12}A"};
        QTest::newRow("powerdivx before first, long D")
            << P << QStringList{"{0:0:10}{0:0:12}A"} << 0 << 6
            << QStringList{"{00:00:04}{00:00:06}", "{00:00:10}{00:00:12}A"};
    }
    void insertEmptyLine() {
        QFETCH(SubtitleFormat, format);
        QFETCH(QStringList, lines);
        QFETCH(int, current);
        QFETCH(int, duration);
        QFETCH(QStringList, after);
        auto doc = documentOf(format, lines);
        doc->setCurrentRow(current);
        // After the insertion, the new empty row is current, and the document stays sorted.
        QVERIFY(InsertEmptyLine(*doc, duration, "25.000"));
        QCOMPARE(written(*doc), after);
        QCOMPARE(doc->currentLine()->text, QString());
        QVERIFY(doc->sort().has_value());
    }

    void insertBeforePreviousInStoredOrder() {
        // Stored: B(20) A(10) C(30); view A B C. C is current; its stored predecessor is A.
        auto doc = documentOf(SubtitleFormat::TMPlayer, {"00:00:20:B", "00:00:10:A", "00:00:30:C"});
        doc->setCurrentRow(2);
        QVERIFY(InsertEmptyLine(*doc, 2, "25.000"));
        // The new row goes just before A in stored order, halfway between A (10) and the current C
        // (30), so it starts at 20.
        QCOMPARE(storedOrder(*doc), (QStringList{"00:00:20:B", "00:00:20:", "00:00:10:A", "00:00:30:C"}));
    }

    void insertWithNonNumberInsertsNothing() {
        auto doc = documentOf(SubtitleFormat::DKS, {"[INFORMATION]", "[00:00:10]a"});
        doc->setCurrentRow(1);
        // The row before the current one has no numeric time, so nothing is inserted, the function
        // returns false, and the row count and sort stay as they were.
        QVERIFY(!InsertEmptyLine(*doc, 2, "25.000"));
        QCOMPARE(doc->rowCount(), 2);
        QVERIFY(doc->sort().has_value());
    }

    void findInText() {
        auto doc = documentOf(SubtitleFormat::TMPlayer,
                              {"00:00:01:kot Ala", "00:00:02:nic", "00:00:03:ala ma", "00:00:04:koniec"});
        // An empty search text finds nothing and returns false.
        QVERIFY(!FindInText(*doc, ""));
        // Matching ignores case, so "ALA" finds "kot Ala" in row 0 first.
        QVERIFY(FindInText(*doc, "ALA"));
        QCOMPARE(doc->currentRow(), 0);
        QVERIFY(FindInText(*doc, "ALA")); // moves on from the previous find
        QCOMPARE(doc->currentRow(), 2);
        QVERIFY(FindInText(*doc, "ALA")); // wraps to the first row
        QCOMPARE(doc->currentRow(), 0);
        // A failed search returns false, and the test expects the current row to end up on the
        // last row, 3.
        QVERIFY(!FindInText(*doc, "pies"));
        QCOMPARE(doc->currentRow(), 3);
        QVERIFY(FindInText(*doc, "KONIEC")); // from the last row the search starts at the first
        QCOMPARE(doc->currentRow(), 3);
        QVERIFY(FindInText(*doc, QString::fromUtf8("KOT")));
        QCOMPARE(doc->currentRow(), 0);
        auto polish =
            documentOf(SubtitleFormat::TMPlayer, {"00:00:01:x", QString::fromUtf8("00:00:02:żółw")});
        // Case folding also covers Polish letters, so "ŻÓŁ" matches "żółw".
        QVERIFY(FindInText(*polish, QString::fromUtf8("ŻÓŁ")));
        QCOMPARE(polish->currentRow(), 1);
    }
};

SUBTITLE_TEST_CLASS(SubtitleEditingTest)
#include "test_subtitle_editing.moc"
