#pragma once

#include "core/util/encodings.h"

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

// A comment inside an element, written back before the child it stood before (children.size(): after
// the last). Comments are no children: the positional reads never see them.
struct XmlComment {
    size_t beforeChild = 0;
    QString text; // "<!-- ... -->" as written
    friend bool operator==(const XmlComment&, const XmlComment&) = default;
};

struct XmlElement {
    QString name;
    QList<XmlAttribute> attributes;
    QString text; // character content with surrounding blanks trimmed; empty for most elements
    std::vector<XmlElement> children;
    std::vector<XmlComment> comments;
    friend bool operator==(const XmlElement&, const XmlElement&) = default;
};

struct XmlParseResult {
    std::optional<XmlElement> root; // empty when the text is not well formed
    QString error;                  // "line L, column C: what" when root is empty
    // The text before and after the root element as written: the declaration, comments, a DOCTYPE.
    QString prolog;
    QString epilog;
};

// Elements nested deeper than this are refused, so hostile files cannot exhaust the stack.
constexpr int kMaxXmlDepth = 256;

// Reads text already decoded from the file's bytes. Comments, processing instructions and a
// DOCTYPE are skipped. A double-quoted attribute value is taken verbatim up to the quote that ends
// it (a quote followed by a blank, '/', '>' or the end); a single-quoted value has the five XML
// entities and numeric character references decoded, other '&' sequences stay as they are.
XmlParseResult ParseXml(const QString& text);

// The declaration line the dictionary file carries.
inline constexpr char kXmlDeclaration[] = R"(<?xml version="1.0" encoding="iso-8859-2"?>)";

struct XmlWriteOptions {
    // Kept as loaded; their line ends become CR LF. A prolog without an XML declaration gets
    // `declaration` in front of it.
    QString prolog;
    QString epilog;
    QString declaration = QString::fromLatin1(kXmlDeclaration);
    // The file's encoding holds every character (UTF-8): only '"' forces the entity form.
    bool anyCharacterVerbatim = false;
};

// Writes the prolog, the element tree (two spaces per level) and the epilog, every line ended by CR LF.
// A value that cannot be written verbatim between double quotes (it holds '"', or a character the
// file's encoding lacks) is written single-quoted with entities instead, which ParseXml reads back.
QString WriteXml(const XmlElement& root, const XmlWriteOptions& options = {});

// The text of a dictionary file and the encoding its bytes are written in.
struct DictionaryText {
    QString text;
    TextEncoding encoding = TextEncoding::Windows1250;
    bool bom = false;
};

// Bytes of a dictionary file to text: UTF-8 when the file starts with a UTF-8 byte-order mark or its
// XML declaration names UTF-8 and the bytes are UTF-8; Windows-1250 otherwise (the program's own files
// declare iso-8859-2 and hold Windows-1250 bytes). Bytes of a UTF-8 file that are no UTF-8 are kept in
// the text (as U+DC80..U+DCFF) and written back as the same bytes, never as U+FFFD.
DictionaryText DecodeDictionaryBytes(const QByteArray& bytes);
QByteArray EncodeDictionaryText(const QString& text, TextEncoding encoding = TextEncoding::Windows1250,
                                bool bom = false);
// The encoding name an XML declaration at the start of bytes gives (after any byte-order mark); empty
// when there is no declaration or it names none.
QString DeclaredXmlEncoding(QByteArrayView bytes);

} // namespace vantrel
