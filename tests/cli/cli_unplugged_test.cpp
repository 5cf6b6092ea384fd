// quillane-cli on a bench of three emulated boards, one of them pulled out
// mid-run through the control socket and plugged in again: the run's
// records show where the board went, the error line says so once, and the
// other boards answer throughout.

#include "support/emulated_bench.h"

#include <gtest/gtest.h>

#include <string>

namespace {

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

bool Succeeded(const std::string& record) { return Contains(record, R"("ok":true)"); }

const std::string kThreeBoards = BenchChip("ft2232d", "BOARD01", "a0=11") + BenchChip("ft2232d", "BOARD02", "a0=22") +
                                 BenchChip("ft2232h", "BOARD03", "a0=33");

constexpr const char* kUnplugged =
    "the chip no longer answers: was the board unplugged? plug it in and restart";

// A run of read-a0 records on `device`, long enough for the test to act
// while it goes on.
ChildProcess ReadingRun(const EmulatedBench& bench, const std::string& device) {
    return ChildProcess(QUILLANE_CLI,
                        {"--format=json", "--device=" + device, "--repeat=300", "--interval=0.01", "read-a0"},
                        bench.Environment());
}

// Reads records until one whose success is `ok`, giving up after `limit`.
std::string NextRecordThat(ChildProcess& run, bool ok, int limit = 200) {
    for (int i = 0; i < limit; ++i) {
        const std::string record = run.ReadLine();
        if (record.empty() || Succeeded(record) == ok) return record;
    }
    return {};
}

}  // namespace

TEST(QuillaneCliOnEmulatedBench, SeesItsBoardUnpluggedMidRunAndReplugged) {
    const EmulatedBench bench(kThreeBoards);
    ChildProcess run = ReadingRun(bench, "BOARD02:B");
    const std::string first = run.ReadLine();
    EXPECT_TRUE(Contains(first, R"("device":"BOARD02:B","operation":"read-a0","ok":true,"value":"22")")) << first;

    ASSERT_EQ(bench.Control({"unplug 2"}).status, 0);
    const std::string failed = NextRecordThat(run, false);
    EXPECT_TRUE(Contains(failed, R"("device":"BOARD02:B","operation":"read-a0","ok":false)")) << failed;

    // Plugged in again, the chip is a new device: the run's handle belongs
    // to the one that left, so the run keeps failing, as on a real bus.
    ASSERT_EQ(bench.Control({"plug 2"}).status, 0);
    const std::string afterReplug = NextRecordThat(run, true, 30);
    EXPECT_TRUE(afterReplug.empty() || !Succeeded(afterReplug)) << afterReplug;
    run.Kill();
    const ProcessResult& result = run.Wait();
    const std::size_t said = result.err.find(kUnplugged);
    EXPECT_NE(said, std::string::npos) << result.err;
    EXPECT_EQ(result.err.find(kUnplugged, said + 1), std::string::npos) << "said more than once:\n" << result.err;

    // A new run after the replug finds the board where it was.
    const ProcessResult again = RunProcess(QUILLANE_CLI, {"--format=json", "--device=usb:1-2:B", "read-a0"},
                                           bench.Environment());
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_TRUE(Contains(again.out, R"("device":"BOARD02:B","operation":"read-a0","ok":true,"value":"22")")) << again.out;
}

// Another board's chip leaving the bus is nothing to a run on this one.
TEST(QuillaneCliOnEmulatedBench, KeepsReadingWhileAnotherBoardIsUnplugged) {
    const EmulatedBench bench(kThreeBoards);
    ChildProcess run = ReadingRun(bench, "BOARD03:B");
    EXPECT_TRUE(Succeeded(run.ReadLine()));
    ASSERT_EQ(bench.Control({"unplug 2", "unplug 1", "set 3 a0=44"}).status, 0);
    std::string record = run.ReadLine();
    for (int i = 0; i < 100 && Succeeded(record) && !Contains(record, R"("value":"44")"); ++i) record = run.ReadLine();
    EXPECT_TRUE(Contains(record, R"("device":"BOARD03:B","operation":"read-a0","ok":true,"value":"44")")) << record;
    run.Kill();
    const std::string& errors = run.Wait().err;
    EXPECT_FALSE(Contains(errors, kUnplugged)) << errors;
}
