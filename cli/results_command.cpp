/*
 * Declares the `results` command with its `yield` and `push` subcommands, and runs the one that
 * was asked for. Parsing only fills ResultsOptions: the subcommand callbacks leave their name in
 * `action`, and RunResults branches on it afterwards. Listing and yield share one path, from the
 * options to a RunFilter, to an opened store, to a query whose result is printed. Push leaves that
 * path before a filter is built. Failures come back as common::Result, and the function that
 * prints one also picks the exit status.
 */
#include "cli/results_command.h"

#include "cli/error_line.h"
#include "cli/exit_status.h"
#include "cli/standard_output.h"
#include "cli/results_option.h"
#include "results/run_listing.h"
#include "results/run_query.h"
#include "results/spool.h"
#include "results/store_target.h"
#include "results/time_bound.h"
#include "results/yield_query.h"
#include "results/yield_table.h"

#include <cstdio>
#include <filesystem>

namespace cli {
namespace {

// These names have to agree with the IsMember list of --by: ListYield groups by day when it finds
// no match here.
constexpr std::pair<const char*, results::YieldBy> kGroups[] = {{"day", results::YieldBy::Day},
                                                                 {"station", results::YieldBy::Station},
                                                                 {"plan", results::YieldBy::Plan},
                                                                 {"step", results::YieldBy::Step}};

void AddFilterOptions(CLI::App& command, ResultsOptions& options, bool runsToo) {
    command.add_option("--since", options.since, "runs started at TIME or later (ISO 8601, or -7d, -12h)")
        ->option_text("TIME");
    command.add_option("--until", options.until, "runs started before TIME")->option_text("TIME");
    command.add_option("--station", options.station, "runs of station NAME")->option_text("NAME");
    command.add_option("--plan", options.plan, "runs of the plan named NAME")->option_text("NAME");
    if (!runsToo) return;
    command.add_option("--unit", options.unit, "runs of unit ID (its serial number, or usb-PORT)")->option_text("ID");
    command.add_option("--verdict", options.verdict, "runs with this verdict")
        ->check(CLI::IsMember({"pass", "marginal", "fail", "error"}))
        ->option_text("pass|marginal|fail|error");
}

// An option that was not given leaves its filter field empty. The first time that does not parse
// ends the work, and its error goes back to RunResults.
common::Result<results::RunFilter> Filter(const ResultsOptions& options) {
    results::RunFilter filter{options.unit, options.station, options.plan, {}, {}, {}};
    // One reading of the clock serves both bounds, so --since=-7d and --until=-12h are counted
    // back from the same instant.
    const auto now = std::chrono::system_clock::now();
    // Pairs of pointers let one loop fill both fields: `bound` points into `filter`, so the
    // assignment at the end sets since or until directly.
    for (auto [given, bound] : {std::pair{&options.since, &filter.since}, std::pair{&options.until, &filter.until}}) {
        if (!*given) continue;
        const common::Result<std::string> time = results::TimeBound(**given, now);
        if (!time) return common::Failure(time.error());
        *bound = *time;
    }
    // The IsMember check on --verdict has already held the text to the four names when this runs.
    if (options.verdict) filter.verdict = plan::ParseVerdict(*options.verdict);
    return filter;
}

// For reading: a FILE named that does not exist is a mistake, not an empty
// store (the default file is made on the first run).
common::Result<std::unique_ptr<results::Database>> OpenForReading(const results::StoreTarget& target) {
    if (target.kind == results::StoreTarget::Kind::None)
        return common::Failure("--results=none keeps no runs: name a store to read (see --help)");
    // With an error_code, exists() returns false instead of throwing, so a path that cannot be
    // examined is reported like a missing one. An empty path skips the test and goes on to
    // OpenStore.
    std::error_code ignored;
    if (target.kind == results::StoreTarget::Kind::Sqlite && !target.text.empty() &&
        !std::filesystem::exists(target.text, ignored))
        return common::Failure(target.text + " does not exist: no runs were stored there; check --results");
    return results::OpenStore(target);
}

int Print(const std::string& text) {
    PrintOut(text);
    return kAllSucceeded;
}

int ListRuns(results::Database& store, const results::RunFilter& filter, records::Format format) {
    const auto runs = results::FindRuns(store, filter);
    // The comma prints the error first and then makes kSomeFailed the returned value; the other
    // early returns here use the same form.
    if (!runs) return PrintError(runs.error()), kSomeFailed;
    return Print(results::RunListing(*runs, format));
}

int ListYield(results::Database& store, const results::RunFilter& filter, const std::string& by,
              records::Format format) {
    results::YieldBy group = results::YieldBy::Day;
    for (const auto& [name, kind] : kGroups) {
        if (by == name) group = kind;
    }
    const auto yields = results::FindYield(store, filter, group);
    if (!yields) return PrintError(yields.error()), kSomeFailed;
    return Print(results::YieldTable(*yields, by, format));
}

// Each check comes before the step that depends on it: the kind of target, the spool's path, its
// existence, the server, and then the spool itself.
int Push(const results::StoreTarget& target) {
    if (target.kind != results::StoreTarget::Kind::Postgres) {
        PrintError("results push sends the spool to PostgreSQL: give --results=postgresql://... or set "
                   "QUILLANE_RESULTS");
        return kUsageError;
    }
    const common::Result<std::filesystem::path> file = results::SpoolFile();
    if (!file) return PrintError(file.error()), kSomeFailed;
    std::error_code ignored;
    // No spool file means nothing is waiting, which counts as success, and the server is not
    // contacted.
    if (!std::filesystem::exists(*file, ignored)) return Print("the spool is empty\n");
    // The server is opened before the spool, so when it cannot be reached the spool is not even
    // opened.
    auto server = results::OpenStore(target);
    if (!server) return PrintError(server.error() + "; the spool keeps its runs"), kSomeFailed;
    auto spool = results::OpenSqliteStore(*file);
    if (!spool) return PrintError(spool.error()), kSomeFailed;
    const common::Result<int> sent = results::PushSpool(**spool, **server);
    if (!sent) return PrintError(sent.error() + "; the spool keeps the runs not sent"), kSomeFailed;
    return Print(std::to_string(*sent) + (*sent == 1 ? " run" : " runs") + " sent from the spool to " +
                 (*server)->Name() + "\n");
}

}  // namespace

CLI::App* AddResultsCommand(CLI::App& app, ResultsOptions& options) {
    CLI::App* results = app.add_subcommand("results", "stored board runs, newest first; yield; push the spool");
    results->fallthrough();
    // Zero subcommands are allowed, so a bare `results` parses and leaves `action` empty, which
    // RunResults takes as a listing. Two at once are refused.
    results->require_subcommand(0, 1);
    AddResultsOption(*results, options.results);
    AddFilterOptions(*results, options, true);

    CLI::App* yield = results->add_subcommand("yield", "units tested, passed, marginal, failed, error and first-pass "
                                                       "yield, per day (UTC), station, plan or step");
    // Falling through lets options of the parent come after the subcommand, as in `results yield
    // --station NAME`.
    yield->fallthrough();
    // The callback holds `options` by reference, so the caller's object has to live until parsing
    // is over.
    yield->callback([&options] { options.action = "yield"; });
    yield->add_option("--by", options.by, "the groups: day (default), station, plan or step")
        ->check(CLI::IsMember({"day", "station", "plan", "step"}))
        ->option_text("day|station|plan|step");

    CLI::App* push = results->add_subcommand("push", "sends the runs spooled while PostgreSQL was away");
    push->fallthrough();
    push->callback([&options] { options.action = "push"; });
    return results;
}

int RunResults(const ResultsOptions& options, records::Format format) {
    const results::StoreTarget target = results::ChooseTarget(options.results);
    // Push sends the spool whatever the filter options say, so it branches off before they are
    // parsed.
    if (options.action == "push") return Push(target);
    // The filter comes before the store, so a bad TIME ends as a usage error with nothing opened.
    const common::Result<results::RunFilter> filter = Filter(options);
    if (!filter) return PrintError(filter.error() + " (see --help)"), kUsageError;
    auto store = OpenForReading(target);
    if (!store) return PrintError(store.error()), kSomeFailed;
    if (options.action == "yield") return ListYield(**store, *filter, options.by, format);
    return ListRuns(**store, *filter, format);
}

}  // namespace cli
