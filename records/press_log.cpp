#include "records/press_log.h"

#include "driver/trace_sink.h"
#include "records/recorded_run.h"

#include <cstdio>
#include <utility>

namespace records {
namespace {

bool running = false;

// Runs the operation, recording it when someone keeps the record. The panel
// carries on after a failed write (the operator is at it), and says so on
// standard error.
void Run(std::string_view operation, board::Link& link, const std::function<Outcome(board::Link&)>& run) {
    const std::shared_ptr<PressLog> log = pressLogHook.Get();
    const std::shared_ptr<PressWatch> watch = pressWatchHook.Get();
    if (!log && !watch) {
        link.Label(operation);
        run(link);
        return;
    }
    const Record record = RecordRun(operation, link, run);
    if (log) {
        const common::Status written = log->file.Write(record);
        if (!written) std::fprintf(stderr, "quillane: %s\n", written.error().c_str());
    }
    if (watch) watch->seen(record);
}

}  // namespace

constinit common::Hook<std::shared_ptr<PressLog>> pressLogHook;
constinit common::Hook<std::shared_ptr<PressWatch>> pressWatchHook;

bool PressRunning() { return running; }

void RunLogged(std::string_view operation, board::Link& link, const std::function<Outcome(board::Link&)>& run) {
    const bool outer = std::exchange(running, true);
    Run(operation, link, run);
    running = outer;
    const common::Status traced = driver::TraceWritten();
    if (!traced) std::fprintf(stderr, "quillane: %s\n", traced.error().c_str());
}

}  // namespace records
