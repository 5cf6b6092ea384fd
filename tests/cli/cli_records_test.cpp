// What quillane-cli leaves behind: the log file across runs, and the trace,
// whole when a write fails, shared between processes; and how a run ends
// when its output or its files give way.

#include "support/child_process.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

class TemporaryFile {
public:
    explicit TemporaryFile(const std::string& name)
        : path_((std::filesystem::temp_directory_path() / (name + "-" + std::to_string(getpid()))).string()) {
        std::filesystem::remove(path_);
    }
    ~TemporaryFile() { std::filesystem::remove(path_); }
    const std::string& Path() const { return path_; }
    std::string Text() const {
        std::ifstream file(path_, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

private:
    std::string path_;
};

std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

}  // namespace

TEST(QuillaneCliRecords, LogRowsSurviveAcrossRunsUnderOneHeader) {
    const TemporaryFile log("quillane-cli-log.csv");
    const ProcessResult first = RunProcess(QUILLANE_CLI, {"--simulate", "--log=" + log.Path(), "read-temp"});
    const ProcessResult second =
        RunProcess(QUILLANE_CLI, {"--simulate=ack=none", "--log=" + log.Path(), "--format=json", "e0-high"});
    EXPECT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(second.status, 1) << second.err;
    const std::string text = log.Text();
    EXPECT_EQ(text.rfind("time,device,operation,ok,value,reply,messages,ms,number,unit\r\n", 0), 0u) << text;
    EXPECT_EQ(Count(text, "time,device"), 1u) << text;
    EXPECT_EQ(Count(text, "\r\n"), 3u) << text;
    EXPECT_TRUE(text.find(",SIM0001:B,read-temp,true,77.1° F,9101FFFFFFFFFFFFFF,,") != std::string::npos) << text;
    EXPECT_TRUE(text.find(",SIM0001:B,e0-high,false,,,Timeout occurred | Torvane module not responding to "
                          "commands.(125),") != std::string::npos)
        << text;
}

// Every row already written is on disk when the process is killed.
TEST(QuillaneCliRecords, AKilledRunKeepsTheRowsItWrote) {
    const TemporaryFile log("quillane-cli-killed.csv");
    ChildProcess run(QUILLANE_CLI, {"--simulate", "--log=" + log.Path(), "--repeat=1000", "--interval=0.05", "e0-high"});
    ASSERT_NE(run.ReadLine().find("e0-high"), std::string::npos);
    ASSERT_NE(run.ReadLine().find("e0-high"), std::string::npos);
    run.Kill();
    EXPECT_EQ(run.Wait().status, -1);
    const std::string text = log.Text();
    EXPECT_GE(Count(text, ",SIM0001:B,e0-high,true,"), 2u) << text;
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n") << "no row cut short";
}

// Each exchange one line, with its frame apart and its reply; the open's
// calls one line each under the device's name.
TEST(QuillaneCliRecords, TraceHoldsEachExchangeAsOneLine) {
    const TemporaryFile trace("quillane-cli-trace");
    const ProcessResult run = RunProcess(QUILLANE_CLI, {"--simulate", "--trace=" + trace.Path(), "read-temp", "e0-high"});
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string text = trace.Text();
    EXPECT_EQ(Count(text, "\n"), 4u) << text;
    const std::regex lines[] = {
        std::regex(R"(Z +SIM0001:B +open +FT_Open\(1\) -> 0\n)"),
        std::regex(R"(Z +SIM0001:B +open +FT_SetTimeouts\(200, 200\) -> 0\n)"),
        std::regex(R"(Z +SIM0001:B +read-temp +ok +frame 02 AD28 87 +ack 55/55 +2\d\.\d{3} ms +reply 9/9 9101FFFFFFFFFFFFFF +purged -\n)"),
        std::regex(R"(Z +SIM0001:B +e0-high +ok +frame 03 A64801 EC +ack 55/55 +2\d\.\d{3} ms +reply 0/0 - +purged -\n)"),
    };
    for (const std::regex& line : lines) EXPECT_TRUE(std::regex_search(text, line)) << text;
}

TEST(QuillaneCliRecords, TraceToStandardErrorLeavesTheRecordsAlone) {
    const ProcessResult run = RunProcess(QUILLANE_CLI, {"--simulate", "--trace=-", "--format=csv", "board-id"});
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.err.find(" reply 6/6 5432432D3031 "), std::string::npos) << run.err;
    EXPECT_EQ(run.out.find(" frame "), std::string::npos) << run.out;
}

// A failed exchange in JSON Lines: what came, what did not, and what the
// operator was told.
TEST(QuillaneCliRecords, JsonLinesTraceOfAFailedExchange) {
    const ProcessResult run =
        RunProcess(QUILLANE_CLI, {"--simulate=ack=none", "--trace=-", "--trace-format=jsonl", "read-temp"});
    EXPECT_EQ(run.status, 1);
    const std::string entry = run.err.substr(run.err.find(R"({"time":)", run.err.find(R"("kind":"exchange")") - 120));
    EXPECT_NE(entry.find(R"("device":"SIM0001:B","operation":"read-temp","kind":"exchange","outcome":"no-ack","status":0,)"
                         R"("frame":"02AD2887","length":2,"payload":"AD28","check":"87","ack_expected":"55","ack":null,)"
                         R"("ack_us":null,"reply_expected":9,"reply":"","purged":"",)"
                         R"j("messages":["Timeout occurred","Torvane module not responding to commands.(1284)"]})j"),
              std::string::npos)
        << run.err;
}

TEST(QuillaneCliRecords, ATraceFormatOtherThanTextOrJsonlIsAUsageError) {
    const ProcessResult run = RunProcess(QUILLANE_CLI, {"--simulate", "--trace=-", "--trace-format=json", "read-temp"});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("--trace-format wants text or jsonl"), std::string::npos) << run.err;
}

namespace {

// quillane-cli run by bash, for what only a shell sets up: a file size
// limit (with SIGXFSZ ignored, as a write then fails with EFBIG), or a pipe
// whose reader leaves early.
ProcessResult RunInShell(const std::string& script, const std::vector<std::string>& arguments) {
    std::vector<std::string> all{"-c", script, QUILLANE_CLI};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return RunProcess("/bin/bash", all);
}

const char* const kLimitedTo1024Bytes = "trap '' XFSZ; ulimit -f 1; exec \"$0\" \"$@\"";

}  // namespace

// Two runs, and two processes at once, into one trace: every entry kept,
// each a whole line.
TEST(QuillaneCliRecords, TracesAppendAndKeepEveryProcesssEntries) {
    const TemporaryFile trace("quillane-cli-shared-trace");
    const std::vector<std::string> arguments{"--simulate", "--trace=" + trace.Path(), "--trace-format=jsonl",
                                             "--repeat=20", "e0-high"};
    EXPECT_EQ(RunProcess(QUILLANE_CLI, arguments).status, 0);
    {
        ChildProcess first(QUILLANE_CLI, arguments);
        ChildProcess second(QUILLANE_CLI, arguments);
        EXPECT_EQ(first.Wait().status, 0);
        EXPECT_EQ(second.Wait().status, 0);
    }
    const std::string text = trace.Text();
    EXPECT_EQ(Count(text, R"("operation":"e0-high","kind":"exchange","outcome":"ok",)"), 60u);
    EXPECT_EQ(Count(text, R"("call":"FT_Open",)"), 3u);
    std::istringstream lines(text);
    std::size_t count = 0;
    for (std::string line; std::getline(lines, line); ++count) {
        EXPECT_EQ(line.rfind(R"({"time":")", 0), 0u) << "no entry cut or run into another: " << line;
        EXPECT_EQ(line.back(), '}') << line;
    }
    EXPECT_EQ(count, 66u);
}

// A row or trace write that fails (here: the file size limit) ends the run
// with status 1 after that operation, says so, and leaves the file ending
// in a whole row or line.
TEST(QuillaneCliRecords, AFailedWriteEndsTheRunAndLeavesNoTornRow) {
    const struct {
        const char* name;
        const char* option;
        const char* ending;
        const char* message;
    } cases[] = {
        {"log", "--log=", "\r\n", "cannot write to the log "},
        {"trace", "--trace=", "\n", "cannot write to the trace "},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const TemporaryFile file(std::string("quillane-cli-limited-") + row.name);
        const ProcessResult run =
            RunInShell(kLimitedTo1024Bytes, {"--simulate", row.option + file.Path(), "--repeat=100", "e0-high"});
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_NE(run.err.find(std::string(row.message) + file.Path() + ": File too large"), std::string::npos)
            << run.err;
        const std::string text = file.Text();
        ASSERT_FALSE(text.empty());
        EXPECT_LE(text.size(), 1024u);
        EXPECT_EQ(text.substr(text.size() - std::string(row.ending).size()), row.ending) << text;
        EXPECT_LT(Count(run.out, "e0-high"), 100u) << "the run stopped";
    }
    const TemporaryFile log("quillane-cli-limited-rows");
    const ProcessResult run =
        RunInShell(kLimitedTo1024Bytes, {"--simulate", "--log=" + log.Path(), "--repeat=100", "e0-high"});
    EXPECT_EQ(Count(run.out, "e0-high"), Count(log.Text(), "e0-high")) << "what standard output shows is on disk";
}

// Every command that traces says so when its trace could not be written,
// and one that would have succeeded fails; here the trace is full before
// the first entry.
TEST(QuillaneCliRecords, EveryCommandSaysWhenItsTraceWasNotWritten) {
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        int status;
    } cases[] = {
        {"list-devices", {"--simulate", "--list-devices"}, 1},
        {"eeprom show", {"--simulate", "eeprom", "show"}, 1},
        {"eeprom on no board", {"--simulate=absent", "eeprom", "show"}, 3},
        {"operations on no board", {"--simulate=absent", "read-temp"}, 3},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const TemporaryFile trace("quillane-cli-full-trace");
        std::ofstream(trace.Path()) << std::string(1024, 'x');
        std::vector<std::string> arguments{"--trace=" + trace.Path()};
        arguments.insert(arguments.end(), row.arguments.begin(), row.arguments.end());
        const ProcessResult run = RunInShell(kLimitedTo1024Bytes, arguments);
        EXPECT_EQ(run.status, row.status) << run.err;
        EXPECT_NE(run.err.find("cannot write to the trace " + trace.Path() + ": File too large"), std::string::npos)
            << run.err;
    }
}

// Nothing may wait on a FIFO (its open blocks until a reader comes), and
// it is refused before the device is looked for.
TEST(QuillaneCliRecords, OnlyRegularFilesAsLogAndTrace) {
    const TemporaryFile fifo("quillane-cli-fifo");
    ASSERT_EQ(mkfifo(fifo.Path().c_str(), 0600), 0);
    for (const char* option : {"--log=", "--trace="}) {
        SCOPED_TRACE(option);
        const ProcessResult run = RunProcess(QUILLANE_CLI, {"--simulate=absent", option + fifo.Path(), "read-temp"});
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find(fifo.Path() + " as the "), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(": it is not a regular file; name a file\n"), std::string::npos) << run.err;
    }
}

// `| head -1`: the reader leaves after one record; the run stops there,
// silent, with the status so far (not killed by SIGPIPE, 141).
TEST(QuillaneCliRecords, AReaderThatLeavesEndsTheRunQuietly) {
    const TemporaryFile log("quillane-cli-reader-left.csv");
    const ProcessResult run = RunInShell("\"$0\" \"$@\" | head -1 >/dev/null; echo \"${PIPESTATUS[0]}\"",
                                         {"--simulate", "--log=" + log.Path(), "--repeat=200", "e0-high"});
    EXPECT_EQ(run.out, "0\n");
    EXPECT_EQ(run.err, "");
    EXPECT_LT(Count(log.Text(), "e0-high"), 10u) << "the run stopped soon after";
}

// A full disk under standard output: records were asked for and lost, so
// no command ends as if it had shown them all.
TEST(QuillaneCliRecords, EveryCommandSaysWhenStandardOutputIsFull) {
    const TemporaryFile plan("quillane-cli-full-output.toml");
    std::ofstream(plan.Path()) << "name = \"full output\"\n[[step]]\noperation = \"read-temp\"\n";
    const TemporaryFile store("quillane-cli-full-output.sqlite");
    ASSERT_EQ(RunProcess(QUILLANE_CLI, {"test", plan.Path(), "--simulate", "--results=" + store.Path()}).status, 0);
    const struct {
        const char* name;
        std::vector<std::string> arguments;
    } cases[] = {
        {"operations", {"--simulate", "--format=csv", "read-temp", "read-a0"}},
        {"a failed operation", {"--simulate=ack=none", "read-temp"}},
        {"list-devices", {"--simulate", "--list-devices"}},
        {"eeprom show", {"--simulate", "eeprom", "show"}},
        {"test", {"test", plan.Path(), "--simulate", "--results=none"}},
        {"results", {"results", "--results=" + store.Path(), "--format=csv"}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const ProcessResult run = RunInShell("exec \"$0\" \"$@\" >/dev/full", row.arguments);
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_NE(run.err.find("quillane-cli: standard output could not be written: No space left on device; what "
                               "it shows is incomplete\n"),
                  std::string::npos)
            << run.err;
    }
}

// The station's log shows a board that could not be opened: one failed row
// per operation that would have run, the reason in its messages.
TEST(QuillaneCliRecords, ABoardThatCannotBeOpenedIsLogged) {
    const TemporaryFile log("quillane-cli-unopened.csv");
    const ProcessResult run =
        RunProcess(QUILLANE_CLI, {"--simulate=absent", "--log=" + log.Path(), "--repeat=2", "read-temp", "e0-high"});
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.out, "");
    const std::string text = log.Text();
    const std::string reason = "no device matches 1 (found: no devices); quillane-cli --list-devices shows the list";
    EXPECT_EQ(Count(text, ",1,read-temp,false,,," + reason + ",0.000,,\r\n"), 2u) << text;
    EXPECT_EQ(Count(text, ",1,e0-high,false,,," + reason + ",0.000,,\r\n"), 2u) << text;
    EXPECT_EQ(Count(text, "\r\n"), 5u) << text;
}

// logrotate's create: the log renamed away between two rows, the next row
// goes into a new file of that name, under its own header.
TEST(QuillaneCliRecords, ARotatedLogIsFollowedByName) {
    const TemporaryFile log("quillane-cli-rotated.csv");
    const TemporaryFile rotated("quillane-cli-rotated.csv.1");
    ChildProcess run(QUILLANE_CLI, {"--simulate", "--log=" + log.Path(), "--repeat=2", "--interval=0.3", "e0-high"});
    ASSERT_NE(run.ReadLine().find("e0-high"), std::string::npos);
    std::filesystem::rename(log.Path(), rotated.Path());
    EXPECT_EQ(run.Wait().status, 0);
    for (const TemporaryFile* file : {&log, &rotated}) {
        const std::string text = file->Text();
        EXPECT_EQ(text.rfind("time,device,operation,ok,value,reply,messages,ms,number,unit\r\n", 0), 0u) << text;
        EXPECT_EQ(Count(text, ",SIM0001:B,e0-high,true,"), 1u) << text;
    }
}
