#pragma once
// The trend starts with what the --log file already holds for its device:
// each row of a charted operation goes to that operation's series.

#include "common/result.h"
#include "trend/sample_series.h"

#include <cstddef>
#include <string>
#include <vector>

namespace trend {

// How many rows were taken in.
common::Result<std::size_t> PreloadLog(const std::string& path, std::vector<SampleSeries>& series);

}  // namespace trend
