#pragma once
// A sample judged against its step's limits: numbers by min and max (and
// the marginal range inside them), texts by equals and matches, and any
// failed operation as a failure, whatever it read.

#include "plan/board_run.h"

namespace plan {

Verdict Judge(const records::Record& record, const Limits& limits);

// The limits as one short text for people: "60 .. 90 (62 .. 88 marginal)",
// "= T2C-01", "~ ^T2C-"; empty when there are none.
std::string LimitsText(const Limits& limits);

}  // namespace plan
