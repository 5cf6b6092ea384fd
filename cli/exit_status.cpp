/*
 * Holds the exit status text that main sets as the --help footer, one string joined from adjacent
 * literals.
 */
#include "cli/exit_status.h"

namespace cli {

// The numbers are typed by hand, so a change to ExitStatus needs one here too. For test the order
// decides: one board unopened and another failed gives 3, not 1.
const char* const kExitStatusTable =
    "Exit status:\n"
    "  0  every operation succeeded; eeprom: done (diff: identical)\n"
    "  1  at least one operation failed (the others still ran), or a log row or\n"
    "     trace could not be written (the run stopped), or standard output (a full\n"
    "     disk; a reader that left is none); --list-devices: some chip's descriptors\n"
    "     could not be read; eeprom: failed or refused (diff: the images differ)\n"
    "  2  usage: unknown option or operation, bad SPEC, selector or number, or a log\n"
    "     or trace that cannot be opened or is no regular file (nothing was opened)\n"
    "  3  the device could not be opened (one line on standard error says why; no\n"
    "     operation ran)\n"
    "  test: 3 when a board could not be opened (the others still ran), else 1 when\n"
    "  a board failed or a run was kept neither in the results store nor in its\n"
    "  spool, else 0 (marginal passes); 2 for a bad plan, nothing opened\n";

}  // namespace cli
