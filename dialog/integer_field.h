#pragma once

#include <QStringView>

#include <optional>

namespace dialog {

// Reads an edit's text as a decimal integer, the way dialogs always have:
// - only the first 31 characters count;
// - leading blanks and tabs are skipped, then an optional sign and digits;
// - a value of 0 is rejected unless the first character after the blanks is
//   the digit 0 (so "", "  ", "+0", "-0" and letters are rejected, "000" is not);
// - after the number only blanks and tabs may follow ("12abc", "1.5", "0x10"
//   are rejected);
// - a value outside 32 bits is taken as the nearest limit.
std::optional<int> ParseIntegerField(QStringView text);

}  // namespace dialog
