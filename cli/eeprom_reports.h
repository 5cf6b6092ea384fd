#pragma once
// What `quillane-cli eeprom show` and `eeprom diff` print, in each format:
// text for people (the fields by their record names, then a hex dump), one
// JSON object, or CSV rows under a header line.

#include "eeprom/image_layout.h"
#include "eeprom/record_diff.h"
#include "records/record_format.h"

#include <string>
#include <vector>

namespace cli {

// `source` names where the image came from: a device or a file.
std::string ImageReport(const std::string& source, const eeprom::Image& image, records::Format format);

// `from` and `to` name the two sides ("device", "default record", a file);
// in JSON each difference keys their values "from" and "to", whatever the
// sides are called.
std::string DiffReport(const std::string& from, const std::string& to, const std::vector<eeprom::FieldChange>& changes,
                       std::optional<std::size_t> differentByte, records::Format format);

}  // namespace cli
