#include "results/yield_query.h"

namespace results {
namespace {

// Verdicts as ranks, best to worst, so a step's verdict is its samples' MAX.
const std::string kRank =
    "CASE %s WHEN 'pass' THEN 0 WHEN 'marginal' THEN 1 WHEN 'fail' THEN 2 ELSE 3 END";

std::string RankOf(const std::string& column) {
    std::string rank = kRank;
    return rank.replace(rank.find("%s"), 2, column);
}

// One row per run (per run and step, by step) with its group, unit, time and rank.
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

std::string YieldSql(YieldBy by, const std::string& where) {
    return "WITH outcomes AS (" + Outcomes(by, where) +
           "), ordered AS (SELECT grp, rank, "
           "ROW_NUMBER() OVER (PARTITION BY grp, unit ORDER BY started, run_id) AS nth, "
           "ROW_NUMBER() OVER (PARTITION BY grp, unit ORDER BY started DESC, run_id DESC) AS latest FROM outcomes) "
           "SELECT grp, COUNT(*), "
           "SUM(CASE WHEN latest = 1 THEN 1 ELSE 0 END), "
           "SUM(CASE WHEN latest = 1 AND rank = 0 THEN 1 ELSE 0 END), "
           "SUM(CASE WHEN latest = 1 AND rank = 1 THEN 1 ELSE 0 END), "
           "SUM(CASE WHEN latest = 1 AND rank = 2 THEN 1 ELSE 0 END), "
           "SUM(CASE WHEN latest = 1 AND rank = 3 THEN 1 ELSE 0 END), "
           "SUM(CASE WHEN nth = 1 AND rank <= 1 THEN 1 ELSE 0 END) "
           "FROM ordered GROUP BY grp ORDER BY grp";
}

std::int64_t Count(const Value& value) { return IntegerOf(value).value_or(0); }

}  // namespace

common::Result<std::vector<YieldRow>> FindYield(Database& database, const RunFilter& filter, YieldBy by) {
    std::vector<Value> parameters;
    const auto rows = database.Query(YieldSql(by, WhereClause(filter, "runs", parameters)), parameters);
    if (!rows) return common::Failure(rows.error());
    std::vector<YieldRow> yields;
    for (const Row& row : *rows) {
        yields.push_back({TextOf(row[0]).value_or(""), Count(row[1]), Count(row[2]), Count(row[3]), Count(row[4]),
                          Count(row[5]), Count(row[6]), Count(row[7])});
    }
    return yields;
}

}  // namespace results
