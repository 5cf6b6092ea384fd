/*
 * Judges a record against limits and puts limits into words. Judge returns at the first failure,
 * so marginal is reached only once every hard limit has held.
 */
#include "plan/judging.h"

#include "records/record_format.h"

#include <regex>

namespace plan {
namespace {

// An unset bound never trips, and a number equal to its bound is within it: with a max of 90, 90
// passes.
bool Below(const std::optional<double>& bound, double number) { return bound && number < *bound; }
bool Above(const std::optional<double>& bound, double number) { return bound && number > *bound; }

bool HasNumberLimits(const Limits& limits) {
    return limits.min || limits.max || limits.marginalMin || limits.marginalMax;
}

// An open end stays blank: a max of 90 alone gives " .. 90".
std::string Range(const std::optional<double>& low, const std::optional<double>& high) {
    return (low ? records::NumberText(low) : "") + " .. " + (high ? records::NumberText(high) : "");
}

}  // namespace

Verdict Judge(const records::Record& record, const Limits& limits) {
    if (!record.ok) return Verdict::fail;
    if (limits.equals && record.value != *limits.equals) return Verdict::fail;
    // The plan's expressions were checked as it was read.
    if (limits.matches && !std::regex_search(record.value, std::regex(*limits.matches, std::regex::ECMAScript)))
        return Verdict::fail;
    if (!HasNumberLimits(limits)) return Verdict::pass;
    // Any number limit, even a marginal one alone, requires a number.
    if (!record.number) return Verdict::fail;
    const double number = *record.number;
    if (Below(limits.min, number) || Above(limits.max, number)) return Verdict::fail;
    // With min 60 and marginalMin 62, 61 is marginal and 62 passes.
    if (Below(limits.marginalMin, number) || Above(limits.marginalMax, number)) return Verdict::marginal;
    return Verdict::pass;
}

std::string LimitsText(const Limits& limits) {
    std::string text;
    const auto add = [&text](const std::string& part) { text += (text.empty() ? "" : ", ") + part; };
    if (limits.min || limits.max) add(Range(limits.min, limits.max));
    if (limits.marginalMin || limits.marginalMax) add(Range(limits.marginalMin, limits.marginalMax) + " marginal");
    if (limits.equals) add("= " + *limits.equals);
    if (limits.matches) add("~ " + *limits.matches);
    return text;
}

}  // namespace plan
