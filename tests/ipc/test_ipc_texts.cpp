#include "ipc/copy_data.h"
#include "ipc/wire_frame.h"

#include <QTest>

using namespace vantrel::ipc;

namespace {

QByteArray le(quint64 value, int bytes) {
    QByteArray out;
    for (int i = 0; i < bytes; ++i)
        out.append(char((value >> (8 * i)) & 0xff));
    return out;
}

QByteArray header(qint32 msg, qint64 w, qint64 l, quint32 length) {
    return le(quint32(msg), 4) + le(quint64(w), 8) + le(quint64(l), 8) + le(length, 4);
}

} // namespace

class TestIpcTexts : public QObject {
    Q_OBJECT

private slots:
    void identityText() {
        const TMsgIdent identity{4711, QStringLiteral("fmGlownyST"), QStringLiteral("/opt/v/Vantrel"),
                                 QStringLiteral("Vantrel v1.0.0.0 ")};
        const QString text = BuildIdentityText(identity);
        QCOMPARE(text, QStringLiteral("4711\r\nfmGlownyST\r\n/opt/v/Vantrel\r\nVantrel v1.0.0.0 \r\n"));
        QCOMPARE(ParseIdentityText(text), identity);
    }

    void parseIdentity_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("handle");
        QTest::addColumn<QString>("info");
        QTest::newRow("four lines") << "12\r\nfm\r\n/x\r\nCaption \r\n" << 12 << "Caption ";
        QTest::newRow("last line without break") << "12\r\nfm\r\n/x\r\nCaption" << 12 << "Caption";
        QTest::newRow("LF and CR line ends") << "12\nfm\r/x\nCaption\n" << 12 << "Caption";
        QTest::newRow("empty caption line counts") << "12\r\nfm\r\n/x\r\n\r\n" << 12 << "";
        QTest::newRow("three lines") << "12\r\nfm\r\n/x\r\n" << 0 << "";
        QTest::newRow("five lines") << "12\r\nfm\r\n/x\r\nC\r\nextra\r\n" << 0 << "";
        QTest::newRow("empty text") << "" << 0 << "";
        QTest::newRow("handle not a number") << "x12\r\nfm\r\n/x\r\nC\r\n" << 0 << "C";
        QTest::newRow("handle in hex is not decimal") << "0x1F\r\nfm\r\n/x\r\nC\r\n" << 0 << "C";
        QTest::newRow("handle beyond 32 bits") << "4294967297\r\nfm\r\n/x\r\nC\r\n" << 0 << "C";
        QTest::newRow("negative handle read as written") << "-5\r\nfm\r\n/x\r\nC\r\n" << -5 << "C";
    }
    void parseIdentity() {
        QFETCH(QString, text);
        QFETCH(int, handle);
        QFETCH(QString, info);
        const TMsgIdent identity = ParseIdentityText(text);
        QCOMPARE(identity.Handle, handle);
        QCOMPARE(identity.Info, info);
    }

    void buildFileList_data() {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("text");
        QTest::newRow("two names") << QStringList{"/f/a.avi", "/f/b c.txt"} << "\"/f/a.avi\" \"/f/b c.txt\"";
        QTest::newRow("none") << QStringList{} << "";
        QTest::newRow("one empty name") << QStringList{""} << "\"\"";
        QTest::newRow("quote inside is doubled") << QStringList{"say \"x\".txt"} << "\"say \"\"x\"\".txt\"";
    }
    void buildFileList() {
        QFETCH(QStringList, names);
        QFETCH(QString, text);
        QCOMPARE(BuildFileListText(names), text);
    }

    // Texts as other producers write them must split as they always did.
    void splitFileList_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("classic two names") << "\"a.avi\" \"b c.txt\"" << QStringList{"a.avi", "b c.txt"};
        QTest::newRow("empty text") << "" << QStringList{};
        QTest::newRow("unquoted text joins the next name") << "x \"a.avi\"" << QStringList{"x a.avi"};
        QTest::newRow("leading blanks removed") << "\"a\" \"\tb\"" << QStringList{"a", "b"};
        QTest::newRow("quote before a space closes, even an opening one") << "\" a\"" << QStringList{"", "a"};
        QTest::newRow("text after the last quote is no name") << "\"a\" b" << QStringList{"a"};
        QTest::newRow("no quotes at all") << "a.avi b.txt" << QStringList{};
        QTest::newRow("stray quote inside is dropped") << "\"a\"b\"" << QStringList{"ab"};
        QTest::newRow("quote followed by space ends a name") << "\"a\" b\"" << QStringList{"a", "b"};
        QTest::newRow("empty quoted name") << "\"\" \"b\"" << QStringList{"", "b"};
        QTest::newRow("doubled quote inside a name") << "\"a\"\" b\"" << QStringList{"a\" b"};
        QTest::newRow("name ending in a quote") << "\"x\"\"\" \"y\"" << QStringList{"x\"", "y"};
        QTest::newRow("lone quote") << "\"" << QStringList{""};
    }
    void splitFileList() {
        QFETCH(QString, text);
        QFETCH(QStringList, names);
        QCOMPARE(SplitFileList(text), names);
    }

    void fileListRoundTrip_data() {
        QTest::addColumn<QStringList>("names");
        QTest::newRow("spaces") << QStringList{"/home/u/Film CD1.avi", "/home/u/Film CD1.txt"};
        QTest::newRow("Polish letters") << QStringList{"/filmy/Żółć gęślą.avi", "/filmy/napisy ŁÓDŹ.txt"};
        QTest::newRow("quotes anywhere") << QStringList{"\"start", "end\"", "mid\" \"dle", "\"\"", "\""};
        QTest::newRow("empty names") << QStringList{"", "a", ""};
        QTest::newRow("one name") << QStringList{"/x/y.srt"};
    }
    void fileListRoundTrip() {
        QFETCH(QStringList, names);
        QCOMPARE(SplitFileList(BuildFileListText(names)), names);
    }

    void frameBytes() {
        WireMessage message;
        message.msg = 74;
        message.wParam = 0x0102030405060708;
        message.lParam = 11026;
        message.data = "ab";
        const QByteArray bytes = EncodeFrame(message);
        QCOMPARE(bytes, QByteArray::fromHex("4a000000"
                                            "0807060504030201"
                                            "122b000000000000"
                                            "02000000"
                                            "6162"));
        const FrameParse parse = ParseFrame(bytes);
        QCOMPARE(parse.status, FrameStatus::Complete);
        QCOMPARE(parse.message, message);
        QCOMPARE(EncodeReply(-2), QByteArray::fromHex("feffffffffffffff"));
        QCOMPARE(ParseReply(QByteArray::fromHex("feffffffffffffff")), std::optional<qint64>(-2));
        QCOMPARE(ParseReply(QByteArray::fromHex("feffffffffffff")), std::nullopt);
    }

    void parseFrame_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<FrameStatus>("status");
        QTest::newRow("nothing yet") << QByteArray() << FrameStatus::Incomplete;
        QTest::newRow("half a header") << header(0, 11025, 9, 0).left(10) << FrameStatus::Incomplete;
        QTest::newRow("header without body") << header(74, 1, 11026, 3) << FrameStatus::Incomplete;
        QTest::newRow("body cut short") << header(74, 1, 11026, 3) + "ab" << FrameStatus::Incomplete;
        QTest::newRow("query without body") << header(0, 11025, 9, 0) << FrameStatus::Complete;
        QTest::newRow("bytes after the message") << header(0, 11025, 9, 0) + "x" << FrameStatus::Invalid;
        QTest::newRow("length at the cap waits for its body")
            << header(74, 1, 11026, kMaxFrameData) << FrameStatus::Incomplete;
        QTest::newRow("length over the cap")
            << header(74, 1, 11026, kMaxFrameData + 1) << FrameStatus::Invalid;
        QTest::newRow("largest length") << header(74, 1, 11026, 0xffffffffu) << FrameStatus::Invalid;
    }
    void parseFrame() {
        QFETCH(QByteArray, bytes);
        QFETCH(FrameStatus, status);
        QCOMPARE(ParseFrame(bytes).status, status);
    }

    void copyDataKindAndText() {
        WireMessage list = CopyDataMessage(QStringLiteral("\"Żółw.avi\""), kKindFileList, 42);
        QCOMPARE(list.msg, 74);
        QCOMPARE(list.wParam, 42);
        QCOMPARE(CopyDataKind(list), kKindFileList);
        QCOMPARE(list.result, 1);
        QCOMPARE(CopyDataText(list), QStringLiteral("\"Żółw.avi\""));

        WireMessage other;
        other.msg = kRestore;
        other.data = "x";
        other.result = 5;
        QCOMPARE(CopyDataKind(other), -1);
        QCOMPARE(other.result, 0);
        QCOMPARE(CopyDataText(other), QString());
    }
};

QTEST_GUILESS_MAIN(TestIpcTexts)
#include "test_ipc_texts.moc"
