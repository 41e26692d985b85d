#include "platform_helpers.h"

#include "core/platform/named_mutex.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>

#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace platform_test {

int runHelperMode(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[1], "--hold-mutex") == 0) {
        vantrel::NamedMutex mutex(QString::fromLocal8Bit(argv[2]));
        std::printf("held\n");
        std::fflush(stdout);
        for (;;)
            ::pause();
    }
    if (argc >= 3 && std::strcmp(argv[1], "--record-args") == 0) {
        QString record = QString::number(::getpid()) + QLatin1Char('\n');
        for (int i = 3; i < argc; ++i)
            record += QString::fromLocal8Bit(argv[i]) + QLatin1Char('\n');
        // Written atomically so that a reader never sees half a record.
        QSaveFile out(QString::fromLocal8Bit(argv[2]));
        if (!out.open(QIODevice::WriteOnly))
            return 1;
        out.write(record.toUtf8());
        return out.commit() ? 0 : 1;
    }
    return -1;
}

QString selfPath() {
    return QCoreApplication::applicationFilePath();
}

} // namespace platform_test
