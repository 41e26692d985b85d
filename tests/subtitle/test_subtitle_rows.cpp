// Compact rows give the same texts as rows that keep every value as text: the stored values, the grid's
// display texts, the written lines and the sort orders, for every format and for the odd values the
// readers accept. The reference below keeps rows the plain way, as texts cut and padded by the rules.
#include "subtitle_test_support.h"

#include "core/subtitle/subtitle_reader.h"
#include "core/subtitle/subtitle_writer.h"

#include <QTest>

#include <algorithm>
#include <array>
#include <numeric>

using namespace vantrel;

namespace {

namespace plain {

// A row kept as texts: components cut to two characters, frames padded to 15.
struct Row {
    std::array<QString, 8> values; // by SubtitleColumn
    QString text;
};

// Returns the 1-based position of the n-th occurrence of c, or -1 when the line has fewer than n
// of them. For "00:01:02:Ala" and the third ':', the match is at index 8, so the result is 9. An n
// of zero or less never reaches zero and also gives -1.
int nthPos(const QString& line, QChar c, int n) {
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line.at(i) == c && --n == 0)
            return static_cast<int>(i) + 1;
    }
    return -1;
}

// Positions are 1-based, as nthPos returns them, so sub(line, 1, a1 - 1) takes everything before
// the first colon.
QString sub(const QString& line, int from, int count) {
    return SubText(line, from, count);
}

// Every time component read from a line is padded first and stored second.
QString component(const QString& value) {
    return StoreComponent(PadTwoDigits(value));
}

// Only plain spaces go. This strips the frame padding before display and writing, and it tells
// whether an end frame is blank.
QString deleteSpaces(QString s) {
    s.remove(u' ');
    return s;
}

// Builds the reference row for one line, or nullopt for a line the format rejects. The test drops
// rejected lines, so the reference index matches the document's stored index.
std::optional<Row> parse(SubtitleFormat format, const QString& line) {
    using C = SubtitleColumn;
    Row r;
    auto set = [&r](C c, const QString& v) {
        r.values[static_cast<size_t>(c)] = v;
    };
    const int L = static_cast<int>(line.size());
    switch (format) {
    case SubtitleFormat::TMPlayer: {
        const int a1 = nthPos(line, u':', 1), a2 = nthPos(line, u':', 2), a3 = nthPos(line, u':', 3);
        // The third colon must sit at position 6 or later. "1:2:3:" puts it at exactly 6 and is
        // kept, with empty text. A line with fewer than three colons gets -1 and is rejected.
        if (a3 < 6)
            return std::nullopt;
        set(C::StartHours, component(sub(line, 1, a1 - 1)));
        set(C::StartMinutes, component(sub(line, a1 + 1, a2 - a1 - 1)));
        set(C::StartSeconds, component(sub(line, a2 + 1, a3 - a2 - 1)));
        // Everything after the third colon is text: in "00:01:02:Ala", L is 12 and a3 is 9, so
        // sub(10, 3) gives "Ala".
        r.text = sub(line, a3 + 1, L - a3);
        return r;
    }
    case SubtitleFormat::MicroDVD:
    case SubtitleFormat::MediaPlayer2: {
        const QChar closer = format == SubtitleFormat::MicroDVD ? u'}' : u']';
        const int a = nthPos(line, closer, 1), b = nthPos(line, closer, 2);
        // This rejects a line with fewer than two closers, because b is then -1. Only the closers
        // are searched; the opening characters are never checked.
        if (a >= b)
            return std::nullopt;
        set(C::StartFrame, StoreFrame(sub(line, 2, a - 2)));
        const QString end = sub(line, a + 2, b - a - 2);
        set(C::EndFrame,
            deleteSpaces(end).isEmpty() ? r.values[static_cast<size_t>(C::StartFrame)] : StoreFrame(end));
        // Only the first two closers split the line, so "{1}{2}{y:i}style" keeps "{y:i}style" as
        // its text.
        r.text = sub(line, b + 1, L - b);
        return r;
    }
    case SubtitleFormat::DKS: {
        const int a1 = nthPos(line, u':', 1), a2 = nthPos(line, u':', 2), c = nthPos(line, u']', 1);
        // In "[::[I]odd", the colons are at 2 and 3 and the ']' is at 6, which passes. Hours and
        // minutes come out empty and the seconds are sub(4, 2) = "[I".
        if (c < 6)
            return std::nullopt;
        set(C::StartHours, component(sub(line, 2, a1 - 2)));
        set(C::StartMinutes, component(sub(line, a1 + 1, a2 - a1 - 1)));
        set(C::StartSeconds, component(sub(line, a2 + 1, c - a2 - 1)));
        r.text = sub(line, c + 1, L - c);
        return r;
    }
    case SubtitleFormat::PowerDivX: {
        const int a1 = nthPos(line, u':', 1), a2 = nthPos(line, u':', 2), c = nthPos(line, u'}', 1);
        if (c < 6)
            return std::nullopt;
        set(C::StartHours, component(sub(line, 2, a1 - 2)));
        set(C::StartMinutes, component(sub(line, a1 + 1, a2 - a1 - 1)));
        set(C::StartSeconds, component(sub(line, a2 + 1, c - a2 - 1)));
        // The end group uses the second '{', the third and fourth colons and the second '}'. The
        // first three are searched only to cut the fields.
        const int d = nthPos(line, u'{', 2), l = nthPos(line, u':', 3), m = nthPos(line, u':', 4),
                  o = nthPos(line, u'}', 2);
        // o is -1 when there is no second '}'. The end values then stay empty QStrings, and the
        // text is never set, so "{0:00:01}Ala" keeps empty text.
        if (o >= 6) {
            set(C::EndHours, component(sub(line, d + 1, l - d - 1)));
            set(C::EndMinutes, component(sub(line, l + 1, m - l - 1)));
            set(C::EndSeconds, component(sub(line, m + 1, o - m - 1)));
            r.text = sub(line, o + 1, L - o);
        }
        return r;
    }
    case SubtitleFormat::Unknown:
        break;
    }
    // Unknown, and any format not handled above, reads nothing.
    return std::nullopt;
}

QString v(const Row& r, SubtitleColumn c) {
    return r.values[static_cast<size_t>(c)];
}

QString displayStart(const Row& r, SubtitleFormat f) {
    using C = SubtitleColumn;
    // Frame formats show both frames without padding, so "{ 1 00}{2 }" displays "100 / 2". Time
    // formats join the three start components with colons.
    if (IsFrameFormat(f))
        return deleteSpaces(v(r, C::StartFrame)) + " / " + deleteSpaces(v(r, C::EndFrame));
    return v(r, C::StartHours) + ':' + v(r, C::StartMinutes) + ':' + v(r, C::StartSeconds);
}

QString displayEnd(const Row& r, SubtitleFormat f) {
    using C = SubtitleColumn;
    // Only PowerDivX has an end column to show; every other format gives an empty text.
    if (f != SubtitleFormat::PowerDivX)
        return {};
    return v(r, C::EndHours) + ':' + v(r, C::EndMinutes) + ':' + v(r, C::EndSeconds);
}

// Rebuilds the line each format writes. Frames lose their spaces, so no padding is written. Time
// components go out exactly as stored.
QString written(const Row& r, SubtitleFormat f) {
    using C = SubtitleColumn;
    const QString start = v(r, C::StartHours) + ':' + v(r, C::StartMinutes) + ':' + v(r, C::StartSeconds);
    switch (f) {
    case SubtitleFormat::TMPlayer:
        return start + ':' + r.text;
    case SubtitleFormat::MicroDVD:
        return '{' + deleteSpaces(v(r, C::StartFrame)) + "}{" + deleteSpaces(v(r, C::EndFrame)) + '}' +
               r.text;
    case SubtitleFormat::DKS:
        return '[' + start + ']' + r.text;
    case SubtitleFormat::PowerDivX:
        return '{' + start + "}{" + v(r, C::EndHours) + ':' + v(r, C::EndMinutes) + ':' +
               v(r, C::EndSeconds) + '}' + r.text;
    case SubtitleFormat::MediaPlayer2:
        return '[' + deleteSpaces(v(r, C::StartFrame)) + "][" + deleteSpaces(v(r, C::EndFrame)) + ']' +
               r.text;
    case SubtitleFormat::Unknown:
        break;
    }
    return {};
}

// The view order by comparing the texts, equal keys in stored order.
std::vector<int> order(const std::vector<Row>& rows, SubtitleFormat f, const SubtitleSort& sort) {
    using C = SubtitleColumn;
    auto cmp = [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseSensitive);
    };
    // The result is negative, zero or positive, like QString::compare, and the whole comparison is
    // on texts. For frame formats, sort.key is not looked at.
    auto key = [&](const Row& a, const Row& b) {
        if (IsFrameFormat(f)) {
            int c = cmp(v(a, C::StartFrame), v(b, C::StartFrame));
            // Descending reverses the start order. Only on equal starts does it compare end
            // frames, also reversed. An ascending sort has no end tie-break, so equal starts stay
            // in stored order.
            if (sort.descending)
                c = c != 0 ? -c : -cmp(v(a, C::EndFrame), v(b, C::EndFrame));
            return c;
        }
        // The End key compares the end components. The descending flag is applied only to the
        // Start key, so an End sort is always ascending.
        const bool end = sort.key == SubtitleSortKey::End;
        for (C c : end ? std::array{C::EndHours, C::EndMinutes, C::EndSeconds}
                       : std::array{C::StartHours, C::StartMinutes, C::StartSeconds}) {
            if (int k = cmp(v(a, c), v(b, c)))
                return !end && sort.descending ? -k : k;
        }
        return 0;
    };
    std::vector<int> view(rows.size());
    std::iota(view.begin(), view.end(), 0);
    // A stable sort over the identity order 0..n-1 keeps rows with equal keys in the order they
    // were stored.
    std::stable_sort(view.begin(), view.end(), [&](int a, int b) {
        return key(rows[static_cast<size_t>(a)], rows[static_cast<size_t>(b)]) < 0;
    });
    return view;
}

} // namespace plain

} // namespace

class SubtitleRowsTest : public QObject {
    Q_OBJECT
private slots:
    // Each row gives one format and the lines read into a single document. Odd lines test that the
    // reader and plain::parse accept and reject the same ones.
    void compactRowsGiveThePlainTexts_data() {
        QTest::addColumn<SubtitleFormat>("format");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("tmplayer usual and odd components")
            << SubtitleFormat::TMPlayer
            << QStringList{"00:01:02:Ala",       "0:1:2:one digit",     "123:4567:89:over-long",
                           ":00:01:empty hours", "ab:c:d:letters",      " 5: 6 :7 :spaces",
                           "5:123::cut",         "99:99:99:big",        "0x:00:1a:mixed",
                           "00:00:05:a",         "00:00:05:same start", "1:2:3:"};
        QTest::newRow("dks usual and odd components")
            << SubtitleFormat::DKS
            << QStringList{"[00:00:05]Ala",  "[0:0:5]x",  "[INFORMATION]",    "[00:00:05]",
                           "[1:22:333]long", "[::[I]odd", "[ 1: 2: 3]spaces", "[99:00:00]late"};
        QTest::newRow("powerdivx with and without end")
            << SubtitleFormat::PowerDivX << QStringList{"{0:00:01}{0:00:03}Ala",    "{0:00:01}Ala",
                                                        "{1:2:3}{4:05:6}x",         "{0:0:9}{::}empty end",
                                                        "{00:00:05}{x:y:z}letters", "{12:34:56}{1:2:345}over",
                                                        "{0:00:01}{0:00:02}"};
        QTest::newRow("microdvd usual and odd frames") << SubtitleFormat::MicroDVD
                                                       << QStringList{"{100}{200}Ala",
                                                                      "{100}{}empty end",
                                                                      "{ 1 00}{2 }inner spaces",
                                                                      "{0100}{0}leading zero",
                                                                      "{1234567890123456}{1}sixteen digits",
                                                                      "{999999999999999}{0}fifteen nines",
                                                                      "{abc}{-5}letters and minus",
                                                                      "{1}{2}{y:i}style",
                                                                      "{   7}{7   }padding",
                                                                      "{}{}empty"};
        // Only usual values, out of order, with equal keys: the sort takes its numeric way.
        QTest::newRow("tmplayer usual values out of order")
            << SubtitleFormat::TMPlayer << QStringList{"00:10:00:c", "00:00:05:a", "01:00:00:d",
                                                       "00:00:05:b", "00:59:59:x", "00:00:00:y"};
        QTest::newRow("powerdivx usual values out of order")
            << SubtitleFormat::PowerDivX
            << QStringList{"{0:10:00}{0:10:02}c", "{0:00:05}{0:00:09}a", "{1:00:00}{0:00:01}d",
                           "{0:00:05}{0:00:07}b"};
        QTest::newRow("microdvd usual frames out of order")
            << SubtitleFormat::MicroDVD << QStringList{"{300}{400}c",           "{100}{200}a", "{100}{150}b",
                                                       "{999999999999999}{1}z", "{5}{6}e",     "{0}{0}f"};
        QTest::newRow("mediaplayer2 usual and odd frames")
            << SubtitleFormat::MediaPlayer2
            << QStringList{"[100][200]Ala", "[ 100 ][200]x", "[007][8]zeros",
                           "[1][2]",        "[x][y]letters", "[12345678901234567890][1]long"};
    }
    // The reference rows are built first. Then the document's stored rows are checked one by one
    // against them. Last, each sort's view order is checked.
    void compactRowsGiveThePlainTexts() {
        QFETCH(SubtitleFormat, format);
        QFETCH(QStringList, lines);
        std::vector<plain::Row> reference;
        for (const QString& line : lines) {
            if (std::optional<plain::Row> r = plain::parse(format, line))
                reference.push_back(*r);
        }
        auto doc = subtitle_test::documentOf(format, lines);
        // The document must have dropped exactly the lines plain::parse rejected; otherwise the
        // index pairing below would be off.
        QCOMPARE(static_cast<size_t>(doc->rowCount()), reference.size());
        const std::vector<SubtitleColumn> columns = SubtitleColumns(format);
        for (int stored = 0; stored < doc->rowCount(); ++stored) {
            const SubtitleLine& row = doc->storedLine(stored);
            const plain::Row& ref = reference[static_cast<size_t>(stored)];
            // All eight columns are compared, including those the format never reads, which must
            // stay empty on both sides.
            for (int c = 0; c < 8; ++c) {
                const auto column = static_cast<SubtitleColumn>(c);
                QCOMPARE(row.value(column), plain::v(ref, column));
            }
            QCOMPARE(row.text, ref.text);
            QCOMPARE(FormatSubtitleLine(format, row), plain::written(ref, format));
            // The display texts are read by view index, so the stored index is mapped to its
            // current view position first.
            const int view = doc->viewIndexOfStored(stored);
            QCOMPARE(doc->displayStart(view), plain::displayStart(ref, format));
            QCOMPARE(doc->displayEnd(view), plain::displayEnd(ref, format));
        }
        // Descending End is not checked, because the reference would ignore the flag for it.
        const std::vector<SubtitleSort> sorts{
            {SubtitleSortKey::Start, false}, {SubtitleSortKey::Start, true}, {SubtitleSortKey::End, false}};
        for (const SubtitleSort& sort : sorts) {
            doc->setSort(sort);
            std::vector<int> view;
            // storedIndex of each view row gives the stored order the view shows, which is the
            // form plain::order returns.
            for (int row = 0; row < doc->rowCount(); ++row)
                view.push_back(doc->storedIndex(row));
            QCOMPARE(view, plain::order(reference, format, sort));
        }
    }

    // Values set one by one keep their stored text, whatever form they have.
    void setValueKeepsTheStoredText_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("stored");
        // Columns travel as ints: StartHours stands for every component column and EndFrame for
        // every frame column.
        const int h = static_cast<int>(SubtitleColumn::StartHours);
        const int f = static_cast<int>(SubtitleColumn::EndFrame);
        QTest::newRow("two digits") << h << "07"
                                    << "07";
        QTest::newRow("one character stays one") << h << "7"
                                                 << "7";
        QTest::newRow("cut to two") << h << "123"
                                    << "12";
        QTest::newRow("empty component") << h << ""
                                         << "";
        QTest::newRow("letters") << h << "[I"
                                 << "[I";
        // A frame is right-aligned with spaces to 15 characters: "25" gets 13 spaces in front.
        QTest::newRow("frame padded") << f << "25" << QString(13, ' ') + "25";
        QTest::newRow("frame already padded") << f << QString(13, ' ') + "25" << QString(13, ' ') + "25";
        // Inner and trailing characters count toward the width, so "25 " needs only 12 spaces.
        QTest::newRow("frame with a trailing space") << f << "25 " << QString(12, ' ') + "25 ";
        QTest::newRow("frame with a leading zero") << f << "025" << QString(12, ' ') + "025";
        QTest::newRow("empty frame is fifteen spaces") << f << "" << QString(15, ' ');
        // A frame already longer than 15 characters gets no padding and is not cut.
        QTest::newRow("frame of sixteen digits unpadded") << f << "1234567890123456"
                                                          << "1234567890123456";
    }
    // Each case sets a value, then checks three things: the stored text, that storing that text
    // again gives an equal line, and that a plain value replaces the odd one.
    void setValueKeepsTheStoredText() {
        QFETCH(int, column);
        QFETCH(QString, value);
        QFETCH(QString, stored);
        SubtitleLine row;
        row.setValue(static_cast<SubtitleColumn>(column), value);
        QCOMPARE(row.value(static_cast<SubtitleColumn>(column)), stored);
        SubtitleLine same;
        same.setValue(static_cast<SubtitleColumn>(column), stored);
        // Comparing whole lines shows that setting the stored form gives the same row as setting
        // the raw form.
        QCOMPARE(row, same);
        // Back to a plain value, the odd text is gone.
        row.setValue(static_cast<SubtitleColumn>(column), u"42");
        QCOMPARE(row.value(static_cast<SubtitleColumn>(column)),
                 IsFrameColumn(static_cast<SubtitleColumn>(column)) ? QString(13, ' ') + "42"
                                                                    : QString("42"));
    }
};

SUBTITLE_TEST_CLASS(SubtitleRowsTest)
#include "test_subtitle_rows.moc"
