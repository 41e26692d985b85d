#include "core/dictionary/dictionary_analysis.h"
#include "core/subtitle/subtitle_model.h"

#include <QAbstractItemModelTester>

#include <QTest>

#include <memory>

using namespace vantrel;

Q_DECLARE_METATYPE(vantrel::PhraseList)

namespace {

// A TMPlayer document whose row i starts at 00:00:<i+1> and holds texts[i].
void FillTMPlayer(SubtitleDocument& doc, const QStringList& texts) {
    QVERIFY(doc.buildLineTable(SubtitleFormat::TMPlayer));
    for (int i = 0; i < texts.size(); ++i) {
        doc.appendRow(SubtitleLine::fromTime(
            u"00", u"00", QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0')), texts[i]));
    }
}

// The document's rows as "key|key|...=text".
QStringList Rows(const SubtitleDocument& doc) {
    QStringList out;
    for (int i = 0; i < doc.rowCount(); ++i)
        out << KeyFieldsOf(doc.line(i), doc.tableFormat()).join(u'|') + u'=' + doc.line(i).text;
    return out;
}

// Proposals as "D:text" / "R:text".
QStringList Marks(const QList<PreviewRow>& rows) {
    QStringList out;
    for (const PreviewRow& r : rows)
        out << QString(r.mark) + u':' + r.text;
    return out;
}

PhraseList Cut(const QStringList& phrases) {
    PhraseList list;
    for (const QString& p : phrases)
        list.append({p, {}});
    return list;
}

PhraseList Replace(const QStringList& pairs) {
    PhraseList list;
    for (int i = 0; i + 1 < pairs.size(); i += 2)
        list.append({pairs[i], pairs[i + 1]});
    return list;
}

} // namespace

class TestDictionaryAnalysis : public QObject {
    Q_OBJECT

private slots:
    void blankLineRemoval_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("spaces only") << "    "
                                     << "";
        QTest::newRow("spaces around a bar") << "   |  "
                                             << "";
        QTest::newRow("lone bar") << "|"
                                  << "";
        QTest::newRow("two bars stay") << " || "
                                       << " || ";
        QTest::newRow("tab is not a space") << " \t "
                                            << " \t ";
        QTest::newRow("text stays with its spaces") << " a "
                                                    << " a ";
    }

    void blankLineRemoval() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(BlankLineRemoval(text), expected);
    }

    // answers: what the box returns, in order; asked: the 1-based positions that were questioned.
    void capitalI_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QList<int>>("asked");
        QTest::addColumn<int>("result");

        const QList<int> none;
        QTest::newRow("I opening the line") << "Ile to kosztuje" << none << "Ile to kosztuje" << none << 0;
        QTest::newRow("I after one leading space") << " Ile" << none << " Ile" << none << 0;
        QTest::newRow("inside a word")
            << "wIelki" << QList<int>{kAnswerYes} << "wlelki" << QList<int>{2} << 6;
        QTest::newRow("word in capitals") << "to KIEDY" << none << "to KIEDY" << none << 0;
        QTest::newRow("after question mark and space")
            << "Tak? Idziemy" << none << "Tak? Idziemy" << none << 0;
        QTest::newRow("after full stop and space") << "Tak. Idziemy" << none << "Tak. Idziemy" << none << 0;
        QTest::newRow("after hyphen") << "a -Idziemy" << none << "a -Idziemy" << none << 0;
        QTest::newRow("after bar") << "Tak.|Idziemy" << none << "Tak.|Idziemy" << none << 0;
        QTest::newRow("bar two before") << "Raz|wIelki" << none << "Raz|wIelki" << none << 0;
        QTest::newRow("second I after opening one")
            << "Ile mIeszka" << QList<int>{kAnswerYes} << "Ile mleszka" << QList<int>{6} << 6;
        QTest::newRow("No leaves it") << "wIelki" << QList<int>{kAnswerNo} << "wIelki" << QList<int>{2} << 7;
        QTest::newRow("Esc leaves it")
            << "wIelki" << QList<int>{kAnswerCancel} << "wIelki" << QList<int>{2} << 2;
        QTest::newRow("Abort stops at once")
            << "wIelkI dom" << QList<int>{kAnswerAbort} << "wIelkI dom" << QList<int>{2} << 3;
        QTest::newRow("between neighbour characters")
            << "a 1I, b" << QList<int>{kAnswerYes} << "a 1l, b" << QList<int>{4} << 6;
        QTest::newRow("between other symbols") << "a @I@ b" << none << "a @I@ b" << none << 0;
        QTest::newRow("Polish letters are letters")
            << "żIć" << QList<int>{kAnswerYes} << "żlć" << QList<int>{2} << 6;
        QTest::newRow("last answer counts")
            << "xIx yIy" << QList<int>{kAnswerYes, kAnswerNo} << "xlx yIy" << QList<int>{2, 6} << 7;
        QTest::newRow("capital after capital at the end")
            << "aBI" << QList<int>{kAnswerYes} << "aBl" << QList<int>{3} << 6;
    }

    void capitalI() {
        QFETCH(QString, text);
        QFETCH(QList<int>, answers);
        QFETCH(QString, expected);
        QFETCH(QList<int>, asked);
        QFETCH(int, result);

        QList<int> positions;
        int next = 0;
        const CapitalIAsker ask = [&](const CapitalIQuestion& q) {
            positions << q.position;
            return next < answers.size() ? answers[next++] : kAnswerNo;
        };
        QString work = text;
        QCOMPARE(CheckCapitalI(work, true, ask), result);
        QCOMPARE(work, expected);
        QCOMPARE(positions, asked);

        // Without the box every questioned I is replaced and nothing is asked.
        QString silent = text;
        QString allYes = text;
        CheckCapitalI(allYes, true, [](const CapitalIQuestion&) { return kAnswerYes; });
        positions.clear();
        CheckCapitalI(silent, false, ask);
        QVERIFY(positions.isEmpty());
        QCOMPARE(silent, allYes);
    }

    void questionMarksTheI() {
        CapitalIQuestion seen;
        QString text = QStringLiteral("Raz|to wIelki");
        CheckCapitalI(text, true, [&](const CapitalIQuestion& q) {
            seen = q;
            return kAnswerNo;
        });
        QCOMPARE(seen.displayText, QStringLiteral("Raz\rto w&Ielki"));
        QCOMPARE(
            CapitalIMessage(kCapitalIMessage, seen),
            QStringLiteral(
                "Raz\rto w&Ielki\rW powyższym wierszu wykryto znak I (duże i). Zamienić na l (małe L)?"));
    }

    void analysis_data() {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<PhraseList>("cut");
        QTest::addColumn<PhraseList>("replace");
        QTest::addColumn<bool>("inteli");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("cut phrase inside a word")
            << QStringList{"Ala ma kota", "Tłumaczenie: ktoś"} << Cut({"maczen"}) << PhraseList{} << false
            << QStringList{"D:Tłumaczenie: ktoś"};
        QTest::newRow("cut is case-sensitive")
            << QStringList{"WWW.napisy"} << Cut({"www."}) << PhraseList{} << false << QStringList{};
        QTest::newRow("replacement shows the new text")
            << QStringList{"Ala ma kota"} << PhraseList{} << Replace({"kota", "psa"}) << false
            << QStringList{"R:Ala ma psa"};
        QTest::newRow("replacements are chained")
            << QStringList{"banana"} << PhraseList{} << Replace({"a", "b", "b", "c"}) << false
            << QStringList{"R:ccncnc"};
        QTest::newRow("inserted text is not rescanned")
            << QStringList{"aa"} << PhraseList{} << Replace({"a", "aa"}) << false << QStringList{"R:aaaa"};
        QTest::newRow("blank line with a cut row")
            << QStringList{"   |  ", "x"} << Cut({"zzz"}) << PhraseList{} << true << QStringList{"D:   |  "};
        QTest::newRow("blank line without cut rows stays")
            << QStringList{"   |  "} << PhraseList{} << PhraseList{} << true << QStringList{};
        QTest::newRow("blank line without the switch stays")
            << QStringList{"   |  "} << Cut({"zzz"}) << PhraseList{} << false << QStringList{};
        QTest::newRow("empty cut phrase never matches")
            << QStringList{"abc"} << Cut({""}) << PhraseList{} << false << QStringList{};
        QTest::newRow("empty find blocks every replacement")
            << QStringList{"kota", "wIelki"} << PhraseList{} << Replace({"kota", "psa", "", "x"}) << false
            << QStringList{};
        QTest::newRow("cut wins over replace")
            << QStringList{"reklama kota"} << Cut({"reklama"}) << Replace({"kota", "psa"}) << false
            << QStringList{"D:reklama kota"};
        QTest::newRow("capital I checked with an empty replace list")
            << QStringList{"wIelki"} << PhraseList{} << PhraseList{} << false << QStringList{"R:wlelki"};
        QTest::newRow("replace and capital I in one line")
            << QStringList{"kota wIdzi"} << PhraseList{} << Replace({"kota", "psa"}) << false
            << QStringList{"R:psa wldzi"};
        QTest::newRow("nothing to do")
            << QStringList{"a", "", "b"} << Cut({"x"}) << Replace({"y", "z"}) << true << QStringList{};
        QTest::newRow("replacement to nothing") << QStringList{"[muzyka]"} << PhraseList{}
                                                << Replace({"[muzyka]", ""}) << false << QStringList{"R:"};
    }

    void analysis() {
        QFETCH(QStringList, texts);
        QFETCH(PhraseList, cut);
        QFETCH(PhraseList, replace);
        QFETCH(bool, inteli);
        QFETCH(QStringList, expected);

        SubtitleDocument doc;
        FillTMPlayer(doc, texts);
        AnalysisSwitches sw;
        sw.inteli = inteli;
        DictionaryAnalysis analysis(cut, replace, sw);
        const QList<PreviewRow> rows = analysis.AnalyseLines(doc);
        QCOMPARE(Marks(rows), expected);

        // Applying writes exactly those proposals.
        const QStringList before = Rows(doc);
        ApplyChanges(doc, rows);
        QStringList after;
        for (int i = 0; i < doc.rowCount(); ++i)
            after << doc.line(i).text;
        QStringList wanted;
        for (int i = 0; i < texts.size(); ++i) {
            const QString key = before[i].section(u'=', 0, 0);
            QString text = texts[i];
            bool drop = false;
            for (const PreviewRow& r : rows) {
                if (r.keys.join(u'|') == key) {
                    drop = r.mark == u'D';
                    text = r.text;
                }
            }
            if (!drop)
                wanted << text;
        }
        QCOMPARE(after, wanted);
        QCOMPARE(doc.changed(), !rows.isEmpty());
    }

    void switchesOff() {
        SubtitleDocument doc;
        FillTMPlayer(doc, {"reklama", "kota", "wIelki"});
        AnalysisSwitches sw;
        sw.cut = false;
        QCOMPARE(Marks(DictionaryAnalysis(Cut({"reklama"}), Replace({"kota", "psa"}), sw).AnalyseLines(doc)),
                 (QStringList{"R:psa", "R:wlelki"}));
        sw.cut = true;
        sw.replace = false;
        QCOMPARE(Marks(DictionaryAnalysis(Cut({"reklama"}), Replace({"kota", "psa"}), sw).AnalyseLines(doc)),
                 (QStringList{"D:reklama"}));
    }

    void abortEndsQuestionsButNotReplacements() {
        SubtitleDocument doc;
        FillTMPlayer(doc, {"wIelki", "mIasto kota", "kota"});
        AnalysisSwitches sw;
        sw.view = true;
        DictionaryAnalysis analysis({}, Replace({"kota", "psa"}), sw);
        int questions = 0;
        analysis.setHooks({{},
                           [&](const CapitalIQuestion&) {
                               ++questions;
                               return kAnswerAbort;
                           },
                           {}});
        QCOMPARE(Marks(analysis.AnalyseLines(doc)), (QStringList{"R:mIasto psa", "R:psa"}));
        QCOMPARE(questions, 1);
        QVERIFY(analysis.askingStopped());
    }

    // STOP reaches the pass through its own request or through its host's token alike.
    void stopKeepsWhatWasFound_data() {
        QTest::addColumn<bool>("byToken");
        QTest::newRow("the pass's own stop") << false;
        QTest::newRow("the host's token") << true;
    }
    void stopKeepsWhatWasFound() {
        QFETCH(bool, byToken);
        SubtitleDocument doc;
        FillTMPlayer(doc, {"x1", "x2", "x3", "x4"});
        DictionaryAnalysis analysis(Cut({"x"}), {}, {});
        int lines = 0;
        QList<int> progress;
        FixedOperationHost host;
        host.onYield = [&] {
            if (++lines != 2)
                return; // pressed while the window runs:
            if (byToken)
                host.cancelToken().cancel();
            else
                analysis.requestStop();
        };
        analysis.setHooks({&host, {}, [&](int done, int total, int found) {
                               progress << done << total << found;
                           }});
        const QList<PreviewRow> rows = analysis.AnalyseLines(doc);
        QCOMPARE(Marks(rows), (QStringList{"D:x1", "D:x2", "D:x3"}));
        QCOMPARE(progress, (QList<int>{1, 4, 1, 2, 4, 2, 3, 4, 3}));
        ApplyChanges(doc, rows);
        QCOMPARE(Rows(doc), (QStringList{"00|00|04=x4"}));

        // A new pass starts with STOP cleared.
        lines = 10;
        QCOMPARE(analysis.AnalyseLines(doc).size(), 1);
    }

    void keysByFormat_data() {
        QTest::addColumn<int>("format");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("TMPlayer") << int(SubtitleFormat::TMPlayer) << QStringList{"H:M:S", "M", "S"}
                                  << QStringList{"01", "02", "03"};
        QTest::newRow("DKS") << int(SubtitleFormat::DKS) << QStringList{"H:M:S", "M", "S"}
                             << QStringList{"01", "02", "03"};
        QTest::newRow("PowerDivX") << int(SubtitleFormat::PowerDivX)
                                   << QStringList{"H:M:S", "M", "S", "H:M:S ", "M ", "S "}
                                   << QStringList{"01", "02", "03", "04", "05", "06"};
        QTest::newRow("MicroDVD") << int(SubtitleFormat::MicroDVD) << QStringList{"Start / End", "End"}
                                  << QStringList{QString(11, u' ') + "1234", QString(13, u' ') + "99"};
        QTest::newRow("MediaPlayer 2")
            << int(SubtitleFormat::MediaPlayer2) << QStringList{"Start / End", "End"}
            << QStringList{QString(11, u' ') + "1234", QString(13, u' ') + "99"};
    }

    void keysByFormat() {
        QFETCH(int, format);
        QFETCH(QStringList, names);
        QFETCH(QStringList, keys);
        const auto f = SubtitleFormat(format);
        QCOMPARE(KeyFieldNames(f), names);
        SubtitleDocument doc;
        QVERIFY(doc.buildLineTable(f));
        SubtitleLine line = SubtitleLine::fromTime(u"01", u"02", u"03", "reklama");
        line.setValue(SubtitleColumn::EndHours, u"04");
        line.setValue(SubtitleColumn::EndMinutes, u"05");
        line.setValue(SubtitleColumn::EndSeconds, u"06");
        line.setValue(SubtitleColumn::StartFrame, u"1234");
        line.setValue(SubtitleColumn::EndFrame, u"99");
        doc.appendRow(line);
        doc.appendRow(line);
        const QList<PreviewRow> rows = DictionaryAnalysis(Cut({"rek"}), {}, {}).AnalyseLines(doc);
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].keys, keys);
        QCOMPARE(ApplyChanges(doc, rows), 2);
        QCOMPARE(doc.rowCount(), 0);
    }

    void applyChangesTheRowEachProposalCameFrom_data() {
        QTest::addColumn<int>("format");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QStringList>("expected");
        const QList<std::pair<const char*, SubtitleFormat>> formats{
            {"TMPlayer", SubtitleFormat::TMPlayer},
            {"DKS", SubtitleFormat::DKS},
            {"PowerDivX", SubtitleFormat::PowerDivX},
            {"MicroDVD", SubtitleFormat::MicroDVD},
            {"MediaPlayer 2", SubtitleFormat::MediaPlayer2}};
        for (const auto& [name, format] : formats) {
            // Every row starts at the same time: only the row's identity tells them apart.
            QTest::addRow("%s, two rows: replace the first, delete the second", name)
                << int(format) << QStringList{"kota", "napisy.pl"} << QStringList{"psa"};
            QTest::addRow("%s, three rows: delete the second, replace the third", name)
                << int(format) << QStringList{"Ala", "napisy.pl", "kota"} << QStringList{"Ala", "psa"};
            QTest::addRow("%s, three rows: replace the first and third, delete none", name)
                << int(format) << QStringList{"kota", "Ala", "kota"} << QStringList{"psa", "Ala", "psa"};
        }
    }

    void applyChangesTheRowEachProposalCameFrom() {
        QFETCH(int, format);
        QFETCH(QStringList, texts);
        QFETCH(QStringList, expected);
        SubtitleDocument doc;
        QVERIFY(doc.buildLineTable(SubtitleFormat(format)));
        for (const QString& text : texts) {
            SubtitleLine line = SubtitleLine::fromTime(u"00", u"00", u"04", text);
            line.setValue(SubtitleColumn::EndHours, u"00");
            line.setValue(SubtitleColumn::EndMinutes, u"00");
            line.setValue(SubtitleColumn::EndSeconds, u"06");
            line.setValue(SubtitleColumn::StartFrame, u"100");
            line.setValue(SubtitleColumn::EndFrame, u"150");
            doc.appendRow(line);
        }
        DictionaryAnalysis analysis(Cut({"napisy.pl"}), Replace({"kota", "psa"}), {});
        const QList<PreviewRow> rows = analysis.AnalyseLines(doc);
        QCOMPARE(ApplyChanges(doc, rows), int(rows.size()));
        QStringList result;
        for (int i = 0; i < doc.rowCount(); ++i)
            result << doc.line(i).text;
        QCOMPARE(result, expected);
    }

    void applyLeavesRowsThatChangedSinceThePass() {
        SubtitleDocument doc;
        FillTMPlayer(doc, {"kota", "napisy.pl", "kota"});
        DictionaryAnalysis analysis(Cut({"napisy.pl"}), Replace({"kota", "psa"}), {});
        const QList<PreviewRow> rows = analysis.AnalyseLines(doc);
        QCOMPARE(rows.size(), 3);
        doc.setText(0, QStringLiteral("kota, edited"));
        doc.deleteRow(2); // the third row's proposal has nothing to change now
        QList<PreviewRow> twice = rows;
        twice << rows[1]; // the same deletion again: its row is already gone
        QList<int> progress;
        QCOMPARE(ApplyChanges(doc, twice, [&](int done, int total) { progress << done * 10 + total; }), 1);
        QCOMPARE(Rows(doc), QStringList{"00|00|01=kota, edited"});
        QCOMPARE(progress, (QList<int>{14, 24, 34, 44}));
        QVERIFY(doc.changed());
        QCOMPARE(doc.currentRow(), 0);
    }

    void applyFollowsViewOrder() {
        // Stored order differs from view order; the first line in view order is the one changed.
        SubtitleDocument doc;
        QVERIFY(doc.buildLineTable(SubtitleFormat::TMPlayer));
        doc.appendRow(SubtitleLine::fromTime(u"00", u"00", QString("05"), "later"));
        doc.appendRow(SubtitleLine::fromTime(u"00", u"00", QString("01"), "kota"));
        DictionaryAnalysis analysis({}, Replace({"kota", "psa"}), {});
        const QList<PreviewRow> rows = analysis.AnalyseLines(doc);
        QCOMPARE(Marks(rows), QStringList{"R:psa"});
        ApplyChanges(doc, rows);
        QCOMPARE(Rows(doc), (QStringList{"00|00|01=psa", "00|00|05=later"}));
    }

    // The grid bound to the document's model sees the clean-up as a change it can follow, and it is one
    // undo step that gives every deleted and corrected line back.
    void applyIsOneUndoableModelChange() {
        SubtitleDocument doc;
        QAbstractItemModelTester tester(doc.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        FillTMPlayer(doc, {"reklama", "kota", "zostaje", "reklama 2"});
        const SubtitleDocumentState before = doc.state();
        const QList<PreviewRow> rows =
            DictionaryAnalysis(Cut({"reklama"}), Replace({"kota", "psa"}), {}).AnalyseLines(doc);
        SubtitleChangeRecorder recorder(doc);
        QCOMPARE(ApplyChanges(doc, rows), 3);
        SubtitleChange change = recorder.take();
        QVERIFY(change.setsChanged());
        QCOMPARE(Rows(doc), (QStringList{"00|00|02=psa", "00|00|03=zostaje"}));
        doc.undo(change);
        QCOMPARE(doc.storedLines(), before.rows);
        doc.redo(change);
        QCOMPARE(Rows(doc), (QStringList{"00|00|02=psa", "00|00|03=zostaje"}));
    }

    void emptyPreviewChangesNothing() {
        SubtitleDocument doc;
        FillTMPlayer(doc, {"a"});
        QCOMPARE(ApplyChanges(doc, {}), 0);
        QVERIFY(!doc.changed());
        SubtitleDocument noTable;
        QVERIFY(DictionaryAnalysis(Cut({"a"}), {}, {}).AnalyseLines(noTable).isEmpty());
    }
};

std::unique_ptr<QObject> MakeDictionaryAnalysisTest() {
    return std::make_unique<TestDictionaryAnalysis>();
}

#include "test_dictionary_analysis.moc"
