#pragma once
// The EEPROM's one-line notices for the user (where a backup went, or why
// none was made). They go to standard error, after the program's name; tests
// collect them instead.

#include "common/line_sink.h"
#include "common/scoped_hook.h"

#include <string_view>

namespace eeprom {

using NoticeSink = common::LineSink;

// Installs `sink` for as long as the guard lives (empty: standard error).
common::ScopedHook<NoticeSink> SetNoticeSink(NoticeSink sink);
void Notice(std::string_view line);

}  // namespace eeprom
