#include "results/yield_query.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace results {
namespace {

// Verdicts as ranks, best to worst, so a step's verdict is its samples' MAX.
const std::string kRank =
    "CASE %s WHEN 'pass' THEN 0 WHEN 'marginal' THEN 1 WHEN 'fail' THEN 2 ELSE 3 END";

std::string RankOf(const std::string& column) {
    std::string rank = kRank;
    return rank.replace(rank.find("%s"), 2, column);
}

// One row per run (per run and step, by step): unit, time, id, rank and
// group, a unit's rows together. Counted here, a unit at a time: SQL's own
// grouping of every unit in every group (window functions, or GROUP BY
// with MIN and MAX) took longer than reading the runs.
std::string Outcomes(YieldBy by, const std::string& where) {
    const std::string columns = "SELECT runs.unit, runs.started, runs.run_id, ";
    if (by == YieldBy::Step) {
        return columns + "MAX(" + RankOf("samples.verdict") +
               "), samples.step_name FROM samples JOIN runs ON runs.run_id = samples.run_id" + where +
               " GROUP BY runs.unit, runs.started, runs.run_id, samples.step_name ORDER BY runs.unit";
    }
    const std::string group = by == YieldBy::Day       ? "substr(runs.started, 1, 10)"
                              : by == YieldBy::Station ? "runs.station"
                                                       : "runs.plan";
    return columns + RankOf("runs.verdict") + ", " + group + " FROM runs" + where + " ORDER BY runs.unit";
}

const std::string& Text(const Value& value) {
    static const std::string none;
    const auto* text = std::get_if<std::string>(&value);
    return text != nullptr ? *text : none;
}

// A run's place in time: its start, then its id.
struct RunKey {
    std::string started, runId;
    bool Before(const Row& row) const { return std::tie(started, runId) < std::tie(Text(row[1]), Text(row[2])); }
    bool After(const Row& row) const { return std::tie(started, runId) > std::tie(Text(row[1]), Text(row[2])); }
    void Set(const Row& row) { started = Text(row[1]), runId = Text(row[2]); }
};

// One unit's first and last run in one group.
struct UnitRuns {
    std::string group;
    RunKey first, last;
    std::int64_t runs = 0;
    std::int64_t firstRank = 0, lastRank = 0;
};

// Rows a unit at a time, each unit's runs kept per group until the next
// unit's come. The entries stay for the next unit, their memory with them.
class Counter {
public:
    void Add(const Row& row) {
        if (Text(row[0]) != unit_) Flush(), unit_ = Text(row[0]);
        const std::int64_t rank = IntegerOf(row[3]).value_or(3);
        const std::string& group = Text(row[4]);
        const auto end = unitRuns_.begin() + static_cast<std::ptrdiff_t>(used_);
        const auto found = std::find_if(unitRuns_.begin(), end, [&](const UnitRuns& runs) { return runs.group == group; });
        if (found == end) return Start(row, group, rank);
        ++found->runs;
        if (found->first.After(row)) found->first.Set(row), found->firstRank = rank;
        if (found->last.Before(row)) found->last.Set(row), found->lastRank = rank;
    }

    // Groups in order of their names.
    std::vector<YieldRow> Rows() {
        Flush();
        std::vector<YieldRow> rows;
        for (auto& [name, row] : groups_) rows.push_back(std::move(row));
        return rows;
    }

private:
    void Start(const Row& row, const std::string& group, std::int64_t rank) {
        if (used_ == unitRuns_.size()) unitRuns_.emplace_back();
        UnitRuns& runs = unitRuns_[used_++];
        runs.group = group;
        runs.first.Set(row);
        runs.last.Set(row);
        runs.runs = 1;
        runs.firstRank = runs.lastRank = rank;
    }

    // The unit's runs, done: into its groups' figures.
    void Flush() {
        for (std::size_t i = 0; i < used_; ++i) {
            const UnitRuns& runs = unitRuns_[i];
            YieldRow& row = groups_.try_emplace(runs.group, YieldRow{runs.group}).first->second;
            row.runs += runs.runs;
            ++row.units;
            std::int64_t* counts[] = {&row.passed, &row.marginal, &row.failed, &row.error};
            ++*counts[std::clamp<std::int64_t>(runs.lastRank, 0, 3)];
            if (runs.firstRank <= 1) ++row.firstPass;
        }
        used_ = 0;
    }

    std::string unit_;
    std::vector<UnitRuns> unitRuns_;
    std::size_t used_ = 0;
    std::map<std::string, YieldRow> groups_;
};

}  // namespace

common::Result<std::vector<YieldRow>> FindYield(Database& database, const RunFilter& filter, YieldBy by) {
    std::vector<Value> parameters;
    Counter counter;
    const common::Status read = database.QueryEach(Outcomes(by, WhereClause(filter, "runs", parameters)), parameters,
                                                   [&](const Row& row) { counter.Add(row); });
    if (!read) return common::Failure(read.error());
    return counter.Rows();
}

}  // namespace results
