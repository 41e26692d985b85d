/*
 * Test helpers. runAsRecordedTarget lets a test binary act as a started program and record how it
 * was started. MessageBoxCatcher closes modal message boxes from a timer, so tests that open them
 * keep running.
 */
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
    // Record format is the pid line, then one line per argument, for example
    // "4242\n--open\nfile\n".
    QString record = QString::number(::getpid()) + QLatin1Char('\n');
    for (int i = 1; i < argc; ++i)
        record += QString::fromLocal8Bit(argv[i]) + QLatin1Char('\n');
    QSaveFile out(QFile::decodeName(file));
    if (!out.open(QIODevice::WriteOnly))
        return 1;
    out.write(record.toUtf8());
    return out.commit() ? 0 : 1;
}

MessageBoxCatcher::MessageBoxCatcher() {
    connect(&timer_, &QTimer::timeout, this, &MessageBoxCatcher::poll);
    // The timer also fires inside a box's own event loop, which is how poll() runs while that box
    // is open.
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
