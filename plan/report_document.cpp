/*
 * Builds the JSON tree of a board's run from the inside out: ReportDocument calls StepObject for
 * each step, which calls SampleObject for each sample and LimitsObject for the limits. The values
 * are ordered_json, so keys come out in the order written here, and moving a line moves the key in
 * the document.
 */
#include "plan/report_document.h"

#include "records/record_json.h"


namespace plan {
namespace {

nlohmann::ordered_json SampleObject(const Sample& sample) {
    const records::Record& record = sample.record;
    return nlohmann::ordered_json{
        {"sample", sample.index},
        {"time", record.time},
        {"value", record.value},
        {"number", records::JsonNumber(record.number)},
        {"unit", record.unit},
        {"ok", record.ok},
        {"messages", record.messages},
        {"reply", record.reply},
        {"ms", records::JsonMs(record.ms)},
        {"verdict", VerdictName(sample.verdict)},
    };
}

nlohmann::ordered_json StepObject(const StepRun& step) {
    // Starts as an explicit array because a default-made json value is null: a step without
    // samples would otherwise show "samples": null instead of [].
    nlohmann::ordered_json samples = nlohmann::ordered_json::array();
    for (const Sample& sample : step.samples) samples.push_back(SampleObject(sample));
    return nlohmann::ordered_json{
        {"step", step.index},
        {"name", step.name},
        {"operation", step.operation},
        {"limits", LimitsObject(step.limits)},
        {"verdict", VerdictName(step.verdict)},
        {"samples", samples},
    };
}

}  // namespace

nlohmann::ordered_json LimitsObject(const Limits& limits) {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    // Leaves the key out when the limit is not set, so a step with only min = 60 gives an object
    // with "min" alone, and one without limits gives {}.
    const auto number = [&object](const char* key, const std::optional<double>& value) {
        if (value) object[key] = records::JsonNumber(value);
    };
    number("min", limits.min);
    number("max", limits.max);
    number("marginal_min", limits.marginalMin);
    number("marginal_max", limits.marginalMax);
    if (limits.equals) object["equals"] = *limits.equals;
    if (limits.matches) object["matches"] = *limits.matches;
    return object;
}

nlohmann::ordered_json ReportDocument(const BoardRun& run) {
    nlohmann::ordered_json steps = nlohmann::ordered_json::array();
    for (const StepRun& step : run.steps) steps.push_back(StepObject(step));
    return nlohmann::ordered_json{
        {"run", run.runId},
        {"plan", run.plan},
        {"version", run.planVersion},
        {"station", run.station},
        {"unit", run.unit},
        {"device", run.device},
        {"started", run.started},
        {"finished", run.finished},
        {"verdict", VerdictName(run.verdict)},
        {"messages", run.messages},
        {"steps", steps},
    };
}

}  // namespace plan
