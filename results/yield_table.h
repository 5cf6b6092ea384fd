#pragma once
// Yield figures written out for `quillane-cli results yield`: an aligned
// table, JSON Lines (one object per group) or CSV.

#include "records/record_format.h"
#include "results/yield_query.h"

#include <string>
#include <vector>

namespace results {

// `by`: the first column's name ("day", "station", "plan", "step").
std::string YieldTable(const std::vector<YieldRow>& rows, const std::string& by, records::Format format);

}  // namespace results
