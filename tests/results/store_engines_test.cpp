// The results store on both engines alike: a run read back as stored, kept
// once however often it is stored, whole or not at all; boards and
// processes storing at once; queries and yield against figures worked out
// by hand; the schema upgraded from each older version, a newer one refused.

#include "plan/report_document.h"
#include "results/run_keeper.h"
#include "results/run_query.h"
#include "results/run_writer.h"
#include "results/schema.h"
#include "results/yield_query.h"
#include "store_engine.h"
#include "support/board_runs.h"
#include "support/child_process.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using testing_support::MakeRun;
using plan::Verdict;

// Runs the same expectations against SQLite and PostgreSQL, with the engine as the test parameter.
// StoreEngines tests begin with an empty store and cover writing, schema upgrades and refusal;
// StoredLine adds seven known runs for queries and yield. Tests mostly go through StoreRun,
// FindRuns and FindYield, and use plain SQL that both engines accept to count rows or to build an
// old store. A store opened in an inner block is closed before the same one is opened again.
std::int64_t CountOf(results::Database& store, const std::string& sql) {
    const auto rows = store.Query(sql);
    EXPECT_TRUE(rows) << rows.error();
    return rows ? results::IntegerOf(rows->front().front()).value_or(-1) : -1;
}

// Keeps the order of the runs, because the tests compare newest first and not just which runs were
// found.
std::vector<std::string> IdsOf(const std::vector<plan::BoardRun>& runs) {
    std::vector<std::string> ids;
    for (const plan::BoardRun& run : runs) ids.push_back(run.runId);
    return ids;
}

using StoreEngines = StoreEngine;

TEST_P(StoreEngines, ReadsARunBackAsItWasStored) {
    auto store = Open();
    ASSERT_TRUE(store);
    plan::BoardRun run = MakeRun({.runId = "r-1", .verdict = Verdict::error});
    // Quotes and a vertical bar would show a slip in how the list of messages is packed into one
    // column and unpacked again.
    run.steps[1].samples[0].record.messages = {"Timeout occurred", "Device \"B\" | replugged"};
    // This step has no samples, so nothing measured can carry it through the store; it must still
    // come back with its name and verdict.
    run.steps.push_back({3, "write-default-ee", "write-default-ee", {}, {}, Verdict::fail});  // never reached
    run.messages = {"not opened: busy"};
    ASSERT_TRUE(results::StoreRun(*store, run));

    const auto found = results::FindRuns(*store, {});
    ASSERT_TRUE(found) << found.error();
    ASSERT_EQ(found->size(), 1u);
    // The report document stands in for a comparison field by field, and the indented text shows
    // where two runs differ.
    EXPECT_EQ(plan::ReportDocument(found->front()).dump(2), plan::ReportDocument(run).dump(2));
}

TEST_P(StoreEngines, KeepsOneCopyOfARunStoredAgain) {
    auto store = Open();
    ASSERT_TRUE(store);
    const plan::BoardRun run = MakeRun({.runId = "r-1", .samples = 15});
    ASSERT_EQ(*results::StoreRun(*store, run), results::Stored::New);
    EXPECT_EQ(*results::StoreRun(*store, run), results::Stored::AlreadyThere);
    EXPECT_EQ(CountOf(*store, "SELECT COUNT(*) FROM runs"), 1);
    // 15 temperatures and one board id. Had the second call added its samples again, there would
    // be 32.
    EXPECT_EQ(CountOf(*store, "SELECT COUNT(*) FROM samples"), 16);
}

TEST_P(StoreEngines, StoresARunWholeOrNotAtAll) {
    auto store = Open();
    ASSERT_TRUE(store);
    plan::BoardRun run = MakeRun({.runId = "r-1"});
    // The step's third sample takes the number of its first. By the time that insert fails, the
    // run and its earlier samples have been sent, so the two zero counts below show that they were
    // rolled back.
    run.steps[1].samples[2].index = 1;  // the same sample twice: the last insert fails
    const auto stored = results::StoreRun(*store, run);
    ASSERT_FALSE(stored);
    EXPECT_NE(stored.error().find("could not store run r-1 in "), std::string::npos) << stored.error();
    EXPECT_EQ(CountOf(*store, "SELECT COUNT(*) FROM runs"), 0);
    EXPECT_EQ(CountOf(*store, "SELECT COUNT(*) FROM samples"), 0);
}

// Two station processes of three boards each, all storing at once into
// one store that none of them has made yet.
TEST_P(StoreEngines, TakesBoardsAndProcessesStoringAtOnce) {
    // Both children are started before either is waited for, so they overlap and may try to create
    // the schema at the same moment.
    ChildProcess first(QUILLANE_RESULTS_WRITER, {Target(), "p1", "10"}, {{"XDG_STATE_HOME", folder_ / "state"}});
    ChildProcess second(QUILLANE_RESULTS_WRITER, {Target(), "p2", "10"}, {{"XDG_STATE_HOME", folder_ / "state"}});
    const ProcessResult one = first.Wait();
    const ProcessResult two = second.Wait();
    EXPECT_EQ(one.status, 0) << one.err;
    EXPECT_EQ(two.status, 0) << two.err;
    // Status 0 is not enough: the writer also returns it when a run was spooled instead of stored,
    // as nothing is lost then. A report on stderr would give that away.
    EXPECT_EQ(one.err + two.err, "");
    auto store = Open();
    ASSERT_TRUE(store);
    // Two processes with three boards of 10 runs each make 60 runs. Each has 15 temperatures and a
    // board id, and the units are p1U1 to p2U3, so six.
    EXPECT_EQ(CountOf(*store, "SELECT COUNT(*) FROM runs"), 60);
    EXPECT_EQ(CountOf(*store, "SELECT COUNT(*) FROM samples"), 60 * 16);
    EXPECT_EQ(CountOf(*store, "SELECT COUNT(DISTINCT unit) FROM runs"), 6);
}

// Units A to D over two days and two stations:
//   r1 A 17th 08:00 st1 fail      r4 C 18th 08:00 st1 marginal
//   r2 A 17th 09:00 st1 pass      r5 A 18th 09:00 st2 pass
//   r3 B 17th 10:00 st2 pass      r6 D 18th 10:00 st2 error
//                                 r7 D 18th 11:00 st2 fail
class StoredLine : public StoreEngine {
protected:
    void SetUp() override {
        StoreEngine::SetUp();
        // A skip or a failed assertion in the base SetUp returns from that function alone. Without
        // this line a skipped PostgreSQL test would go on to open a store with no target.
        if (IsSkipped()) return;
        store_ = Open();
        ASSERT_TRUE(store_);
        const struct {
            const char *id, *unit, *started, *station;
            Verdict verdict;
        } kRuns[] = {
            {"r1", "A", "2026-12-17T08:00:00.000Z", "st1", Verdict::fail},
            {"r2", "A", "2026-12-17T09:00:00.000Z", "st1", Verdict::pass},
            {"r3", "B", "2026-12-17T10:00:00.000Z", "st2", Verdict::pass},
            {"r4", "C", "2026-12-18T08:00:00.000Z", "st1", Verdict::marginal},
            {"r5", "A", "2026-12-18T09:00:00.000Z", "st2", Verdict::pass},
            {"r6", "D", "2026-12-18T10:00:00.000Z", "st2", Verdict::error},
            {"r7", "D", "2026-12-18T11:00:00.000Z", "st2", Verdict::fail},
        };
        for (const auto& run : kRuns) {
            ASSERT_TRUE(results::StoreRun(
                *store_, MakeRun({.runId = run.id, .unit = run.unit, .started = run.started, .verdict = run.verdict,
                                  .station = run.station})));
        }
    }
    std::unique_ptr<results::Database> store_;
};

TEST_P(StoredLine, FindsRunsNewestFirstByEachFilter) {
    // The window takes in r3 and r4 but not r5, which started exactly at the until time: that end
    // is exclusive. An unknown plan gives an empty list, not an error.
    const struct {
        const char* name;
        results::RunFilter filter;
        std::vector<std::string> ids;
    } kCases[] = {
        {"unit A's history", {.unit = "A"}, {"r5", "r2", "r1"}},
        {"station st2", {.station = "st2"}, {"r7", "r6", "r5", "r3"}},
        {"failed", {.verdict = Verdict::fail}, {"r7", "r1"}},
        {"a time window", {.since = "2026-12-17T09:30:00.000Z", .until = "2026-12-18T09:00:00.000Z"}, {"r4", "r3"}},
        {"unit and station", {.unit = "A", .station = "st1"}, {"r2", "r1"}},
        {"an unknown plan", {.plan = "nope"}, {}},
    };
    for (const auto& row : kCases) {
        const auto runs = results::FindRuns(*store_, row.filter);
        ASSERT_TRUE(runs) << row.name << ": " << runs.error();
        EXPECT_EQ(IdsOf(*runs), row.ids) << row.name;
    }
    // The filter chooses runs, not parts of them: a run that matches comes with both its steps and
    // its three temperature samples.
    const auto history = results::FindRuns(*store_, {.unit = "A"});
    ASSERT_EQ(history->size(), 3u);
    EXPECT_EQ(history->front().steps.size(), 2u);
    EXPECT_EQ(history->front().steps[1].samples.size(), 3u);
}

TEST_P(StoredLine, CountsYieldAsWorkedOutByHand) {
    using Row = results::YieldRow;
    // A unit counts once per group, by its last run there; first pass looks at its first run
    // there, and marginal counts as passing. On the 18th C is marginal, A passes and D goes from
    // error to fail: three units, one passed, one marginal, one failed, first pass 2. A's failure
    // on the 17th does not count against it on the 18th. With the window closed at 10:30, D's last
    // run is the error.
    const struct {
        const char* name;
        results::YieldBy by;
        results::RunFilter filter;
        std::vector<Row> rows;  // group, runs, units, passed, marginal, failed, error, first pass
    } kCases[] = {
        {"by day", results::YieldBy::Day, {}, {{"2026-12-17", 3, 2, 2, 0, 0, 0, 1}, {"2026-12-18", 4, 3, 1, 1, 1, 0, 2}}},
        {"by station", results::YieldBy::Station, {}, {{"st1", 3, 2, 1, 1, 0, 0, 1}, {"st2", 4, 3, 2, 0, 1, 0, 2}}},
        {"by plan", results::YieldBy::Plan, {}, {{"Torvane end of line", 7, 4, 2, 1, 1, 0, 2}}},
        {"by step", results::YieldBy::Step, {},
         {{"board temperature", 7, 4, 2, 1, 1, 0, 2}, {"board-id", 7, 4, 4, 0, 0, 0, 4}}},
        {"since the 18th", results::YieldBy::Day, {.since = "2026-12-18T00:00:00.000Z"},
         {{"2026-12-18", 4, 3, 1, 1, 1, 0, 2}}},
        {"error last", results::YieldBy::Day, {.station = "st2", .until = "2026-12-18T10:30:00.000Z"},
         {{"2026-12-17", 1, 1, 1, 0, 0, 0, 1}, {"2026-12-18", 2, 2, 1, 0, 0, 1, 1}}},
    };
    for (const auto& row : kCases) {
        const auto yields = results::FindYield(*store_, row.filter, row.by);
        ASSERT_TRUE(yields) << row.name << ": " << yields.error();
        // Stops before the loop indexes past a short result.
        ASSERT_EQ(yields->size(), row.rows.size()) << row.name;
        for (std::size_t i = 0; i < row.rows.size(); ++i) {
            const Row& got = (*yields)[i];
            const Row& want = row.rows[i];
            // Rows are matched by position, so the order of groups is tested too. "board
            // temperature" comes before "board-id" because a space sorts below a hyphen byte by
            // byte; a language's collation in PostgreSQL could order them otherwise.
            EXPECT_EQ(std::tie(got.group, got.runs, got.units, got.passed, got.marginal, got.failed, got.error,
                               got.firstPass),
                      std::tie(want.group, want.runs, want.units, want.passed, want.marginal, want.failed, want.error,
                               want.firstPass))
                << row.name << ", " << want.group;
        }
    }
}

// The index yield reads the runs through, as the store's engine describes it.
std::string UnitIndex(results::Database& store, EngineKind engine) {
    // SQLite keeps the text of the CREATE INDEX statement, while PostgreSQL writes the definition
    // out from its catalogue. A missing index gives an empty string, which fails the caller's
    // search.
    const auto rows = store.Query(engine == EngineKind::Sqlite
                                      ? "SELECT sql FROM sqlite_master WHERE type = 'index' AND name = 'runs_by_unit'"
                                      : "SELECT indexdef FROM pg_indexes WHERE indexname = 'runs_by_unit'");
    EXPECT_TRUE(rows) << rows.error();
    return rows && !rows->empty() ? results::TextOf(rows->front().front()).value_or("") : "";
}

TEST_P(StoreEngines, UpgradesAnOlderStoreInPlace) {
    for (const int version : {1, 2}) {
        SCOPED_TRACE("from version " + std::to_string(version));
        UseAnotherStore("from-" + std::to_string(version));
        {
            // Opens the new store without creating the current schema, then builds it up to the
            // old version and no further. The rows are written in SQL because StoreRun writes the
            // current layout.
            auto older = OpenUnchanged();
            ASSERT_TRUE(older);
            ASSERT_TRUE(results::UpgradeSchema(*older, version));
            for (const char* sql :
                 {"INSERT INTO runs (run_id, plan, plan_version, station, unit, device, started, finished, verdict) "
                  "VALUES ('old', 'Torvane end of line', '2', 'st1', 'TVN0007', 'FTEMU001:B', "
                  "'2026-01-05T10:00:00.000Z', '2026-01-05T10:00:04.000Z', 'pass')",
                  "INSERT INTO samples (run_id, step, step_name, operation, sample, value, number, unit, ok, messages, "
                  "reply, ms, min, max, verdict) VALUES ('old', 1, 'board temperature', 'read-temp', 1, '77.1° F', "
                  "77.1, '°F', 1, '[]', '0191', 2.5, 60, 90, 'pass')"}) {
                ASSERT_TRUE(older->Execute(sql)) << sql;
            }
        }
        // Opening is what upgrades: Open goes through OpenStore, unlike OpenUnchanged above.
        auto store = Open();
        ASSERT_TRUE(store);
        EXPECT_EQ(*results::StoredSchemaVersion(*store), results::kSchemaVersion);
        // Compared as text, so the column list must read the same from both engines, down to the
        // spaces. An upgrade that kept an older index of this name with other columns would fail
        // here.
        EXPECT_NE(UnitIndex(*store, GetParam()).find("(unit, started, run_id, verdict, station, plan)"),
                  std::string::npos)
            << UnitIndex(*store, GetParam());
        const auto old = results::FindRuns(*store, {.unit = "TVN0007"});
        ASSERT_TRUE(old) << old.error();
        ASSERT_EQ(old->size(), 1u);
        ASSERT_EQ(old->front().steps.size(), 1u);
        EXPECT_EQ(old->front().steps[0].samples[0].record.number, 77.1);
        EXPECT_EQ(old->front().steps[0].limits.max, 90.0);
        // The old row was written without marginal limits, so they must read as absent, not as
        // zero.
        EXPECT_FALSE(old->front().steps[0].limits.marginalMin);

        // Its unit is not TVN0007, so the filter below finds this run alone, although the old one
        // is still in the store.
        const plan::BoardRun run = MakeRun({.runId = "new"});
        ASSERT_TRUE(results::StoreRun(*store, run));
        EXPECT_EQ(plan::ReportDocument(results::FindRuns(*store, {.unit = run.unit})->front()).dump(),
                  plan::ReportDocument(run).dump());
        // The old run has plan version 2 and the new one 3, yet one row comes back: yield groups
        // by the plan's name. Two units, each passing on its first run, give 2 in every figure
        // compared.
        const auto yields = results::FindYield(*store, {}, results::YieldBy::Plan);
        ASSERT_TRUE(yields) << yields.error();
        ASSERT_EQ(yields->size(), 1u);
        const results::YieldRow& both = yields->front();
        EXPECT_EQ(std::tie(both.runs, both.units, both.passed, both.firstPass),
                  std::make_tuple(std::int64_t{2}, std::int64_t{2}, std::int64_t{2}, std::int64_t{2}));
    }
}

TEST_P(StoreEngines, RefusesAStoreNewerThanItKnows) {
    {
        auto store = Open();
        ASSERT_TRUE(store);
        // One above the newest version this build knows. When the schema moves on to version 4,
        // this number and the message below must move with it, or the store is no longer too new.
        ASSERT_TRUE(store->Execute("UPDATE schema_version SET version = 4"));
    }
    const auto refused = results::OpenStore(results::ChooseTarget(Target()));
    ASSERT_FALSE(refused);
    // Starts at " holds" because the store's name before it differs between a file and a server.
    EXPECT_NE(refused.error().find(" holds results in schema version 4; this quillane-cli knows up to version 3: use "
                                   "a newer quillane-cli with this store"),
              std::string::npos)
        << refused.error();
}

// The empty prefix leaves names such as StoreEngines.KeepsOneCopyOfARunStoredAgain/Sqlite, with
// EngineName giving the last part.
INSTANTIATE_TEST_SUITE_P(, StoreEngines, testing::Values(EngineKind::Sqlite, EngineKind::Postgres), EngineName);
// A suite of its own to GoogleTest, although its fixture derives from StoreEngine: without this
// line its tests would not run on either engine.
INSTANTIATE_TEST_SUITE_P(, StoredLine, testing::Values(EngineKind::Sqlite, EngineKind::Postgres), EngineName);

}  // namespace
