#include "core/dictionary/dictionary_file.h"

#include "core/platform/safe_file.h"

#include <QFile>

namespace vantrel {

namespace {

const XmlElement* FirstChild(const XmlElement* e) {
    return e && !e->children.empty() ? &e->children.front() : nullptr;
}

// The items of a list are rewritten from its table, where they have no place: the list's own comments
// stay in their order ahead of the new items.
void KeepCommentsAtTop(XmlElement& list) {
    for (XmlComment& comment : list.comments)
        comment.beforeChild = 0;
}

QString AttributeAt(const XmlElement& item, int index) {
    return index < item.attributes.size() ? LimitPhrase(item.attributes[index].value) : QString();
}

} // namespace

QByteArray DictionaryFile::templateBytes() {
    static const char* const lines[] = {
        kXmlDeclaration,          "  <Vantrel>",     "    <FileName>",    "      <DICT_KEYWORDS>",
        "        <CUT>",          "        </CUT>",  "        <REPLACE>", "        </REPLACE>",
        "      </DICT_KEYWORDS>", "    </FileName>", "  </Vantrel>",
    };
    QByteArray bytes;
    for (const char* line : lines) {
        bytes += line;
        bytes += "\r\n";
    }
    return bytes;
}

void DictionaryFile::resetToTemplate() {
    const LoadResult r = loadBytes(templateBytes());
    Q_ASSERT(r.ok);
}

DictionaryFile::LoadResult DictionaryFile::load(const QString& path, FileIdentity* identity) {
    QFile file;
    try {
        OpenRegularFile(file, path);
    } catch (const FileError& e) {
        return {false, e.message()};
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return {false, file.errorString()};
    if (identity)
        *identity = IdentityOfBytes(path, bytes);
    return loadBytes(bytes);
}

DictionaryFile::LoadResult DictionaryFile::loadBytes(const QByteArray& bytes) {
    const DictionaryText decoded = DecodeDictionaryBytes(bytes);
    XmlParseResult parsed = ParseXml(decoded.text);
    if (!parsed.root)
        return {false, parsed.error};
    root_ = std::move(parsed.root);
    prolog_ = std::move(parsed.prolog);
    epilog_ = std::move(parsed.epilog);
    encoding_ = decoded.encoding;
    bom_ = decoded.bom;
    return {true, {}};
}

const XmlElement* DictionaryFile::listElement(int index) const {
    const XmlElement* keywords = FirstChild(FirstChild(root()));
    if (!keywords || keywords->children.size() <= size_t(index))
        return nullptr;
    return &keywords->children[size_t(index)];
}

XmlElement* DictionaryFile::listElement(int index) {
    return const_cast<XmlElement*>(std::as_const(*this).listElement(index));
}

bool DictionaryFile::hasListElements() const {
    return listElement(0) && listElement(1);
}

PhraseList DictionaryFile::readCutList() const {
    if (!hasListElements())
        throw DictionaryStructureError(QStringLiteral("The dictionary has no cut and replace elements."));
    PhraseList list;
    for (const XmlElement& item : listElement(0)->children)
        list.append({AttributeAt(item, 0), {}});
    return list;
}

PhraseList DictionaryFile::readReplaceList() const {
    if (!hasListElements())
        throw DictionaryStructureError(QStringLiteral("The dictionary has no cut and replace elements."));
    PhraseList list;
    for (const XmlElement& item : listElement(1)->children)
        list.append({AttributeAt(item, 0), AttributeAt(item, 1)});
    return list;
}

void DictionaryFile::storeCutList(const PhraseList& phrases) {
    if (!hasListElements())
        throw DictionaryStructureError(QStringLiteral("The dictionary has no cut and replace elements."));
    XmlElement* cut = listElement(0);
    cut->children.clear();
    KeepCommentsAtTop(*cut);
    cut->children.reserve(size_t(phrases.size()));
    for (const Phrase& p : phrases)
        cut->children.push_back(
            {QStringLiteral("Item"), {{QStringLiteral("Find"), LimitPhrase(p.find)}}, {}, {}, {}});
}

void DictionaryFile::storeReplaceList(const PhraseList& phrases) {
    if (!hasListElements())
        throw DictionaryStructureError(QStringLiteral("The dictionary has no cut and replace elements."));
    XmlElement* replace = listElement(1);
    replace->children.clear();
    KeepCommentsAtTop(*replace);
    replace->children.reserve(size_t(phrases.size()));
    for (const Phrase& p : phrases)
        replace->children.push_back({QStringLiteral("Item"),
                                     {{QStringLiteral("Find"), LimitPhrase(p.find)},
                                      {QStringLiteral("New"), LimitPhrase(p.replacement)}},
                                     {},
                                     {},
                                     {}});
}

QByteArray DictionaryFile::toBytes() const {
    XmlWriteOptions options;
    if (encoding_ == TextEncoding::Utf8)
        options.declaration = QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>)");
    if (!root_)
        return EncodeDictionaryText(options.declaration + QStringLiteral("\r\n"), encoding_, bom_);
    options.prolog = prolog_;
    options.epilog = epilog_;
    options.anyCharacterVerbatim = encoding_ == TextEncoding::Utf8;
    return EncodeDictionaryText(WriteXml(*root_, options), encoding_, bom_);
}

void DictionaryFile::save(const QString& path, FileIdentity* identity) const {
    const QByteArray bytes = toBytes();
    WriteFileAtomically(path, bytes);
    if (identity)
        *identity = IdentityOfBytes(path, bytes);
}

void CreateDictionaryFile(DictionaryFile& document, const QString& path) {
    WriteFileAtomically(path, DictionaryFile::templateBytes());
    const DictionaryFile::LoadResult loaded = document.load(path);
    if (!loaded.ok)
        throw Error(QStringLiteral("Cannot read %1 back: %2").arg(path, loaded.error));
    document.save(path);
}

} // namespace vantrel
