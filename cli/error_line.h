#pragma once
// quillane-cli's own lines on standard error, after its name, each saying
// what went wrong and what to check.

#include <string_view>

namespace cli {

void PrintError(std::string_view line);

}  // namespace cli
