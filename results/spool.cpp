/*
 * Empties the spool into the server one run at a time: StoreRun commits a run there before Drop
 * deletes it here, so an interruption can leave a run in both stores but not in neither.
 */
#include "results/spool.h"

#include "results/run_query.h"
#include "results/run_writer.h"

namespace results {
namespace {

common::Status Drop(Database& spool, const std::string& runId) {
    return spool.Transaction([&]() -> common::Status {
        // Samples first: they refer to their run by a foreign key.
        if (const auto done = spool.Execute("DELETE FROM samples WHERE run_id = $1", {runId}); !done)
            return common::Failure(done.error());
        if (const auto done = spool.Execute("DELETE FROM runs WHERE run_id = $1", {runId}); !done)
            return common::Failure(done.error());
        return common::Success();
    });
}

}  // namespace

common::Result<int> PushSpool(Database& spool, Database& server) {
    const common::Result<std::vector<plan::BoardRun>> runs = FindRuns(spool, {});
    if (!runs) return common::Failure(runs.error());
    int sent = 0;
    for (auto run = runs->rbegin(); run != runs->rend(); ++run) {
        // Runs sent before a failure stay sent and dropped; the rest wait for the next call.
        if (const auto stored = StoreRun(server, *run); !stored) return common::Failure(stored.error());
        if (const common::Status dropped = Drop(spool, run->runId); !dropped) return common::Failure(dropped.error());
        ++sent;
    }
    return sent;
}

}  // namespace results
