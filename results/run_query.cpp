#include "results/run_query.h"

#include "results/run_writer.h"

#include <map>

namespace results {
namespace {

const std::string kRunColumns =
    "runs.run_id, runs.plan, runs.plan_version, runs.station, runs.unit, runs.device, runs.started, runs.finished, "
    "runs.verdict, runs.messages";
const std::string kSampleColumns =
    "samples.run_id, samples.step, samples.step_name, samples.operation, samples.sample, samples.value, "
    "samples.number, samples.unit, samples.ok, samples.messages, samples.reply, samples.ms, samples.min, "
    "samples.max, samples.verdict, samples.time, samples.marginal_min, samples.marginal_max, samples.equals, "
    "samples.matches";

std::string Text(const Value& value) { return TextOf(value).value_or(""); }

plan::Verdict VerdictOf(const Value& value) { return plan::ParseVerdict(Text(value)).value_or(plan::Verdict::error); }

plan::BoardRun RunOf(const Row& row) {
    plan::BoardRun run;
    run.runId = Text(row[0]);
    run.plan = Text(row[1]);
    run.planVersion = Text(row[2]);
    run.station = Text(row[3]);
    run.unit = Text(row[4]);
    run.device = Text(row[5]);
    run.started = Text(row[6]);
    run.finished = Text(row[7]);
    run.verdict = VerdictOf(row[8]);
    run.messages = MessagesOf(TextOf(row[9]));
    return run;
}

plan::StepRun StepOf(const Row& row) {
    plan::StepRun step;
    step.index = static_cast<int>(IntegerOf(row[1]).value_or(0));
    step.name = Text(row[2]);
    step.operation = Text(row[3]);
    step.limits = {RealOf(row[12]), RealOf(row[13]), RealOf(row[16]), RealOf(row[17]), TextOf(row[18]), TextOf(row[19])};
    step.verdict = VerdictOf(row[14]);  // sample 0's; else the worst of the samples'
    return step;
}

plan::Sample SampleOf(const Row& row, const std::string& device, const std::string& operation) {
    plan::Sample sample;
    sample.index = static_cast<int>(IntegerOf(row[4]).value_or(0));
    records::Record& record = sample.record;
    record.time = Text(row[15]);
    record.device = device;
    record.operation = operation;
    record.value = Text(row[5]);
    record.number = RealOf(row[6]);
    record.unit = Text(row[7]);
    record.ok = IntegerOf(row[8]).value_or(0) != 0;
    record.messages = MessagesOf(TextOf(row[9]));
    record.reply = Text(row[10]);
    record.ms = RealOf(row[11]).value_or(0);
    sample.verdict = VerdictOf(row[14]);
    return sample;
}

// Sample rows, in step and sample order, onto their run's steps.
void AddSample(plan::BoardRun& run, const Row& row) {
    const int index = static_cast<int>(IntegerOf(row[1]).value_or(0));
    if (run.steps.empty() || run.steps.back().index != index) {
        run.steps.push_back(StepOf(row));
        if (IntegerOf(row[4]).value_or(0) == 0) return;
        run.steps.back().verdict = plan::Verdict::pass;
    }
    plan::StepRun& step = run.steps.back();
    step.samples.push_back(SampleOf(row, run.device, step.operation));
    step.verdict = plan::Worst(step.verdict, step.samples.back().verdict);
}

}  // namespace

common::Result<std::vector<plan::BoardRun>> FindRuns(Database& database, const RunFilter& filter) {
    std::vector<Value> parameters;
    const std::string where = WhereClause(filter, "runs", parameters);
    const auto runRows =
        database.Query("SELECT " + kRunColumns + " FROM runs" + where + " ORDER BY runs.started DESC, runs.run_id DESC",
                       parameters);
    if (!runRows) return common::Failure(runRows.error());
    const auto sampleRows = database.Query("SELECT " + kSampleColumns +
                                               " FROM samples JOIN runs ON runs.run_id = samples.run_id" + where +
                                               " ORDER BY samples.run_id, samples.step, samples.sample",
                                           parameters);
    if (!sampleRows) return common::Failure(sampleRows.error());
    std::vector<plan::BoardRun> runs;
    std::map<std::string, std::size_t> byId;
    for (const Row& row : *runRows) {
        byId.emplace(Text(row[0]), runs.size());
        runs.push_back(RunOf(row));
    }
    for (const Row& row : *sampleRows) {
        const auto found = byId.find(Text(row[0]));
        if (found != byId.end()) AddSample(runs[found->second], row);
    }
    return runs;
}

}  // namespace results
