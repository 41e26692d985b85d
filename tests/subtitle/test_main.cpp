// Runs every subtitle test class in one executable; each class is a QObject registered below.
#include <QCoreApplication>
#include <QTest>

#include <functional>
#include <memory>
#include <vector>

std::vector<std::function<std::unique_ptr<QObject>()>>& subtitleTestClasses();

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int failed = 0;
    for (const auto& make : subtitleTestClasses()) {
        std::unique_ptr<QObject> test = make();
        failed += QTest::qExec(test.get(), argc, argv);
    }
    return failed == 0 ? 0 : 1;
}

std::vector<std::function<std::unique_ptr<QObject>()>>& subtitleTestClasses() {
    static std::vector<std::function<std::unique_ptr<QObject>()>> classes;
    return classes;
}
