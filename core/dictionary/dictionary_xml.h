#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>
#include <vector>

// The small XML dialect of the dictionary file. Attribute values are kept verbatim: older files hold
// unescaped '&', '<' and '>' inside double-quoted values, and those must read back exactly as written.
namespace vantrel {

struct XmlAttribute {
    QString name;
    QString value;
    friend bool operator==(const XmlAttribute&, const XmlAttribute&) = default;
};

struct XmlElement {
    QString name;
    QList<XmlAttribute> attributes;
    QString text; // character content with surrounding blanks trimmed; empty for most elements
    std::vector<XmlElement> children;
    friend bool operator==(const XmlElement&, const XmlElement&) = default;
};

struct XmlParseResult {
    std::optional<XmlElement> root; // empty when the text is not well formed
    QString error;                  // "line L, column C: what" when root is empty
};

// Elements nested deeper than this are refused, so hostile files cannot exhaust the stack.
constexpr int kMaxXmlDepth = 256;

// Reads text already decoded from the file's bytes. Comments, processing instructions and a
// DOCTYPE are skipped. A double-quoted attribute value is taken verbatim up to the quote that ends
// it (a quote followed by a blank, '/', '>' or the end); a single-quoted value has the five XML
// entities and numeric character references decoded, other '&' sequences stay as they are.
XmlParseResult ParseXml(const QString& text);

// Writes the declaration line and the element tree, two spaces per level, every line ended by CR LF.
// A value that cannot be written verbatim between double quotes (it holds '"', or a character
// Windows-1250 lacks) is written single-quoted with entities instead, which ParseXml reads back.
QString WriteXml(const XmlElement& root);

// The declaration line the dictionary file carries.
inline constexpr char kXmlDeclaration[] = R"(<?xml version="1.0" encoding="iso-8859-2"?>)";

// Bytes of a dictionary file to text and back: Windows-1250, except that a file starting with a
// UTF-8 byte-order mark (a hand-edited file) is read as UTF-8.
QString DecodeDictionaryBytes(const QByteArray& bytes);
QByteArray EncodeDictionaryText(const QString& text);

} // namespace vantrel
