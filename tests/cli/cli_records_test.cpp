// What quillane-cli leaves behind: the log file across runs, and the trace,
// whole when a write fails, shared between processes; and how a run ends
// when its output or its files give way.

#include "support/child_process.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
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

TEST(QuillaneCliRecords, TraceHoldsEachOperationsFrameBytes) {
    const TemporaryFile trace("quillane-cli-trace");
    const ProcessResult run = RunProcess(QUILLANE_CLI, {"--simulate", "--trace=" + trace.Path(), "read-temp", "e0-high"});
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string text = trace.Text();
    for (const char* line : {" open FT_Open(1, handle ", " read-temp FT_Write(", ", 4 02AD2887, written 4) -> 0\n",
                             " read-temp FT_Read(", ", wanted 9, read 9 9101FFFFFFFFFFFFFF) -> 0\n",
                             " e0-high FT_Write(", ", 5 03A64801EC, written 5) -> 0\n"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line << "\nin:\n" << text;
    }
}

TEST(QuillaneCliRecords, TraceToStandardErrorLeavesTheRecordsAlone) {
    const ProcessResult run = RunProcess(QUILLANE_CLI, {"--simulate", "--trace=-", "--format=csv", "board-id"});
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.err.find(" board-id FT_Read("), std::string::npos) << run.err;
    EXPECT_EQ(run.out.find("FT_"), std::string::npos) << run.out;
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

// Two runs, and two processes at once, into one trace: every line kept.
TEST(QuillaneCliRecords, TracesAppendAndKeepEveryProcesssLines) {
    const TemporaryFile trace("quillane-cli-shared-trace");
    const std::vector<std::string> arguments{"--simulate", "--trace=" + trace.Path(), "--repeat=20", "e0-high"};
    EXPECT_EQ(RunProcess(QUILLANE_CLI, arguments).status, 0);
    {
        ChildProcess first(QUILLANE_CLI, arguments);
        ChildProcess second(QUILLANE_CLI, arguments);
        EXPECT_EQ(first.Wait().status, 0);
        EXPECT_EQ(second.Wait().status, 0);
    }
    const std::string text = trace.Text();
    EXPECT_EQ(Count(text, " e0-high FT_Write("), 60u);
    EXPECT_EQ(Count(text, " open FT_Open("), 3u);
    EXPECT_EQ(Count(text, "\n"), Count(text, ") -> ")) << "no line cut or run into another";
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
