#pragma once
// --format=text|json|csv, for every command that prints records or lists.

#include "records/record_format.h"

#include <CLI/CLI.hpp>

namespace cli {

void AddFormatOption(CLI::App& command, records::Format& format);

}  // namespace cli
