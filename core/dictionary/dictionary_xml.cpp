/*
 * Reads and writes the dictionary's XML and converts it between bytes and text. Parser walks the
 * text with a single index, keeps the open elements on a stack, gathers raw text, CDATA and
 * comments (each with the index of the child it preceded) into them, and returns the root with the
 * text before and after it; errors carry a line and column. WriteXml writes two-space indentation
 * with CR LF line ends and adds the given declaration when the prolog holds none; attribute values
 * are double-quoted verbatim where possible, otherwise single-quoted with references.
 * DecodeDictionaryBytes picks UTF-8 or Windows-1250, and EncodeDictionaryText writes the same
 * encoding back, keeping undecodable UTF-8 bytes after a BOM byte for byte.
 */
#include "core/dictionary/dictionary_xml.h"

#include "core/util/encodings.h"

#include <algorithm>

namespace vantrel {

namespace {

bool IsBlank(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

bool EndsName(QChar c) {
    return IsBlank(c) || c == u'/' || c == u'>' || c == u'<' || c == u'=' || c == u'"' || c == u'\'';
}

// Decodes the five named entities and decimal or hex character references; anything else, such as
// "&foo;", is left as it stands.
QString DecodeEntities(const QString& raw) {
    if (!raw.contains(u'&'))
        return raw;
    QString out;
    out.reserve(raw.size());
    qsizetype i = 0;
    while (i < raw.size()) {
        const QChar c = raw[i];
        const qsizetype semi = c == u'&' ? raw.indexOf(u';', i + 1) : -1;
        // A ';' more than ten characters away means the '&' starts no reference; it is copied, and
        // scanning goes on at the next character.
        if (semi < 0 || semi - i > 10) {
            out += c;
            ++i;
            continue;
        }
        const QStringView name = QStringView(raw).mid(i + 1, semi - i - 1);
        QString decoded;
        if (name == u"amp")
            decoded = QStringLiteral("&");
        else if (name == u"lt")
            decoded = QStringLiteral("<");
        else if (name == u"gt")
            decoded = QStringLiteral(">");
        else if (name == u"quot")
            decoded = QStringLiteral("\"");
        else if (name == u"apos")
            decoded = QStringLiteral("'");
        else if (name.startsWith(u'#') && name.size() > 1) {
            bool ok = false;
            // "&#;" never gets here because of the size check. "&#x;" parses an empty number, so
            // ok stays false and the text is kept.
            const uint code = (name[1] == u'x' || name[1] == u'X') ? name.mid(2).toUInt(&ok, 16)
                                                                   : name.mid(1).toUInt(&ok, 10);
            // Zero, values above U+10FFFF, and the surrogate range are refused; those references
            // stay as literal text.
            if (ok && code > 0 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF)) {
                // Built by hand: QString::fromUcs4 takes a leading U+FEFF for a byte-order mark and drops it.
                const char32_t cp = code;
                const QChar units[2] = {QChar(QChar::highSurrogate(cp)), QChar(QChar::lowSurrogate(cp))};
                // A code above U+FFFF, for example U+1F600, becomes a surrogate pair of two UTF-16
                // units.
                decoded = QChar::requiresSurrogates(cp) ? QString(units, 2) : QString(QChar(char16_t(cp)));
            }
        }
        if (decoded.isEmpty()) {
            out += c;
            ++i;
        } else {
            out += decoded;
            i = semi + 1;
        }
    }
    return out;
}

class Parser {
public:
    // Holds a reference to the text, so the string must outlive the Parser; ParseXml keeps it
    // alive for the call.
    explicit Parser(const QString& text) : s_(text) {}

    XmlParseResult run() {
        XmlParseResult result;
        // A leading U+FEFF is skipped and so becomes no part of the prolog.
        if (i_ < s_.size() && s_[i_] == QChar(0xFEFF))
            ++i_;
        const qsizetype prologStart = i_;
        if (!skipMisc())
            return failed();
        const qsizetype rootStart = i_;
        if (i_ >= s_.size() || s_[i_] != u'<')
            return fail("no root element"), failed();
        std::vector<XmlElement> stack;
        std::optional<XmlElement> root;
        bool selfClosing = false;
        XmlElement first;
        if (!parseStartTag(first, selfClosing))
            return failed();
        if (selfClosing)
            root = std::move(first);
        else
            stack.push_back(std::move(first));

        while (!stack.empty()) {
            const qsizetype lt = s_.indexOf(u'<', i_);
            if (lt < 0)
                return fail(QStringLiteral("element <%1> is not closed").arg(stack.back().name)), failed();
            // Text between markup is added raw, with no entity decoding, so the writer can put it
            // back unchanged. Pieces on either side of a child are joined into one string.
            stack.back().text += QStringView(s_).mid(i_, lt - i_);
            i_ = lt;
            if (startsWith(u"</")) {
                i_ += 2;
                const QString name = parseName();
                skipBlanks();
                if (i_ >= s_.size() || s_[i_] != u'>')
                    return fail("closing tag without '>'"), failed();
                if (name != stack.back().name)
                    return fail(QStringLiteral("</%1> closes <%2>").arg(name, stack.back().name)), failed();
                ++i_;
                XmlElement done = std::move(stack.back());
                stack.pop_back();
                // Trimmed only once the element closes, after all its pieces have been joined.
                done.text = done.text.trimmed();
                if (stack.empty())
                    root = std::move(done);
                else
                    stack.back().children.push_back(std::move(done));
            } else if (startsWith(u"<!--")) {
                const qsizetype start = i_;
                if (!skipPast(u"-->", "comment is not closed"))
                    return failed();
                XmlElement& parent = stack.back();
                // The number of children read so far is the index of the child this comment
                // precedes; WriteElement uses it to put the comment back in place.
                parent.comments.push_back({parent.children.size(), s_.mid(start, i_ - start)});
            } else if (startsWith(u"<![CDATA[")) {
                const qsizetype end = s_.indexOf(u"]]>", i_ + 9);
                if (end < 0)
                    return fail("CDATA section is not closed"), failed();
                // CDATA content joins the element's text verbatim; TextOf wraps it in CDATA again
                // when saved.
                stack.back().text += QStringView(s_).mid(i_ + 9, end - i_ - 9);
                i_ = end + 3;
            } else if (startsWith(u"<?")) {
                // A processing instruction inside an element is skipped and not kept, so a save
                // leaves it out.
                if (!skipPast(u"?>", "processing instruction is not closed"))
                    return failed();
            } else if (startsWith(u"<!")) {
                return fail("unexpected declaration inside an element"), failed();
            } else {
                // The stack holds the open elements, so its size is the current depth.
                if (stack.size() >= size_t(kMaxXmlDepth))
                    return fail("elements nested too deeply"), failed();
                XmlElement child;
                if (!parseStartTag(child, selfClosing))
                    return failed();
                if (selfClosing)
                    stack.back().children.push_back(std::move(child));
                else
                    stack.push_back(std::move(child));
            }
        }
        // Everything after the root's closing '>' becomes the epilog. Only blanks, comments,
        // processing instructions and a DOCTYPE may follow.
        const qsizetype rootEnd = i_;
        if (!skipMisc())
            return failed();
        if (i_ < s_.size())
            return fail("content after the root element"), failed();
        result.root = std::move(root);
        result.prolog = s_.mid(prologStart, rootStart - prologStart);
        result.epilog = s_.mid(rootEnd);
        return result;
    }

private:
    XmlParseResult failed() const {
        XmlParseResult r;
        qsizetype line = 1, column = 1;
        for (qsizetype k = 0; k < errorAt_ && k < s_.size(); ++k) {
            if (s_[k] == u'\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        r.error = QStringLiteral("line %1, column %2: %3").arg(line).arg(column).arg(error_);
        return r;
    }

    void fail(const QString& what) {
        error_ = what;
        errorAt_ = i_;
    }
    void fail(const char* what) { fail(QString::fromLatin1(what)); }

    bool startsWith(QStringView lit) const { return QStringView(s_).mid(i_).startsWith(lit); }

    void skipBlanks() {
        while (i_ < s_.size() && IsBlank(s_[i_]))
            ++i_;
    }

    bool skipPast(QStringView end, const char* error) {
        const qsizetype k = s_.indexOf(end, i_);
        if (k < 0) {
            fail(error);
            return false;
        }
        i_ = k + end.size();
        return true;
    }

    // Blanks, comments, processing instructions (the declaration among them) and a DOCTYPE.
    bool skipMisc() {
        // Loops until none of these forms starts at the current position.
        for (;;) {
            skipBlanks();
            if (startsWith(u"<?")) {
                if (!skipPast(u"?>", "processing instruction is not closed"))
                    return false;
            } else if (startsWith(u"<!--")) {
                if (!skipPast(u"-->", "comment is not closed"))
                    return false;
            } else if (startsWith(u"<!DOCTYPE")) {
                // A '>' inside square brackets (an internal subset) does not end the DOCTYPE. One
                // never closed runs to the end of the text.
                int brackets = 0;
                while (i_ < s_.size()) {
                    const QChar c = s_[i_++];
                    if (c == u'[')
                        ++brackets;
                    else if (c == u']')
                        --brackets;
                    else if (c == u'>' && brackets <= 0)
                        break;
                }
            } else {
                return true;
            }
        }
    }

    // A name is every character up to a blank or one of / > < = " '. No further check is made, and
    // the name may be empty.
    QString parseName() {
        const qsizetype start = i_;
        while (i_ < s_.size() && !EndsName(s_[i_]))
            ++i_;
        return s_.mid(start, i_ - start);
    }

    bool parseStartTag(XmlElement& element, bool& selfClosing) {
        // The caller leaves i_ on the '<'.
        ++i_; // '<'
        element.name = parseName();
        if (element.name.isEmpty()) {
            fail("element without a name");
            return false;
        }
        for (;;) {
            const qsizetype before = i_;
            skipBlanks();
            if (i_ >= s_.size()) {
                fail(QStringLiteral("tag <%1> is not closed").arg(element.name));
                return false;
            }
            if (s_[i_] == u'>') {
                ++i_;
                selfClosing = false;
                return true;
            }
            if (s_[i_] == u'/') {
                if (i_ + 1 < s_.size() && s_[i_ + 1] == u'>') {
                    i_ += 2;
                    selfClosing = true;
                    return true;
                }
                fail("'/' not followed by '>'");
                return false;
            }
            // No blank was consumed since the name or the last value, as in <a b="1"c="2">.
            if (i_ == before) {
                fail("attributes must be separated by blanks");
                return false;
            }
            XmlAttribute attribute;
            attribute.name = parseName();
            if (attribute.name.isEmpty()) {
                fail("attribute without a name");
                return false;
            }
            skipBlanks();
            if (i_ >= s_.size() || s_[i_] != u'=') {
                fail(QStringLiteral("attribute %1 without '='").arg(attribute.name));
                return false;
            }
            ++i_;
            skipBlanks();
            if (i_ >= s_.size() || (s_[i_] != u'"' && s_[i_] != u'\'')) {
                fail(QStringLiteral("value of %1 is not quoted").arg(attribute.name));
                return false;
            }
            const QChar quote = s_[i_++];
            const qsizetype start = i_;
            qsizetype end = -1;
            // A quote ends the value only where a tag may go on; one inside the text (older files
            // wrote values verbatim) belongs to the value.
            for (qsizetype k = s_.indexOf(quote, start); k >= 0; k = s_.indexOf(quote, k + 1)) {
                if (k + 1 >= s_.size() || IsBlank(s_[k + 1]) || s_[k + 1] == u'/' || s_[k + 1] == u'>') {
                    end = k;
                    break;
                }
            }
            if (end < 0) {
                fail(QStringLiteral("value of %1 is not closed").arg(attribute.name));
                return false;
            }
            const QString raw = s_.mid(start, end - start);
            // Only single-quoted values are entity-decoded, matching QuoteValue, which writes
            // references only inside single quotes.
            attribute.value = quote == u'"' ? raw : DecodeEntities(raw);
            i_ = end + 1;
            element.attributes.append(std::move(attribute));
        }
    }

    const QString& s_;
    qsizetype i_ = 0;
    QString error_;
    qsizetype errorAt_ = 0;
};

QString QuoteValue(const QString& value, bool anyCharacterVerbatim) {
    // A value with no '"' whose characters can all be written (any character, or every one
    // encodable in Windows-1250) goes out verbatim in double quotes. Otherwise it is
    // single-quoted, with &, ' and < escaped and characters that cannot be encoded as hex
    // references.
    const bool verbatim = !value.contains(u'"') && (anyCharacterVerbatim || CanEncodeWindows1250(value));
    if (verbatim)
        return u'"' + value + u'"';
    QString out = QStringLiteral("'");
    for (qsizetype k = 0; k < value.size(); ++k) {
        const QChar c = value[k];
        if (c == u'&')
            out += QStringLiteral("&amp;");
        else if (c == u'\'')
            out += QStringLiteral("&apos;");
        else if (c == u'<')
            out += QStringLiteral("&lt;");
        else if (anyCharacterVerbatim || CanEncodeWindows1250(QStringView(&c, 1)))
            out += c;
        else {
            char32_t code = c.unicode();
            // A surrogate pair becomes one reference to the full code point, as DecodeEntities
            // refuses surrogate codes.
            if (c.isHighSurrogate() && k + 1 < value.size() && value[k + 1].isLowSurrogate())
                code = QChar::surrogateToUcs4(c, value[++k]);
            out += QStringLiteral("&#x") + QString::number(uint(code), 16).toUpper() + u';';
        }
    }
    out += u'\'';
    return out;
}

// Text read from a plain text node never holds '<'; text that came from a CDATA section may, and goes
// back into one so that the file stays readable.
QString TextOf(const XmlElement& e) {
    // Parsed plain text ends at each '<', so text holding one came from CDATA. Splitting on "]]>"
    // keeps it intact: "a]]>b" becomes "<![CDATA[a]]]]><![CDATA[>b]]>", which reads back as "a]]"
    // + ">b".
    if (!e.text.contains(u'<'))
        return e.text;
    QString inner = e.text;
    inner.replace(QStringLiteral("]]>"), QStringLiteral("]]]]><![CDATA[>"));
    return QStringLiteral("<![CDATA[") + inner + QStringLiteral("]]>");
}

// Text kept as loaded, its line ends made CR LF like the rest of the file.
QString WithCrLf(QStringView text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype k = 0; k < text.size(); ++k) {
        const QChar c = text[k];
        // A lone CR, a lone LF, and a CR LF pair each become one CR LF.
        if (c == u'\r' || c == u'\n') {
            out += QStringLiteral("\r\n");
            if (c == u'\r' && k + 1 < text.size() && text[k + 1] == u'\n')
                ++k;
        } else {
            out += c;
        }
    }
    return out;
}

void WriteElement(const XmlElement& e, int depth, bool anyCharacterVerbatim, QString& out) {
    const QString indent(depth * 2, u' ');
    out += indent;
    out += u'<';
    out += e.name;
    for (const XmlAttribute& a : e.attributes) {
        out += u' ';
        out += a.name;
        out += u'=';
        out += QuoteValue(a.value, anyCharacterVerbatim);
    }
    // An element with neither children nor comments is written on one line: self-closing if it has
    // no text, otherwise with its text inline.
    if (e.children.empty() && e.comments.empty()) {
        if (e.text.isEmpty())
            out += QStringLiteral("/>\r\n");
        else
            out += u'>' + TextOf(e) + QStringLiteral("</") + e.name + QStringLiteral(">\r\n");
        return;
    }
    out += QStringLiteral(">\r\n");
    if (!e.text.isEmpty())
        out += indent + QStringLiteral("  ") + TextOf(e) + QStringLiteral("\r\n");
    // Comments are kept in order among the children (each before the child it preceded).
    size_t next = 0;
    for (const XmlComment& comment : e.comments) {
        // Writes the children that came before this comment. Several comments with the same index
        // keep their order.
        for (; next < comment.beforeChild && next < e.children.size(); ++next)
            WriteElement(e.children[next], depth + 1, anyCharacterVerbatim, out);
        out += indent + QStringLiteral("  ") + WithCrLf(comment.text) + QStringLiteral("\r\n");
    }
    for (; next < e.children.size(); ++next)
        WriteElement(e.children[next], depth + 1, anyCharacterVerbatim, out);
    out += indent + QStringLiteral("</") + e.name + QStringLiteral(">\r\n");
}

} // namespace

XmlParseResult ParseXml(const QString& text) {
    return Parser(text).run();
}

QString WriteXml(const XmlElement& root, const XmlWriteOptions& options) {
    QString out;
    const QStringView prolog = QStringView(options.prolog).trimmed();
    // The given declaration is added unless the trimmed prolog already starts with "<?xml"
    // followed by a blank; "<?xml-stylesheet" does not count.
    if (!prolog.startsWith(u"<?xml") || (prolog.size() > 5 && !IsBlank(prolog[5])))
        out += options.declaration + QStringLiteral("\r\n");
    if (!prolog.isEmpty())
        out += WithCrLf(prolog) + QStringLiteral("\r\n");
    WriteElement(root, 0, options.anyCharacterVerbatim, out);
    const QStringView epilog = QStringView(options.epilog).trimmed();
    if (!epilog.isEmpty())
        out += WithCrLf(epilog) + QStringLiteral("\r\n");
    return out;
}

QString DeclaredXmlEncoding(QByteArrayView bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    // Only a declaration at the very start (after a UTF-8 BOM) counts, and "<?xml" must be
    // followed by a blank.
    if (!bytes.startsWith("<?xml") || bytes.size() < 6 || !IsBlank(QChar(bytes[5])))
        return {};
    const qsizetype end = bytes.indexOf("?>");
    if (end < 0)
        return {};
    const QByteArrayView declaration = bytes.first(end);
    // The first "encoding" anywhere in the declaration is taken; no value, '=' or quote after it
    // gives empty text.
    qsizetype k = declaration.indexOf("encoding");
    if (k < 0)
        return {};
    k += 8;
    auto skipBlanks = [&] {
        while (k < declaration.size() && IsBlank(QChar(declaration[k])))
            ++k;
    };
    skipBlanks();
    if (k >= declaration.size() || declaration[k] != '=')
        return {};
    ++k;
    skipBlanks();
    if (k >= declaration.size() || (declaration[k] != '"' && declaration[k] != '\''))
        return {};
    const char quote = declaration[k++];
    const qsizetype close = declaration.indexOf(quote, k);
    if (close < 0)
        return {};
    return QString::fromLatin1(declaration.sliced(k, close - k));
}

namespace {

// A byte that is no part of valid UTF-8 stands as a lone low surrogate U+DC80..U+DCFF (valid UTF-8 never
// decodes to one), so that the save writes the very byte back instead of U+FFFD.
constexpr char16_t kStrayByteBase = 0xDC00;

// Gives the length of a well-formed sequence starting at i, or 0. Narrowing the second byte's
// range for E0, ED, F0 and F4 refuses overlong forms, surrogates and code points above U+10FFFF;
// lead bytes C0, C1 and F5 and above are refused outright.
int Utf8SequenceLength(QByteArrayView b, qsizetype i) {
    const uchar c = uchar(b[i]);
    int length = 0;
    uchar low = 0x80, high = 0xBF; // range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        if (c == 0xE0)
            low = 0xA0;
        else if (c == 0xED)
            high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        if (c == 0xF0)
            low = 0x90;
        else if (c == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    if (i + length > b.size())
        return 0;
    for (int k = 1; k < length; ++k) {
        const uchar next = uchar(b[i + k]);
        if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF))
            return 0;
    }
    return length;
}

QString DecodeUtf8KeepingStrayBytes(QByteArrayView bytes) {
    QString text;
    text.reserve(bytes.size());
    qsizetype start = 0; // of the valid run not yet decoded
    qsizetype i = 0;
    while (i < bytes.size()) {
        const uchar c = uchar(bytes[i]);
        // Bytes below 0x80 are always valid, so only bytes 0x80 and above can become stray.
        const int length = c < 0x80 ? 1 : Utf8SequenceLength(bytes, i);
        if (length > 0) {
            i += length;
            continue;
        }
        // Valid runs are decoded in bulk. Each invalid byte becomes one unit, e.g. 0x9A becomes
        // U+DC9A. A truncated sequence yields one stray unit for each of its bytes.
        text += QString::fromUtf8(bytes.sliced(start, i - start));
        text += QChar(char16_t(kStrayByteBase + c));
        start = ++i;
    }
    text += QString::fromUtf8(bytes.sliced(start));
    return text;
}

bool IsStrayByte(QStringView text, qsizetype i) {
    const char16_t u = text[i].unicode();
    // A low surrogate after a high one is half of a real pair, not a stray byte.
    return u >= kStrayByteBase + 0x80 && u <= kStrayByteBase + 0xFF &&
           (i == 0 || !text[i - 1].isHighSurrogate());
}

QByteArray EncodeUtf8KeepingStrayBytes(QStringView text) {
    QByteArray out;
    out.reserve(text.size());
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!IsStrayByte(text, i))
            continue;
        out += text.sliced(start, i - start).toUtf8();
        // Subtracting the base restores the byte: U+DC9A is written as 0x9A.
        out += char(text[i].unicode() - kStrayByteBase);
        start = i + 1;
    }
    out += text.sliced(start).toUtf8();
    return out;
}

} // namespace

DictionaryText DecodeDictionaryBytes(const QByteArray& bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return {DecodeUtf8KeepingStrayBytes(QByteArrayView(bytes).sliced(3)), TextEncoding::Utf8, true};
    // A declaration that names UTF-8 is believed when the bytes are UTF-8; bytes that are not (a file
    // whose declaration is wrong) are read as Windows-1250, so that they are written back unchanged.
    const QString declared = DeclaredXmlEncoding(bytes);
    if (declared.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) == 0 ||
        declared.compare(QLatin1String("UTF8"), Qt::CaseInsensitive) == 0) {
        // A pure-ASCII file is accepted as UTF-8 without needing detection to agree.
        const bool ascii = std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; });
        if (ascii || DetectTextEncoding(bytes) == TextEncoding::Utf8)
            return {QString::fromUtf8(bytes), TextEncoding::Utf8, false};
    }
    return {DecodeWindows1250(bytes), TextEncoding::Windows1250, false};
}

QByteArray EncodeDictionaryText(const QString& text, TextEncoding encoding, bool bom) {
    if (encoding == TextEncoding::Utf8)
        return ByteOrderMark(encoding, bom) + EncodeUtf8KeepingStrayBytes(text);
    // Windows-1250 output ignores bom; only UTF-8 output may start with one.
    return EncodeWindows1250(text);
}

} // namespace vantrel
