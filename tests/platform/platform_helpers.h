#pragma once

#include <QString>
#include <QStringList>

class QObject;

// Helper modes of the test executable itself, so that tests can run real second processes.
namespace platform_test {

// Runs a helper mode when argv asks for one and returns its exit code; -1 means "run the tests".
//   --hold-mutex NAME           hold the named mutex, print "held", then wait until killed
//   --record-args FILE ARGS...  write this process's pid and ARGS (one per line) into FILE
int runHelperMode(int argc, char** argv);

QString selfPath();

} // namespace platform_test
