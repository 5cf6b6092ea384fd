/*
 * Registers --results on a command; without the option the optional stays unset, which tells it
 * apart from any given value.
 */
#include "cli/results_option.h"

namespace cli {

void AddResultsOption(CLI::App& command, std::optional<std::string>& results) {
    command
        .add_option("--results", results,
                    "where runs are kept: a SQLite FILE, a postgresql:// URI, or none (default: "
                    "$QUILLANE_RESULTS, else $XDG_STATE_HOME/quillane/results.sqlite)")
        ->option_text("FILE|URI|none");
}

}  // namespace cli
