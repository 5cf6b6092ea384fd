/*
 * Flattens a record into a list of named values, each a number or a text, and renders one such
 * value for display. The list is the same length and order whatever the record holds, which
 * DiffRecords relies on when it pairs fields by position.
 */
#include "eeprom/record_fields.h"

#include "driver/hex_text.h"

namespace eeprom {

// The three texts come from the record's own strings, not from the pointers in `fields`. A field
// left out here goes unnoticed by DiffRecords.
std::vector<Field> ImageFields(const driver::EeRecord& record) {
    const FT_PROGRAM_DATA& r = record.fields;
    return {
        {"VendorId", r.VendorId, true},
        {"ProductId", r.ProductId, true},
        {"Manufacturer", record.manufacturer},
        {"Description", record.description},
        {"SerialNumber", record.serialNumber},
        {"MaxPower", r.MaxPower},
        {"PnP", r.PnP},
        {"SelfPowered", r.SelfPowered},
        {"RemoteWakeup", r.RemoteWakeup},
        {"IsoInA", r.IsoInA},
        {"IsoInB", r.IsoInB},
        {"IsoOutA", r.IsoOutA},
        {"IsoOutB", r.IsoOutB},
        {"PullDownEnable5", r.PullDownEnable5},
        {"SerNumEnable5", r.SerNumEnable5},
        {"USBVersionEnable5", r.USBVersionEnable5},
        {"USBVersion5", r.USBVersion5, true},
        {"AIsHighCurrent", r.AIsHighCurrent},
        {"BIsHighCurrent", r.BIsHighCurrent},
        {"IFAIsFifo", r.IFAIsFifo},
        {"IFAIsFifoTar", r.IFAIsFifoTar},
        {"IFAIsFastSer", r.IFAIsFastSer},
        {"AIsVCP", r.AIsVCP},
        {"IFBIsFifo", r.IFBIsFifo},
        {"IFBIsFifoTar", r.IFBIsFifoTar},
        {"IFBIsFastSer", r.IFBIsFastSer},
        {"BIsVCP", r.BIsVCP},
    };
}

std::string FieldText(const Field& field) {
    if (const auto* text = std::get_if<std::string>(&field.value)) return '"' + *text + '"';
    // Cannot throw: a value that is not a text can only be the number.
    const unsigned number = std::get<unsigned>(field.value);
    if (!field.hex) return std::to_string(number);
    return driver::HexNumber(number, 4);
}

}  // namespace eeprom
