/*
 * Turns a plan's TOML text into a TestPlan, or into the first fault found. ReadPlanFile loads the
 * file and hands its text to ParsePlan, which parses it, reads the top-level keys through
 * ReadHeader and then the steps, in file order, through ReadStep. The helpers share one Faults
 * object, which puts path, line and column in front of a message. A failure passes straight up
 * through the callers, so a TestPlan comes back only once header and steps have passed their
 * checks.
 */
#include "plan/plan_file.h"

#include "plan/serial_format.h"
#include "records/operation_table.h"

#include <toml++/toml.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace plan {
namespace {

// KnownKeys refuses what is not in these two lists, so a key that ReadHeader or ReadStep learns to
// read must be added here too, or plans using it are turned down.
constexpr std::array<std::string_view, 5> kPlanKeys{"name", "version", "stop_on_fail", "serial_format", "step"};
constexpr std::array<std::string_view, 10> kStepKeys{"name", "operation", "min", "max", "marginal_min",
                                                     "marginal_max", "equals", "matches", "repeat", "interval"};
// As quillane-cli's --repeat and --interval take them.
constexpr std::int64_t kMaxRepeat = 1000000;
constexpr double kMaxInterval = 86400;

// Faults at a place in the file.
class Faults {
public:
    explicit Faults(std::string path) : path_(std::move(path)) {}

    common::Error At(const toml::source_region& where, const std::string& what) const {
        return common::Failure(path_ + ":" + std::to_string(where.begin.line) + ":" +
                               std::to_string(where.begin.column) + ": " + what);
    }

private:
    std::string path_;
};

template <std::size_t N>
std::string KeyList(const std::array<std::string_view, N>& keys) {
    std::string list;
    for (const std::string_view key : keys) list += (list.empty() ? "" : ", ") + std::string(key);
    return list;
}

// Stops at the first key that is not listed. Without this a misspelt "marginal_mim" would be
// ignored and the step judged without that limit. `where` follows the key in the message and is
// empty for the top level.
template <std::size_t N>
common::Status KnownKeys(const toml::table& table, const std::array<std::string_view, N>& keys, const Faults& faults,
                         const std::string& where) {
    for (const auto& [key, value] : table) {
        if (std::find(keys.begin(), keys.end(), key.str()) == keys.end())
            return faults.At(key.source(), "unknown key " + std::string(key.str()) + where + " (expected " +
                                               KeyList(keys) + ")");
    }
    return common::Success();
}

// Keeps three outcomes apart: an absent key gives a Result holding an empty optional, a value of
// another type a fault at that value, a text the text itself. Callers therefore test the Result
// first and the optional inside it second.
common::Result<std::optional<std::string>> Text(const toml::table& table, std::string_view key, const Faults& faults) {
    const toml::node* node = table.get(key);
    if (node == nullptr) return std::optional<std::string>();
    if (!node->is_string()) return faults.At(node->source(), std::string(key) + " must be a text in double quotes");
    return std::optional<std::string>(*node->value<std::string>());
}

// Has the same three outcomes as Text. Integers count as numbers, so min = 60 and min = 60.0 both
// give 60.0.
common::Result<std::optional<double>> Number(const toml::table& table, std::string_view key, const Faults& faults) {
    const toml::node* node = table.get(key);
    if (node == nullptr) return std::optional<double>();
    // TOML's nan is a float, but no reading is below or above it: a limit
    // of nan would let every board pass.
    if (!node->is_number() || std::isnan(*node->value<double>()))
        return faults.At(node->source(), std::string(key) + " must be a number");
    return std::optional<double>(*node->value<double>());
}

// The place of `key`'s value in `table` (which holds it).
const toml::source_region& PlaceOf(const toml::table& table, std::string_view key) {
    return table.get(key)->source();
}

// The operations with a number, for the fault that names them.
std::string NumberOperations() {
    std::string names;
    for (const records::Operation& operation : records::Operations()) {
        if (operation.readout != nullptr) names += (names.empty() ? "" : ", ") + std::string(operation.name);
    }
    return names;
}

common::Status CheckLimits(const toml::table& step, const Limits& limits, const records::Operation& operation,
                           const Faults& faults) {
    for (const std::string_view key : {"min", "max", "marginal_min", "marginal_max"}) {
        if (step.contains(key) && operation.readout == nullptr)
            return faults.At(PlaceOf(step, key), std::string(key) + " needs an operation with a number (" +
                                                     NumberOperations() + "); " + std::string(operation.name) +
                                                     " has none");
    }
    // Only a strict inversion is a fault: min = 60 with max = 60 passes.
    if (limits.min && limits.max && *limits.min > *limits.max)
        return faults.At(PlaceOf(step, "min"), "min is above max");
    if (limits.marginalMin && limits.marginalMax && *limits.marginalMin > *limits.marginalMax)
        return faults.At(PlaceOf(step, "marginal_min"), "marginal_min is above marginal_max");
    for (const auto& [key, marginal] : {std::pair{"marginal_min", limits.marginalMin},
                                        std::pair{"marginal_max", limits.marginalMax}}) {
        if (!marginal) continue;
        // The marginal limits must lie within min and max, edges included: with min 60 and max 90,
        // marginal_min 60 passes and marginal_min 55 is a fault. A limit that is not set restricts
        // nothing.
        if ((limits.min && *marginal < *limits.min) || (limits.max && *marginal > *limits.max))
            return faults.At(PlaceOf(step, key), std::string(key) + " lies outside min and max");
    }
    if (limits.matches) {
        try {
            // Compiled only to see whether the constructor throws, then dropped; the limits keep
            // the pattern as text.
            const std::regex pattern(*limits.matches, std::regex::ECMAScript);
        } catch (const std::regex_error& error) {
            return faults.At(PlaceOf(step, "matches"), "matches is no regular expression (" +
                                                           std::string(error.what()) + ")");
        }
    }
    return common::Success();
}

common::Status ReadLimits(const toml::table& step, Limits& limits, const Faults& faults) {
    // Pairs each key with the member it fills, so one loop reads all four. An absent key stores an
    // empty optional, which CheckLimits takes as no limit.
    const std::pair<std::string_view, std::optional<double>*> numbers[] = {
        {"min", &limits.min},
        {"max", &limits.max},
        {"marginal_min", &limits.marginalMin},
        {"marginal_max", &limits.marginalMax}};
    for (const auto& [key, target] : numbers) {
        common::Result<std::optional<double>> number = Number(step, key, faults);
        if (!number) return common::Failure(number.error());
        *target = *number;
    }
    for (const auto& [key, target] : {std::pair{"equals", &limits.equals}, std::pair{"matches", &limits.matches}}) {
        common::Result<std::optional<std::string>> text = Text(step, key, faults);
        if (!text) return common::Failure(text.error());
        *target = *text;
    }
    return common::Success();
}

common::Status ReadRepeat(const toml::table& step, PlanStep& planStep, const Faults& faults) {
    if (const toml::node* node = step.get("repeat")) {
        // A float is refused even when whole: repeat = 3.0 is a fault, repeat = 3 passes. The
        // range is checked on the 64-bit value, so the cast to int below loses nothing.
        const std::optional<std::int64_t> repeat = node->is_integer() ? node->value<std::int64_t>() : std::nullopt;
        if (!repeat || *repeat < 1 || *repeat > kMaxRepeat)
            return faults.At(node->source(), "repeat wants a whole number from 1 to " + std::to_string(kMaxRepeat));
        planStep.repeat = static_cast<int>(*repeat);
    }
    if (const toml::node* node = step.get("interval")) {
        const std::optional<double> interval = node->is_number() ? node->value<double>() : std::nullopt;
        // Written as a negated range test so that nan, for which both comparisons are false, is
        // refused too; asking for below 0 or above the maximum would let it through.
        if (!interval || !(*interval >= 0 && *interval <= kMaxInterval))
            return faults.At(node->source(), "interval wants seconds from 0 to " +
                                                 std::to_string(static_cast<int>(kMaxInterval)));
        planStep.interval = *interval;
    }
    return common::Success();
}

// The operation has to be found first, because the step's name falls back to it and CheckLimits
// asks whether it has a readout. Left out of the plan, repeat and interval keep PlanStep's
// defaults, 1 and 0.
common::Result<PlanStep> ReadStep(const toml::table& step, const Faults& faults) {
    if (const common::Status known = KnownKeys(step, kStepKeys, faults, " in a step"); !known)
        return common::Failure(known.error());
    const common::Result<std::optional<std::string>> operation = Text(step, "operation", faults);
    if (!operation) return common::Failure(operation.error());
    if (!*operation) return faults.At(step.source(), "this step has no operation (operation = \"read-temp\", say)");
    const records::Operation* found = records::FindOperation(**operation);
    if (found == nullptr)
        return faults.At(PlaceOf(step, "operation"), "unknown operation " + **operation + " (expected one of " +
                                                         records::OperationNames() + ")");
    PlanStep planStep;
    planStep.operation = **operation;
    const common::Result<std::optional<std::string>> name = Text(step, "name", faults);
    if (!name) return common::Failure(name.error());
    planStep.name = name->value_or(planStep.operation);
    if (const common::Status limits = ReadLimits(step, planStep.limits, faults); !limits)
        return common::Failure(limits.error());
    if (const common::Status checked = CheckLimits(step, planStep.limits, *found, faults);
        !checked)
        return common::Failure(checked.error());
    if (const common::Status repeat = ReadRepeat(step, planStep, faults); !repeat)
        return common::Failure(repeat.error());
    return planStep;
}

common::Status ReadHeader(const toml::table& table, TestPlan& plan, const std::string& path, const Faults& faults) {
    if (const common::Status known = KnownKeys(table, kPlanKeys, faults, ""); !known) return known;
    const common::Result<std::optional<std::string>> name = Text(table, "name", faults);
    if (!name) return common::Failure(name.error());
    // Without a name the plan takes its file's, less folder and extension: "plans/torvane.toml"
    // gives "torvane".
    plan.name = name->value_or(std::filesystem::path(path).stem().string());
    const common::Result<std::optional<std::string>> version = Text(table, "version", faults);
    if (!version) return common::Failure(version.error());
    plan.version = version->value_or("");
    if (const toml::node* stop = table.get("stop_on_fail")) {
        if (!stop->is_boolean()) return faults.At(stop->source(), "stop_on_fail must be true or false");
        plan.stopOnFail = *stop->value<bool>();
    }
    const common::Result<std::optional<std::string>> format = Text(table, "serial_format", faults);
    if (!format) return common::Failure(format.error());
    if (*format) {
        // CheckSerialFormat knows nothing of the file, so its message gets its place here.
        // FormatSerial relies on this check having passed.
        if (const common::Status checked = CheckSerialFormat(**format); !checked)
            return faults.At(PlaceOf(table, "serial_format"), checked.error());
    }
    plan.serialFormat = *format;
    return common::Success();
}

}  // namespace

common::Result<TestPlan> ParsePlan(const std::string& text, const std::string& path) {
    const Faults faults(path);
    toml::table table;
    try {
        table = toml::parse(text, path);
    } catch (const toml::parse_error& error) {
        return faults.At(error.source(), std::string(error.description()));
    }
    TestPlan plan;
    if (const common::Status header = ReadHeader(table, plan, path, faults); !header)
        return common::Failure(header.error());
    const toml::node* steps = table.get("step");
    if (steps == nullptr) return common::Failure(path + ":1:1: the plan has no [[step]]");
    // A single-bracket [step] parses as a table and fails here; step = [1, 2] is an array, and its
    // nodes fail the table test in the loop.
    const toml::array* array = steps->as_array();
    if (array == nullptr) return faults.At(steps->source(), "step must be an array of tables, [[step]]");
    for (const toml::node& node : *array) {
        const toml::table* step = node.as_table();
        if (step == nullptr) return faults.At(node.source(), "step must be an array of tables, [[step]]");
        common::Result<PlanStep> planStep = ReadStep(*step, faults);
        if (!planStep) return common::Failure(planStep.error());
        plan.steps.push_back(std::move(*planStep));
    }
    // step = [] gets past the tests above with nothing to loop over, so emptiness needs its own
    // test.
    if (plan.steps.empty()) return common::Failure(path + ":1:1: the plan has no [[step]]");
    return plan;
}

common::Result<TestPlan> ReadPlanFile(const std::string& path) {
    std::error_code error;
    // With an error_code this returns false instead of throwing, so a missing file and a folder
    // both end in this fault.
    if (!std::filesystem::is_regular_file(path, error))
        return common::Failure(path + ": no such plan file (or not a regular file)");
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    // Tests `file`, not `text`: copying an empty file sets the fail bit of `text` alone, so an
    // empty plan goes on to ParsePlan and gets the fault about the missing [[step]].
    if (!file) return common::Failure(path + ": cannot be read");
    return ParsePlan(text.str(), path);
}

}  // namespace plan
