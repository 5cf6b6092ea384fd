#pragma once
// Which runs a query is about: by unit, station, plan, time and verdict,
// each given or not. The query's SQL takes it as parameters only.

#include "plan/verdict.h"
#include "results/database.h"

#include <optional>
#include <string>
#include <vector>

namespace results {

struct RunFilter {
    std::optional<std::string> unit = {}, station = {}, plan = {};
    std::optional<std::string> since = {}, until = {};  // UTC, ISO 8601 as the store keeps it: started >= since, < until
    std::optional<plan::Verdict> verdict = {};
};

// " WHERE ..." on the runs table named `table` (empty when nothing is
// asked), its values appended to `parameters` as $N.
std::string WhereClause(const RunFilter& filter, const std::string& table, std::vector<Value>& parameters);

}  // namespace results
