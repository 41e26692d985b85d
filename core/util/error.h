#pragma once

#include <QString>

#include <stdexcept>

namespace vantrel {

// Base of every exception the engines throw for conversion and file errors. Expected outcomes are
// reported by results instead; an Error reaching the UI ends the command with the standard error box.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const noexcept { return message_; }

private:
    QString message_;
};

// A text that should hold a number did not (Delphi's EConvertError in the original program's terms).
class ConversionError : public Error {
public:
    using Error::Error;
};

} // namespace vantrel
