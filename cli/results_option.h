#pragma once
// --results=FILE|postgresql://...|none: where board runs are kept, for
// every command that stores or reads them (QUILLANE_RESULTS when not
// given, else the default SQLite file).

#include <CLI/CLI.hpp>

#include <optional>
#include <string>

namespace cli {

void AddResultsOption(CLI::App& command, std::optional<std::string>& results);

}  // namespace cli
