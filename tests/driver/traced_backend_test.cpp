// The trace decorator around the simulated board: one line per driver call
// with the operation it belongs to, its arguments, the bytes and the status,
// while the calls themselves pass through unchanged.

#include "board/board_operations.h"
#include "board/connection.h"
#include "board/operator_message.h"
#include "driver/traced_backend.h"
#include "sim/simulated_backend.h"
#include "support/fake_clock.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

namespace {

class TracedBackend : public ::testing::Test {
protected:
    // The board's settings; the trace goes to a temporary file.
    void Trace(const std::string& settings = "") {
        const common::Result<sim::BoardSettings> parsed = sim::ParseBoardSettings(settings);
        ASSERT_TRUE(parsed.ok()) << parsed.error();
        file_ = std::tmpfile();
        backend_.emplace(driver::backendHook.Install(
            std::make_unique<driver::TracedBackend>(std::make_unique<sim::SimulatedBackend>(*parsed),
                                                    driver::WriteToStream(file_))));
    }

    std::string Lines() {
        static_cast<void>(driver::FlushTrace());
        std::rewind(file_);
        std::string text;
        for (int c = std::fgetc(file_); c != EOF; c = std::fgetc(file_)) text += static_cast<char>(c);
        return text;
    }

    void TearDown() override {
        backend_.reset();
        if (file_ != nullptr) std::fclose(file_);
    }

    FakeClock clock;
    board::Link link;
    common::ScopedHook<board::MessageSink> messages_ = board::messageSinkHook.Install([](std::string_view) {});
    std::optional<driver::BackendGuard> backend_;
    std::FILE* file_ = nullptr;
};

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The whole line of `lines` that holds `part`, or nothing.
std::string LineWith(const std::string& lines, const std::string& part) {
    const std::size_t at = lines.find(part);
    if (at == std::string::npos) return {};
    const std::size_t start = lines.rfind('\n', at) == std::string::npos ? 0 : lines.rfind('\n', at) + 1;
    return lines.substr(start, lines.find('\n', at) - start);
}

}  // namespace

TEST_F(TracedBackend, EveryCallOfAnOperationIsOneLineUnderItsName) {
    Trace();
    board::OpenConnection(link);
    link.Label("read-temp");
    EXPECT_EQ(board::ReadTemp(link)->text, "77.1\u00B0 F");
    const std::string lines = Lines();
    for (const char* line : {"0 open FT_Open(1, handle 0x", "0 open FT_SetTimeouts(0x", ", 200, 200) -> 0\n",
                             "0 read-temp FT_Purge(0x", ", 1) -> 0\n", "0 read-temp FT_GetQueueStatus(0x",
                             ", waiting 0) -> 0\n", ", 4 02AD2887, written 4) -> 0\n",
                             "20000 read-temp FT_Read(0x", ", wanted 1, read 1 55) -> 0\n",
                             ", wanted 9, read 9 9101FFFFFFFFFFFFFF) -> 0\n"}) {
        EXPECT_TRUE(Contains(lines, line)) << line << "\nin:\n" << lines;
    }
    std::size_t count = 0;
    for (char c : lines) count += c == '\n';
    EXPECT_EQ(count, 7u) << lines;
}

TEST_F(TracedBackend, FailedCallsKeepTheirStatus) {
    Trace("write=refuse");
    board::OpenConnection(link);
    link.Label("e0-high");
    EXPECT_FALSE(board::MakeE0High(link));
    FT_HANDLE none = nullptr;
    EXPECT_EQ(FT_Open(7, &none), FT_DEVICE_NOT_FOUND);
    EXPECT_EQ(FT_OpenEx("NOPE:B", FT_OPEN_BY_SERIAL_NUMBER, &none), FT_DEVICE_NOT_FOUND);
    const std::string lines = Lines();
    EXPECT_TRUE(Contains(lines, " e0-high FT_Write(0x")) << lines;
    EXPECT_TRUE(Contains(lines, ", 5 03A64801EC, written 0) -> 4\n")) << lines;
    EXPECT_TRUE(Contains(lines, " open FT_Open(7, handle 0x0) -> 2\n")) << lines;
    EXPECT_TRUE(Contains(lines, " open FT_OpenEx(NOPE:B, handle 0x0) -> 2\n")) << lines;
}

// Each link labels the calls on its own handle, whatever the other runs.
TEST_F(TracedBackend, EachLinkLabelsItsOwnCalls) {
    Trace();
    board::Link other(driver::AtIndex(0));
    board::OpenConnection(link);
    board::OpenConnection(other);
    link.Label("read-temp");
    other.Label("e0-high");
    EXPECT_EQ(board::ReadTemp(link)->text, "77.1\u00B0 F");
    EXPECT_FALSE(board::MakeE0High(other)) << "nothing answers on channel A";
    const std::string lines = Lines();
    EXPECT_TRUE(Contains(LineWith(lines, " 02AD2887,"), " read-temp FT_Write(")) << lines;
    EXPECT_TRUE(Contains(LineWith(lines, " 03A64801EC,"), " e0-high FT_Write(")) << lines;
}
