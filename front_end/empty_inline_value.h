#pragma once
// CLI11 takes "--name=" with nothing after the sign as "--name" and then the
// next argument as its value; both programs refuse such an argument instead.

#include <CLI/CLI.hpp>

#include <string>
#include <vector>

namespace front_end {

// True when `name` ("--log") is an option of `command`, or of one of its
// commands, that takes a value (a flag such as --simulate[=SPEC] does not).
bool TakesValue(const CLI::App& command, const std::string& name);

// The first argument before "--" that is "--name=" and nothing after, for an
// option that takes a value; empty when there is none.
std::string EmptyInlineValue(const CLI::App& command, const std::vector<std::string>& arguments);

}  // namespace front_end
