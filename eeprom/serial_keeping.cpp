#include "eeprom/serial_keeping.h"

namespace eeprom {

std::string SerialNumberToWrite(const FT_PROGRAM_DATA& data, const Image& current) {
    const std::string own = data.SerialNumber != nullptr ? data.SerialNumber : "";
    if (!own.empty()) return own;
    const common::Result<driver::EeRecord> chip = DecodeImage(current);
    return chip ? chip->serialNumber : own;
}

}  // namespace eeprom
