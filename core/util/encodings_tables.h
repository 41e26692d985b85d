#pragma once

#include <QString>

// The Windows-1250 table behind encodings.h, open to tests: which source it came from, and the built-in
// table used when Qt has no working converter.
namespace vantrel::detail {

bool Windows1250TableFromIcu();
QString Windows1250TableInUse();   // the character of each byte 0-255
QString Windows1250BuiltInTable(); // the same from the built-in table

} // namespace vantrel::detail
