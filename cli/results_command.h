#pragma once
// `quillane-cli results`: the stored board runs, newest first, with their
// steps; `results yield`: units tested and how they came out, per day,
// station, plan or step; `results push`: the spool sent to PostgreSQL.

#include "records/record_format.h"

#include <CLI/CLI.hpp>

#include <optional>
#include <string>

namespace cli {

struct ResultsOptions {
    std::string action;  // "", "yield" or "push"
    std::optional<std::string> results;
    std::optional<std::string> unit, station, plan, since, until, verdict;
    std::string by = "day";
};

// Adds `results` and its subcommands to `app`; the format option of `app`
// may be given after them too. Returns `results`.
CLI::App* AddResultsCommand(CLI::App& app, ResultsOptions& options);

// The exit status: 2 for a bad TIME, 1 when the store cannot be read (or,
// for push, the spool not sent).
int RunResults(const ResultsOptions& options, records::Format format);

}  // namespace cli
