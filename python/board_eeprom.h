#pragma once
// The EEPROM of a Board's chip, as quillane-cli's eeprom commands work it:
// read whole, its fields by their record names, compared with another image
// or with the default record, the default record written and a saved image
// restored, each write after a backup (unless told otherwise) and read back
// to verify. A failure throws a BoardFailure of kind Eeprom saying what to
// check.

#include "eeprom/image_layout.h"
#include "eeprom/record_diff.h"
#include "eeprom/record_fields.h"
#include "python/board.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace python {

eeprom::Image ReadEeprom(Board& board);

// A saved image, as quillane-cli eeprom save writes it.
eeprom::Image LoadEepromFile(const std::filesystem::path& file);

// The fields `image` holds; throws when it holds no valid record.
std::vector<eeprom::Field> EepromFields(const eeprom::Image& image);

// How the chip's image differs from `other`, or with none from the record
// write_default would program.
std::vector<eeprom::FieldChange> DiffEeprom(Board& board, const std::optional<eeprom::Image>& other);

// The default record programmed, keeping the chip's serial number unless
// `serial` gives one; the backup's file, none when `backup` is false.
std::optional<std::filesystem::path> WriteDefaultEeprom(Board& board, const std::optional<std::string>& serial,
                                                        bool backup);

// `file`, a saved image, written back whole after the checks a restore makes.
std::optional<std::filesystem::path> RestoreEeprom(Board& board, const std::filesystem::path& file, bool backup);

}  // namespace python
