#pragma once
// An EEPROM record as read from a chip: FT_PROGRAM_DATA's fields, with the four
// texts held here rather than behind the record's pointers, so a record read
// back outlives the buffer it was decoded from.

#include "driver/ft_driver.h"

#include <string>

namespace driver {

struct EeRecord {
    FT_PROGRAM_DATA fields{};  // its text pointers stay null: the texts are below
    std::string manufacturer;
    std::string manufacturerId;
    std::string description;
    std::string serialNumber;

    // The record with its text pointers into this object; valid while it
    // lives and its texts stay unchanged.
    FT_PROGRAM_DATA Data() const;
};

// A copy of `data`, whose texts must all be given.
EeRecord CopyRecord(const FT_PROGRAM_DATA& data);

}  // namespace driver
