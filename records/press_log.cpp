#include "records/press_log.h"

#include "driver/traced_backend.h"
#include "records/recorded_run.h"

#include <cstdio>

namespace records {
constinit common::Hook<std::shared_ptr<PressLog>> pressLogHook;

// The panel carries on after a failed write (the operator is at it), and
// says so on standard error.
void RunLogged(std::string_view operation, board::Link& link, const std::function<Outcome(board::Link&)>& run) {
    const std::shared_ptr<PressLog> log = pressLogHook.Get();
    common::Status written = common::Success();
    if (log) {
        written = log->file.Write(RecordRun(operation, link, run));
    } else {
        link.Label(operation);
        run(link);
    }
    if (!written) std::fprintf(stderr, "quillane: %s\n", written.error().c_str());
    const common::Status traced = driver::FlushTrace();
    if (!traced) std::fprintf(stderr, "quillane: %s\n", traced.error().c_str());
}

}  // namespace records
