/*
 * Passes each notice line to the sink that noticeSinkHook gives.
 */
#include "eeprom/notice.h"

namespace eeprom {
constinit common::Hook<NoticeSink> noticeSinkHook;

void Notice(std::string_view line) { common::SendLine(noticeSinkHook.Get(), line); }

}  // namespace eeprom
