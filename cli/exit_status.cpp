#include "cli/exit_status.h"

namespace cli {

const char* const kExitStatusTable =
    "Exit status:\n"
    "  0  every operation succeeded; eeprom: done (diff: identical)\n"
    "  1  at least one operation failed (the others still ran); --list-devices: some\n"
    "     chip's descriptors could not be read; eeprom: failed or refused (diff: the\n"
    "     images differ)\n"
    "  2  usage: unknown option or operation, bad SPEC, selector or number, or a log\n"
    "     or trace file that cannot be opened (nothing was opened)\n"
    "  3  the device could not be opened (one line on standard error says why; no\n"
    "     operation ran)\n";

}  // namespace cli
