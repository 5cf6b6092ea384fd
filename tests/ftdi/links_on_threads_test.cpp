// Two boards open in one process, each worked by its own thread at once, as
// a test plan over several boards runs them: libftdi over two emulated
// chips, traced. Every record, and every trace line, belongs to its own link.

#include "board/connection.h"
#include "driver/trace_line.h"
#include "driver/traced_backend.h"
#include "ftdi/real_backend.h"
#include "records/operation_table.h"
#include "records/recorded_run.h"
#include "support/emulator_controls.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kRuns = 10;

struct Lane {
    const char* selector;
    const char* operation;
    const char* value;
    const char* reply;
};

const Lane kLanes[] = {
    {"BOARD01:B", "read-temp", "77.1\u00B0 F", "9101FFFFFFFFFFFFFF"},
    {"BOARD02:B", "board-id", "T2C-01", "5432432D3031"},
};

std::string HandleText(FT_HANDLE handle) {
    driver::TraceLine line;
    line.Pointer(handle);
    return std::string(line.View());
}

std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace

TEST(LinksOnThreads, TwoBoardsRunAtOnceEachWithItsOwnRecordsAndTrace) {
    Emulator emulator;
    ASSERT_TRUE(emulator.Loaded()) << "the chip emulator is not preloaded: run these tests through ctest";
    ASSERT_TRUE(emulator.PlugChips("ft2232d:BOARD01,ft2232d:BOARD02"));
    std::string trace;
    const driver::BackendGuard backend = driver::backendHook.Install(
        std::make_unique<driver::TracedBackend>(ftdi::MakeRealBackend(), [&trace](std::string_view lines) {
            trace.append(lines);
            return common::Success();
        }));
    std::vector<board::Link> links;
    for (const Lane& lane : kLanes) {
        links.emplace_back(*driver::ParseDeviceSelector(lane.selector));
        board::OpenConnection(links.back());
        ASSERT_NE(links.back().deviceHandle, nullptr) << lane.selector;
    }

    std::vector<std::vector<records::Record>> done(links.size());
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < links.size(); ++i) {
        threads.emplace_back([&, i] {
            const records::Operation& operation = *records::FindOperation(kLanes[i].operation);
            for (int run = 0; run < kRuns; ++run) done[i].push_back(records::RunRecorded(operation, links[i]));
        });
    }
    for (std::thread& thread : threads) thread.join();
    ASSERT_TRUE(driver::FlushTrace());

    const std::vector<std::string> lines = LinesOf(trace);
    for (std::size_t i = 0; i < links.size(); ++i) {
        const Lane& lane = kLanes[i];
        SCOPED_TRACE(lane.selector);
        ASSERT_EQ(done[i].size(), static_cast<std::size_t>(kRuns));
        for (const records::Record& record : done[i]) {
            EXPECT_TRUE(record.ok) << ::testing::PrintToString(record.messages);
            EXPECT_EQ(record.device, lane.selector);
            EXPECT_EQ(record.operation, lane.operation);
            EXPECT_EQ(record.value, lane.value);
            EXPECT_EQ(record.reply, lane.reply);
        }
        // Each call on this link's handle is under the open or its operation,
        // and each of its replies is in the trace, under its operation.
        const std::string handle = "(" + HandleText(links[i].deviceHandle) + ",";
        const std::string label = std::string(" ") + lane.operation + " ";
        int replies = 0;
        for (const std::string& line : lines) {
            if (line.find(handle) == std::string::npos) continue;
            EXPECT_TRUE(line.find(label) != std::string::npos || line.find(" open ") != std::string::npos) << line;
            if (line.find(std::string(" ") + lane.reply + ")") != std::string::npos) {
                EXPECT_NE(line.find(label), std::string::npos) << line;
                ++replies;
            }
        }
        EXPECT_EQ(replies, kRuns) << trace;
    }
}
