#pragma once
// The results store's tables, the same in SQLite and PostgreSQL, and their
// versions: the store keeps its version in schema_version; opening an older
// store upgrades it in place, a newer one is refused.
//
//   runs:    run_id (unique), plan, plan_version, station, unit, device,
//            started, finished (UTC, ISO 8601 text), verdict; messages
//   samples: run_id, step, step_name, operation, sample, value, number,
//            unit, ok, messages, reply, ms, min, max, verdict; time,
//            marginal_min, marginal_max, equals, matches
//
// Version 1 held the columns before the semicolons; version 2 added the
// rest, so a run read back from the store gives its whole report; version
// 3 widened the index by unit to all that yield reads.

#include "results/database.h"

#include <string>
#include <vector>

namespace results {

inline constexpr int kSchemaVersion = 3;

// Each version's statements, from nothing to version 1, then 1 to 2...
const std::vector<std::vector<std::string>>& SchemaSteps();

// The store's version; 0 for an empty one.
common::Result<int> StoredSchemaVersion(Database& database);

// Brings the store up to `target` (kSchemaVersion, or an older one for
// the upgrade's own tests); refuses a store newer than this program knows.
common::Status UpgradeSchema(Database& database, int target = kSchemaVersion);

}  // namespace results
