// Linked into every test executable: before main() runs, HOME and the XDG folders point into a fresh
// temporary folder, so no test reads or writes the user's own settings, registry store or runtime folder.
// A process a test starts inherits them (VANTREL_TEST_HOME tells it not to make new ones), so helpers see
// the same folders as their test.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

constexpr const char* kMarker = "VANTREL_TEST_HOME";

class IsolatedUserFolders {
public:
    IsolatedUserFolders() {
        if (qEnvironmentVariableIsSet(kMarker))
            return;
        dir_ = std::make_unique<QTemporaryDir>();
        if (!dir_->isValid()) {
            std::fprintf(stderr, "test environment: cannot create a temporary home folder\n");
            std::abort();
        }
        qputenv(kMarker, QFile::encodeName(dir_->path()));
        for (const char* var :
             {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
            const QString path = dir_->filePath(QString::fromLatin1(var).toLower());
            QDir().mkpath(path);
            // The runtime folder must be private to be accepted.
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            qputenv(var, QFile::encodeName(path));
        }
    }

private:
    std::unique_ptr<QTemporaryDir> dir_;
};

const IsolatedUserFolders isolatedUserFolders;

} // namespace
