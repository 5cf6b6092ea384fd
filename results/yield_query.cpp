#include "results/yield_query.h"

#include <algorithm>
#include <map>
#include <unordered_map>

namespace results {
namespace {

// Verdicts as ranks, best to worst, so a step's verdict is its samples' MAX.
const std::string kRank =
    "CASE %s WHEN 'pass' THEN 0 WHEN 'marginal' THEN 1 WHEN 'fail' THEN 2 ELSE 3 END";

std::string RankOf(const std::string& column) {
    std::string rank = kRank;
    return rank.replace(rank.find("%s"), 2, column);
}

// One row per run (per run and step, by step) with its group, unit, time,
// id and rank; the counting is done here, in one pass, as window functions
// over the whole store took seconds.
std::string Outcomes(YieldBy by, const std::string& where) {
    if (by == YieldBy::Step) {
        return "SELECT samples.step_name AS grp, runs.unit AS unit, runs.started AS started, runs.run_id AS run_id, "
               "MAX(" + RankOf("samples.verdict") + ") AS rank FROM samples JOIN runs ON runs.run_id = samples.run_id" +
               where + " GROUP BY samples.step_name, runs.unit, runs.started, runs.run_id";
    }
    const std::string group = by == YieldBy::Day       ? "substr(runs.started, 1, 10)"
                              : by == YieldBy::Station ? "runs.station"
                                                       : "runs.plan";
    return "SELECT " + group + " AS grp, runs.unit AS unit, runs.started AS started, runs.run_id AS run_id, " +
           RankOf("runs.verdict") + " AS rank FROM runs" + where;
}

// A unit's first and last run in a group, by start time (then run id).
struct UnitRuns {
    std::string firstKey, lastKey;
    std::int64_t firstRank = 0, lastRank = 0;
};

struct Group {
    std::int64_t runs = 0;
    std::unordered_map<std::string, UnitRuns> units;
};

void Count(Group& group, const Row& row) {
    const std::string unit = TextOf(row[1]).value_or("");
    const std::string key = TextOf(row[2]).value_or("") + '\n' + TextOf(row[3]).value_or("");
    const std::int64_t rank = IntegerOf(row[4]).value_or(3);
    ++group.runs;
    const auto [found, added] = group.units.try_emplace(unit, UnitRuns{key, key, rank, rank});
    UnitRuns& runs = found->second;
    if (added) return;
    if (key < runs.firstKey) runs.firstKey = key, runs.firstRank = rank;
    if (key > runs.lastKey) runs.lastKey = key, runs.lastRank = rank;
}

YieldRow RowOf(const std::string& name, const Group& group) {
    YieldRow row{name, group.runs, static_cast<std::int64_t>(group.units.size())};
    for (const auto& [unit, runs] : group.units) {
        std::int64_t* counts[] = {&row.passed, &row.marginal, &row.failed, &row.error};
        ++*counts[std::clamp<std::int64_t>(runs.lastRank, 0, 3)];
        if (runs.firstRank <= 1) ++row.firstPass;
    }
    return row;
}

}  // namespace

common::Result<std::vector<YieldRow>> FindYield(Database& database, const RunFilter& filter, YieldBy by) {
    std::vector<Value> parameters;
    const auto rows = database.Query(Outcomes(by, WhereClause(filter, "runs", parameters)), parameters);
    if (!rows) return common::Failure(rows.error());
    std::map<std::string, Group> groups;
    for (const Row& row : *rows) Count(groups[TextOf(row[0]).value_or("")], row);
    std::vector<YieldRow> yields;
    for (const auto& [name, group] : groups) yields.push_back(RowOf(name, group));
    return yields;
}

}  // namespace results
