#include "results/report_document.h"

namespace results {
namespace {

nlohmann::ordered_json Optional(const std::optional<double>& number) { return number ? nlohmann::ordered_json(*number) : nullptr; }

nlohmann::ordered_json LimitsOf(const plan::Limits& limits) {
    nlohmann::ordered_json document = nlohmann::ordered_json::object();
    if (limits.min) document["min"] = *limits.min;
    if (limits.max) document["max"] = *limits.max;
    if (limits.marginalMin) document["marginal_min"] = *limits.marginalMin;
    if (limits.marginalMax) document["marginal_max"] = *limits.marginalMax;
    if (limits.equals) document["equals"] = *limits.equals;
    if (limits.matches) document["matches"] = *limits.matches;
    return document;
}

nlohmann::ordered_json SampleOf(const plan::Sample& sample) {
    const records::Record& record = sample.record;
    return {{"sample", sample.index},       {"time", record.time},     {"value", record.value},
            {"number", Optional(record.number)}, {"unit", record.unit}, {"ok", record.ok},
            {"messages", record.messages},  {"reply", record.reply},   {"ms", record.ms},
            {"verdict", plan::VerdictName(sample.verdict)}};
}

nlohmann::ordered_json StepOf(const plan::StepRun& step) {
    nlohmann::ordered_json samples = nlohmann::ordered_json::array();
    for (const plan::Sample& sample : step.samples) samples.push_back(SampleOf(sample));
    return {{"step", step.index},        {"name", step.name},
            {"operation", step.operation}, {"limits", LimitsOf(step.limits)},
            {"verdict", plan::VerdictName(step.verdict)}, {"samples", samples}};
}

}  // namespace

nlohmann::ordered_json ReportDocument(const plan::BoardRun& run) {
    nlohmann::ordered_json steps = nlohmann::ordered_json::array();
    for (const plan::StepRun& step : run.steps) steps.push_back(StepOf(step));
    return {{"run_id", run.runId},   {"plan", run.plan},         {"plan_version", run.planVersion},
            {"station", run.station}, {"unit", run.unit},         {"device", run.device},
            {"started", run.started}, {"finished", run.finished}, {"verdict", plan::VerdictName(run.verdict)},
            {"messages", run.messages}, {"steps", steps}};
}

}  // namespace results
