#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

// Helpers shared by the program tests.
namespace apps_test {

// When the environment names a record file, this process was started as a relay target: it writes its
// pid and arguments there and ends. Returns -1 otherwise.
int runAsRecordedTarget(int argc, char** argv);
inline constexpr const char* kRecordVariable = "VANTREL_TEST_RECORD_ARGS";

// Answers every modal message box that appears while it lives, keeping what each one said.
class MessageBoxCatcher : public QObject {
    Q_OBJECT

public:
    struct Seen {
        QString title;
        QString text;
    };
    MessageBoxCatcher();
    const QList<Seen>& seen() const { return seen_; }

private:
    void poll();
    QTimer timer_;
    QList<Seen> seen_;
};

} // namespace apps_test
