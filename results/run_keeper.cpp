#include "results/run_keeper.h"

#include "results/run_writer.h"
#include "results/spool.h"

#include <filesystem>

namespace results {

RunKeeper::RunKeeper(StoreTarget target, common::LineSink lines)
    : target_(std::move(target)), lines_(std::move(lines)) {}

std::function<void(const plan::BoardRun&)> RunKeeper::Sink() {
    return [this](const plan::BoardRun& run) { Keep(run); };
}

bool RunKeeper::Keep(const plan::BoardRun& run) {
    if (target_.kind == StoreTarget::Kind::None) return true;
    if (target_.kind == StoreTarget::Kind::Postgres) return KeepOnServer(run);
    common::Result<std::unique_ptr<Database>> store = OpenStore(target_);
    if (!store) return Lost(run, store.error());
    if (const auto stored = StoreRun(**store, run); !stored) return Lost(run, stored.error());
    return true;
}

bool RunKeeper::KeepOnServer(const plan::BoardRun& run) {
    common::Result<std::unique_ptr<Database>> server = OpenStore(target_);
    if (!server) return Spool(run, server.error());
    SendSpool(**server);
    if (const auto stored = StoreRun(**server, run); !stored) return Spool(run, stored.error());
    return true;
}

// Runs spooled before go first; a spool that cannot be sent now waits for
// the next run (its line says why).
void RunKeeper::SendSpool(Database& server) {
    const std::lock_guard<std::mutex> sending(spoolSending_);
    const common::Result<std::filesystem::path> file = SpoolFile();
    std::error_code ignored;
    if (!file || !std::filesystem::exists(*file, ignored)) return;
    common::Result<std::unique_ptr<Database>> spool = OpenSqliteStore(*file);
    if (!spool) return common::SendLine(lines_, "the spool was not sent: " + spool.error());
    if (const common::Result<int> sent = PushSpool(**spool, server); !sent)
        common::SendLine(lines_, "the spool was not sent: " + sent.error() + "; it is sent with the next run");
}

bool RunKeeper::Spool(const plan::BoardRun& run, const std::string& why) {
    const common::Result<std::filesystem::path> file = SpoolFile();
    if (!file) return Lost(run, why + "; nor spooled: " + file.error());
    common::Result<std::unique_ptr<Database>> spool = OpenSqliteStore(*file);
    if (!spool) return Lost(run, why + "; nor spooled: " + spool.error());
    if (const auto stored = StoreRun(**spool, run); !stored) return Lost(run, why + "; nor spooled: " + stored.error());
    common::SendLine(lines_, why + "; the run of " + run.unit + " is kept in the spool " + file->string() +
                                 " and sent with the next run or by quillane-cli results push");
    return true;
}

bool RunKeeper::Lost(const plan::BoardRun& run, const std::string& why) {
    lost_ = true;
    common::SendLine(lines_, why + "; the run of " + run.unit + " is not kept: check the store and its folder");
    return false;
}

}  // namespace results
