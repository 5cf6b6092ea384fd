// The store on a line's PostgreSQL: the server stopped mid-run (runs
// spooled, then pushed, none twice), a station's INSERT-only role and a
// supervisor's read role, libpq's own password handling, and no password
// in any line the programs print.

#include "results/run_keeper.h"
#include "results/run_writer.h"
#include "store_engine.h"
#include "support/board_runs.h"
#include "support/child_process.h"
#include "support/scoped_state_home.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using testing_support::MakeRun;
using testing_support::PostgresServer;

// Runs the store against a real PostgreSQL server shared by the tests, with a fresh database for
// each. Runs go in through a RunKeeper inside this process or are sent and read by quillane-cli as
// a child; both work under the same state home, so the child finds the spool the keeper wrote.
// Tests stop and start the server to move runs between spool and database, and lines_ gathers what
// a keeper reports. SetUp must open the store as owner first, since the station roles made later
// are granted rights on existing tables.
class LineServer : public testing::Test {
protected:
    void SetUp() override {
        if (!PostgresServer::Installed()) GTEST_SKIP() << "postgresql-15 is not installed";
        ASSERT_EQ(SharedServer().Error(), "");
        database_ = SharedServer().NewDatabase();
        uri_ = SharedServer().Uri(database_);
        auto store = results::OpenStore(results::ChooseTarget(uri_));  // the schema, made by its owner
        ASSERT_TRUE(store) << store.error();
    }
    void TearDown() override {
        // GoogleTest calls TearDown even after SetUp skipped or failed, hence both conditions.
        // Without the restart, a test that ends with the server stopped would take the next one
        // down with it.
        if (!IsSkipped() && SharedServer().Error().empty()) SharedServer().Start();  // for the next test, if one stopped it
    }

    long long Runs() const { return SharedServer().Count(database_, "SELECT COUNT(*) FROM runs"); }

    // The server's socket folder as a URI's host, percent-encoded, for URIs
    // without a query.
    static std::string SocketHost() {
        // Encodes slashes and nothing else: /tmp/pg becomes %2Ftmp%2Fpg. A plain slash would end
        // the host part of the URI and begin the database name.
        std::string host;
        for (const char c : SharedServer().SocketFolder()) host += c == '/' ? std::string("%2F") : std::string(1, c);
        return host;
    }

    ProcessResult Cli(const std::vector<std::string>& arguments, std::map<std::string, std::string> environment = {}) {
        // emplace keeps an entry that is already there, so a caller's own XDG_STATE_HOME would win
        // over the test's.
        environment.emplace("XDG_STATE_HOME", home_.Root().string());
        return RunProcess(QUILLANE_CLI, arguments, environment);
    }

    // Neither the password as written in the URI nor as libpq reads it.
    static void ExpectNoPassword(const std::string& text, const std::string& where) {
        // The short forms catch fragments: s3cret is also part of Quill?s3cret, and Wr0ng begins
        // the wrong passwords the tests put in. A new test password needs a form of its own here,
        // or a leak of it goes unnoticed.
        for (const char* form : {"Quill-s3cret%21pw", "Quill-s3cret!pw", "s3cret", "Wr0ng"})
            EXPECT_EQ(text.find(form), std::string::npos) << where << " shows a password: " << text;
    }

    ScopedStateHome home_;
    std::string database_;
    std::string uri_;
    // Filled by the keepers' callbacks through this. A keeper is a local of its test body, so it
    // is gone before the fixture's members are.
    std::vector<std::string> lines_;
};

TEST_F(LineServer, SpoolsWhileTheServerIsAwayAndSendsEachRunOnce) {
    results::RunKeeper keeper(results::ChooseTarget(uri_), [this](std::string_view line) { lines_.emplace_back(line); });
    ASSERT_TRUE(keeper.Keep(MakeRun({.runId = "r1"})));
    ASSERT_TRUE(SharedServer().Stop());
    ASSERT_TRUE(keeper.Keep(MakeRun({.runId = "r2"})));
    ASSERT_TRUE(keeper.Keep(MakeRun({.runId = "r3"})));
    EXPECT_FALSE(keeper.AnyLost());
    // One line for r2 and one for r3; r1 reached the server and said nothing. Keep returned true
    // for both and AnyLost stays false, because a spooled run counts as kept.
    ASSERT_EQ(lines_.size(), 2u);
    EXPECT_NE(lines_[0].find("could not reach postgresql://postgres@/" + database_), std::string::npos) << lines_[0];
    EXPECT_NE(lines_[0].find("; the run of TVN0042 is kept in the spool " + (home_.Root() / "quillane").string() +
                             "/results-spool.sqlite and sent with the next run or by quillane-cli results push"),
              std::string::npos)
        << lines_[0];

    ASSERT_TRUE(SharedServer().Start());
    const ProcessResult push = Cli({"results", "push", "--results=" + uri_});
    EXPECT_EQ(push.status, 0) << push.err;
    EXPECT_EQ(push.out, "2 runs sent from the spool to postgresql://postgres@/" + database_ + "?host=" +
                            SharedServer().SocketFolder() + "\n");
    // r1 was stored directly, r2 and r3 by the push. The second push then finds nothing to send,
    // which shows that the first one emptied the spool.
    EXPECT_EQ(Runs(), 3);
    const ProcessResult again = Cli({"results", "push", "--results=" + uri_});
    EXPECT_EQ(again.out, "0 runs sent from the spool to postgresql://postgres@/" + database_ + "?host=" +
                             SharedServer().SocketFolder() + "\n");

    // A run that reached the server although its spooling said otherwise
    // (the line went down after the commit) is not stored twice.
    ASSERT_TRUE(SharedServer().Stop());
    // Makes the double on purpose: r4 goes to the spool while the server is down, then straight
    // into the database by StoreRun. Keeping r5 sends the spooled r4 a second time, and the count
    // must still be r1 to r5. Its samples are 15 temperatures and one board id, so 16; a second
    // copy would give 32.
    const plan::BoardRun r4 = MakeRun({.runId = "r4", .samples = 15});
    ASSERT_TRUE(keeper.Keep(r4));
    ASSERT_TRUE(SharedServer().Start());
    ASSERT_TRUE(results::StoreRun(**results::OpenStore(results::ChooseTarget(uri_)), r4));
    ASSERT_TRUE(keeper.Keep(MakeRun({.runId = "r5"})));  // sends the spool first
    EXPECT_EQ(Runs(), 5);
    EXPECT_EQ(SharedServer().Count(database_, "SELECT COUNT(*) FROM samples WHERE run_id = 'r4'"), 16);
    for (const std::string& line : lines_) ExpectNoPassword(line, "the spool's line");
    ExpectNoPassword(push.out + push.err, "results push");
}

TEST_F(LineServer, ASpoolThatCannotBeWrittenLosesTheRunAndSaysSo) {
    results::RunKeeper keeper(results::ChooseTarget(uri_), [this](std::string_view line) { lines_.emplace_back(line); });
    std::filesystem::create_directories(home_.Root() / "quillane");
    // The stream is a temporary, closed at the end of the statement, so the text is on disk before
    // Keep tries to open the file as a SQLite database. With the server stopped as well, neither
    // place can take the run.
    std::ofstream(home_.Root() / "quillane" / "results-spool.sqlite") << "not a database, and not one to overwrite";
    ASSERT_TRUE(SharedServer().Stop());
    EXPECT_FALSE(keeper.Keep(MakeRun({.runId = "r1"})));
    EXPECT_TRUE(keeper.AnyLost());
    ASSERT_EQ(lines_.size(), 1u);
    EXPECT_NE(lines_[0].find("; nor spooled: "), std::string::npos) << lines_[0];
    EXPECT_NE(lines_[0].find("the run of TVN0042 is not kept: check the store and its folder"), std::string::npos);
    ExpectNoPassword(lines_[0], "the lost run's line");
}

// The roles docs/results.md gives a line: stations may only add runs, a
// supervisor may only read them.
TEST_F(LineServer, AStationsInsertOnlyRoleStoresRunsAndASupervisorReadsThem) {
    // PostgreSQL roles belong to the whole server, not to one database, so these outlive the
    // test's database. Another test on the shared server cannot create the same name again; the
    // question mark test uses station_2.
    for (const std::string sql : {
             "CREATE ROLE station_1 LOGIN PASSWORD 'Quill-s3cret!pw'",
             "GRANT INSERT ON runs, samples TO station_1",
             "GRANT SELECT ON schema_version TO station_1",
             "CREATE ROLE supervisor LOGIN PASSWORD 'Quill-s3cret!pw'",
             "GRANT SELECT ON runs, samples, schema_version TO supervisor",
         }) {
        SharedServer().Execute(database_, sql);
    }
    std::string station = uri_;
    station.replace(station.find("postgres:"), 9, "station_1:");
    results::RunKeeper keeper(results::ChooseTarget(station), [this](std::string_view line) { lines_.emplace_back(line); });
    EXPECT_TRUE(keeper.Keep(MakeRun({.runId = "r1"})));
    // The station has no SELECT on runs, so the store must recognise the repeated run without
    // reading the table. An error here would show up in lines_, and a second copy in the count.
    EXPECT_TRUE(keeper.Keep(MakeRun({.runId = "r1"})));  // a retry
    EXPECT_EQ(lines_, std::vector<std::string>{});
    EXPECT_EQ(Runs(), 1);

    std::string supervisor = uri_;
    supervisor.replace(supervisor.find("postgres:"), 9, "supervisor:");
    const ProcessResult read = Cli({"results", "--results=" + supervisor, "--unit=TVN0042"});
    EXPECT_EQ(read.status, 0) << read.err;
    EXPECT_EQ(read.out.find("2026-12-18T09:00:00.000Z  TVN0042  pass"), 0u) << read.out;
    const ProcessResult write = Cli({"results", "push", "--results=" + supervisor});
    EXPECT_EQ(write.status, 0) << write.err;  // nothing spooled: nothing to write
}

TEST_F(LineServer, TakesThePasswordFromPgpass) {
    const std::filesystem::path pgpass = home_.Root() / "pgpass";
    std::ofstream(pgpass) << "*:*:*:postgres:Quill-s3cret!pw\n";
    // libpq ignores a password file that group or others can read, so the file is cut down to its
    // owner before the child uses it.
    std::filesystem::permissions(pgpass, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    const std::string uri = SharedServer().Uri(database_, false);
    const ProcessResult read = Cli({"results", "--results=" + uri}, {{"PGPASSFILE", pgpass.string()}});
    EXPECT_EQ(read.status, 0) << read.err;
    // The same URI without the file is refused. This shows that the server does ask for a password
    // and that the first call got it from the file. The URI holds none, so the message can show it
    // unchanged.
    const ProcessResult refused = Cli({"results", "--results=" + uri}, {{"PGPASSFILE", "/nonexistent"}});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("could not reach " + uri), std::string::npos) << refused.err;
}

// libpq takes a '?' in a URI's password as part of it, so the store does
// too: the server is reached, and no line shows the password.
TEST_F(LineServer, TakesAPasswordWithAQuestionMark) {
    SharedServer().Execute(database_, "CREATE ROLE station_2 LOGIN PASSWORD 'Quill?s3cret'");
    SharedServer().Execute(database_, "GRANT INSERT ON runs, samples TO station_2");
    SharedServer().Execute(database_, "GRANT SELECT ON schema_version TO station_2");
    const std::string socket = SocketHost();
    // The socket folder stands as the host, so the password's question mark is the only one in the
    // URI. Code that cut at the first one would take s3cret@ and what follows for the query.
    const std::string uri = "postgresql://station_2:Quill?s3cret@" + socket + "/" + database_;
    results::RunKeeper keeper(results::ChooseTarget(uri), [this](std::string_view line) { lines_.emplace_back(line); });
    EXPECT_TRUE(keeper.Keep(MakeRun({.runId = "r1"})));
    EXPECT_EQ(lines_, std::vector<std::string>{});
    EXPECT_EQ(Runs(), 1);

    std::string wrong = uri;
    wrong.replace(wrong.find("Quill?s3cret"), 12, "Wr0ng?pass");
    const ProcessResult refused = Cli({"results", "--results=" + wrong});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("could not reach postgresql://station_2@" + socket + "/" + database_ + ": "),
              std::string::npos)
        << refused.err;
    ExpectNoPassword(refused.out + refused.err, "a wrong password with a ?");
    for (const std::string& line : lines_) ExpectNoPassword(line, "the station's line");
}

// URIs libpq takes as they are: the store's own time-out added to them
// keeps them valid.
TEST_F(LineServer, ReachesTheServerByAUriEndingInAnEmptyParameter) {
    // In both rows the separator is already there when the store adds its time-out: uri_ has a
    // query, so & opens an empty parameter, and the second URI ends in a bare question mark.
    const struct {
        const char* name;
        std::string uri;
    } kCases[] = {
        {"a trailing &", uri_ + "&"},
        {"an empty query", "postgresql://postgres:Quill-s3cret%21pw@" + SocketHost() + "/" + database_ + "?"},
    };
    for (const auto& row : kCases) {
        const auto store = results::OpenStore(results::ChooseTarget(row.uri));
        EXPECT_TRUE(store) << row.name << ": " << (store ? "" : store.error());
    }
}

TEST_F(LineServer, ShowsNoPasswordInAnyLine) {
    std::string wrong = uri_;
    wrong.replace(wrong.find("Quill-s3cret%21pw"), 17, "Wr0ng%21pass");
    // The first three rows take one wrong password through three commands. The others fail for
    // different reasons: %zz is no valid percent escape, x1 is no port number, and the last gives
    // its password as a query parameter instead of before the @.
    const struct {
        const char* name;
        std::vector<std::string> arguments;
    } kCases[] = {
        {"a wrong password", {"results", "--results=" + wrong}},
        {"a wrong password, yield", {"results", "yield", "--results=" + wrong}},
        {"a wrong password, push", {"results", "push", "--results=" + wrong}},
        {"a bad URI", {"results", "--results=postgresql://postgres:Wr0ng%zz@/x?host=" + SharedServer().SocketFolder()}},
        {"a bad parameter", {"results", "--results=" + uri_ + "&port=x1"}},
        {"a password parameter", {"results", "--results=postgresql:///" + database_ + "?password=Wr0ng&user=nobody&host=" +
                                                 SharedServer().SocketFolder()}},
    };
    ASSERT_TRUE(results::OpenSqliteStore(*results::SpoolFile()));  // for push to send
    for (const auto& row : kCases) {
        const ProcessResult result = Cli(row.arguments);
        EXPECT_EQ(result.status, 1) << row.name << ": " << result.err;
        // The message must exist, or the check for passwords would pass on silence.
        EXPECT_NE(result.err, "") << row.name;
        ExpectNoPassword(result.out + result.err, row.name);
    }
    // Stopped after the table, because a wrong password is refused only by a server that answers.
    // This time the URI is right and the failure is the connection itself.
    ASSERT_TRUE(SharedServer().Stop());
    const ProcessResult away = Cli({"results", "--results=" + uri_});
    EXPECT_EQ(away.status, 1);
    ExpectNoPassword(away.out + away.err, "the server away");
}

}  // namespace
