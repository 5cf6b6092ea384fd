/*
 * Writes the runs of a plan as one JUnit XML document, with a testsuite for each board and a
 * testcase for each step. AddSuite first totals failures, time and skipped steps for the suite's
 * attributes, then adds the properties, the steps that ran and the steps never reached. A board
 * that could not be opened gets a single "open" testcase with an error instead. Readings and board
 * messages pass through FromBoard on their way in.
 */
#include "plan/junit_report.h"

#include "driver/printable_text.h"
#include "plan/judging.h"
#include "records/record_format.h"

#include <pugixml.hpp>

#include <algorithm>
#include <sstream>

namespace plan {
namespace {

// The schema's timestamps have no fraction and no zone (they are UTC).
std::string Timestamp(const std::string& iso) { return iso.size() >= 19 ? iso.substr(0, 19) : "1970-01-01T00:00:00"; }

// With std::fixed the precision counts decimals, so 1250 ms becomes "1.250" and a tiny time does
// not turn into scientific notation.
std::string Seconds(double ms) {
    std::ostringstream text;
    text.precision(3);
    text << std::fixed << ms / 1000;
    return text.str();
}

double StepMs(const StepRun& step) {
    double ms = 0;
    for (const Sample& sample : step.samples) ms += sample.record.ms;
    return ms;
}

std::string NonEmpty(const std::string& text, const char* otherwise) { return text.empty() ? otherwise : text; }

// What a board said, as the station's lines show it: XML cannot hold
// control characters at all, even as references.
std::string FromBoard(const std::string& text) { return driver::PrintableText(text); }

std::string BoardMessages(const std::vector<std::string>& messages) {
    return FromBoard(records::JoinedMessages(messages));
}

// The second of three samples, reading 58.2 against 60 to 90, gives "sample 2: 58.2 (limits 60 ..
// 90)". A sample without a value says "done" or "failed" in its place.
std::string SampleText(const StepRun& step, const Sample& sample) {
    std::string text = step.samples.size() > 1 ? "sample " + std::to_string(sample.index) + ": " : "";
    text += sample.record.value.empty() ? (sample.record.ok ? "done" : "failed") : FromBoard(sample.record.value);
    if (const std::string limits = LimitsText(step.limits); !limits.empty()) text += " (limits " + limits + ")";
    if (!sample.record.messages.empty()) text += ": " + BoardMessages(sample.record.messages);
    return text;
}

// Every sample as bad as the step, one a line.
std::string Worst(const StepRun& step) {
    std::string text;
    for (const Sample& sample : step.samples) {
        // Samples are picked by equality with the step's verdict, so a step verdict that none of
        // its samples shares gives an empty text.
        if (sample.verdict == step.verdict) text += (text.empty() ? "" : "\n") + SampleText(step, sample);
    }
    return text;
}

void AddProperty(pugi::xml_node properties, const std::string& name, const std::string& value) {
    pugi::xml_node property = properties.append_child("property");
    // pugixml copies the text it is given, which is why the temporary strings passed by c_str()
    // throughout need not outlive their statement.
    property.append_attribute("name") = name.c_str();
    property.append_attribute("value") = value.c_str();
}

void AddMeasurements(pugi::xml_node properties, const StepRun& step) {
    for (const Sample& sample : step.samples) {
        // An operation that reads nothing adds no property. The name gets a number only when the
        // step has several samples, as in "temp #2".
        if (sample.record.value.empty()) continue;
        const std::string name = step.name + (step.samples.size() > 1 ? " #" + std::to_string(sample.index) : "");
        AddProperty(properties, name, FromBoard(sample.record.value));
    }
}

void AddStep(pugi::xml_node suite, const BoardRun& run, const StepRun& step, std::string& out) {
    pugi::xml_node testcase = suite.append_child("testcase");
    testcase.append_attribute("name") = NonEmpty(step.name, "step").c_str();
    testcase.append_attribute("classname") = NonEmpty(run.plan, "plan").c_str();
    testcase.append_attribute("time") = Seconds(StepMs(step)).c_str();
    // A marginal step gets no failure element, so its line in `out` has to be added before the
    // return below.
    if (step.verdict == Verdict::marginal) out += step.name + ": marginal, " + Worst(step) + "\n";
    // Relies on the order of Verdict's values: pass and marginal must come before fail, and
    // whatever follows fail is reported as a failure too.
    if (step.verdict < Verdict::fail) return;
    pugi::xml_node failure = testcase.append_child("failure");
    failure.append_attribute("message") = Worst(step).c_str();
    failure.append_attribute("type") = "fail";
}

// A step the board never reached: an earlier one failed and the plan stops
// on a failure.
void AddSkipped(pugi::xml_node suite, const TestPlan& plan, const PlanStep& step) {
    pugi::xml_node testcase = suite.append_child("testcase");
    testcase.append_attribute("name") = NonEmpty(step.name, "step").c_str();
    testcase.append_attribute("classname") = NonEmpty(plan.name, "plan").c_str();
    testcase.append_attribute("time") = "0";
    testcase.append_child("skipped").append_attribute("message") = "not run: an earlier step failed";
}

void AddUnopened(pugi::xml_node suite, const BoardRun& run) {
    pugi::xml_node testcase = suite.append_child("testcase");
    testcase.append_attribute("name") = "open";
    testcase.append_attribute("classname") = NonEmpty(run.plan, "plan").c_str();
    testcase.append_attribute("time") = "0";
    pugi::xml_node error = testcase.append_child("error");
    error.append_attribute("message") = BoardMessages(run.messages).c_str();
    error.append_attribute("type") = "error";
}

void AddSuite(pugi::xml_node suites, const TestPlan& plan, const BoardRun& run, int id) {
    int failures = 0;
    double ms = 0;
    for (const StepRun& step : run.steps) {
        // The same test as in AddStep, so that the count equals the number of failure elements;
        // change both together.
        failures += step.verdict >= Verdict::fail;
        ms += StepMs(step);
    }
    // A run in error that has steps is not counted as unopened: its steps are reported like any
    // others.
    const bool unopened = run.verdict == Verdict::error && run.steps.empty();
    // The min keeps the unsigned subtraction from wrapping if a run has more steps than the plan.
    // With 3 of 5 steps run, 2 are skipped and the suite has 5 tests.
    const std::size_t skipped = unopened ? 0 : plan.steps.size() - std::min(run.steps.size(), plan.steps.size());
    pugi::xml_node suite = suites.append_child("testsuite");
    suite.append_attribute("name") = NonEmpty(FromBoard(run.unit), "unknown").c_str();
    suite.append_attribute("package") = NonEmpty(run.plan, "plan").c_str();
    suite.append_attribute("id") = id;
    suite.append_attribute("timestamp") = Timestamp(run.started).c_str();
    suite.append_attribute("hostname") = NonEmpty(run.station, "localhost").c_str();
    suite.append_attribute("tests") = unopened ? 1 : static_cast<int>(run.steps.size() + skipped);
    suite.append_attribute("failures") = failures;
    suite.append_attribute("errors") = unopened ? 1 : 0;
    suite.append_attribute("skipped") = static_cast<int>(skipped);
    suite.append_attribute("time") = Seconds(ms).c_str();
    pugi::xml_node properties = suite.append_child("properties");
    AddProperty(properties, "plan", run.plan);
    AddProperty(properties, "version", run.planVersion);
    AddProperty(properties, "device", FromBoard(run.device));
    AddProperty(properties, "verdict", std::string(VerdictName(run.verdict)));
    for (const StepRun& step : run.steps) AddMeasurements(properties, step);
    std::string out;
    if (unopened) AddUnopened(suite, run);
    // AddStep fills `out` as it goes, so system-out can be written only after this loop.
    for (const StepRun& step : run.steps) AddStep(suite, run, step, out);
    // The steps that ran are taken to be the plan's first ones, so the skipped are its last: for 2
    // of 5, indexes 3 and 4. An unopened board has none.
    for (std::size_t i = plan.steps.size() - skipped; i < plan.steps.size(); ++i) AddSkipped(suite, plan, plan.steps[i]);
    suite.append_child("system-out").text() = out.c_str();
    suite.append_child("system-err").text() = BoardMessages(run.messages).c_str();
}

}  // namespace

std::string JunitDocument(const TestPlan& plan, const std::vector<BoardRun>& runs) {
    pugi::xml_document document;
    // Added by hand to name the encoding; pugixml's own default declaration would give the version
    // alone.
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    pugi::xml_node suites = document.append_child("testsuites");
    for (std::size_t i = 0; i < runs.size(); ++i) AddSuite(suites, plan, runs[i], static_cast<int>(i));
    std::ostringstream text;
    document.save(text, "  ");
    return text.str();
}

}  // namespace plan
