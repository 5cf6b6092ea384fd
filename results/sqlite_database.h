#pragma once
// The results store in a SQLite file: write-ahead logging and a busy
// time-out, so boards and processes store at the same time; a new file is
// the user's alone (0600), its log files too.

#include "results/database.h"

#include <filesystem>
#include <memory>

namespace results {

// Creates the file when it is missing.
common::Result<std::unique_ptr<Database>> OpenSqlite(const std::filesystem::path& file);

}  // namespace results
