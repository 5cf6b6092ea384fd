#include "results/run_filter.h"

namespace results {

std::string WhereClause(const RunFilter& filter, const std::string& table, std::vector<Value>& parameters) {
    std::string clause;
    const auto add = [&](const std::optional<std::string>& value, const char* condition) {
        if (!value) return;
        parameters.emplace_back(*value);
        clause += (clause.empty() ? " WHERE " : " AND ") + table + "." + condition + " $" +
                  std::to_string(parameters.size());
    };
    add(filter.unit, "unit =");
    add(filter.station, "station =");
    add(filter.plan, "plan =");
    add(filter.since, "started >=");
    add(filter.until, "started <");
    if (filter.verdict) add(std::string(plan::VerdictName(*filter.verdict)), "verdict =");
    return clause;
}

}  // namespace results
