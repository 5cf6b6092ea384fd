// Two boards open in one process, each worked by its own thread at once, as
// a test plan over several boards runs them: libftdi over two emulated
// chips, traced. Every record, and every trace entry, belongs to its own
// link, each entry is whole, and each link's entries come in the order its
// exchanges ran.

#include "board/connection.h"
#include "ftdi/real_backend.h"
#include "records/operation_table.h"
#include "records/recorded_run.h"
#include "support/emulator_controls.h"
#include "support/trace_capture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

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

}  // namespace

TEST(LinksOnThreads, TwoBoardsRunAtOnceEachWithItsOwnRecordsAndTrace) {
    Emulator emulator;
    ASSERT_TRUE(emulator.Loaded()) << "the chip emulator is not preloaded: run these tests through ctest";
    ASSERT_TRUE(emulator.PlugChips("ft2232d:BOARD01,ft2232d:BOARD02"));
    const TraceCapture trace(driver::TraceFormat::Jsonl);
    const driver::BackendGuard backend = driver::backendHook.Install(trace.Around(ftdi::MakeRealBackend()));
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
    ASSERT_TRUE(driver::TraceWritten());

    std::vector<nlohmann::json> entries;
    for (const std::string& entry : trace.Entries()) {
        ASSERT_EQ(entry.find('\n'), entry.size() - 1) << "one line each: " << entry;
        entries.push_back(nlohmann::json::parse(entry));
    }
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
        // Each entry under this link's device is the open's or its
        // operation's, and each of its replies is in an exchange entry.
        int replies = 0;
        std::string last;  // fixed-width UTC times order as text
        for (const nlohmann::json& entry : entries) {
            if (entry["device"] != lane.selector) continue;
            EXPECT_LE(last, entry["time"].get<std::string>()) << entry;
            last = entry["time"];
            if (entry["kind"] == "call") {
                EXPECT_EQ(entry["operation"], "open") << entry;
                continue;
            }
            EXPECT_EQ(entry["operation"], lane.operation) << entry;
            EXPECT_EQ(entry["outcome"], "ok") << entry;
            replies += entry["reply"] == lane.reply;
        }
        EXPECT_EQ(replies, kRuns);
    }
}
