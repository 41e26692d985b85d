// The dictionary reader on arbitrary bytes. Whatever it accepts, the writer must turn into a file that
// reads back to the same lists and is a fixed point of reading and writing.
#include "core/dictionary/dictionary_file.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

using namespace vantrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    DictionaryFile doc;
    if (!doc.loadBytes(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size))).ok)
        return 0;
    PhraseList cut, replace;
    if (doc.hasListElements()) {
        cut = doc.readCutList();
        replace = doc.readReplaceList();
        doc.storeCutList(cut);
        doc.storeReplaceList(replace);
    }
    const QByteArray written = doc.toBytes();
    DictionaryFile again;
    if (!again.loadBytes(written).ok)
        __builtin_trap();
    if (again.toBytes() != written)
        __builtin_trap();
    if (doc.hasListElements() && (again.readCutList() != cut || again.readReplaceList() != replace))
        __builtin_trap();
    return 0;
}
