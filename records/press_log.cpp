#include "records/press_log.h"

#include "driver/traced_backend.h"
#include "records/recorded_run.h"

#include <cstdio>
#include <utility>

namespace records {
namespace {

std::shared_ptr<PressLog>& Installed() {
    static std::shared_ptr<PressLog> log;
    return log;
}

std::shared_ptr<PressWatch>& Watching() {
    static std::shared_ptr<PressWatch> watch;
    return watch;
}

bool running = false;

// Runs the operation, recording it when someone keeps the record. The panel
// carries on after a failed write (the operator is at it), and says so on
// standard error.
void Run(std::string_view operation, const std::function<Outcome()>& run) {
    const std::shared_ptr<PressLog> log = Installed();
    const std::shared_ptr<PressWatch> watch = Watching();
    if (!log && !watch) {
        driver::LabelTrace(operation);
        run();
        return;
    }
    const Record record = RecordRun(operation, log ? log->device : watch->device, run);
    if (log) {
        const common::Status written = log->file.Write(record);
        if (!written) std::fprintf(stderr, "quillane: %s\n", written.error().c_str());
    }
    if (watch) watch->seen(record);
}

}  // namespace

common::ScopedHook<std::shared_ptr<PressLog>> LogPresses(std::shared_ptr<PressLog> log) {
    return {Installed(), std::move(log)};
}

common::ScopedHook<std::shared_ptr<PressWatch>> WatchPresses(std::shared_ptr<PressWatch> watch) {
    return {Watching(), std::move(watch)};
}

bool PressRunning() { return running; }

void RunLogged(std::string_view operation, const std::function<Outcome()>& run) {
    const bool outer = std::exchange(running, true);
    Run(operation, run);
    running = outer;
    const common::Status traced = driver::FlushTrace();
    if (!traced) std::fprintf(stderr, "quillane: %s\n", traced.error().c_str());
}

}  // namespace records
