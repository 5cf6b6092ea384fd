// The trace sink's writer thread: entries handed over from several threads
// reach the file whole and, from each thread, in the order handed over;
// a failed write is what Written gives, and nothing is written after it;
// what is still waiting when the sink ends is written first.

#include "driver/trace_sink.h"
#include "support/file_text.h"
#include "support/temporary_folder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// "lane-1 000042\n": the lane and its own count.
std::string Entry(int lane, int number) {
    std::string count = std::to_string(1000000 + number).substr(1);
    return "lane-" + std::to_string(lane) + " " + count + "\n";
}

// A writer that keeps each entry, taking its time over some of them as a
// busy disk does, so that entries pile up behind it.
struct Kept {
    std::mutex mutex;
    std::vector<std::string> entries;

    driver::TraceWriter Writer() {
        return [this](std::string_view entry) {
            const std::lock_guard lock(mutex);
            entries.emplace_back(entry);
            if (entries.size() % 64 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return common::Success();
        };
    }
};

}  // namespace

TEST(TraceSink, EntriesFromTwoThreadsReachTheFileWholeAndInOrder) {
    constexpr int kEach = 2000;
    const TemporaryFolder folder;
    const std::string path = folder / "trace.txt";
    {
        common::Result<std::shared_ptr<driver::TraceSink>> sink = driver::TraceTo(path, driver::TraceFormat::Text);
        ASSERT_TRUE(sink) << sink.error();
        std::vector<std::thread> lanes;
        for (int lane = 0; lane < 2; ++lane) {
            lanes.emplace_back([&, lane] {
                for (int i = 0; i < kEach; ++i) (*sink)->Write(Entry(lane, i));
            });
        }
        for (std::thread& lane : lanes) lane.join();
        ASSERT_TRUE((*sink)->Written());
    }
    std::istringstream lines(testing_support::FileText(path));
    int next[2] = {0, 0};
    for (std::string line; std::getline(lines, line);) {
        ASSERT_EQ(line.size(), 13u) << "whole, and not run into another: " << line;
        const int lane = line[5] - '0';
        ASSERT_TRUE(lane == 0 || lane == 1) << line;
        ASSERT_EQ(line + "\n", Entry(lane, next[lane])) << "in the order lane " << lane << " handed them over";
        ++next[lane];
    }
    EXPECT_EQ(next[0], kEach);
    EXPECT_EQ(next[1], kEach);
}

// More entries than wait in the queue at once, the sink ended straight
// after: none is lost.
TEST(TraceSink, WhatIsStillWaitingIsWrittenBeforeTheSinkEnds) {
    const int count = static_cast<int>(driver::TraceSink::kWaiting) * 3;
    Kept kept;
    {
        driver::TraceSink sink(driver::TraceFormat::Text, kept.Writer());
        for (int i = 0; i < count; ++i) sink.Write(Entry(0, i));
    }
    ASSERT_EQ(kept.entries.size(), static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) ASSERT_EQ(kept.entries[static_cast<std::size_t>(i)], Entry(0, i));
}

TEST(TraceSink, AFailedWriteIsWhatWrittenGivesAndEndsTheTrace) {
    std::atomic<int> calls = 0;
    driver::TraceSink sink(driver::TraceFormat::Text, [&calls](std::string_view) {
        return ++calls == 3 ? common::Status(common::Failure("cannot write to the trace t: File too large"))
                            : common::Success();
    });
    for (int i = 0; i < 10; ++i) sink.Write(Entry(0, i));
    const common::Status written = sink.Written();
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error(), "cannot write to the trace t: File too large");
    sink.Write(Entry(0, 10));
    EXPECT_FALSE(sink.Written());
    EXPECT_EQ(calls, 3) << "nothing written after the failure";
}
