#pragma once

#include "core/subtitle/subtitle_document.h"
#include "core/subtitle/subtitle_reader.h"
#include "core/subtitle/subtitle_writer.h"

#include <QByteArray>
#include <QFile>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <memory>

Q_DECLARE_METATYPE(vantrel::SubtitleFormat)

namespace subtitle_test {

// A document of format read from lines, as the editor has it after opening a file.
inline std::unique_ptr<vantrel::SubtitleDocument> documentOf(vantrel::SubtitleFormat format,
                                                             const QStringList& lines) {
    auto doc = std::make_unique<vantrel::SubtitleDocument>();
    doc->setLineBuffer(lines);
    doc->setFormat(format);
    doc->buildLineTable(format);
    vantrel::ReadSubtitleLines(*doc);
    return doc;
}

// The rows as the writer writes them (view order under the ascending start sort).
inline QStringList written(vantrel::SubtitleDocument& doc) {
    vantrel::WriteSubtitleLines(doc);
    return doc.lineBuffer();
}

// The rows in view order, each as the writer would put it.
inline QStringList shown(const vantrel::SubtitleDocument& doc) {
    QStringList lines;
    for (int row = 0; row < doc.rowCount(); ++row)
        lines << vantrel::FormatSubtitleLine(doc.tableFormat(), doc.line(row));
    return lines;
}

inline QString fixture(const QString& name) {
    return QStringLiteral(VANTREL_FIXTURES "/subtitle/") + name;
}

} // namespace subtitle_test

#include <functional>
#include <vector>

std::vector<std::function<std::unique_ptr<QObject>()>>& subtitleTestClasses();

// Adds a test class to the run of test_main.cpp.
#define SUBTITLE_TEST_CLASS(Class)                                                                           \
    static const bool Class##Registered = [] {                                                               \
        subtitleTestClasses().push_back([] { return std::unique_ptr<QObject>(new Class); });                 \
        return true;                                                                                         \
    }();
