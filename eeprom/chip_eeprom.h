#pragma once
// The open chip's EEPROM through the driver, as Results for the callers that
// describe failures themselves.

#include "common/result.h"
#include "eeprom/image_layout.h"

namespace eeprom {

common::Result<Image> ReadChipImage(FT_HANDLE handle);

// Writes `image` whole; the driver reads it back to verify.
common::Status WriteChipImage(FT_HANDLE handle, const Image& image);

// The record `data` becomes once programmed onto a chip holding `current`:
// encoded in the chip's layout with its EEPROM type kept, and decoded again.
// The chip's layout is the one `current` records, or `layout` when given
// (the USB device's own: a blank part records none).
common::Result<driver::EeRecord> RecordAsWritten(const FT_PROGRAM_DATA& data, const Image& current,
                                                 const ChipKind* layout = nullptr);

}  // namespace eeprom
