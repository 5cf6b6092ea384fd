#include "results/run_writer.h"

#include <nlohmann/json.hpp>

namespace results {
namespace {

// Without a conflict target: with one, PostgreSQL would want SELECT too.
const std::string kInsertRun =
    "INSERT INTO runs (run_id, plan, plan_version, station, unit, device, started, finished, verdict, messages) "
    "VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10) ON CONFLICT DO NOTHING";
const std::string kInsertSample =
    "INSERT INTO samples (run_id, step, step_name, operation, sample, value, number, unit, ok, messages, reply, ms, "
    "min, max, verdict, time, marginal_min, marginal_max, equals, matches) "
    "VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15, $16, $17, $18, $19, $20)";

// `sample` null: a step that took no sample (the board stopped before it),
// kept as sample 0 with its limits and no reading, so the run reads back
// whole.
std::vector<Value> SampleRow(const plan::BoardRun& run, const plan::StepRun& step, const plan::Sample* sample) {
    std::vector<Value> row{run.runId, std::int64_t{step.index}, step.name, step.operation,
                           std::int64_t{sample != nullptr ? sample->index : 0}};
    if (sample != nullptr) {
        const records::Record& record = sample->record;
        row.insert(row.end(), {record.value, OptionalReal(record.number), record.unit, std::int64_t{record.ok ? 1 : 0},
                               MessagesText(record.messages), record.reply, record.ms});
    } else {
        row.resize(row.size() + 7);
    }
    const plan::Limits& limits = step.limits;
    row.insert(row.end(), {OptionalReal(limits.min), OptionalReal(limits.max),
                           std::string(plan::VerdictName(sample != nullptr ? sample->verdict : step.verdict)),
                           sample != nullptr ? Value{sample->record.time} : Value{}, OptionalReal(limits.marginalMin),
                           OptionalReal(limits.marginalMax), OptionalText(limits.equals), OptionalText(limits.matches)});
    return row;
}

common::Status InsertSamples(Database& database, const plan::BoardRun& run) {
    for (const plan::StepRun& step : run.steps) {
        std::vector<const plan::Sample*> samples;
        for (const plan::Sample& sample : step.samples) samples.push_back(&sample);
        if (samples.empty()) samples.push_back(nullptr);
        for (const plan::Sample* sample : samples) {
            if (const auto done = database.Execute(kInsertSample, SampleRow(run, step, sample)); !done)
                return common::Failure(done.error());
        }
    }
    return common::Success();
}

}  // namespace

std::string MessagesText(const std::vector<std::string>& messages) {
    return nlohmann::json(messages).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::vector<std::string> MessagesOf(const std::optional<std::string>& text) {
    if (!text || text->empty()) return {};
    const nlohmann::json parsed = nlohmann::json::parse(*text, nullptr, false);
    if (!parsed.is_array()) return {*text};
    std::vector<std::string> messages;
    for (const nlohmann::json& message : parsed) messages.push_back(message.is_string() ? message.get<std::string>() : message.dump());
    return messages;
}

common::Result<Stored> InsertRun(Database& database, const plan::BoardRun& run) {
    const auto inserted = database.Execute(
        kInsertRun, {run.runId, run.plan, run.planVersion, run.station, run.unit, run.device, run.started, run.finished,
                     std::string(plan::VerdictName(run.verdict)), MessagesText(run.messages)});
    if (!inserted) return common::Failure(inserted.error());
    if (*inserted == 0) return Stored::AlreadyThere;
    if (const common::Status samples = InsertSamples(database, run); !samples) return common::Failure(samples.error());
    return Stored::New;
}

common::Result<Stored> StoreRun(Database& database, const plan::BoardRun& run) {
    Stored outcome = Stored::New;
    const common::Status done = database.Transaction([&]() -> common::Status {
        const common::Result<Stored> inserted = InsertRun(database, run);
        if (!inserted) return common::Failure(inserted.error());
        outcome = *inserted;
        return common::Success();
    });
    if (!done) return common::Failure("could not store run " + run.runId + " in " + database.Name() + ": " + done.error());
    return outcome;
}

}  // namespace results
