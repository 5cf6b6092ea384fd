// The serial counter file: numbers taken at once by many threads, each
// through its own open of the file as separate stations would, are never
// the same; a failed write leaves the number for the next board.

#include "station/serial_counter.h"
#include "support/file_text.h"
#include "support/temporary_folder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

// Eight threads take 25 numbers each, 200 in all, so a counter starting at 7 hands out 7 to 206
// and ends at 207.
TEST(SerialCounter, GivesEveryBoardItsOwnNumber) {
    const TemporaryFolder folder;
    std::ofstream(folder / "counter") << "7\n";
    const station::SerialCounter counter(folder / "counter");
    constexpr int kThreads = 8;
    constexpr int kEach = 25;
    std::mutex mutex;
    // A multiset keeps duplicates, and five padded digits make text order the number order. A
    // failure's text sorts after every TVN serial, so it would show up as the last element.
    std::multiset<std::string> serials;
    {
        // The threads join at the end of this block, which is why serials can be read below
        // without the lock.
        std::vector<std::jthread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&] {
                for (int i = 0; i < kEach; ++i) {
                    const common::Result<std::string> serial =
                        counter.Assign("TVN%05d", [](const std::string&) { return true; });
                    // Locked only after Assign returns, so the Assign calls themselves can
                    // overlap.
                    const std::lock_guard lock(mutex);
                    serials.insert(serial ? *serial : "failed: " + serial.error());
                }
            });
        }
    }
    EXPECT_EQ(std::set<std::string>(serials.begin(), serials.end()).size(), std::size_t{kThreads * kEach});
    EXPECT_EQ(*serials.begin(), "TVN00007");
    EXPECT_EQ(*serials.rbegin(), "TVN00206");
    EXPECT_EQ(testing_support::FileText(folder / "counter"), "207\n");
}

TEST(SerialCounter, CountsOnlyAWriteTheBoardTook) {
    const TemporaryFolder folder;
    // Written without a line end, so the comparison after the refusal also shows that the file was
    // not rewritten: a counted number leaves "43\n".
    std::ofstream(folder / "counter") << "42";
    const station::SerialCounter counter(folder / "counter");
    // The callback's result says whether the board took the serial; false makes Assign fail and
    // the same number is offered again next time.
    const common::Result<std::string> refused = counter.Assign("TVN%04d", [](const std::string& serial) {
        EXPECT_EQ(serial, "TVN0042");
        return false;
    });
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), "TVN0042 was not written, so the counter stays at 42");
    EXPECT_EQ(testing_support::FileText(folder / "counter"), "42");
    EXPECT_EQ(*counter.Assign("TVN%04d", [](const std::string&) { return true; }), "TVN0042");
    EXPECT_EQ(testing_support::FileText(folder / "counter"), "43\n");
}

// A station starting checks the file while another one sharing it counts
// up: it must find a number, never the file cut short for its rewrite.
TEST(SerialCounter, HoldsANumberWhileAnotherStationCountsUp) {
    const TemporaryFolder folder;
    std::ofstream(folder / "counter") << "1\n";
    const station::SerialCounter counting(folder / "counter");
    const station::SerialCounter starting(folder / "counter");
    // Atomic because the counting thread sets it while this one polls; refused and why are touched
    // by this thread alone.
    std::atomic<bool> done = false;
    int refused = 0;
    std::string why;
    {
        const std::jthread station([&] {
            // Results are ignored here, but a failed Assign would leave the final count below 201.
            for (int i = 0; i < 200; ++i) (void)counting.Assign("TVN%d", [](const std::string&) { return true; });
            done = true;
        });
        while (!done) {
            if (const common::Status checked = starting.Check(); !checked) {
                ++refused;
                why = checked.error();
            }
        }
    }
    EXPECT_EQ(refused, 0) << why;
    EXPECT_EQ(testing_support::FileText(folder / "counter"), "201\n");
}

TEST(SerialCounter, RefusesAFileWithoutANumber) {
    const TemporaryFolder folder;
    const struct {
        const char* name;
        const char* text;  // null: no file
    } rows[] = {{"no file", nullptr}, {"empty", ""}, {"a word", "next\n"}, {"negative", "-3\n"}, {"a fraction", "4.5"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string path = folder / row.name;
        // The temporary stream closes at the end of the statement, so the text is in the file
        // before Check reads it. An empty text still creates a file, unlike null.
        if (row.text != nullptr) std::ofstream(path) << row.text;
        EXPECT_FALSE(station::SerialCounter(path).Check());
    }
}
