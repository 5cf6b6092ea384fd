#pragma once
// The little the results store asks of a database engine: statements with
// $1, $2... parameters, their rows, and transactions. The store's tables
// and queries are written once against this; SQLite and PostgreSQL each
// implement it.

#include "common/result.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace results {

// A parameter or a field: NULL, an integer, a real or a text.
using Value = std::variant<std::monostate, std::int64_t, double, std::string>;
using Row = std::vector<Value>;

std::optional<std::string> TextOf(const Value& value);
std::optional<double> RealOf(const Value& value);
std::optional<std::int64_t> IntegerOf(const Value& value);
Value OptionalReal(const std::optional<double>& number);
Value OptionalText(const std::optional<std::string>& text);

// `value` set to a text, keeping its string's memory when it holds one.
void SetText(Value& value, const char* text, std::size_t size);

class Database {
public:
    virtual ~Database() = default;

    // The store as lines for the user name it: the file, or the URI without
    // its password.
    virtual const std::string& Name() const = 0;

    // The rows a query gives, each handed to `take` as it is read: one row
    // reused throughout, so reading many costs no memory per row.
    virtual common::Status QueryEach(const std::string& sql, const std::vector<Value>& parameters,
                                     const std::function<void(const Row&)>& take) = 0;
    common::Result<std::vector<Row>> Query(const std::string& sql, const std::vector<Value>& parameters = {});
    // A statement: the number of rows it changed.
    virtual common::Result<std::int64_t> Execute(const std::string& sql,
                                                 const std::vector<Value>& parameters = {}) = 0;

    // `work` in one transaction, taken for writing from its start:
    // committed when it succeeds, rolled back when it fails.
    virtual common::Status Transaction(const std::function<common::Status()>& work) = 0;
    // Inside a transaction: no other connection changes the schema until it ends.
    virtual common::Status LockSchema() = 0;

    virtual common::Result<bool> HasTable(const std::string& name) = 0;
};

}  // namespace results
