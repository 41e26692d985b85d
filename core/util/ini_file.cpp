#include "core/util/ini_file.h"

#include "core/platform/safe_file.h"
#include "core/util/encodings.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <limits>
#include <vector>

namespace vantrel {

namespace {

enum class LineKind { Other, Section, Key };

struct Line {
    QString raw;
    LineKind kind = LineKind::Other;
    QString name;  // section or key name, trimmed
    QString value; // key value, trimmed and unquoted
};

QString Unquote(QStringView value) {
    // A value wrapped in matching quotes is read without them, as Windows profile files do.
    if (value.size() >= 2 && value.front() == value.back() &&
        (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\'')))
        return value.mid(1, value.size() - 2).toString();
    return value.toString();
}

Line ParseLine(QString raw) {
    Line line;
    const QStringView t = QStringView(raw).trimmed();
    if (t.startsWith(QLatin1Char('['))) {
        const qsizetype close = t.indexOf(QLatin1Char(']'));
        if (close > 0) {
            line.kind = LineKind::Section;
            line.name = t.mid(1, close - 1).trimmed().toString();
        }
    } else if (!t.startsWith(QLatin1Char(';'))) {
        const qsizetype eq = t.indexOf(QLatin1Char('='));
        if (eq > 0) {
            const QStringView key = t.left(eq).trimmed();
            if (!key.isEmpty()) {
                line.kind = LineKind::Key;
                line.name = key.toString();
                line.value = Unquote(t.mid(eq + 1).trimmed());
            }
        }
    }
    line.raw = std::move(raw);
    return line;
}

QString Fold(const QString& name) {
    return name.toCaseFolded();
}

int HexDigit(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

bool IsBlank(const Line& line) {
    return QStringView(line.raw).trimmed().isEmpty();
}

struct SectionInfo {
    int header = 0;
    int end = 0;              // next section header, or the number of lines
    QHash<QString, int> keys; // folded name -> first line holding it
    QStringList keyNames;     // as first written, in file order
    int lastKeyLine = -1;
};

} // namespace

struct IniFile::Impl {
    QString path;
    std::vector<Line> lines;
    TextEncoding encoding = TextEncoding::Windows1250;
    bool bom = false;
    bool dirty = false;
    bool readFailed = false;
    QString readError;
    std::optional<FileError> readFailure;
    qsizetype strayBytes = 0;

    mutable bool indexed = false;
    mutable QHash<QString, SectionInfo> sections; // first of each name only
    mutable QStringList sectionNames;

    void Index() const {
        if (indexed)
            return;
        sections.clear();
        sectionNames.clear();
        SectionInfo* current = nullptr;
        for (int i = 0; i < int(lines.size()); ++i) {
            const Line& line = lines[size_t(i)];
            if (line.kind == LineKind::Section) {
                if (current)
                    current->end = i;
                const QString folded = Fold(line.name);
                if (sections.contains(folded)) {
                    current = nullptr; // a later duplicate: the first one wins
                    continue;
                }
                SectionInfo& info = sections[folded];
                info.header = i;
                sectionNames.append(line.name);
                current = &info;
            } else if (line.kind == LineKind::Key && current) {
                const QString folded = Fold(line.name);
                if (!current->keys.contains(folded)) {
                    current->keys.insert(folded, i);
                    current->keyNames.append(line.name);
                }
                current->lastKeyLine = i;
            }
        }
        if (current)
            current->end = int(lines.size());
        indexed = true;
    }

    const SectionInfo* Find(const QString& section) const {
        Index();
        const auto it = sections.constFind(Fold(section));
        return it == sections.cend() ? nullptr : &it.value();
    }

    const Line* FindKey(const QString& section, const QString& key) const {
        const SectionInfo* info = Find(section);
        if (!info)
            return nullptr;
        const auto it = info->keys.constFind(Fold(key));
        return it == info->keys.cend() ? nullptr : &lines[size_t(it.value())];
    }

    void Changed() {
        indexed = false;
        dirty = true;
    }
};

namespace {

// The file's content, or std::nullopt when there is none to read; throws FileError when it exists but
// cannot be read or is larger than kMaxIniFileBytes (its size is checked before a byte is read).
std::optional<TextFileContent> ReadIniContent(const QString& path) {
    if (!QFileInfo::exists(path))
        return std::nullopt;
    QFile file;
    OpenRegularFile(file, path);
    auto tooLarge = [&path](qint64 size) {
        return FileError(kIniFileTooLarge, {path, QString::number(double(size) / (1024 * 1024), 'f', 1),
                                            QString::number(kMaxIniFileBytes / (1024 * 1024))});
    };
    if (file.size() > kMaxIniFileBytes)
        throw tooLarge(file.size());
    // A file that grows while it is read stops at the limit too.
    const QByteArray bytes = file.read(kMaxIniFileBytes + 1);
    if (file.error() != QFileDevice::NoError)
        throw FileError(kCannotReadFile, {path, file.errorString()});
    if (bytes.size() > kMaxIniFileBytes)
        throw tooLarge(bytes.size());
    return DecodeTextFile(bytes);
}

} // namespace

IniFile::IniFile(QString path) : d(std::make_unique<Impl>()) {
    d->path = std::move(path);
    std::optional<TextFileContent> content;
    try {
        content = ReadIniContent(d->path);
    } catch (const FileError& e) {
        // A file that exists but cannot be read must not be replaced by what little we would write.
        d->readFailed = true;
        d->readError = e.message();
        d->readFailure = e;
        return;
    }
    if (!content)
        return;
    d->encoding = content->encoding;
    d->bom = content->bom;
    d->strayBytes = content->invalidBytes;
    d->lines.reserve(size_t(content->lines.size()));
    for (const QString& raw : content->lines)
        d->lines.push_back(ParseLine(raw));
}

IniFile::~IniFile() {
    if (d->dirty)
        Flush();
}

const QString& IniFile::path() const {
    return d->path;
}

QString IniFile::ReadString(const QString& section, const QString& key, const QString& defaultValue) const {
    const Line* line = d->FindKey(section, key);
    return line ? line->value : defaultValue;
}

int IniFile::ReadInteger(const QString& section, const QString& key, int defaultValue) const {
    const Line* line = d->FindKey(section, key);
    if (!line)
        return defaultValue;
    // Leading sign and digits count, whatever follows them; "0x" starts hexadecimal digits.
    const QStringView v = line->value;
    qsizetype i = 0;
    bool negative = false;
    if (i < v.size() && (v[i] == QLatin1Char('-') || v[i] == QLatin1Char('+'))) {
        negative = v[i] == QLatin1Char('-');
        ++i;
    }
    uint64_t value = 0;
    int digits = 0;
    if (i + 2 < v.size() && v[i] == QLatin1Char('0') &&
        (v[i + 1] == QLatin1Char('x') || v[i + 1] == QLatin1Char('X')) && HexDigit(v[i + 2]) >= 0) {
        for (i += 2; i < v.size() && HexDigit(v[i]) >= 0; ++i) {
            value = value * 16 + uint64_t(HexDigit(v[i]));
            if (value > 0xFFFFFFFFu)
                return defaultValue;
        }
        const int64_t result = int32_t(uint32_t(value)); // "0xFFFFFFFF" is -1, as a 32-bit pattern
        return int(negative ? -result : result);
    }
    for (; i < v.size() && v[i] >= QLatin1Char('0') && v[i] <= QLatin1Char('9'); ++i) {
        value = value * 10 + uint64_t(v[i].unicode() - u'0');
        if (value > uint64_t(std::numeric_limits<int>::max()) + 1)
            return defaultValue;
        ++digits;
    }
    if (digits == 0)
        return defaultValue;
    const int64_t signedValue = negative ? -int64_t(value) : int64_t(value);
    if (signedValue > std::numeric_limits<int>::max())
        return defaultValue;
    return int(signedValue);
}

bool IniFile::ReadBool(const QString& section, const QString& key, bool defaultValue) const {
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

QStringList IniFile::ReadSection(const QString& section) const {
    const SectionInfo* info = d->Find(section);
    return info ? info->keyNames : QStringList();
}

QStringList IniFile::ReadSections() const {
    d->Index();
    return d->sectionNames;
}

bool IniFile::SectionExists(const QString& section) const {
    return d->Find(section) != nullptr;
}

bool IniFile::ValueExists(const QString& section, const QString& key) const {
    return d->FindKey(section, key) != nullptr;
}

void IniFile::WriteString(const QString& section, const QString& key, const QString& value) {
    // A line break in a value would split the line and could add keys or sections of its own.
    QString clean = value;
    clean.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));

    const SectionInfo* info = d->Find(section);
    if (info) {
        const auto it = info->keys.constFind(Fold(key));
        if (it != info->keys.cend()) {
            Line& line = d->lines[size_t(it.value())];
            const QString raw = line.name + QLatin1Char('=') + clean;
            if (line.raw != raw) {
                line = ParseLine(raw);
                d->Changed();
            }
            return;
        }
        const int at = info->lastKeyLine >= 0 ? info->lastKeyLine + 1 : info->header + 1;
        d->lines.insert(d->lines.begin() + at, ParseLine(key + QLatin1Char('=') + clean));
        d->Changed();
        return;
    }
    if (!d->lines.empty() && !IsBlank(d->lines.back()))
        d->lines.push_back(ParseLine(QString()));
    d->lines.push_back(ParseLine(QLatin1Char('[') + section + QLatin1Char(']')));
    d->lines.push_back(ParseLine(key + QLatin1Char('=') + clean));
    d->Changed();
}

void IniFile::WriteInteger(const QString& section, const QString& key, int value) {
    WriteString(section, key, QString::number(value));
}

void IniFile::WriteBool(const QString& section, const QString& key, bool value) {
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniFile::EraseSection(const QString& section) {
    // Every section of that name goes, so that a later duplicate does not show through.
    const QString folded = Fold(section);
    std::vector<Line> kept;
    kept.reserve(d->lines.size());
    bool erasing = false;
    bool erased = false;
    for (Line& line : d->lines) {
        if (line.kind == LineKind::Section)
            erasing = Fold(line.name) == folded;
        if (erasing) {
            erased = true;
            continue;
        }
        kept.push_back(std::move(line));
    }
    d->lines = std::move(kept);
    if (erased)
        d->Changed();
    else
        d->indexed = false;
}

void IniFile::DeleteKey(const QString& section, const QString& key) {
    const SectionInfo* info = d->Find(section);
    if (!info || !info->keys.contains(Fold(key)))
        return;
    // Duplicates of the key in that section go too, so that the key is really gone.
    const QString folded = Fold(key);
    for (int i = info->end - 1; i > info->header; --i) {
        const Line& line = d->lines[size_t(i)];
        if (line.kind == LineKind::Key && Fold(line.name) == folded)
            d->lines.erase(d->lines.begin() + i);
    }
    d->Changed();
}

bool IniFile::Flush(QString* error) {
    if (!d->dirty)
        return true;
    if (d->readFailed) {
        if (error)
            *error = d->readError;
        return false;
    }
    if (d->strayBytes > 0) {
        // Writing would put U+FFFD where those bytes were; the user decides what they should be.
        if (error)
            *error = strayBytesError().message();
        return false;
    }
    QStringList lines;
    lines.reserve(qsizetype(d->lines.size()));
    for (const Line& line : d->lines)
        lines.append(line.raw);
    TextEncoding encoding = d->encoding;
    bool bom = d->bom;
    if (encoding == TextEncoding::Windows1250) {
        bool encodable = true;
        for (const QString& line : std::as_const(lines))
            encodable = encodable && CanEncodeWindows1250(line);
        if (!encodable) {
            // Better UTF-8 than lost characters; the BOM makes the next read take it as UTF-8.
            encoding = TextEncoding::Utf8;
            bom = true;
        }
    }
    if (!WriteTextFile(d->path, lines, encoding, bom, error))
        return false;
    d->encoding = encoding;
    d->bom = bom;
    d->dirty = false;
    return true;
}

bool IniFile::isDirty() const {
    return d->dirty;
}

const std::optional<FileError>& IniFile::readFailure() const {
    return d->readFailure;
}

qsizetype IniFile::strayBytes() const {
    return d->strayBytes;
}

FileError IniFile::strayBytesError() const {
    return FileError(kIniFileStrayBytes, {d->path, QString::number(d->strayBytes)});
}

} // namespace vantrel
