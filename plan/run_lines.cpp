/*
 * Renders finished runs as text, JSON Lines or CSV, returning strings and printing nothing itself.
 * RunLines picks the format: text gives a line per step and a board line, JSON an object per
 * sample and a board object, CSV sample rows alone. RunPreamble supplies the header those rows
 * belong under, so it has to be written once, before the first run. The verdict tallies of the
 * board lines and of StationSummary follow the order of kVerdicts.
 */
#include "plan/run_lines.h"

#include "driver/printable_text.h"
#include "plan/judging.h"
#include "records/record_json.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace plan {
namespace {

// Sets both which verdicts are counted and the order they are listed in; one missing here would
// drop out of the tallies without notice.
constexpr std::array<Verdict, 4> kVerdicts{Verdict::pass, Verdict::marginal, Verdict::fail, Verdict::error};

// Marginal passes, but is flagged so nobody overlooks it.
std::string VerdictWord(Verdict verdict) {
    // Compares by the enum's order, which must keep error above fail and pass below it: a step or
    // board in error reads FAIL here, while Counts still lists it as error.
    return verdict == Verdict::marginal ? "MARGINAL" : verdict >= Verdict::fail ? "FAIL" : "pass";
}

// "2 pass, 1 fail": the verdicts that occur, best first.
std::string Counts(const std::vector<Verdict>& verdicts) {
    std::string text;
    for (const Verdict verdict : kVerdicts) {
        const auto count = std::count(verdicts.begin(), verdicts.end(), verdict);
        if (count > 0) text += (text.empty() ? "" : ", ") + std::to_string(count) + " " + std::string(VerdictName(verdict));
    }
    return text;
}

std::vector<Verdict> StepVerdicts(const BoardRun& run) {
    std::vector<Verdict> verdicts;
    for (const StepRun& step : run.steps) verdicts.push_back(step.verdict);
    return verdicts;
}

// The sample that decided the step: the first as bad as the step.
const Sample& Deciding(const StepRun& step) {
    for (const Sample& sample : step.samples) {
        if (sample.verdict == step.verdict) return sample;
    }
    // Reached when no sample carries the step's own verdict. The step must hold at least one
    // sample, as front() of an empty vector is undefined.
    return step.samples.front();
}

double RunMs(const BoardRun& run) {
    double ms = 0;
    // Adds up the samples' own times rather than taking finished minus started, so time between
    // samples is not counted separately.
    for (const StepRun& step : run.steps)
        for (const Sample& sample : step.samples) ms += sample.record.ms;
    return ms;
}

std::string Milliseconds(double ms) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", ms);
    return text;
}

std::string StepLine(const BoardRun& run, const StepRun& step) {
    const Sample& sample = Deciding(step);
    std::string line = driver::PrintableText(run.unit) + "  " + std::to_string(step.index) + " " + step.name + "  " +
                       VerdictWord(step.verdict);
    if (!sample.record.value.empty()) line += "  " + driver::PrintableText(sample.record.value);
    // Shown only for repeated steps, to tell which of the samples the value and messages on this
    // line come from.
    if (step.samples.size() > 1) line += " (sample " + std::to_string(sample.index) + " of " +
                                         std::to_string(step.samples.size()) + ")";
    if (const std::string limits = LimitsText(step.limits); !limits.empty()) line += "  limits " + limits;
    if (!sample.record.messages.empty())
        line += "  " + driver::PrintableText(records::JoinedMessages(sample.record.messages));
    return line + "\n";
}

std::string BoardLine(const BoardRun& run) {
    std::string line = driver::PrintableText(run.unit) + "  " + driver::PrintableText(run.device) + "  " +
                       VerdictWord(run.verdict);
    // A board in error gets its messages in place of the step count, tallies and time.
    if (run.verdict == Verdict::error) return line + "  " + driver::PrintableText(records::JoinedMessages(run.messages)) + "\n";
    return line + "  " + std::to_string(run.steps.size()) + " steps: " + Counts(StepVerdicts(run)) + "  " +
           Milliseconds(RunMs(run)) + " ms\n";
}

std::string TextLines(const BoardRun& run) {
    std::string text;
    for (const StepRun& step : run.steps) text += StepLine(run, step);
    return text + BoardLine(run);
}

std::string JsonText(const nlohmann::ordered_json& object) {
    // An indent of -1 keeps the object on one line, as JSON Lines needs. The replace handler puts
    // U+FFFD for invalid UTF-8, where the default would throw.
    return object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

std::string JsonLines(const BoardRun& run) {
    std::string text;
    for (const StepRun& step : run.steps) {
        for (const Sample& sample : step.samples) {
            // "record" goes in before the record's own keys so that it leads the line;
            // ordered_json keeps the order of insertion.
            nlohmann::ordered_json object{{"record", "sample"}};
            object.update(records::RecordObject(sample.record));
            object["step"] = step.name;
            object["sample"] = sample.index;
            object["min"] = records::JsonNumber(step.limits.min);
            object["max"] = records::JsonNumber(step.limits.max);
            object["verdict"] = VerdictName(sample.verdict);
            text += JsonText(object);
        }
    }
    nlohmann::ordered_json counts = nlohmann::ordered_json::object();
    const std::vector<Verdict> verdicts = StepVerdicts(run);
    // Verdicts that did not occur are written as 0, unlike in Counts, so the board object has the
    // same count keys for each run.
    for (const Verdict verdict : kVerdicts)
        counts[std::string(VerdictName(verdict))] = std::count(verdicts.begin(), verdicts.end(), verdict);
    return text + JsonText({{"record", "board"},
                            {"unit", run.unit},
                            {"device", run.device},
                            {"verdict", VerdictName(run.verdict)},
                            {"started", run.started},
                            {"ms", records::JsonMs(RunMs(run))},
                            {"counts", counts},
                            {"run", run.runId},
                            {"messages", run.messages}});
}

std::string CsvRows(const BoardRun& run) {
    std::string text;
    for (const StepRun& step : run.steps) {
        for (const Sample& sample : step.samples) {
            std::string row = records::CsvRow(sample.record);
            row.resize(row.size() - 2);  // its line end, after the columns added here
            text += row + "," + records::CsvField(step.name) + "," + std::to_string(sample.index) + "," +
                    records::NumberText(step.limits.min) + "," + records::NumberText(step.limits.max) + "," +
                    std::string(VerdictName(sample.verdict)) + "\r\n";
        }
    }
    return text;
}

}  // namespace

std::string RunPreamble(records::Format format) {
    if (format != records::Format::Csv) return {};
    std::string header = records::CsvHeader();
    // Cuts the header's two-character line end, as CsvRows does for its rows. The columns added
    // here must match in number and order those CsvRows appends.
    header.resize(header.size() - 2);
    return header + ",step,sample,min,max,verdict\r\n";
}

std::string RunLines(const BoardRun& run, records::Format format) {
    switch (format) {
    case records::Format::Text: return TextLines(run);
    case records::Format::Json: return JsonLines(run);
    case records::Format::Csv: return CsvRows(run);
    }
    return {};
}

std::string StationSummary(const std::vector<BoardRun>& runs) {
    std::vector<Verdict> verdicts;
    for (const BoardRun& run : runs) verdicts.push_back(run.verdict);
    // With one board that passed this gives "1 board: 1 pass".
    return std::to_string(runs.size()) + (runs.size() == 1 ? " board: " : " boards: ") + Counts(verdicts) + "\n";
}

}  // namespace plan
