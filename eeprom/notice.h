#pragma once
// The EEPROM's one-line notices for the user (where a backup went, or why
// none was made). They go to standard error, after the program's name; tests
// collect them instead.

#include "common/line_sink.h"
#include "common/hook.h"

#include <string_view>

namespace eeprom {

using NoticeSink = common::LineSink;

// Where the notices go (empty: standard error).
extern common::Hook<NoticeSink> noticeSinkHook;
void Notice(std::string_view line);

}  // namespace eeprom
