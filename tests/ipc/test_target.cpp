// A target program built on our own TargetServer, for tests that need one running in its own process:
//   ipc_test_target NAME RECORD [REPLY [MAXFILES]]
// runs with at most MAXFILES open file descriptors when given, holds NAME's mutex, answers queries with the
// identity "fmTestTarget" / its path / "Test target v1 ", appends each received list to RECORD as the names
// split from it (one per line, then a line "--"), replies REPLY (default 0), and prints "ready" once it
// listens.
#include "core/platform/named_mutex.h"
#include "ipc/copy_data.h"
#include "ipc/target_server.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>

int main(int argc, char** argv) {
    if (argc > 4) {
        const rlimit limit{rlim_t(std::atoi(argv[4])), rlim_t(std::atoi(argv[4]))};
        if (::setrlimit(RLIMIT_NOFILE, &limit) != 0)
            return 3;
    }
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 3)
        return 2;
    const QString name = args.at(1);
    const QString record = args.at(2);
    const qint64 reply = args.size() > 3 ? args.at(3).toLongLong() : 0;

    const vantrel::NamedMutex mutex(name);
    vantrel::ipc::TargetServer server(name);
    server.setIdentity(QStringLiteral("fmTestTarget"), QCoreApplication::applicationFilePath(),
                       QStringLiteral("Test target v1 "));
    server.setFileListHandler([&](const QString& text) {
        QFile out(record);
        if (out.open(QIODevice::Append)) {
            for (const QString& file : vantrel::ipc::SplitFileList(text))
                out.write(file.toUtf8() + '\n');
            out.write("--\n");
        }
        return reply;
    });
    if (!server.listen()) {
        std::fprintf(stderr, "%s\n", qPrintable(server.errorString()));
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    return QCoreApplication::exec();
}
