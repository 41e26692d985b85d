#pragma once

#include <QByteArray>

// A dictionary file in the writer's layout, for the tests.
namespace dictionary_test {

// A file in the writer's layout with the given <Item> lines inside CUT and REPLACE.
inline QByteArray Dictionary(const QByteArray& cutItems, const QByteArray& replaceItems) {
    return "<?xml version=\"1.0\" encoding=\"iso-8859-2\"?>\r\n<Vantrel>\r\n  <FileName>\r\n"
           "    <DICT_KEYWORDS>\r\n      <CUT>\r\n" +
           cutItems + "\r\n      </CUT>\r\n      <REPLACE>\r\n" + replaceItems +
           "\r\n      </REPLACE>\r\n    </DICT_KEYWORDS>\r\n  </FileName>\r\n</Vantrel>\r\n";
}

} // namespace dictionary_test
