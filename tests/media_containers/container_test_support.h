#pragma once

#include "core/media/byte_source.h"
#include "core/media/codec_tables.h"
#include "core/media/media_host.h"
#include "core/media/media_read_context.h"
#include "core/media/media_values.h"
#include "core/util/error.h"
#include "support/file_bytes.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace vantrel::test {

inline QString fixture(const QString& name) {
    return QStringLiteral(VANTREL_FIXTURES "/media/") + name;
}

// Records what a reader tells its host; can press Stop after a number of yields.
class RecordingHost : public MediaHost {
public:
    void yield() override {
        ++yields;
        if (stopAfterYields && yields >= *stopAfterYields)
            stop = true;
    }
    void showInfo(const QString& message) override { messages << message; }

    bool stop = false;
    std::optional<int> stopAfterYields;
    int yields = 0;
    QStringList messages;
};

using Reader = std::function<void(MediaReadContext&)>;

// What one reader run left behind.
struct ReaderRun {
    MediaValues values;
    QStringList messages;
    bool threw = false;
    QString error;
    int yields = 0;
};

inline ReaderRun runReader(const Reader& reader, ByteSource& source,
                           std::optional<int> stopAfterYields = {}) {
    RecordingHost host;
    host.stopAfterYields = stopAfterYields;
    CodecTables codecs;
    ReaderRun run;
    run.values.Fps = QStringLiteral("left over from the last file");
    // Fields not named here keep their defaults, whatever fields the context gains later.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
    MediaReadContext ctx{
        .source = source, .values = run.values, .host = host, .codecs = codecs, .stopRequested = host.stop};
#pragma GCC diagnostic pop
    try {
        reader(ctx);
    } catch (const Error& e) {
        run.threw = true;
        run.error = e.message();
    }
    run.messages = host.messages;
    run.yields = host.yields;
    return run;
}

inline ReaderRun runReader(const Reader& reader, const QByteArray& bytes,
                           std::optional<int> stopAfterYields = {}) {
    MemoryByteSource source(bytes);
    return runReader(reader, source, stopAfterYields);
}

} // namespace vantrel::test
