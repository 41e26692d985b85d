// vantrel-cli info: the technical data of film files as NFO lines or JSON.
#include "apps/vantrel-cli/cli_command.h"
#include "apps/vantrel-cli/cli_language.h"
#include "core/media/media_info.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

using namespace vantrel;

// Answers for a run without a window: messages go to stderr, the DVD title picker takes a fixed line.
class CliMediaHost final : public MediaHost {
public:
    // Each file gets its own host, so the collected info lines and the missing-title flag never
    // carry over from one file to the next, while the TMediaInfo in runInfo is reused.
    CliMediaHost(QTextStream& err, const QString& file, int title) : err_(err), file_(file), title_(title) {}
    // Nothing to repaint and no Stop button: running the event loop between scan steps only costs time.
    void yield() override {}
    // Kept until the analysis ends: a failed one is reported in one line of its own instead.
    void showInfo(const QString& message) override { infos_ << message; }
    void showError(const QString&, const QString& message) override {
        err_ << "vantrel-cli info: " << cli::AboutFile(file_, cli::Tr(message)) << "\n";
    }
    // title_ counts from 1 and the returned index from 0. With title 2 and three title sets it
    // returns 1; with title 3 and two sets (or any title with none) it reports the sets, returns
    // -1 and marks the title as missing.
    int pickTitle(const QString&, const QString&, const QStringList& items) override {
        if (title_ > items.size()) {
            err_ << "vantrel-cli info: "
                 << cli::AboutFile(file_, cli::Tr(QStringLiteral("no title %1; the title sets are: %2"))
                                              .arg(title_)
                                              .arg(items.join(QStringLiteral("; "))))
                 << "\n";
            titleMissing_ = true;
            return -1;
        }
        return title_ - 1;
    }
    bool titleMissing() const { return titleMissing_; }
    const QStringList& infos() const { return infos_; }

private:
    QTextStream& err_;
    QString file_;
    QStringList infos_;
    int title_;
    bool titleMissing_ = false;
};

// One row of output: label heads the NFO-style text line, key names the JSON member, and member
// points at the MediaValues string printed for both.
struct Field {
    const char* label;
    const char* key;
    QString MediaValues::*member;
};

// The order of this table is the order of the lines in text output and of the members inserted
// into each JSON object.
const Field kFields[] = {
    {"Rozmiar", "FileSize", &MediaValues::FileSize},
    {"Kodek Video", "VideoCodec", &MediaValues::VideoCodec},
    {"Rozdzielczość", "Resolution", &MediaValues::Resolution},
    {"FPS", "Fps", &MediaValues::Fps},
    {"Czas trwania", "Duration", &MediaValues::Duration},
    {"Video Bitrate", "VideoBitrate", &MediaValues::VideoBitrate},
    {"Kodek Audio", "AudioCodec", &MediaValues::AudioCodec},
    {"Sample Rate", "SampleRate", &MediaValues::SampleRate},
    {"Audio Bitrate", "AudioBitrate", &MediaValues::AudioBitrate},
    {"Ilość Kanałów", "Channels", &MediaValues::Channels},
};

int runInfo(const QStringList& args, cli::CliIo& io) {
    bool json = false;
    int title = 1;
    QStringList files;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args.at(i);
        if (a == QLatin1String("--json")) {
            json = true;
        } else if (a == QLatin1String("--title")) {
            bool ok = false;
            // With no value after --title, title becomes 0 and ok stays false, so "--title" at the
            // end is rejected just like "--title x" or "--title 0".
            title = i + 1 < args.size() ? args.at(i + 1).toInt(&ok) : 0;
            if (!ok || title < 1) {
                io.err << "vantrel-cli info: " << cli::Tr(QStringLiteral("--title needs a number from 1"))
                       << "\n";
                return cli::kExitUsage;
            }
            ++i;
        } else if (a == QLatin1String("--")) {
            // Everything after "--" is a file, even a name that begins with "--".
            files += args.mid(i + 1);
            break;
        } else if (a.startsWith(QLatin1String("--"))) {
            io.err << "vantrel-cli info: " << cli::Tr(QStringLiteral("unknown option %1")).arg(a) << "\n";
            return cli::kExitUsage;
        } else {
            files.append(a);
        }
    }
    if (files.isEmpty()) {
        io.err << "vantrel-cli info: " << cli::Tr(QStringLiteral("no file given")) << "\n";
        return cli::kExitUsage;
    }

    TMediaInfo info;
    // Every title set of a DVD is offered, and what the readers have to say reaches stderr.
    info.setShowInfo(true);
    int exitCode = cli::kExitOk;
    QJsonArray array;
    bool first = true;
    for (const QString& file : std::as_const(files)) {
        // The file name given to the host is only used to prefix its messages through AboutFile.
        CliMediaHost host(io.err, file, title);
        info.AnalyzeFile(file, host);
        // The other files are still printed; the exit status tells that one of them failed.
        const QString failure = info.AnalysisFailure() ? cli::Tr(*info.AnalysisFailure()) : QString();
        if (!failure.isEmpty()) {
            io.err << "vantrel-cli info: " << cli::AboutFile(file, failure) << "\n";
            exitCode = cli::kExitFailure;
        } else {
            // The collected info lines are printed only for a file whose analysis succeeded; a
            // failed one shows just its failure line.
            for (const QString& message : host.infos())
                io.err << "vantrel-cli info: " << cli::AboutFile(file, cli::Tr(message)) << "\n";
        }
        // A missing DVD title fails the run even when the analysis itself reported no failure.
        if (host.titleMissing())
            exitCode = cli::kExitFailure;
        const MediaValues& v = info.values();
        if (json) {
            QJsonObject o;
            o.insert(QStringLiteral("file"), file);
            // The kind is written as the integer value of the enum.
            o.insert(QStringLiteral("kind"), int(info.Kind()));
            for (const Field& f : kFields)
                o.insert(QLatin1String(f.key), v.*f.member);
            if (!failure.isEmpty())
                o.insert(QStringLiteral("error"), failure);
            array.append(o);
        } else {
            // A blank line separates the blocks of consecutive files in text output; none comes
            // before the first.
            if (!first)
                io.out << "\n";
            first = false;
            for (const Field& f : kFields)
                io.out << QString::fromUtf8(f.label) << ": " << v.*f.member << "\n";
        }
    }
    // The JSON is written once, after every file is analysed, so even a single file gives an
    // array.
    if (json)
        io.out << QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Indented));
    io.out.flush();
    return exitCode;
}

cli::CommandRegistration reg{
    QStringLiteral("info"), QStringLiteral("info [--json] [--title N] FILE..."),
    QStringLiteral("Prints the technical data of film files: size, codecs, resolution, duration and more."),
    runInfo};

} // namespace
