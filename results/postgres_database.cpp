/*
 * Implements Database on libpqxx. Queries and statements all pass through Run, which sends
 * parameters as text and uses the open transaction when there is one; Read then converts each
 * returned field by its column type. `open_` is the state that ties calls together: Transaction
 * sets it while its work runs, so calls made by that work join the transaction. Exceptions from
 * the library are caught and returned as one-line failures that pass through WithoutPassword
 * first.
 */
#include "results/postgres_database.h"

#include "results/redacted_uri.h"

#include <pqxx/pqxx>

#include <charconv>
#include <cstdlib>

namespace results {
namespace {

// A station gives up on a line's server it cannot reach after this, and
// spools, rather than wait for TCP's own time-out.
constexpr std::string_view kConnectTimeout = "connect_timeout=10";

// Column types by their fixed OIDs.
constexpr pqxx::oid kBool = 16, kInt8 = 20, kInt2 = 21, kInt4 = 23, kFloat4 = 700, kFloat8 = 701, kNumeric = 1700;

// libpq refuses an empty parameter, so none is made of a URI that ends in
// '?' or '&' (which libpq itself takes).
std::string WithConnectTimeout(const std::string& uri) {
    // A URI that sets its own time-out keeps it.
    if (uri.find("connect_timeout=") != std::string::npos) return uri;
    // "db" becomes "db?connect_timeout=10" and "db?x=y" becomes "db?x=y&connect_timeout=10".
    const char* joint = QueryStart(uri) == std::string::npos ? "?" : uri.back() == '?' || uri.back() == '&' ? "" : "&";
    return uri + joint + std::string(kConnectTimeout);
}

// One line: libpq's messages run over several, with tabs.
std::string OneLine(std::string text) {
    for (char& c : text) {
        if (c == '\n' || c == '\t') c = ' ';
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    std::string squeezed;
    for (const char c : text) {
        // A space is kept only if the last kept character is not one, so a newline and a tab
        // between two words leave a single space.
        if (c != ' ' || squeezed.empty() || squeezed.back() != ' ') squeezed.push_back(c);
    }
    return squeezed;
}

std::string NumberText(double number) {
    char text[32];
    // The shortest text that reads back as the same double and does not depend on the locale;
    // std::to_string would cut to six decimals.
    const auto end = std::to_chars(text, text + sizeof text, number).ptr;
    return std::string(text, end);
}

// A field into `value`, by its column's type.
void Read(const pqxx::field& field, pqxx::oid type, Value& value) {
    // Must come before the text is looked at, since a NULL would otherwise pass for an empty text
    // or a zero.
    if (field.is_null()) return (void)(value = std::monostate{});
    const char* text = field.c_str();
    switch (type) {
    // PostgreSQL sends booleans as "t" and "f"; they become 1 and 0, as Value has no boolean.
    case kBool: value = std::int64_t{text[0] == 't' ? 1 : 0}; return;
    case kInt2:
    case kInt4:
    case kInt8: value = static_cast<std::int64_t>(std::strtoll(text, nullptr, 10)); return;
    case kFloat4:
    case kFloat8: value = std::strtod(text, nullptr); return;
    case kNumeric:
        // A sum over bigint comes back as numeric, so a numeric without a point is taken as an
        // integer: "42" gives 42 and "42.5" gives a real.
        if (std::string_view(text).find('.') == std::string_view::npos)
            value = static_cast<std::int64_t>(std::strtoll(text, nullptr, 10));
        else value = std::strtod(text, nullptr);
        return;
    // Reuses the string already in the row's slot, which saves an allocation per row for text
    // columns.
    default: SetText(value, text, field.size());
    }
}

class PostgresDatabase final : public Database {
public:
    // Connects while being constructed and throws when that fails, so it is made only inside
    // OpenPostgres's try block. The full URI is kept for finding the password in later error
    // messages; `name` is the form fit to show.
    PostgresDatabase(const std::string& uri, const std::string& name)
        : uri_(uri), name_(name), connection_(WithConnectTimeout(uri)) {}

    const std::string& Name() const override { return name_; }

    common::Status QueryEach(const std::string& sql, const std::vector<Value>& parameters,
                             const std::function<void(const Row&)>& take) override {
        return Run<common::Done>(sql, parameters, [&](const pqxx::result& result) {
            // One row serves the whole result and is overwritten for each record, so `take` must
            // copy whatever it wants to keep.
            Row row(static_cast<std::size_t>(result.columns()));
            for (const pqxx::row& fields : result) {
                for (pqxx::row::size_type i = 0; i < fields.size(); ++i) Read(fields[i], result.column_type(i), row[i]);
                take(row);
            }
            return common::Done{};
        });
    }

    common::Result<std::int64_t> Execute(const std::string& sql, const std::vector<Value>& parameters) override {
        return Run<std::int64_t>(sql, parameters,
                                 [](const pqxx::result& result) { return static_cast<std::int64_t>(result.affected_rows()); });
    }

    common::Status Transaction(const std::function<common::Status()>& work) override {
        try {
            pqxx::work transaction(connection_);
            // Points at a local, so it has to be cleared on every way out, including the catch
            // below, before a later call could use it.
            open_ = &transaction;
            const common::Status done = work();
            open_ = nullptr;
            // Returning without a commit destroys the transaction, which rolls it back.
            if (!done) return done;
            // A commit can itself throw; that too ends as a failure through the catch.
            transaction.commit();
            return common::Success();
        } catch (const std::exception& error) {
            open_ = nullptr;
            return common::Failure(Described(error));
        }
    }

    // The lock lasts until the transaction ends, so this must be called from within Transaction.
    // Run alone, it would be released as soon as its own statement finished.
    common::Status LockSchema() override {
        // Any constant both processes agree on: one schema change at a time.
        if (const auto locked = Query("SELECT pg_advisory_xact_lock(7271051)", {}); !locked)
            return common::Failure(locked.error());
        return common::Success();
    }

    common::Result<bool> HasTable(const std::string& name) override {
        // A catalog query, not to_regclass: its cache would not see a table
        // another process made while this one waited for the schema lock.
        const auto rows =
            Query("SELECT 1 FROM pg_catalog.pg_tables WHERE schemaname = current_schema() AND tablename = $1", {name});
        if (!rows) return common::Failure(rows.error());
        return !rows->empty();
    }

private:
    // WithoutPassword sees the message as the library wrote it, before OneLine changes its
    // spacing.
    std::string Described(const std::exception& error) const {
        return name_ + ": " + OneLine(WithoutPassword(error.what(), uri_));
    }

    // Runs one statement and lets `read` turn its result into T while the transaction is still
    // alive. Exceptions thrown by `read`, and so by a caller's `take`, become failures as well.
    template <typename T, typename Read>
    common::Result<T> Run(const std::string& sql, const std::vector<Value>& parameters, Read read) {
        // `texts` owns the characters that `pointers` refers to. It gets its full size at once,
        // because growing later could move the strings and leave the pointers dangling.
        std::vector<std::string> texts(parameters.size());
        std::vector<const char*> pointers(parameters.size(), nullptr);
        for (std::size_t i = 0; i < parameters.size(); ++i) {
            if (const auto* integer = std::get_if<std::int64_t>(&parameters[i])) texts[i] = std::to_string(*integer);
            else if (const auto* real = std::get_if<double>(&parameters[i])) texts[i] = NumberText(*real);
            else if (const auto* text = std::get_if<std::string>(&parameters[i])) texts[i] = *text;
            else continue;
            // Not reached for a NULL value, whose pointer stays null and is sent as SQL NULL,
            // distinct from an empty text.
            pointers[i] = texts[i].c_str();
        }
        try {
            const auto run = [&](pqxx::transaction_base& transaction) {
                return read(transaction.exec_params(sql, pqxx::prepare::make_dynamic_params(pointers)));
            };
            // A connection allows one transaction object at a time, so a call made inside
            // Transaction has to use the open one.
            if (open_ != nullptr) return run(*open_);
            // Without a transaction around it, each statement takes effect on its own at once.
            pqxx::nontransaction alone(connection_);
            return run(alone);
        } catch (const std::exception& error) {
            return common::Failure(Described(error));
        }
    }

    std::string uri_;
    std::string name_;
    pqxx::connection connection_;
    // Not owned: set only while Transaction's work runs, null otherwise.
    pqxx::transaction_base* open_ = nullptr;
};

}  // namespace

bool IsPostgresUri(std::string_view text) {
    // rfind from position 0 can match only at the start, so this is a prefix test.
    return text.rfind("postgresql://", 0) == 0 || text.rfind("postgres://", 0) == 0;
}

common::Result<std::unique_ptr<Database>> OpenPostgres(const std::string& uri) {
    // Made before connecting, so a failure can name the server without showing the URI itself.
    const std::string name = RedactedUri(uri);
    try {
        return std::unique_ptr<Database>(std::make_unique<PostgresDatabase>(uri, name));
    } catch (const std::exception& error) {
        return common::Failure("could not reach " + name + ": " + OneLine(WithoutPassword(error.what(), uri)) +
                               "; check the server, the URI and the password (~/.pgpass, PGPASSWORD)");
    }
}

}  // namespace results
