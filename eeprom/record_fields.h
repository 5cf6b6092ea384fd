#pragma once
// The record's fields that an FT2232C/D image holds, by their record names,
// in the record's order: what is shown, saved as JSON and compared. The
// record's header, ManufacturerId and the single-channel chip's fields have
// no place in the image, so they are neither shown nor compared.

#include "driver/ee_record.h"

#include <string>
#include <variant>
#include <vector>

namespace eeprom {

struct Field {
    const char* name;
    std::variant<unsigned, std::string> value;
    bool hex = false;  // an id or version, shown as 0x%04X
};

std::vector<Field> ImageFields(const driver::EeRecord& record);

// "0x0403", "490" or "\"Torvane Design\"".
std::string FieldText(const Field& field);

}  // namespace eeprom
