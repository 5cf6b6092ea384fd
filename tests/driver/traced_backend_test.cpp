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
        backend_.emplace(driver::InstallBackend(
            std::make_unique<driver::TracedBackend>(std::make_unique<sim::SimulatedBackend>(*parsed),
                                                    driver::WriteToStream(file_))));
    }

    std::string Lines() {
        driver::LabelTrace("-");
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
    common::ScopedHook<board::MessageSink> messages_ = board::SetMessageSink([](std::string_view) {});
    std::optional<driver::BackendGuard> backend_;
    std::FILE* file_ = nullptr;
};

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace

TEST_F(TracedBackend, EveryCallOfAnOperationIsOneLineUnderItsName) {
    Trace();
    driver::LabelTrace("open");
    board::OpenConnection();
    driver::LabelTrace("read-temp");
    EXPECT_EQ(board::ReadTemp()->text, "77.1\u00B0 F");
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
    board::OpenConnection();
    driver::LabelTrace("e0-high");
    EXPECT_FALSE(board::MakeE0High());
    driver::LabelTrace("open");
    FT_HANDLE none = nullptr;
    EXPECT_EQ(FT_Open(7, &none), FT_DEVICE_NOT_FOUND);
    EXPECT_EQ(FT_OpenEx("NOPE:B", FT_OPEN_BY_SERIAL_NUMBER, &none), FT_DEVICE_NOT_FOUND);
    const std::string lines = Lines();
    EXPECT_TRUE(Contains(lines, " e0-high FT_Write(0x")) << lines;
    EXPECT_TRUE(Contains(lines, ", 5 03A64801EC, written 0) -> 4\n")) << lines;
    EXPECT_TRUE(Contains(lines, " open FT_Open(7, handle 0x0) -> 2\n")) << lines;
    EXPECT_TRUE(Contains(lines, " open FT_OpenEx(NOPE:B, handle 0x0) -> 2\n")) << lines;
}
