#pragma once
// quillane-cli's exit statuses, the same for every command.

namespace cli {

enum ExitStatus : int {
    kAllSucceeded = 0,  // every operation succeeded
    kSomeFailed = 1,    // at least one operation failed; the others still ran
    kUsageError = 2,    // unknown option or operation, bad SPEC, selector or number: nothing was opened
    kNoDevice = 3,      // the device could not be opened: no operation ran
};

// For --help.
extern const char* const kExitStatusTable;

}  // namespace cli
