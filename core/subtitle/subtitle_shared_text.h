#pragma once

#include <QString>

#include <cstdint>

// Texts the subtitle code shares between rows instead of allocating them per row.
namespace vantrel::detail {

// "00" .. "99"; tens and ones are 0..9.
const QString& SharedTwoDigits(int tens, int ones);

// Appends the decimal text of value (as QString::number writes it).
void AppendNumber(QString& out, int64_t value);

} // namespace vantrel::detail
