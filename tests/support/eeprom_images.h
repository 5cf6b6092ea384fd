#pragma once
// EEPROM images for tests: the simulated chip's factory image with the
// serial number and EEPROM type given.

#include "eeprom/image_layout.h"
#include "sim/simulated_backend.h"

inline eeprom::Image FactoryImage(const char* serialNumber, int eepromType = 0x56) {
    return *eeprom::EncodeImage(sim::FactoryEepromRecord(serialNumber), eepromType);
}
