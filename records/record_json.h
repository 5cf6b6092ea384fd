#pragma once
// A record as a JSON object, in the keys and order of its JSON Lines, for
// the documents that carry records inside them.

#include "records/record.h"

#include <nlohmann/json.hpp>

#include <optional>

namespace records {

nlohmann::ordered_json RecordObject(const Record& record);

// A whole number without a fraction, so a count reads 90 and not 90.0;
// null for none.
nlohmann::ordered_json JsonNumber(const std::optional<double>& number);
// Milliseconds to the microsecond, as every record and report gives them.
double JsonMs(double ms);

}  // namespace records
