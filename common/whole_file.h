#pragma once
// Files written whole: the text goes into a temporary file beside the
// target, which is then put in place, so a reader (or a crash) never meets
// half a file.

#include "common/result.h"

#include <filesystem>
#include <string>

namespace common {

// Creates `stem` + `extension` in `folder`, never over an existing file: a
// name taken gets "-2", "-3", ... after the stem. Gives the path written.
Result<std::filesystem::path> CreateWholeFile(const std::filesystem::path& folder, const std::string& stem,
                                              const std::string& extension, const std::string& text);

// Writes `path` whole, over what was there.
Status ReplaceWholeFile(const std::filesystem::path& path, const std::string& text);

}  // namespace common
