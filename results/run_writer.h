#pragma once
// One board run into the store: the run and all its samples in one
// transaction, or nothing. Keyed by the run id, so storing a run again (a
// retry, a spool sent twice) changes nothing; only INSERT is needed, which
// is all a station's role may do in a shared PostgreSQL.

#include "plan/board_run.h"
#include "results/database.h"

namespace results {

enum class Stored { New, AlreadyThere };

common::Result<Stored> StoreRun(Database& database, const plan::BoardRun& run);

// The inserts alone, inside a transaction the caller holds (a bulk load).
common::Result<Stored> InsertRun(Database& database, const plan::BoardRun& run);

// A record's messages as the store keeps them: a JSON array of texts.
std::string MessagesText(const std::vector<std::string>& messages);
std::vector<std::string> MessagesOf(const std::optional<std::string>& text);

}  // namespace results
