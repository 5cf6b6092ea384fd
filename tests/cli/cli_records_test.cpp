// What quillane-cli leaves behind: the log file across runs, and the trace.

#include "support/child_process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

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
    EXPECT_EQ(text.rfind("time,device,operation,ok,value,reply,messages,ms\r\n", 0), 0u) << text;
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
