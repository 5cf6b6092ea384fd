#pragma once
// Keeps each finished board run where the station's results go: in the
// store, or, when a PostgreSQL server cannot be reached or fails the
// write, in the spool, with a line on standard error saying so; the spool
// is sent first whenever the server takes a run. A run kept nowhere (the
// spool failed too) is reported, and the command exits 1 for it.

#include "common/line_sink.h"
#include "plan/board_run.h"
#include "results/store_target.h"

#include <atomic>
#include <functional>
#include <mutex>

namespace results {

class RunKeeper {
public:
    explicit RunKeeper(StoreTarget target, common::LineSink lines = {});

    // From any thread, many at once (each call has its own connection).
    // False when the run was kept nowhere.
    bool Keep(const plan::BoardRun& run);

    // For the test command's runner: Keep for each board's finished run.
    std::function<void(const plan::BoardRun&)> Sink();

    // Some run was kept nowhere: exit status 1.
    bool AnyLost() const { return lost_; }

private:
    bool KeepOnServer(const plan::BoardRun& run);
    bool Spool(const plan::BoardRun& run, const std::string& why);
    void SendSpool(Database& server);
    bool Lost(const plan::BoardRun& run, const std::string& why);

    StoreTarget target_;
    common::LineSink lines_;
    std::mutex spoolSending_;  // one board of the process sends the spool at a time
    std::atomic<bool> lost_{false};
};

}  // namespace results
