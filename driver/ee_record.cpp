/*
 * Turns a driver record whose texts lie elsewhere into one that owns them, and lends out pointers
 * to those texts again on request.
 */
#include "driver/ee_record.h"

namespace driver {

FT_PROGRAM_DATA EeRecord::Data() const {
    FT_PROGRAM_DATA data = fields;
    data.Manufacturer = manufacturer.c_str();
    data.ManufacturerId = manufacturerId.c_str();
    data.Description = description.c_str();
    data.SerialNumber = serialNumber.c_str();
    return data;
}

EeRecord CopyRecord(const FT_PROGRAM_DATA& data) {
    EeRecord record{data, data.Manufacturer, data.ManufacturerId, data.Description, data.SerialNumber};
    // The copied pointers still lead into the source's buffers, so none is kept.
    record.fields.Manufacturer = nullptr;
    record.fields.ManufacturerId = nullptr;
    record.fields.Description = nullptr;
    record.fields.SerialNumber = nullptr;
    return record;
}

}  // namespace driver
