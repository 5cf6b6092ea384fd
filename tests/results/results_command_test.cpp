// quillane-cli results as a child process on a SQLite store: the runs in
// each format, filtered; yield; QUILLANE_RESULTS; the mistakes it names.

#include "results/run_writer.h"
#include "results/store_target.h"
#include "support/board_runs.h"
#include "support/child_process.h"
#include "support/temporary_folder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using testing_support::MakeRun;

// Fills a new SQLite file with three runs through the store's own functions, then starts
// quillane-cli on it and compares its exit status and output. Writing and reading thus happen in
// separate processes that share nothing but the file. TVN0042 fails as r1 at 09:00 and passes as
// r2 at 10:00, while TVN0043 passes once as r3; the expected listings and yield follow from these.
class ResultsCommand : public testing::Test {
protected:
    void SetUp() override {
        auto store = results::OpenStore(results::ChooseTarget(file_));
        ASSERT_TRUE(store) << store.error();
        ASSERT_TRUE(results::StoreRun(**store, MakeRun({.runId = "r1", .unit = "TVN0042", .verdict = plan::Verdict::fail})));
        ASSERT_TRUE(results::StoreRun(
            **store, MakeRun({.runId = "r2", .unit = "TVN0042", .started = "2026-12-18T10:00:00.000Z"})));
        ASSERT_TRUE(results::StoreRun(**store, MakeRun({.runId = "r3", .unit = "TVN0043", .samples = 1})));
    }

    ProcessResult Run(std::vector<std::string> arguments, std::map<std::string, std::string> environment = {}) {
        // Keeps the child's state inside the test's folder instead of the user's home.
        environment.emplace("XDG_STATE_HOME", folder_ / "state");
        return RunProcess(QUILLANE_CLI, arguments, environment);
    }

    TemporaryFolder folder_{"quillane-results-cli"};
    // Built from folder_, so it must stay declared after it: members are initialised in
    // declaration order.
    std::string file_ = folder_ / "line.sqlite";
};

TEST_F(ResultsCommand, ListsAUnitsRunsNewestFirstInEachFormat) {
    const ProcessResult text = Run({"results", "--results=" + file_, "--unit=TVN0042"});
    ASSERT_EQ(text.status, 0) << text.err;
    // rfind with position 0 matches at the very start or not at all. It thus proves that r2, the
    // later run, is printed first.
    EXPECT_EQ(text.out.rfind("2026-12-18T10:00:00.000Z  TVN0042  pass  Torvane end of line v3  station-1  FTEMU001:B  r2\n"
                             "  1 board-id  T2C-01  ~ ^T2C-  pass\n"
                             "  2 board temperature #1  70.1° F  60..90  pass\n",
                             0),
              0u)
        << text.out;
    EXPECT_NE(text.out.find("\n2026-12-18T09:00:00.000Z  TVN0042  fail"), std::string::npos) << text.out;
    EXPECT_EQ(text.out.find("TVN0043"), std::string::npos);

    // No --results here: the store comes from QUILLANE_RESULTS.
    const ProcessResult json = Run({"results", "--format=json", "--unit=TVN0042"}, {{"QUILLANE_RESULTS", file_}});
    ASSERT_EQ(json.status, 0) << json.err;
    // The output has one JSON document per line, so the text up to the first line break is a whole
    // run, the newest.
    const nlohmann::json first = nlohmann::json::parse(json.out.substr(0, json.out.find('\n')));
    EXPECT_EQ(first["run"], "r2");
    EXPECT_EQ(first["version"], "3");
    EXPECT_EQ(first["steps"][1]["limits"]["min"], 60.0);
    EXPECT_EQ(first["steps"][1]["samples"][2]["number"], 70.3);

    // The verdict filter leaves r1. CSV has a row per sample; the one looked for is sample 3 of
    // step 2, with \r\n on both sides so that a longer row cannot match.
    const ProcessResult csv = Run({"results", "--results=" + file_, "--verdict=fail", "--format=csv"});
    ASSERT_EQ(csv.status, 0) << csv.err;
    EXPECT_EQ(csv.out.rfind("run_id,started,unit_id,", 0), 0u) << csv.out;
    EXPECT_NE(csv.out.find("\r\nr1,2026-12-18T09:00:00.000Z,TVN0042,station-1,Torvane end of line,3,FTEMU001:B,fail,2,"
                           "board temperature,read-temp,3,70.3° F,70.3,°F,true,2.25,60,90,fail,\r\n"),
              std::string::npos)
        << csv.out;
}

TEST_F(ResultsCommand, PrintsYieldAsATable) {
    // Three runs of two units. Both units end in a pass, so passed is 2, but TVN0042 failed its
    // first run: one of two passed at once, 50.0%.
    const ProcessResult yield = Run({"results", "yield", "--by=day", "--results=" + file_});
    ASSERT_EQ(yield.status, 0) << yield.err;
    EXPECT_EQ(yield.out,
              "day         runs  units  passed  marginal  failed  error  first-pass\n"
              "2026-12-18     3      2       2         0       0      0       50.0%\n");
}

TEST_F(ResultsCommand, NamesItsMistakes) {
    // Status 2 answers a command line that makes no sense, 1 a store that is absent or keeps
    // nothing. A mistyped file name is therefore reported, not taken for an empty store.
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        int status;
        const char* error;
    } kCases[] = {
        {"no time", {"results", "--since=yesterday"}, 2, "yesterday is no time; give ISO 8601"},
        {"no such store", {"results", "--results=" + folder_ / "none.sqlite"}, 1, "none.sqlite does not exist"},
        {"none", {"results", "--results=none"}, 1, "--results=none keeps no runs"},
        {"bad verdict", {"results", "--verdict=good"}, 2, "--verdict"},
        {"push to a file", {"results", "push", "--results=" + file_}, 2, "results push sends the spool to PostgreSQL"},
        {"operations too", {"results", "read-temp"}, 2, "cannot be given with results"},
    };
    for (const auto& row : kCases) {
        const ProcessResult result = Run(row.arguments);
        EXPECT_EQ(result.status, row.status) << row.name << ": " << result.err;
        EXPECT_NE(result.err.find(row.error), std::string::npos) << row.name << ": " << result.err;
        // Scripts may read stdout as data, so mistakes must leave it empty.
        EXPECT_EQ(result.out, "") << row.name;
    }
}

}  // namespace
