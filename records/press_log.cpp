#include "records/press_log.h"

#include "driver/traced_backend.h"
#include "records/recorded_run.h"

#include <cstdio>

namespace records {
namespace {

std::shared_ptr<PressLog>& Installed() {
    static std::shared_ptr<PressLog> log;
    return log;
}

}  // namespace

common::ScopedHook<std::shared_ptr<PressLog>> LogPresses(std::shared_ptr<PressLog> log) {
    return {Installed(), std::move(log)};
}

void RunLogged(std::string_view operation, const std::function<Outcome()>& run) {
    const std::shared_ptr<PressLog> log = Installed();
    if (!log) {
        driver::LabelTrace(operation);
        run();
        return;
    }
    const common::Status written = log->file.Write(RecordRun(operation, log->device, run));
    if (!written) std::fprintf(stderr, "quillane: %s\n", written.error().c_str());
}

}  // namespace records
