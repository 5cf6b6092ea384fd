#include "results/run_listing.h"

#include "plan/report_document.h"

namespace results {
namespace {

using records::CsvField;
using records::NumberText;

std::string LimitsText(const plan::Limits& limits) {
    if (limits.min || limits.max) return NumberText(limits.min) + ".." + NumberText(limits.max);
    if (limits.equals) return "= " + *limits.equals;
    if (limits.matches) return "~ " + *limits.matches;
    return "-";
}

std::string RunLine(const plan::BoardRun& run) {
    std::string line = run.started + "  " + run.unit + "  " + std::string(plan::VerdictName(run.verdict)) + "  " +
                       run.plan + " v" + run.planVersion + "  " + run.station + "  " + run.device + "  " + run.runId;
    if (!run.messages.empty()) line += "  " + records::JoinedMessages(run.messages);
    return line + "\n";
}

std::string SampleLine(const plan::StepRun& step, const plan::Sample* sample) {
    std::string line = "  " + std::to_string(step.index) + " " + step.name;
    if (step.samples.size() > 1) line += " #" + std::to_string(sample->index);
    line += "  " + (sample == nullptr ? std::string("(not run)") : sample->record.value.empty() ? "-" : sample->record.value);
    line += "  " + LimitsText(step.limits) + "  " +
            std::string(plan::VerdictName(sample == nullptr ? step.verdict : sample->verdict));
    if (sample != nullptr && !sample->record.messages.empty())
        line += "  " + records::JoinedMessages(sample->record.messages);
    return line + "\n";
}

std::string Text(const std::vector<plan::BoardRun>& runs) {
    std::string text;
    for (const plan::BoardRun& run : runs) {
        text += RunLine(run);
        for (const plan::StepRun& step : run.steps) {
            if (step.samples.empty()) text += SampleLine(step, nullptr);
            for (const plan::Sample& sample : step.samples) text += SampleLine(step, &sample);
        }
    }
    return text;
}

constexpr const char* kCsvHeader =
    "run_id,started,unit_id,station,plan,plan_version,device,run_verdict,step,step_name,operation,sample,value,"
    "number,unit,ok,ms,min,max,verdict,messages\r\n";

std::string CsvRow(const plan::BoardRun& run, const plan::StepRun& step, const plan::Sample& sample) {
    const records::Record& record = sample.record;
    const std::vector<std::string> fields = {
        run.runId, run.started, run.unit, run.station, run.plan, run.planVersion, run.device,
        std::string(plan::VerdictName(run.verdict)), std::to_string(step.index), step.name, step.operation,
        std::to_string(sample.index), record.value, NumberText(record.number), record.unit, record.ok ? "true" : "false",
        NumberText(record.ms), NumberText(step.limits.min), NumberText(step.limits.max),
        std::string(plan::VerdictName(sample.verdict)), records::JoinedMessages(record.messages)};
    std::string row;
    for (const std::string& field : fields) row += (row.empty() ? "" : ",") + CsvField(field);
    return row + "\r\n";
}

std::string Csv(const std::vector<plan::BoardRun>& runs) {
    std::string csv = kCsvHeader;
    for (const plan::BoardRun& run : runs) {
        for (const plan::StepRun& step : run.steps) {
            for (const plan::Sample& sample : step.samples) csv += CsvRow(run, step, sample);
        }
    }
    return csv;
}

std::string Json(const std::vector<plan::BoardRun>& runs) {
    std::string lines;
    for (const plan::BoardRun& run : runs)
        lines += plan::ReportDocument(run).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
    return lines;
}

}  // namespace

std::string RunListing(const std::vector<plan::BoardRun>& runs, records::Format format) {
    if (format == records::Format::Json) return Json(runs);
    if (format == records::Format::Csv) return Csv(runs);
    return Text(runs);
}

}  // namespace results
