#pragma once
// The samples written out as the records they were, one CSV row each in
// time order under the record header: what --log and quillane-cli write, so
// the same scripts read it and the log preload takes it back.

#include "common/result.h"
#include "trend/sample_series.h"

#include <string>
#include <vector>

namespace trend {

std::string SamplesCsv(const std::vector<SampleSeries>& series);
common::Status ExportCsv(const std::vector<SampleSeries>& series, const std::string& path);

}  // namespace trend
