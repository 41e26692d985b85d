#include "core/platform/heap_pages.h"

#include <QFile>
#include <QTest>

#include <cstdint>
#include <memory>
#include <vector>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VANTREL_HEAP_REPLACED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define VANTREL_HEAP_REPLACED 1
#endif

namespace {

// The smaps entry of the mapping that holds address, as key -> value text.
QMap<QByteArray, QByteArray> MappingOf(const void* address) {
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    QMap<QByteArray, QByteArray> entry;
    if (!smaps.open(QIODevice::ReadOnly))
        return entry;
    const auto at = reinterpret_cast<uintptr_t>(address);
    bool inside = false;
    for (const QByteArray& line : smaps.readAll().split('\n')) {
        const qsizetype dash = line.indexOf('-');
        const qsizetype space = line.indexOf(' ');
        if (space > 0 && line.at(space - 1) != ':' && dash > 0 && dash < space) {
            // "start-end perms offset dev inode path": a new mapping begins.
            if (inside)
                break;
            const uintptr_t start = line.left(dash).toULongLong(nullptr, 16);
            const uintptr_t end = line.mid(dash + 1, space - dash - 1).toULongLong(nullptr, 16);
            inside = start <= at && at < end;
            continue;
        }
        const qsizetype colon = line.indexOf(':');
        if (inside && colon > 0)
            entry.insert(line.left(colon), line.mid(colon + 1).trimmed());
    }
    return entry;
}

} // namespace

class TestHeapPages : public QObject {
    Q_OBJECT
private slots:
    // After the request, the small blocks a large file is read into lie in memory that may be backed
    // by huge pages.
    void smallBlocksLieInHugePageMemory() {
#ifdef VANTREL_HEAP_REPLACED
        QSKIP("the sanitizer's allocator stands in for the C library's heap");
#endif
        QFile mode(QStringLiteral("/sys/kernel/mm/transparent_hugepage/enabled"));
        if (!mode.open(QIODevice::ReadOnly) || mode.readAll().contains("[never]"))
            QSKIP("this system gives no transparent huge pages");
        QVERIFY(vantrel::RequestHugePagesForHeap());
        std::vector<std::unique_ptr<char[]>> blocks;
        for (int i = 0; i < 50000; ++i) {
            blocks.emplace_back(new char[100]);
            blocks.back()[0] = char(i);
        }
        const QMap<QByteArray, QByteArray> mapping = MappingOf(blocks.back().get());
        QVERIFY2(!mapping.isEmpty(), "no mapping holds the block");
        QCOMPARE(mapping.value("THPeligible"), QByteArray("1"));
    }
};

std::unique_ptr<QObject> makeHeapPagesTest() {
    return std::make_unique<TestHeapPages>();
}

#include "test_heap_pages.moc"
