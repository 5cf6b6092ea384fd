/*
 * Implements the Database interface over one SQLite connection. OpenSqlite makes sure the file
 * exists with private permissions, then builds a SqliteDatabase, whose constructor sets the
 * connection's modes. Statements go through Prepared, which keeps them by their SQL text, and
 * through Guarded, which turns SQLite's exceptions into failures. Calls with the same text share
 * one statement, so the callback given to QueryEach must not run that same SQL on this object: it
 * would reset the query under way.
 */
#include "results/sqlite_database.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>
#include <thread>

namespace results {
namespace {

// Long enough for every board of a station to finish its transaction.
constexpr int kBusyTimeoutMs = 10000;

// Switching a file to WAL takes it for the one connection, and SQLite does
// not wait for that in its busy time-out: processes opening a new store at
// once would fail there. The mode stays set in the file, so only a store's
// first openings wait here.
void UseWriteAheadLog(SQLite::Database& db) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyTimeoutMs);
    for (;;) {
        try {
            db.exec("PRAGMA journal_mode = WAL");
            return;
        } catch (const SQLite::Exception& error) {
            // Only a busy file is tried again, and only until the deadline; any other error leaves
            // the constructor and becomes a failure in OpenSqlite.
            if (error.getErrorCode() != SQLITE_BUSY || std::chrono::steady_clock::now() >= deadline) throw;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

class SqliteDatabase final : public Database {
public:
    explicit SqliteDatabase(const std::filesystem::path& file)
        : name_(file.string()), db_(name_, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE, kBusyTimeoutMs) {
        UseWriteAheadLog(db_);
        // SQLite keeps this setting per connection, not in the file, so it is set at each opening;
        // without it the REFERENCES in the schema may go unchecked.
        db_.exec("PRAGMA foreign_keys = ON");
    }

    const std::string& Name() const override { return name_; }

    common::Status QueryEach(const std::string& sql, const std::vector<Value>& parameters,
                             const std::function<void(const Row&)>& take) override {
        return Guarded<common::Done>([&] {
            SQLite::Statement& statement = Prepared(sql, parameters);
            // One row serves the whole query and is overwritten at each step, so the callback must
            // copy what it wants to keep.
            Row row(static_cast<std::size_t>(statement.getColumnCount()));
            while (statement.executeStep()) {
                Read(statement, row);
                take(row);
            }
            statement.reset();  // ends its read of the file
            return common::Done{};
        });
    }

    common::Result<std::int64_t> Execute(const std::string& sql, const std::vector<Value>& parameters) override {
        return Guarded<std::int64_t>([&] {
            SQLite::Statement& statement = Prepared(sql, parameters);
            // Stepping to the end completes the statement; rows it may give are dropped.
            while (statement.executeStep()) {
            }
            statement.reset();
            // SQLite counts the rows of the latest INSERT, UPDATE or DELETE, so the number says
            // nothing after a CREATE or a BEGIN.
            return static_cast<std::int64_t>(db_.getChanges());
        });
    }

    // SQLite does not nest BEGIN, so the work must not call Transaction on the same object. The
    // work's failure or exception reaches the caller after a ROLLBACK, whose own result is ignored
    // so that the first error is the one reported.
    common::Status Transaction(const std::function<common::Status()>& work) override {
        // Immediate: the write lock from the start, so two writers wait for
        // each other in the busy time-out instead of one failing midway.
        if (const auto begun = Execute("BEGIN IMMEDIATE", {}); !begun) return common::Failure(begun.error());
        common::Status done = common::Failure(name_ + ": the transaction was interrupted");
        try {
            done = work();
        } catch (...) {
            (void)Execute("ROLLBACK", {});
            throw;
        }
        if (!done) {
            (void)Execute("ROLLBACK", {});
            return done;
        }
        // A COMMIT that fails, on a busy file for instance, can leave the transaction open;
        // without the ROLLBACK the next BEGIN on this connection would fail.
        if (const auto committed = Execute("COMMIT", {}); !committed) {
            (void)Execute("ROLLBACK", {});
            return common::Failure(committed.error());
        }
        return common::Success();
    }

    // BEGIN IMMEDIATE already keeps every other writer out.
    common::Status LockSchema() override { return common::Success(); }

    common::Result<bool> HasTable(const std::string& name) override {
        const auto rows = Query("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = $1", {name});
        if (!rows) return common::Failure(rows.error());
        return !rows->empty();
    }

private:
    // Only SQLite's exceptions become failures; others, such as one thrown by a callback, pass
    // through to the caller.
    template <typename T, typename Work>
    common::Result<T> Guarded(Work work) {
        try {
            return work();
        } catch (const SQLite::Exception& error) {
            return common::Failure(name_ + ": " + error.what());
        }
    }

    // Statements are compiled once per connection and reused.
    SQLite::Statement& Prepared(const std::string& sql, const std::vector<Value>& parameters) {
        // The SQL text is the key and entries stay as long as the connection, so values belong in
        // the parameters: written into the text, they would add a statement for each value.
        auto found = statements_.find(sql);
        if (found == statements_.end()) found = statements_.emplace(sql, std::make_unique<SQLite::Statement>(db_, sql)).first;
        SQLite::Statement& statement = *found->second;
        // SQLite refuses to bind to a statement still midway, as one is after an error. Clearing
        // the bindings keeps a value from an earlier call out of a parameter not given this time.
        statement.reset();
        statement.clearBindings();
        // The first parameter is bound to "$1", the second to "$2". SQLite takes these as names,
        // so they are bound by name and not by position.
        for (std::size_t i = 0; i < parameters.size(); ++i) Bind(statement, "$" + std::to_string(i + 1), parameters[i]);
        return statement;
    }

    static void Bind(SQLite::Statement& statement, const std::string& name, const Value& value) {
        if (const auto* integer = std::get_if<std::int64_t>(&value)) return statement.bind(name, *integer);
        if (const auto* real = std::get_if<double>(&value)) return statement.bind(name, *real);
        if (const auto* text = std::get_if<std::string>(&value)) return statement.bind(name, *text);
        // Anything else is the empty value, bound as NULL.
        statement.bind(name);
    }

    static void Read(SQLite::Statement& statement, Row& row) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            const SQLite::Column column = statement.getColumn(static_cast<int>(i));
            switch (column.getType()) {
            case SQLITE_INTEGER: row[i] = static_cast<std::int64_t>(column.getInt64()); break;
            case SQLITE_FLOAT: row[i] = column.getDouble(); break;
            case SQLITE_NULL: row[i] = std::monostate{}; break;
            // Text and blobs alike, taken with their length, so a zero byte does not end them
            // early.
            default: SetText(row[i], static_cast<const char*>(column.getBlob()), static_cast<std::size_t>(column.getBytes()));
            }
        }
    }

    // The order matters: db_ is opened with name_, so name_ comes first, and statements_ comes
    // last so that the statements are destroyed before their connection.
    std::string name_;
    SQLite::Database db_;
    std::map<std::string, std::unique_ptr<SQLite::Statement>> statements_;
};

// SQLite would create the file as the umask allows; results are the user's.
common::Status CreatePrivate(const std::filesystem::path& file) {
    // O_EXCL leaves an existing file and its mode alone. The new file is empty, which SQLite takes
    // as a new database, and SQLite gives its log files the mode of the main file.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) return ::close(fd), common::Success();
    if (errno == EEXIST) return common::Success();
    return common::Failure("could not create " + file.string() + ": " + std::strerror(errno) +
                           "; check that its folder exists and is yours");
}

}  // namespace

common::Result<std::unique_ptr<Database>> OpenSqlite(const std::filesystem::path& file) {
    if (const common::Status created = CreatePrivate(file); !created) return common::Failure(created.error());
    try {
        return std::unique_ptr<Database>(std::make_unique<SqliteDatabase>(file));
    } catch (const SQLite::Exception& error) {
        return common::Failure(file.string() + ": " + error.what() + "; check that it is a SQLite results store");
    }
}

}  // namespace results
