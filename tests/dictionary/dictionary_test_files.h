#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTest>

// Dictionary files for the tests: whole-file bytes and a file in the writer's layout.
namespace dictionary_test {

inline QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// A file in the writer's layout with the given <Item> lines inside CUT and REPLACE.
inline QByteArray Dictionary(const QByteArray& cutItems, const QByteArray& replaceItems) {
    return "<?xml version=\"1.0\" encoding=\"iso-8859-2\"?>\r\n<Vantrel>\r\n  <FileName>\r\n"
           "    <DICT_KEYWORDS>\r\n      <CUT>\r\n" +
           cutItems + "\r\n      </CUT>\r\n      <REPLACE>\r\n" + replaceItems +
           "\r\n      </REPLACE>\r\n    </DICT_KEYWORDS>\r\n  </FileName>\r\n</Vantrel>\r\n";
}

} // namespace dictionary_test
