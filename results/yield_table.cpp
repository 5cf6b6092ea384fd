/*
 * Writes yield rows as an aligned text table, as JSON lines or as CSV. The three writers share
 * kCounts and CountsOf, so the figures have the same names and order in each, with the first-pass
 * figures after them. The caller's word for the grouping, `by`, heads the first column and is the
 * key of the group in JSON.
 */
#include "results/yield_table.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>

namespace results {
namespace {

// Matched by position with CountsOf: a new count goes into both, at the same place.
const std::vector<std::string> kCounts = {"runs", "units", "passed", "marginal", "failed", "error"};

std::vector<std::int64_t> CountsOf(const YieldRow& row) {
    return {row.runs, row.units, row.passed, row.marginal, row.failed, row.error};
}

// "66.7%"
std::string Percent(double share) {
    char text[16];
    std::snprintf(text, sizeof text, "%.1f%%", share * 100);
    return text;
}

std::string Padded(const std::string& text, std::size_t width, bool right) {
    // The comparison comes first because the subtraction is unsigned and would wrap; text wider
    // than the column is kept whole.
    const std::string pad(width > text.size() ? width - text.size() : 0, ' ');
    return right ? pad + text : text + pad;
}

std::string Text(const std::vector<YieldRow>& rows, const std::string& by) {
    std::size_t width = by.size();
    for (const YieldRow& row : rows) width = std::max(width, row.group.size());
    std::string text = Padded(by, width, false);
    for (const std::string& name : kCounts) text += "  " + name;
    text += "  first-pass\n";
    for (const YieldRow& row : rows) {
        text += Padded(row.group, width, false);
        const std::vector<std::int64_t> counts = CountsOf(row);
        // Each count is as wide as its heading: 12 under "runs" gets two spaces of padding, and a
        // longer number pushes the rest of its line to the right.
        for (std::size_t i = 0; i < counts.size(); ++i) text += "  " + Padded(std::to_string(counts[i]), kCounts[i].size(), true);
        // 10 is the length of "first-pass".
        text += "  " + Padded(Percent(row.FirstPassYield()), 10, true) + "\n";
    }
    return text;
}

std::string Json(const std::vector<YieldRow>& rows, const std::string& by) {
    std::string lines;
    for (const YieldRow& row : rows) {
        // ordered_json keeps the keys in the order they are added, so the group comes first.
        nlohmann::ordered_json object{{by, row.group}};
        const std::vector<std::int64_t> counts = CountsOf(row);
        for (std::size_t i = 0; i < counts.size(); ++i) object[kCounts[i]] = counts[i];
        object["first_pass"] = row.firstPass;
        object["first_pass_yield"] = row.FirstPassYield();
        // Bytes that are not valid UTF-8 are replaced; by default dump would throw on them.
        lines += object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
    }
    return lines;
}

std::string Csv(const std::vector<YieldRow>& rows, const std::string& by) {
    std::string csv = by;
    for (const std::string& name : kCounts) csv += "," + name;
    csv += ",first_pass,first_pass_yield\r\n";
    for (const YieldRow& row : rows) {
        csv += records::CsvField(row.group);
        for (const std::int64_t count : CountsOf(row)) csv += "," + std::to_string(count);
        // The yield is a share from 0 to 1 here and in JSON; only the text table shows a
        // percentage.
        csv += "," + std::to_string(row.firstPass) + "," + records::NumberText(row.FirstPassYield()) + "\r\n";
    }
    return csv;
}

}  // namespace

std::string YieldTable(const std::vector<YieldRow>& rows, const std::string& by, records::Format format) {
    if (format == records::Format::Json) return Json(rows, by);
    if (format == records::Format::Csv) return Csv(rows, by);
    return Text(rows, by);
}

}  // namespace results
