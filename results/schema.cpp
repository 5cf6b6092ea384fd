/*
 * Brings a results store from the version it holds up to a wanted one by running lists of SQL
 * statements in order. UpgradeSchema first reads the version without a lock and returns at once
 * when there is nothing to do; otherwise it opens a transaction in which UpgradeLocked takes the
 * schema lock and runs the missing steps. The number in schema_version is the only record of which
 * steps a store has had, so each step writes it inside that same transaction.
 */
#include "results/schema.h"

namespace results {

// Entry i takes a store from version i to i + 1, so there must be kSchemaVersion entries. A store
// that has passed an entry does not run it again: a change to the tables belongs in a new entry at
// the end, with kSchemaVersion raised, not in an entry that stores have already run.
const std::vector<std::vector<std::string>>& SchemaSteps() {
    static const std::vector<std::vector<std::string>> steps = {
        {
            "CREATE TABLE schema_version (version INTEGER NOT NULL)",
            "INSERT INTO schema_version (version) VALUES (0)",
            "CREATE TABLE runs ("
            "run_id TEXT PRIMARY KEY, plan TEXT NOT NULL, plan_version TEXT NOT NULL, station TEXT NOT NULL, "
            "unit TEXT NOT NULL, device TEXT NOT NULL, started TEXT NOT NULL, finished TEXT NOT NULL, "
            "verdict TEXT NOT NULL)",
            "CREATE TABLE samples ("
            "run_id TEXT NOT NULL REFERENCES runs (run_id), step INTEGER NOT NULL, step_name TEXT NOT NULL, "
            "operation TEXT NOT NULL, sample INTEGER NOT NULL, value TEXT, number DOUBLE PRECISION, unit TEXT, "
            "ok INTEGER, messages TEXT, reply TEXT, ms DOUBLE PRECISION, min DOUBLE PRECISION, "
            "max DOUBLE PRECISION, verdict TEXT NOT NULL, PRIMARY KEY (run_id, step, sample))",
            "CREATE INDEX runs_by_unit ON runs (unit, started)",
            "CREATE INDEX runs_by_started ON runs (started)",
            "CREATE INDEX runs_by_verdict ON runs (verdict)",
        },
        {
            "ALTER TABLE runs ADD COLUMN messages TEXT",
            "ALTER TABLE samples ADD COLUMN time TEXT",
            "ALTER TABLE samples ADD COLUMN marginal_min DOUBLE PRECISION",
            "ALTER TABLE samples ADD COLUMN marginal_max DOUBLE PRECISION",
            "ALTER TABLE samples ADD COLUMN equals TEXT",
            "ALTER TABLE samples ADD COLUMN matches TEXT",
        },
        {
            // Yield reads every run of the window a unit at a time; this
            // index holds all it reads, so the table itself is not read.
            "DROP INDEX runs_by_unit",
            "CREATE INDEX runs_by_unit ON runs (unit, started, run_id, verdict, station, plan)",
        },
    };
    return steps;
}

common::Result<int> StoredSchemaVersion(Database& database) {
    const common::Result<bool> exists = database.HasTable("schema_version");
    if (!exists) return common::Failure(exists.error());
    if (!*exists) return 0;
    // MAX gives one row even when the table has none, with NULL in it; value_or(0) below takes
    // that as version 0.
    const auto rows = database.Query("SELECT MAX(version) FROM schema_version");
    if (!rows) return common::Failure(rows.error());
    if (rows->empty()) return 0;
    return static_cast<int>(IntegerOf(rows->front().front()).value_or(0));
}

namespace {

common::Status TooNew(const Database& database, int version) {
    return common::Failure(database.Name() + " holds results in schema version " + std::to_string(version) +
                           "; this quillane-cli knows up to version " + std::to_string(kSchemaVersion) +
                           ": use a newer quillane-cli with this store");
}

// Under the schema lock, the version read again: another process may have
// upgraded the store meanwhile.
common::Status UpgradeLocked(Database& database, int target) {
    if (const common::Status locked = database.LockSchema(); !locked) return locked;
    const common::Result<int> version = StoredSchemaVersion(database);
    if (!version) return common::Failure(version.error());
    if (*version > kSchemaVersion) return TooNew(database, *version);
    // A store at version 1 with target 3 runs entries 1 and 2; one that another process has
    // brought to the target meanwhile runs none.
    for (int next = *version; next < target; ++next) {
        for (const std::string& statement : SchemaSteps()[next]) {
            if (const auto done = database.Execute(statement); !done)
                return common::Failure("could not upgrade " + database.Name() + " to schema version " +
                                       std::to_string(next + 1) + ": " + done.error());
        }
        // No WHERE is needed, as the table holds the single row that entry 0 inserts.
        if (const auto set = database.Execute("UPDATE schema_version SET version = $1", {std::int64_t{next + 1}}); !set)
            return common::Failure(set.error());
    }
    return common::Success();
}

}  // namespace

common::Status UpgradeSchema(Database& database, int target) {
    const common::Result<int> version = StoredSchemaVersion(database);
    if (!version) return common::Failure(version.error());
    if (*version > kSchemaVersion) return TooNew(database, *version);
    // A target below the store's version changes nothing: there are no steps backwards.
    if (*version >= target) return common::Success();
    return database.Transaction([&] { return UpgradeLocked(database, target); });
}

}  // namespace results
