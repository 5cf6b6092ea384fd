// quillane-cli test keeping its board runs: in the SQLite file --results or
// QUILLANE_RESULTS names, else in the default one in the state folder, or
// nowhere with none; read back by quillane-cli results as text and as the
// report file's own document. On a line's PostgreSQL: spooled while the
// server is away, each run sent once; and exit 1 when a run is kept
// neither in the store nor in the spool.

#include "support/child_process.h"
#include "support/file_text.h"
#include "support/postgres_server.h"
#include "support/temporary_folder.h"

#include <nlohmann/json.hpp>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using testing_support::SharedServer;

// The simulated board's readings, 77.1 and 2.50, lie inside these limits, and 77.1 also inside the
// 62 to 88 marginal band, so a plain run passes. Because read-ad5 repeats, the three steps give
// four samples, which the text listing test expects line by line.
const char* const kPlan = R"(name = "Bench check"
version = "7"

[[step]]
operation = "board-id"
equals = "T2C-01"

[[step]]
name = "board temperature"
operation = "read-temp"
min = 60.0
max = 90.0
marginal_min = 62.0
marginal_max = 88.0

[[step]]
operation = "read-ad5"
repeat = 2
min = 0.5
max = 4.5
)";

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Masks off the file type so that the permission bits compare directly with an octal number. A
// path that stat can't reach gives -1, which equals no mode, so a missing file fails the check.
int Mode(const fs::path& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? static_cast<int>(status.st_mode & 0777) : -1;
}

// A station of the simulated board, its state folder in a folder of its
// own; QUILLANE_RESULTS only where a test sets it.
class StoredStation : public testing::Test {
protected:
    StoredStation() { std::ofstream(folder_ / "plan.toml") << kPlan; }

    ProcessResult Cli(const std::vector<std::string>& arguments, std::map<std::string, std::string> environment = {}) const {
        // emplace leaves an existing key alone, so a test's own state folder or QUILLANE_RESULTS
        // wins over these two. Setting both also keeps values from the shell that started the
        // tests out of the child, as ChildProcess drops inherited variables of the same name.
        environment.emplace("XDG_STATE_HOME", folder_ / "state");
        environment.emplace("QUILLANE_RESULTS", "");
        return RunProcess(QUILLANE_CLI, arguments, environment);
    }

    ProcessResult Test(const std::vector<std::string>& more, const std::map<std::string, std::string>& environment = {}) const {
        std::vector<std::string> arguments{"test", folder_ / "plan.toml", "--simulate", "--station=bench-1"};
        arguments.insert(arguments.end(), more.begin(), more.end());
        return Cli(arguments, environment);
    }

    // The runs `results --format=json` lists, newest first.
    std::vector<nlohmann::json> Stored(const std::string& target) const {
        const ProcessResult listed = Cli({"results", "--format=json", "--results=" + target});
        EXPECT_EQ(listed.status, 0) << listed.err;
        std::vector<nlohmann::json> runs;
        std::istringstream lines(listed.out);
        for (std::string line; std::getline(lines, line);) runs.push_back(nlohmann::json::parse(line));
        return runs;
    }

    std::string DefaultStore() const { return folder_ / "state/quillane/results.sqlite"; }

    TemporaryFolder folder_{"quillane-stored-station"};
};

TEST_F(StoredStation, KeepsTheRunWhereTheOptionOrTheVariableSays) {
    const struct {
        const char* name;
        std::optional<std::string> option;    // --results, a file name in the row's folder or "none"
        std::optional<std::string> variable;  // QUILLANE_RESULTS, the same
        const char* store;                    // where the run is: a file name, "default", or "" for nowhere
    } rows[] = {
        {"--results=FILE", "given.sqlite", std::nullopt, "given.sqlite"},
        {"QUILLANE_RESULTS", std::nullopt, "variable.sqlite", "variable.sqlite"},
        {"--results before QUILLANE_RESULTS", "given.sqlite", "variable.sqlite", "given.sqlite"},
        {"the default file", std::nullopt, std::nullopt, "default"},
        {"--results=none", "none", std::nullopt, ""},
        {"none in QUILLANE_RESULTS", std::nullopt, "none", ""},
    };
    int index = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row gets a numbered folder, counted from 1, so the files of one row can't satisfy
        // another. The mode checks after the loop rely on the default-file row being the fourth.
        const std::string base = folder_ / std::to_string(++index);
        fs::create_directory(base);
        // "none" must reach the program as the bare word, not as a path. An empty store name
        // becomes the folder with a trailing slash, which equals none of the three candidate
        // files, so each is then expected to be absent.
        const auto inBase = [&base](const std::string& name) { return name == "none" ? name : base + "/" + name; };
        std::vector<std::string> arguments;
        if (row.option) arguments.push_back("--results=" + inBase(*row.option));
        std::map<std::string, std::string> environment{{"XDG_STATE_HOME", base + "/state"}};
        if (row.variable) environment["QUILLANE_RESULTS"] = inBase(*row.variable);

        const ProcessResult run = Test(arguments, environment);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_TRUE(run.out.ends_with("1 board: 1 pass\n")) << run.out;

        const std::string store = row.store == std::string("default") ? base + "/state/quillane/results.sqlite"
                                                                      : inBase(row.store);
        // Checks the files that must not appear as well as the one that must: with both the option
        // and the variable given, given.sqlite has to exist and variable.sqlite must not.
        for (const std::string& file : {inBase("given.sqlite"), inBase("variable.sqlite"),
                                        base + "/state/quillane/results.sqlite"})
            EXPECT_EQ(fs::exists(file), file == store) << file;
        if (row.store[0] == '\0') continue;
        const std::vector<nlohmann::json> runs = Stored(store);
        ASSERT_EQ(runs.size(), 1u);
        EXPECT_EQ(runs[0]["unit"], "SIM0001");
        EXPECT_EQ(runs[0]["verdict"], "pass");
    }
    EXPECT_EQ(Mode(folder_ / "4/state/quillane"), 0700);
    EXPECT_EQ(Mode(folder_ / "4/state/quillane/results.sqlite"), 0600);
}

TEST_F(StoredStation, ListsTheStoredRunAsTextAndAsItsReportFile) {
    fs::create_directory(folder_ / "reports");
    const ProcessResult run = Test({"--report-dir=" + folder_ / "reports"});
    ASSERT_EQ(run.status, 0) << run.err;

    const ProcessResult text = Cli({"results"});
    ASSERT_EQ(text.status, 0) << text.err;
    // The match begins at the Z closing the run's time, since the time itself differs from run to
    // run.
    EXPECT_TRUE(Contains(text.out, "Z  SIM0001  pass  Bench check v7  bench-1  SIM0001:B  ")) << text.out;
    EXPECT_TRUE(Contains(text.out, "\n  1 board-id  T2C-01  = T2C-01  pass\n"
                                   "  2 board temperature  77.1° F  60..90  pass\n"
                                   "  3 read-ad5 #1  2.50  0.5..4.5  pass\n"
                                   "  3 read-ad5 #2  2.50  0.5..4.5  pass\n"))
        << text.out;

    const std::vector<nlohmann::json> runs = Stored(DefaultStore());
    ASSERT_EQ(runs.size(), 1u);
    const fs::directory_iterator reports(folder_ / "reports");
    const nlohmann::json report = nlohmann::json::parse(testing_support::FileText(reports->path()));
    // Objects in nlohmann::json keep their keys sorted, so the order of fields in the report file
    // doesn't matter, and comparing the dumped text makes a mismatch readable.
    EXPECT_EQ(runs[0].dump(2), report.dump(2));
}

TEST_F(StoredStation, ARunKeptNowhereMakesTheExitStatus1) {
    // A regular file can't hold subfolders, so creating the state folder's contents below it fails
    // even for root, which permission bits wouldn't stop.
    std::ofstream(folder_ / "not-a-folder") << "a file where the state folder would be\n";
    // libpq takes a host that starts with a slash as the folder of a Unix socket; this one doesn't
    // exist, so connecting fails without touching the network.
    const std::string noServer = "postgresql://postgres@/line?host=" + folder_ / "no-server";
    // A lost run turns success into 1, but a status that already reports a failure stays: the
    // board that can't be opened gives 3 even though its run is lost too.
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        int status;
        std::string err;
    } rows[] = {
        {"a SQLite file in no folder", {"--results=" + folder_ / "nowhere/line.sqlite"}, 1,
         "the run of SIM0001 is not kept: check the store and its folder"},
        {"no server and no spool", {"--results=" + noServer}, 1,
         "; nor spooled: could not open " + folder_ / "not-a-folder"},
        {"a board not opened stays 3", {"--results=" + noServer, "--device=NOSUCH:B"}, 3, "nor spooled"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const ProcessResult run = Test(row.arguments, {{"XDG_STATE_HOME", folder_ / "not-a-folder"}});
        EXPECT_EQ(run.status, row.status) << run.err;
        EXPECT_TRUE(Contains(run.err, row.err)) << run.err;
    }
}

// Uses one shared server but a new database for each test, so the counts of runs start from
// nothing. Without an installed server its tests are skipped.
class LineStation : public StoredStation {
protected:
    void SetUp() override {
        if (!testing_support::PostgresServer::Installed()) GTEST_SKIP() << "postgresql-15 is not installed";
        ASSERT_EQ(SharedServer().Error(), "");
        database_ = SharedServer().NewDatabase();
        uri_ = SharedServer().Uri(database_);
    }
    void TearDown() override {
        // An ASSERT that fails between Stop and Start leaves the test with the server down;
        // starting it here keeps later tests from failing for that reason. After a skip, or when
        // the server reported an error, it is left alone.
        if (!IsSkipped() && SharedServer().Error().empty()) SharedServer().Start();  // if a test stopped it
    }

    long long Runs() const { return SharedServer().Count(database_, "SELECT COUNT(*) FROM runs"); }

    // Runs with the same default state folder as Test, which is how push finds the runs spooled
    // there.
    ProcessResult Push() const { return Cli({"results", "push", "--results=" + uri_}); }

    std::string database_;
    std::string uri_;
};

TEST_F(LineStation, SpoolsWhileTheServerIsAwayAndSendsEachRunOnce) {
    const ProcessResult first = Test({"--results=" + uri_});
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.err, "");
    EXPECT_EQ(Runs(), 1);

    ASSERT_TRUE(SharedServer().Stop());
    // The status stays 0 with the server away because the spool holds the run; the absence shows
    // on standard error alone.
    const ProcessResult away = Test({"--results=" + uri_});
    EXPECT_EQ(away.status, 0) << away.err;
    EXPECT_TRUE(away.out.ends_with("1 board: 1 pass\n")) << away.out;
    EXPECT_TRUE(Contains(away.err, "quillane-cli: could not reach " + SharedServer().Uri(database_, false)))
        << away.err;
    EXPECT_TRUE(Contains(away.err, "; the run of SIM0001 is kept in the spool " + folder_ /
                                       "state/quillane/results-spool.sqlite" +
                                       " and sent with the next run or by quillane-cli results push\n"))
        << away.err;
    EXPECT_FALSE(Contains(away.err, "s3cret")) << away.err;

    ASSERT_TRUE(SharedServer().Start());
    const std::string sent = " sent from the spool to " + SharedServer().Uri(database_, false) + "\n";
    EXPECT_EQ(Push().out, "1 run" + sent);
    // The first push emptied the spool, so a second has nothing to send. The count of 2 below is
    // the direct run plus the spooled one, with no duplicate from pushing twice.
    EXPECT_EQ(Push().out, "0 runs" + sent);
    EXPECT_EQ(Runs(), 2);

    // Spooled again; the next run sends the spool before its own.
    ASSERT_TRUE(SharedServer().Stop());
    EXPECT_EQ(Test({"--results=" + uri_}).status, 0);
    ASSERT_TRUE(SharedServer().Start());
    const ProcessResult next = Test({"--results=" + uri_});
    EXPECT_EQ(next.status, 0) << next.err;
    EXPECT_EQ(next.err, "");
    // The 2 runs from before, the one just spooled and this run's own make 4; the push after it
    // finds the spool already empty.
    EXPECT_EQ(Runs(), 4);
    EXPECT_EQ(Push().out, "0 runs" + sent);
}

}  // namespace
