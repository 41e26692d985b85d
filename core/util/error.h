#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <stdexcept>

namespace vantrel {

// A message text with %1 ... %9 filled from args in one pass, so that an argument holding "%1" (a file
// name, say) is never filled again. A number without an argument stays as it is.
inline QString FillMessage(const QString& text, const QStringList& args) {
    if (args.isEmpty())
        return text;
    QString out;
    out.reserve(text.size() + 16 * args.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'%' && i + 1 < text.size()) {
            const int n = text[i + 1].digitValue();
            if (n >= 1 && n <= args.size()) {
                out += args[n - 1];
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

// Base of every exception the engines throw for conversion and file errors. Expected outcomes are
// reported by results instead; an Error reaching the UI ends the command with the standard error box.
// The message is kept as a key (the program's own Polish wording, with %1 ... for the arguments) and
// its arguments, so that a caller can put the key through the language file before filling it in.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& message) : Error(message, QStringList()) {}
    Error(const QString& key, const QStringList& args)
        : std::runtime_error(FillMessage(key, args).toStdString()), key_(key), args_(args),
          message_(FillMessage(key, args)) {}
    // An error around another one (a row's error around its value's): cause fills the last argument, so
    // that it is translated with the same lookup.
    Error(const QString& key, QStringList args, const Error& cause)
        : Error(key, (args.append(cause.message()), args)) {
        cause_ = std::make_shared<const Error>(cause);
    }

    // The key with its arguments filled in.
    const QString& message() const noexcept { return message_; }
    const QString& key() const noexcept { return key_; }
    const QStringList& args() const noexcept { return args_; }
    // The message with its key looked up first (a language file's LookupMessage).
    QString translated(const std::function<QString(const QString&)>& lookup) const {
        if (!cause_)
            return FillMessage(lookup ? lookup(key_) : key_, args_);
        QStringList args = args_;
        args.last() = cause_->translated(lookup);
        return FillMessage(lookup ? lookup(key_) : key_, args);
    }

private:
    QString key_;
    QStringList args_;
    QString message_;
    std::shared_ptr<const Error> cause_;
};

// A text that should hold a number did not (Delphi's EConvertError in the original program's terms).
class ConversionError : public Error {
public:
    using Error::Error;
};

// A file could not be read or written, or was refused (not a regular file, too large ...).
class FileError : public Error {
public:
    using Error::Error;
};

} // namespace vantrel
