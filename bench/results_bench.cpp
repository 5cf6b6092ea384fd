// The results store's speed on SQLite, as a station sees it: storing one
// board run of 15 samples (goal: at most 2 ms), a unit's history from a
// store of 100,000 runs (`results --unit=ID`, goal: at most 50 ms) and the
// yield by day over the same store (goal: at most 200 ms), and by the other
// groupings beside it. Medians; the store is a file in the temporary
// folder, in WAL mode as a station's is.
// Usage: quillane-results-bench [FOLDER]

#include "results/run_keeper.h"
#include "results/run_query.h"
#include "results/run_writer.h"
#include "results/store_target.h"
#include "results/time_bound.h"
#include "results/yield_query.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRuns = 100'000;
constexpr int kUnits = 40'000;  // most units are tested two or three times
constexpr int kDays = 100;

plan::BoardRun Run(int n) {
    const auto start = std::chrono::system_clock::from_time_t(1'789'000'000) +
                       std::chrono::seconds(static_cast<long>(n) * kDays * 86400 / kRuns);
    plan::BoardRun run;
    run.runId = "bench-" + std::to_string(n);
    run.plan = "Torvane end of line";
    run.planVersion = "3";
    run.station = "station-" + std::to_string(n % 3 + 1);
    run.unit = "TVN" + std::to_string(n % kUnits);
    run.device = "FTEMU001:B";
    run.started = results::UtcText(start);
    run.finished = results::UtcText(start + std::chrono::seconds(4));
    run.verdict = n % 17 == 0 ? plan::Verdict::fail : n % 23 == 0 ? plan::Verdict::marginal : plan::Verdict::pass;
    plan::StepRun step{1, "input voltage", "read-ad5", {}, {}, run.verdict};
    step.limits.min = 0.5;
    step.limits.max = 4.5;
    for (int i = 1; i <= 15; ++i) {
        records::Record record{run.started, run.device, "read-ad5", true, "2.51 V", "0193", {}, 2.2, 2.51, "V"};
        step.samples.push_back({i, record, i == 15 ? run.verdict : plan::Verdict::pass});
    }
    run.steps.push_back(step);
    return run;
}

double MedianMs(int times, const std::function<void(int)>& work) {
    std::vector<double> ms;
    for (int i = 0; i < times; ++i) {
        const auto start = Clock::now();
        work(i);
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::nth_element(ms.begin(), ms.begin() + times / 2, ms.end());
    return ms[times / 2];
}

int Fail(const std::string& why) {
    std::fprintf(stderr, "quillane-results-bench: %s\n", why.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path folder = argc > 1 ? argv[1] : std::filesystem::temp_directory_path();
    const std::filesystem::path file = folder / "quillane-results-bench.sqlite";
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file.string() + suffix);
    auto store = results::OpenSqliteStore(file);
    if (!store) return Fail(store.error());

    const double one = MedianMs(200, [&](int i) { (void)results::StoreRun(**store, Run(kRuns + i)); });
    results::RunKeeper keeper(results::ChooseTarget(file.string()));
    const double opened = MedianMs(200, [&](int i) { keeper.Keep(Run(kRuns + 200 + i)); });
    std::printf("store one run of 15 samples:            %7.3f ms (goal <= 2 ms)\n", one);
    std::printf("  the same, opening the store each time: %7.3f ms\n", opened);

    (void)(*store)->Execute("DELETE FROM samples");
    (void)(*store)->Execute("DELETE FROM runs");
    const auto loading = Clock::now();
    const common::Status loaded = (*store)->Transaction([&]() -> common::Status {
        for (int n = 0; n < kRuns; ++n) {
            if (const auto done = results::InsertRun(**store, Run(n)); !done) return common::Failure(done.error());
        }
        return common::Success();
    });
    if (!loaded) return Fail(loaded.error());
    std::printf("(%d runs, %d samples loaded in %.1f s)\n", kRuns, kRuns * 15,
                std::chrono::duration<double>(Clock::now() - loading).count());

    std::size_t found = 0;
    const double unit = MedianMs(101, [&](int i) {
        found = results::FindRuns(**store, {.unit = "TVN" + std::to_string(i * 397 % kUnits)})->size();
    });
    std::printf("results --unit=ID over %d runs:     %7.3f ms (goal <= 50 ms; %zu runs of the unit)\n", kRuns, unit,
                found);
    const double yield = MedianMs(11, [&](int) { (void)results::FindYield(**store, {}, results::YieldBy::Day); });
    std::printf("results yield --by=day over %d runs: %7.3f ms (goal <= 200 ms; %d days)\n", kRuns, yield, kDays);
    // The other groupings, for comparison; by step reads every sample.
    const struct {
        const char* name;
        results::YieldBy by;
        int times;
    } kOthers[] = {{"station", results::YieldBy::Station, 11}, {"plan", results::YieldBy::Plan, 11}, {"step", results::YieldBy::Step, 3}};
    for (const auto& other : kOthers) {
        const double ms = MedianMs(other.times, [&](int) { (void)results::FindYield(**store, {}, other.by); });
        std::printf("  the same --by=%-7s                %9.3f ms\n", other.name, ms);
    }
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file.string() + suffix);
    return 0;
}
