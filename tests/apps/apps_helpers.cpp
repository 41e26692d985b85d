#include "apps_helpers.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QSaveFile>

#include <unistd.h>

namespace apps_test {

int runAsRecordedTarget(int argc, char** argv) {
    const QByteArray file = qgetenv(kRecordVariable);
    if (file.isEmpty())
        return -1;
    QStringList lines{QString::number(::getpid())};
    for (int i = 1; i < argc; ++i)
        lines << QString::fromLocal8Bit(argv[i]);
    QSaveFile out(QFile::decodeName(file));
    if (!out.open(QIODevice::WriteOnly))
        return 1;
    out.write(lines.join(QLatin1Char('\n')).toUtf8());
    return out.commit() ? 0 : 1;
}

QStringList readRecord(const QString& file) {
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(in.readAll()).split(QLatin1Char('\n'));
}

MessageBoxCatcher::MessageBoxCatcher() {
    connect(&timer_, &QTimer::timeout, this, &MessageBoxCatcher::poll);
    timer_.start(20);
}

void MessageBoxCatcher::poll() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible())
        return;
    seen_.append({box->windowTitle(), box->text()});
    box->done(QMessageBox::Ok);
}

} // namespace apps_test
