/*
 * Fills an empty serial number from the chip's current image before a write.
 */
#include "eeprom/serial_keeping.h"

namespace eeprom {

std::string SerialNumberToWrite(const FT_PROGRAM_DATA& data, const Image& current) {
    const std::string own = data.SerialNumber != nullptr ? data.SerialNumber : "";
    if (!own.empty()) return own;
    // An image that fails to decode counts as having no serial number, so the empty text is
    // returned.
    const common::Result<driver::EeRecord> chip = DecodeImage(current);
    return chip ? chip->serialNumber : own;
}

driver::EeRecord RecordKeepingSerial(const FT_PROGRAM_DATA& data, const Image* current) {
    driver::EeRecord record = driver::CopyRecord(data);
    if (current != nullptr) record.serialNumber = SerialNumberToWrite(data, *current);
    return record;
}

}  // namespace eeprom
