/*
 * Tests the local-socket message transport end to end, with targets either in this process
 * (TargetServer) or in child processes (the test target or the raw peer helper), reached by relays
 * or raw peers. The helpers build frame headers by hand and open raw Unix socket connections. They
 * read and write without blocking while the event loop runs, because a server under test lives on
 * this same thread. The tests push limits: malformed frames, the connection cap, the buffer
 * budget, running out of descriptors, nested event loops, stale socket files and an unsafe runtime
 * folder.
 */
#include "ipc_test_support.h"

#include "ipc/copy_data.h"
#include "ipc/relay_session.h"
#include "ipc/target_server.h"
#include "ipc/wire_folder.h"
#include "ipc/wire_frame.h"
#include "ipc/wire_socket.h"
#include "support/file_bytes.h"
#include "support/test_main.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <vector>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// The sanitized build (address and undefined-behaviour sanitizers together): clang names it through
// __has_feature, GCC with __SANITIZE_ADDRESS__.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VANTREL_SANITIZED 1
#endif
#endif
#if !defined(VANTREL_SANITIZED) && defined(__SANITIZE_ADDRESS__)
#define VANTREL_SANITIZED 1
#endif
#ifndef VANTREL_SANITIZED
// Defined as 0 otherwise, so it can be tested as a plain value in an ordinary if, as the
// descriptor test does.
#define VANTREL_SANITIZED 0
#endif

using vantrel::test::ReadLines;
using namespace vantrel::ipc;
using ipc_test::Background;
using ipc_test::kRawPeer;
using ipc_test::kTestTarget;
using ipc_test::runToEnd;

namespace {

// The name targets and relays share; SocketPath combines it with a process id, so several targets
// can listen under it at once.
const QString kName = QStringLiteral("subtitlemutex");
// The trailing space is part of the identity text that targetAnswersForeignQuery expects.
const QString kCaption = QStringLiteral("Vantrel v1.0.0.0 ");

// A target in this process, answering as the main program does.
struct LocalTarget {
    TargetServer server{kName};
    QStringList lists; // texts received
    // The value the list handler returns, which the sender receives as its reply; the tests use 0
    // for a list taken and 1 for one refused.
    qint64 reply = 0;

    LocalTarget() {
        // targetAnswersForeignQuery checks these three fields, each followed by CRLF, after this
        // process's id.
        server.setIdentity(QLatin1String(kMainFormName), QStringLiteral("/opt/vantrel/bin/Vantrel"),
                           kCaption);
        server.setFileListHandler([this](const QString& text) {
            lists << text;
            return reply;
        });
    }
};

// Runs one RelaySession inside this thread's event loop and returns the outcome carried by its
// finished signal, or -1 if it has not finished within 40 seconds. identityWaitMs goes to
// setIdentityWait; tests whose target never answers pass a short value to keep the run quick.
int runRelay(const QString& name, const QString& listText, int identityWaitMs = 10000) {
    RelaySession relay(name, listText);
    relay.setIdentityWait(identityWaitMs);
    QSignalSpy finished(&relay, &RelaySession::finished);
    relay.start();
    if (!finished.wait(40000))
        return -1;
    return finished.at(0).at(0).toInt();
}

QString runtimeFolder() {
    return DefaultRuntimeFolder();
}

// Encodes a message with no data, then replaces the last four bytes with length in little-endian
// order, so the header can claim any length whatever bytes follow it; for example, length 10 gives
// 0a 00 00 00.
QByteArray frameHeader(qint32 msg, qint64 w, qint64 l, quint32 length) {
    WireMessage m;
    m.msg = msg;
    m.wParam = w;
    m.lParam = l;
    QByteArray bytes = EncodeFrame(m);
    bytes.chop(4);
    for (int i = 0; i < 4; ++i)
        bytes.append(char((length >> (8 * i)) & 0xff));
    return bytes;
}

// Leaves a socket file at path that nobody listens on.
bool makeDeadSocket(const QString& path) {
    // Binding creates the socket file, and closing without listening leaves that file behind with
    // nobody accepting on it.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    // qstrncpy always terminates the string, cutting a path too long for sun_path.
    qstrncpy(address.sun_path, native.constData(), sizeof address.sun_path);
    const bool ok = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return ok;
}

// A connection to path that has sent nothing yet; -1 when it cannot be made now (no room left).
// The descriptors a process of this machine holds open.
int OpenDescriptors(qint64 pid) {
    // Each entry of /proc/PID/fd is one open descriptor, so this count works only on Linux; a test
    // compares it with a baseline to see when the target has accepted connections.
    return int(QDir(QStringLiteral("/proc/%1/fd").arg(pid))
                   .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System)
                   .size());
}

int connectQuietly(const QString& path) {
    // Non-blocking, so on a Unix socket connect fails at once instead of waiting when the
    // listener's backlog is full, and the function returns -1. Close-on-exec keeps these
    // descriptors out of helper processes started later.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    qstrncpy(address.sun_path, native.constData(), sizeof address.sun_path);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// True once the other side has closed fd (it reads end of file), waiting at most waitMs with the
// event loop running.
bool closedByPeer(int fd, int waitMs) {
    QDeadlineTimer until(waitMs);
    do {
        char byte = 0;
        // Peeks without consuming: 0 bytes means end of file, and any error other than would-block
        // means the connection is gone. The do-while checks once even when waitMs is 0.
        const ssize_t got = ::recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
        if (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK))
            return true;
        // Processing events between checks lets a server on this thread act on its side of the
        // connection.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    } while (!until.hasExpired());
    return false;
}

// Writes all of bytes to a non-blocking socket while this thread's event loop keeps running.
bool sendWhileServing(int fd, const QByteArray& bytes) {
    // Gives up after 20 seconds; partial writes advance done, and would-block is retried after
    // processing events, which lets a server on this thread drain the socket.
    QDeadlineTimer until(20000);
    qsizetype done = 0;
    while (done < bytes.size() && !until.hasExpired()) {
        const ssize_t n =
            ::send(fd, bytes.constData() + done, size_t(bytes.size() - done), MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n > 0)
            done += n;
        else if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return done == bytes.size();
}

// The reply on fd, reading while this thread's event loop keeps running.
std::optional<qint64> replyWhileServing(int fd) {
    QDeadlineTimer until(20000);
    QByteArray bytes;
    // Reads until kReplySize bytes, end of file or 20 seconds, asking only for the bytes still
    // missing so nothing past the reply is taken; a short read is also handed to ParseReply.
    while (bytes.size() < kReplySize && !until.hasExpired()) {
        char buffer[kReplySize];
        const ssize_t got = ::recv(fd, buffer, size_t(kReplySize - bytes.size()), MSG_DONTWAIT);
        if (got > 0)
            bytes.append(buffer, got);
        else if (got == 0)
            break;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return ParseReply(bytes);
}

// Owns raw descriptors so they are closed even when a failing QVERIFY returns from the test early;
// closeAll lets a test release them before its last checks.
struct HeldConnections {
    std::vector<int> fds;
    ~HeldConnections() { closeAll(); }
    void closeAll() {
        for (const int fd : fds)
            ::close(fd);
        fds.clear();
    }
};

// Starts a short process and waits for it to end, giving a process id that no longer runs, for
// socket names whose owner is gone; the id is read before the wait, while the process still
// exists.
qint64 pidOfEndedProcess() {
    QProcess process;
    process.start(QStringLiteral("/bin/true"), {});
    process.waitForStarted();
    const qint64 pid = process.processId();
    process.waitForFinished();
    return pid;
}

} // namespace

// Each slot is one test case; a slot ending in _data supplies the rows for the slot of the same
// name.
class TestIpcTransport : public QObject {
    Q_OBJECT

private slots:
    void targetAnswersForeignQuery() {
        LocalTarget target;
        QVERIFY2(target.server.listen(), qPrintable(target.server.errorString()));
        // The raw peer queries the in-process target by name and prints the identity with its line
        // endings escaped, after this process's id.
        const QString out = runToEnd(kRawPeer, {"query", kName});
        QVERIFY2(out.contains(QStringLiteral("query reply 0")), qPrintable(out));
        const QString pid = QString::number(QCoreApplication::applicationPid());
        QVERIFY2(
            out.contains(QStringLiteral("identity from %1: %1\\r\\nfmGlownyST\\r\\n/opt/vantrel/bin/Vantrel"
                                        "\\r\\nVantrel v1.0.0.0 \\r\\n")
                             .arg(pid)),
            qPrintable(out));
    }

    void foreignRelayHandsListToTarget_data() {
        QTest::addColumn<qint64>("reply");
        QTest::newRow("list taken") << qint64(0);
        QTest::newRow("list refused") << qint64(1);
    }
    void foreignRelayHandsListToTarget() {
        QFETCH(qint64, reply);
        LocalTarget target;
        target.reply = reply;
        QVERIFY(target.server.listen());
        // A name with a space and one with non-ASCII letters check that the list text round-trips
        // through SplitFileList unchanged.
        const QStringList files{"/f/Film CD1.avi", "/f/Żółć gęślą.txt"};
        const QString out = runToEnd(kRawPeer, QStringList{"send-list", kName} + files);
        // The handler's value comes back to the sender unchanged, and the list arrives exactly
        // once whichever value is returned.
        QCOMPARE(out, QStringLiteral("reply %1\n").arg(reply));
        QCOMPARE(target.lists.size(), 1);
        QCOMPARE(SplitFileList(target.lists.at(0)), files);
    }

    void targetWithoutHandlerRefusesLists() {
        TargetServer server(kName);
        QVERIFY(server.listen());
        // With no handler set, the target answers 1, the same value a handler returns to refuse.
        QCOMPARE(runToEnd(kRawPeer, {"send-list", kName, "a.avi"}), QStringLiteral("reply 1\n"));
    }

    void restoreRequests() {
        LocalTarget target;
        QVERIFY(target.server.listen());
        QSignalSpy restore(&target.server, &TargetServer::restoreRequested);
        // The restore command sends two messages and gets a 0 reply for each.
        QCOMPARE(runToEnd(kRawPeer, {"restore", kName}), QStringLiteral("reply 0\nreply 0\n"));
        QCOMPARE(restore.size(), 2); // the registered message with 1124 and the plain 1124
    }

    void malformedFramesAreDropped_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected");
        QTest::newRow("well-formed restore") << frameHeader(kRestore, 0, 0, 0) << "reply 0\n";
        // The header claims one byte more than kMaxFrameData while only one byte follows it.
        QTest::newRow("length over the cap") << frameHeader(74, 1, kKindFileList, kMaxFrameData + 1) + "x"
                                             << "no reply\n";
        // Only the first nine bytes of an otherwise well-formed header are sent.
        QTest::newRow("header cut short") << frameHeader(kRestore, 0, 0, 0).left(9) << "no reply\n";
        // The header promises 10 bytes of text, but only the 3 bytes "a" follow.
        QTest::newRow("text cut short") << frameHeader(74, 1, kKindFileList, 10) + "\"a\""
                                        << "no reply\n";
        // Two extra bytes after a complete empty frame leave the whole connection unanswered.
        QTest::newRow("bytes after the message") << frameHeader(kRestore, 0, 0, 0) + "zz"
                                                 << "no reply\n";
    }
    void malformedFramesAreDropped() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        LocalTarget target;
        QVERIFY(target.server.listen());
        // send-bytes takes the socket path and hex-encoded bytes and writes those bytes to the
        // socket unchanged.
        QCOMPARE(runToEnd(kRawPeer,
                          {"send-bytes", target.server.socketPath(), QString::fromLatin1(bytes.toHex())}),
                 expected);
        QVERIFY(target.lists.isEmpty());
        // The target keeps serving.
        QCOMPARE(runToEnd(kRawPeer, {"send-list", kName, "b.txt"}), QStringLiteral("reply 0\n"));
        // The list text arrives with each name in double quotes.
        QCOMPARE(target.lists, QStringList{"\"b.txt\""});
    }

    // Running out of file descriptors is passing: the target keeps its socket, takes the queued
    // connections once descriptors are free again, and relays reach it as before.
    void targetOutlivesRunningOutOfDescriptors() {
        if (VANTREL_SANITIZED)
            QSKIP("the sanitizers' runtime needs descriptors of its own: it tests memory through a pipe, "
                  "and with none left it reports sound objects as broken");
        QTemporaryDir dir;
        const QString record = dir.filePath(QStringLiteral("lists.txt"));
        // The fourth argument limits the target to 64 open descriptors; the third makes it reply
        // 0.
        Background target(kTestTarget, {kName, record, "0", "64"});
        QVERIFY(target.isReady());
        const QString path = SocketPath(runtimeFolder(), kName, target.pid());
        HeldConnections held;
        // Failed connects are skipped; more than 64 must succeed, more than the target can hold
        // open, so some stay queued in its backlog.
        for (int i = 0; i < 100; ++i) {
            const int fd = connectQuietly(path);
            if (fd >= 0)
                held.fds.push_back(fd);
        }
        QVERIFY(held.fds.size() > 64);
        QTest::qWait(1000); // the target accepts until it has no descriptor left, and tries again
        // The socket file must still be there after the target ran out of descriptors.
        QVERIFY(QFileInfo::exists(path));
        held.closeAll();
        QCOMPARE(runToEnd(kRawPeer, {"send-list", kName, "/f/a.avi"}), QStringLiteral("reply 0\n"));
        // The test target writes each split name on its own line, then a "--" line after each
        // list.
        QCOMPARE(ReadLines(record), (QStringList{"/f/a.avi", "--"}));
    }

    // Connections beyond the cap are closed at once instead of waiting out the receive time; those
    // within it stay open.
    void connectionsOverTheCapAreRefusedAtOnce() {
        QTemporaryDir dir;
        const QString record = dir.filePath(QStringLiteral("lists.txt"));
        Background target(kTestTarget, {kName, record});
        QVERIFY(target.isReady());
        const QString path = SocketPath(runtimeFolder(), kName, target.pid());
        // Descriptors the target holds with no connections, the baseline for counting accepted
        // ones.
        const int idle = OpenDescriptors(target.pid());
        QVERIFY(idle > 0);
        HeldConnections held;
        for (int i = 0; i < WireServer::kMaxConnections; ++i)
            held.fds.push_back(connectQuietly(path));
        QVERIFY(std::find(held.fds.begin(), held.fds.end(), -1) == held.fds.end());
        // Waits until the target has accepted every held connection, one descriptor each, so the
        // next connection is beyond the cap rather than merely queued.
        QTRY_COMPARE_WITH_TIMEOUT(OpenDescriptors(target.pid()), idle + WireServer::kMaxConnections, 10000);
        const int over = connectQuietly(path);
        QVERIFY(over >= 0);
        QVERIFY(closedByPeer(over, 3000));
        ::close(over);
        // A wait of 0 still checks once, so the connections within the cap must be open right now.
        QVERIFY(!closedByPeer(held.fds.front(), 0));
        QVERIFY(!closedByPeer(held.fds.back(), 0));
        held.closeAll();
        QCOMPARE(runToEnd(kRawPeer, {"send-list", kName, "/f/a.avi"}), QStringLiteral("reply 0\n"));
    }

    // The frames being received hold at most the budget together: a sender whose header asks for more
    // room than is left is dropped; the others are served, and their room comes back.
    void framesBeyondTheBufferBudgetAreDropped() {
        QTemporaryDir dir;
        // Each frame needs kFrameHeaderSize + 409600 bytes; with a 1048576-byte budget two fit,
        // while three need more than 1228800 bytes even without headers.
        constexpr quint32 kLength = 400 * 1024;
        constexpr qint64 kFrame = kFrameHeaderSize + kLength;
        WireServer server;
        server.setBufferBudget(1024 * 1024);
        server.setHandler(
            [](WireRequest& request) { return std::optional<qint64>(request.message().data.size()); });
        QVERIFY2(server.listen(dir.filePath(QStringLiteral("budget.1"))), qPrintable(server.errorString()));
        const QByteArray body(kLength, 'x');
        // Each sender writes this header and only the first 1000 body bytes, so a frame is counted
        // while most of its body is still missing.
        const QByteArray header = frameHeader(kRestore, 0, 0, kLength);

        HeldConnections senders;
        for (int i = 0; i < 3; ++i) {
            senders.fds.push_back(connectQuietly(server.path()));
            QVERIFY(senders.fds.back() >= 0);
            QVERIFY(sendWhileServing(senders.fds.back(), header + body.left(1000)));
            if (i < 2)
                QTRY_COMPARE(server.bufferedBytes(), (i + 1) * kFrame);
        }
        // The third sender asks for more than the remaining budget and is closed, leaving the
        // total unchanged.
        QVERIFY(closedByPeer(senders.fds[2], 3000));
        QCOMPARE(server.bufferedBytes(), 2 * kFrame);
        for (int i = 0; i < 2; ++i) {
            // The rest of each body completes its frame, and the reply is 409600.
            QVERIFY(sendWhileServing(senders.fds[i], body.mid(1000)));
            QCOMPARE(replyWhileServing(senders.fds[i]), std::optional<qint64>(kLength));
        }
        // Served frames give their room back until nothing is counted.
        QTRY_COMPARE(server.bufferedBytes(), qint64(0));
    }

    // A modal dialog runs its own event loop; lists must still be taken, inside it.
    void targetServesWhileModalDialogIsOpen() {
        LocalTarget target;
        bool handledUnderDialog = false;
        target.server.setFileListHandler([&](const QString& text) {
            target.lists << text;
            // True only if the handler runs while the dialog's own exec loop is active.
            handledUnderDialog = QApplication::activeModalWidget() != nullptr;
            return qint64(0);
        });
        QVERIFY(target.server.listen());

        QDialog dialog;
        QProcess relay;
        // The relay's exit accepts the dialog; the 30-second timer rejects it if the relay never
        // finishes, so the comparison fails instead of hanging.
        connect(&relay, &QProcess::finished, &dialog, &QDialog::accept);
        QTimer::singleShot(30000, &dialog, &QDialog::reject);
        // Starting the relay from a zero timer puts its start and the whole exchange inside
        // dialog.exec().
        QTimer::singleShot(0, &relay, [&] { relay.start(kRawPeer, {"send-list", kName, "/f/a.avi"}); });
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QCOMPARE(QString::fromUtf8(relay.readAllStandardOutput()), QStringLiteral("reply 0\n"));
        QVERIFY(handledUnderDialog);
        QCOMPARE(target.lists, QStringList{"\"/f/a.avi\""});
    }

    // While a list handler waits on the user (a nested loop), other messages are still answered.
    void targetServesWhileHandlerWaits() {
        LocalTarget target;
        QSignalSpy restore(&target.server, &TargetServer::restoreRequested);
        QString restoreOutput;
        target.server.setFileListHandler([&](const QString& text) {
            target.lists << text;
            // A second peer runs from within the handler while the first sender still waits for
            // its reply; its restore must be answered meanwhile.
            restoreOutput = runToEnd(kRawPeer, {"restore", kName});
            return qint64(0);
        });
        QVERIFY(target.server.listen());
        QCOMPARE(runToEnd(kRawPeer, {"send-list", kName, "a.avi"}), QStringLiteral("reply 0\n"));
        QCOMPARE(restoreOutput, QStringLiteral("reply 0\nreply 0\n"));
        QCOMPARE(restore.size(), 2);
    }

    void relayToForeignTarget_data() {
        QTest::addColumn<QString>("behaviour");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<bool>("listArrives");
        QTest::newRow("takes the list") << "ok" << int(RelaySession::Delivered) << true;
        QTest::newRow("refuses the list") << "refuse" << int(RelaySession::BadAddFile) << true;
        // For a target whose identity has three lines, the relay reports NotResponding and no list
        // reaches the record.
        QTest::newRow("identity of three lines")
            << "three-lines" << int(RelaySession::NotResponding) << false;
        QTest::newRow("never answers") << "silent" << int(RelaySession::NotResponding) << false;
    }
    void relayToForeignTarget() {
        QFETCH(QString, behaviour);
        QFETCH(int, outcome);
        QFETCH(bool, listArrives);
        QTemporaryDir dir;
        const QString record = dir.filePath(QStringLiteral("lists.txt"));
        // The raw peer plays a target under another name with the given behaviour and records each
        // list text whole, one per line.
        Background target(kRawPeer, {"target", "velmaromutex", behaviour, record});
        QVERIFY(target.isReady());
        const QString list = BuildFileListText({"/f/Film CD1.avi", "/f/Film CD2.avi"});
        // A 1500 ms identity wait keeps the rows whose target never answers short.
        QCOMPARE(runRelay(QStringLiteral("velmaromutex"), list, 1500), outcome);
        QCOMPARE(ReadLines(record), listArrives ? QStringList{list} : QStringList{});
    }

    void relayToOurOwnTargetProcess() {
        QTemporaryDir dir;
        const QString record = dir.filePath(QStringLiteral("lists.txt"));
        Background target(kTestTarget, {kName, record});
        QVERIFY(target.isReady());
        // Names with double quotes check that quoting survives BuildFileListText and
        // SplitFileList.
        const QStringList files{"/f/Film CD1.avi", "/f/say \"hi\".txt", "/f/Żółć \" gęślą.srt"};
        QCOMPARE(runRelay(kName, BuildFileListText(files)), int(RelaySession::Delivered));
        QCOMPARE(ReadLines(record), files + QStringList{"--"});
    }

    void relayReportsTargetsReply() {
        QTemporaryDir dir;
        const QString record = dir.filePath(QStringLiteral("lists.txt"));
        // The third argument makes the target reply 3, which the relay reports as BadAddFile.
        Background target(kTestTarget, {kName, record, "3"});
        QVERIFY(target.isReady());
        QCOMPARE(runRelay(kName, BuildFileListText({"a.avi"})), int(RelaySession::BadAddFile));
    }

    void relayReachesEveryRunningTarget() {
        QTemporaryDir dir;
        const QString first = dir.filePath(QStringLiteral("first.txt"));
        const QString second = dir.filePath(QStringLiteral("second.txt"));
        Background a(kTestTarget, {kName, first});
        // Two targets under the same name, each in its own process with its own socket path; one
        // relay must deliver to both.
        Background b(kRawPeer, {"target", kName, "ok", second});
        QVERIFY(a.isReady() && b.isReady());
        const QString list = BuildFileListText({"/f/a.avi", "/f/a.txt"});
        QCOMPARE(runRelay(kName, list), int(RelaySession::Delivered));
        QCOMPARE(ReadLines(first), (QStringList{"/f/a.avi", "/f/a.txt", "--"}));
        // The raw peer records the list text whole, while the test target records the split names.
        QCOMPARE(ReadLines(second), QStringList{list});
    }

    void relayWithNoSocketGivesUp() {
        // With no socket for this name, the relay ends with NotResponding.
        QCOMPARE(runRelay(QStringLiteral("nobodyhere"), BuildFileListText({"a"}), 600),
                 int(RelaySession::NotResponding));
    }

    void staleSocketsAreSkippedAndRemoved() {
        const QString folder = runtimeFolder();
        // A socket file named for a process that has ended.
        const QString stale = SocketPath(folder, kName, pidOfEndedProcess());
        QVERIFY(makeDeadSocket(stale));
        // A plain file named like a socket, for another ended process.
        const QString notSocket = SocketPath(folder, kName, pidOfEndedProcess());
        QFile plain(notSocket);
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        // A socket nobody listens on, named for this live process under another name.
        const QString unanswered =
            SocketPath(folder, QStringLiteral("other"), QCoreApplication::applicationPid());
        QVERIFY(makeDeadSocket(unanswered));

        QTemporaryDir dir;
        const QString record = dir.filePath(QStringLiteral("lists.txt"));
        Background target(kRawPeer, {"target", kName, "ok", record});
        QVERIFY(target.isReady());
        // Only the running target's id is reported, and the dead socket of the ended process is
        // deleted during the scan.
        QCOMPARE(LiveSocketHandles(folder, kName), QList<qint64>{target.pid()});
        QVERIFY(!QFile::exists(stale));
        QVERIFY(QFile::exists(notSocket)); // not ours to remove
        QCOMPARE(runRelay(kName, BuildFileListText({"a.avi"})), int(RelaySession::Delivered));
        QCOMPARE(ReadLines(record).size(), 1);

        // A socket of a live process that nobody answers on is left alone.
        QCOMPARE(LiveSocketHandles(folder, QStringLiteral("other")),
                 QList<qint64>{QCoreApplication::applicationPid()});
        // These files sit in the shared runtime folder, so the test removes them itself.
        QFile::remove(notSocket);
        QFile::remove(unanswered);
    }

    void unsafeRuntimeFolderIsRefused() {
        // The variable is restored before any check, so a failing QVERIFY cannot leave it pointing
        // at the temporary folder.
        const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
        QTemporaryDir other;
        QFile::setPermissions(other.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // A subfolder named tervane in the temporary folder, then made writable by every user.
        QVERIFY(QDir(other.path()).mkdir(QStringLiteral("tervane")));
        QVERIFY(QFile::setPermissions(other.filePath(QStringLiteral("tervane")),
                                      QFileDevice::Permissions(0x7777))); // writable by everyone
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(other.path()));
        TargetServer server(kName);
        const bool listened = server.listen();
        // With listening refused, the relay finds no target and reports NotResponding.
        const int outcome = runRelay(kName, BuildFileListText({"a"}), 300);
        qputenv("XDG_RUNTIME_DIR", saved);
        QVERIFY(!listened);
        QVERIFY2(server.errorString().contains(QStringLiteral("other users")),
                 qPrintable(server.errorString()));
        QCOMPARE(outcome, int(RelaySession::NotResponding));
    }
};

VANTREL_TEST_CLASS(TestIpcTransport)

#include "test_ipc_transport.moc"
