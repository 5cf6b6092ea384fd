#pragma once
// Where runs are kept: --results=FILE|postgresql://...|none, else the
// QUILLANE_RESULTS variable, else the default SQLite file
// $XDG_STATE_HOME/quillane/results.sqlite (0600, in the 0700 folder). The
// spool, where runs wait that PostgreSQL could not take, is a SQLite file
// beside it: results-spool.sqlite.

#include "results/database.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace results {

struct StoreTarget {
    enum class Kind { None, Sqlite, Postgres };
    Kind kind = Kind::Sqlite;
    std::string text;  // the file or the URI; empty for the default file
};

StoreTarget ChooseTarget(const std::optional<std::string>& option);

// The target as lines for the user name it: the file, or the URI without
// its password.
std::string TargetName(const StoreTarget& target);

// Created as needed, the folder checked as for every state file.
common::Result<std::filesystem::path> DefaultStoreFile();
common::Result<std::filesystem::path> SpoolFile();

// Opened, its schema brought up to date. Not for Kind::None.
common::Result<std::unique_ptr<Database>> OpenStore(const StoreTarget& target);
common::Result<std::unique_ptr<Database>> OpenSqliteStore(const std::filesystem::path& file);

}  // namespace results
