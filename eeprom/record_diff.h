#pragma once
// How two images differ: field by field, and where the bytes first part when
// every field agrees (bytes no field covers).

#include "eeprom/image_layout.h"
#include "eeprom/record_fields.h"

#include <optional>
#include <string>
#include <vector>

namespace eeprom {

struct FieldChange {
    Field from;
    Field to;
};

std::vector<FieldChange> DiffRecords(const driver::EeRecord& from, const driver::EeRecord& to);

// The first offset at which the images differ, also when one is longer.
std::optional<std::size_t> FirstDifferentByte(const Image& a, const Image& b);

}  // namespace eeprom
