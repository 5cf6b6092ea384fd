/*
 * Compares two records by their listed fields, and two images by their bytes.
 */
#include "eeprom/record_diff.h"

#include <algorithm>

namespace eeprom {

std::vector<FieldChange> DiffRecords(const driver::EeRecord& from, const driver::EeRecord& to) {
    const std::vector<Field> before = ImageFields(from);
    const std::vector<Field> after = ImageFields(to);
    std::vector<FieldChange> changes;
    // Pairing by index works because ImageFields gives the same fields in the same order for every
    // record.
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (before[i].value != after[i].value)
            changes.push_back({before[i], after[i]});
    }
    return changes;
}

std::optional<std::size_t> FirstDifferentByte(const Image& a, const Image& b) {
    const std::size_t common = std::min(a.size(), b.size());
    const auto differ = std::mismatch(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(common), b.begin());
    if (differ.first != a.begin() + static_cast<std::ptrdiff_t>(common)) return differ.first - a.begin();
    // The shared part is equal, so a 128-byte image that begins a 256-byte one differs at 128.
    if (a.size() != b.size()) return common;
    return std::nullopt;
}

}  // namespace eeprom
