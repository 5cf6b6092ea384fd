/*
 * Prints by explicit length, since a string_view may lack a terminating null.
 */
#include "cli/error_line.h"

#include <cstdio>

namespace cli {

void PrintError(std::string_view line) {
    std::fprintf(stderr, "quillane-cli: %.*s\n", static_cast<int>(line.size()), line.data());
}

}  // namespace cli
