#pragma once
// The id every board run is stored under: 128 random bits in hex, so runs
// of any number of stations never share one.

#include <string>

namespace station {

std::string NewRunId();

}  // namespace station
