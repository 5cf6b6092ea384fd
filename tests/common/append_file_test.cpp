// The file logs and traces append to: regular files only, refused before
// anything waits on them; a record whole or not at all when the disk or the
// file size limit stops it; one header among processes starting at once;
// a rotated file followed to its new one.

#include "common/append_file.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr const char* kHeader = "time,ok\r\n";
constexpr const char* kRow = "2026-12-18T16:48:03.123Z,true\r\n";

class AppendFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("quillane-append-" + std::to_string(getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directory(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::string Path(const char* name = "log.csv") const { return (folder_ / name).string(); }

    static std::string Text(const std::string& path) {
        std::ifstream file(path, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    static common::AppendFile Opened(const std::string& path) {
        common::Result<common::AppendFile> file = common::AppendFile::Open(path, "log", kHeader);
        EXPECT_TRUE(file.ok()) << file.error();
        return std::move(*file);
    }

    std::filesystem::path folder_;
};

std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// Runs `body` in a child process and gives its exit status.
template <typename Body>
int InChild(Body body) {
    const pid_t pid = fork();
    if (pid == 0) _exit(body());
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

// A FIFO would block the open until a reader came (and kill the writer
// when it left); a directory or device is no log. Each is refused at once.
TEST_F(AppendFileTest, OnlyARegularFileIsTaken) {
    ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0600), 0);
    const struct {
        const char* name;
        std::string path;
    } cases[] = {{"FIFO", Path("fifo")}, {"directory", folder_.string()}, {"device", "/dev/null"}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const common::Result<common::AppendFile> file = common::AppendFile::Open(row.path, "trace");
        ASSERT_FALSE(file.ok());
        EXPECT_EQ(file.error(), "cannot use " + row.path + " as the trace: it is not a regular file; name a file");
    }
}

TEST_F(AppendFileTest, HeaderOnceThenRecordsAppended) {
    {
        common::AppendFile file = Opened(Path());
        ASSERT_TRUE(file.Append(kRow).ok());
    }
    common::AppendFile again = Opened(Path());
    ASSERT_TRUE(again.Append(kRow).ok());
    EXPECT_EQ(Text(Path()), std::string(kHeader) + kRow + kRow);
}

// logrotate's create: the file is renamed and a new empty one put in its
// place (or none, and the next record creates it).
TEST_F(AppendFileTest, ARotatedFileIsFollowedByName) {
    for (const bool created : {true, false}) {
        SCOPED_TRACE(created ? "new file created" : "no new file");
        std::filesystem::remove(Path());
        common::AppendFile file = Opened(Path());
        ASSERT_TRUE(file.Append(kRow).ok());
        std::filesystem::rename(Path(), Path("log.csv.1"));
        if (created) std::ofstream(Path()).close();
        ASSERT_TRUE(file.Append(kRow).ok());
        EXPECT_EQ(Text(Path("log.csv.1")), std::string(kHeader) + kRow);
        EXPECT_EQ(Text(Path()), std::string(kHeader) + kRow);
    }
}

// The file size limit stops a record part way (as a full disk does): the
// write fails, says so, and the file is cut back to its last whole record.
TEST_F(AppendFileTest, ARecordThatDoesNotFitIsNotLeftTorn) {
    const std::string path = Path();
    const std::size_t limit = std::string(kHeader).size() + std::string(kRow).size() + 10;
    const int status = InChild([&] {
        signal(SIGXFSZ, SIG_IGN);
        const rlimit size{limit, limit};
        setrlimit(RLIMIT_FSIZE, &size);
        common::Result<common::AppendFile> file = common::AppendFile::Open(path, "log", kHeader);
        if (!file || !file->Append(kRow)) return 10;
        const common::Status second = file->Append(kRow);
        if (second) return 11;
        return second.error() == "cannot write to the log " + path +
                                     ": File too large; the record was not written (the file ends with the last "
                                     "whole one); check the disk"
                   ? 0
                   : 12;
    });
    EXPECT_EQ(status, 0) << "10: first record failed, 11: second did not fail, 12: other message";
    EXPECT_EQ(Text(path), std::string(kHeader) + kRow);
}

// Processes let go at one moment on a new file: one header between them,
// every record whole.
TEST_F(AppendFileTest, ProcessesStartingTogetherWriteOneHeader) {
    constexpr int kRounds = 20;
    constexpr int kProcesses = 6;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::string path = Path(("shared-" + std::to_string(round) + ".csv").c_str());
        int start[2];
        ASSERT_EQ(pipe(start), 0);
        std::vector<pid_t> children;
        for (int i = 0; i < kProcesses; ++i) {
            const pid_t pid = fork();
            if (pid == 0) {
                close(start[1]);
                char go = 0;
                static_cast<void>(read(start[0], &go, 1));
                common::Result<common::AppendFile> file = common::AppendFile::Open(path, "log", kHeader);
                _exit(file && file->Append(kRow) ? 0 : 1);
            }
            children.push_back(pid);
        }
        close(start[0]);
        close(start[1]);
        for (const pid_t pid : children) {
            int status = 0;
            waitpid(pid, &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
        const std::string text = Text(path);
        EXPECT_EQ(Count(text, kHeader), 1u) << text;
        EXPECT_EQ(text.rfind(kHeader, 0), 0u) << text;
        EXPECT_EQ(Count(text, kRow), static_cast<std::size_t>(kProcesses)) << text;
    }
}
