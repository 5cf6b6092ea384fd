/*
 * Converts between Value and optional C++ types, with NULL standing for an empty optional, and
 * builds Database::Query on the QueryEach each engine supplies.
 */
#include "results/database.h"

namespace results {

std::optional<std::string> TextOf(const Value& value) {
    if (const auto* text = std::get_if<std::string>(&value)) return *text;
    return std::nullopt;
}

std::optional<double> RealOf(const Value& value) {
    if (const auto* real = std::get_if<double>(&value)) return *real;
    // A whole number may arrive as an integer, so 90 is widened to 90.0. IntegerOf does not do the
    // reverse: a real gives it nothing.
    if (const auto* integer = std::get_if<std::int64_t>(&value)) return static_cast<double>(*integer);
    return std::nullopt;
}

std::optional<std::int64_t> IntegerOf(const Value& value) {
    if (const auto* integer = std::get_if<std::int64_t>(&value)) return *integer;
    return std::nullopt;
}

Value OptionalReal(const std::optional<double>& number) {
    if (number) return *number;
    return {};
}

Value OptionalText(const std::optional<std::string>& text) {
    if (text) return *text;
    return {};
}

void SetText(Value& value, const char* text, std::size_t size) {
    if (auto* kept = std::get_if<std::string>(&value)) return (void)kept->assign(text, size);
    value.emplace<std::string>(text, size);
}

common::Result<std::vector<Row>> Database::Query(const std::string& sql, const std::vector<Value>& parameters) {
    std::vector<Row> rows;
    // Each row is copied, because QueryEach reuses one row and overwrites it. On failure the rows
    // gathered so far are dropped.
    const common::Status read = QueryEach(sql, parameters, [&](const Row& row) { rows.push_back(row); });
    if (!read) return common::Failure(read.error());
    return rows;
}

}  // namespace results
