#pragma once

#include "core/dictionary/dictionary_xml.h"
#include "core/dictionary/phrase.h"
#include "core/platform/safe_file.h"
#include "core/util/error.h"

#include <QByteArray>
#include <QString>

// The dictionary document: the whole XML tree of the dictionary file, of which only the children of
// the cut and replace elements are ever rewritten. Those two elements are found by position (root,
// its first child, that one's first child, then its first and second child), never by name.
namespace vantrel {

// The document lacks one of the positional elements, so it holds no lists.
class DictionaryStructureError : public Error {
public:
    using Error::Error;
};

inline constexpr char kDictionaryFileName[] = "Vantrel.xml";

class DictionaryFile {
public:
    struct LoadResult {
        bool ok = false;
        QString error; // what was wrong, when !ok
    };

    // Replaces the document with the file's content. On failure the document is left as it was.
    // identity (when given) receives the file's identity with the hash of the bytes read, also when they
    // were no dictionary.
    LoadResult load(const QString& path, FileIdentity* identity = nullptr);
    LoadResult loadBytes(const QByteArray& bytes);

    // The eleven-line file written where no dictionary exists yet.
    static QByteArray templateBytes();
    // The template's tree, for a run that cannot write one to disk.
    void resetToTemplate();

    bool isEmpty() const { return !root_.has_value(); }
    bool hasListElements() const;

    // Values by attribute position: the first attribute is the phrase, the second its replacement;
    // a missing attribute reads as empty text. Values are cut to kMaxPhraseLength.
    // Throw DictionaryStructureError when hasListElements() is false.
    PhraseList readCutList() const;
    PhraseList readReplaceList() const;
    void storeCutList(const PhraseList& phrases);
    void storeReplaceList(const PhraseList& phrases);

    QByteArray toBytes() const;
    // Atomic: a temporary file beside the target is renamed over it. Throws Error on failure. identity
    // (when given) receives the identity of the file written.
    void save(const QString& path, FileIdentity* identity = nullptr) const;

    const XmlElement* root() const { return root_ ? &*root_ : nullptr; }

private:
    const XmlElement* listElement(int index) const;
    XmlElement* listElement(int index);

    std::optional<XmlElement> root_;
    // Kept as loaded and written back around the tree.
    QString prolog_;
    QString epilog_;
    TextEncoding encoding_ = TextEncoding::Windows1250;
    bool bom_ = false;
};

// Writes the template to path, loads it and saves it again through the writer (so the file ends in
// the writer's format). Throws Error when the file cannot be written or read back.
void CreateDictionaryFile(DictionaryFile& document, const QString& path);

} // namespace vantrel
