#pragma once
// quillane-cli's records, listings and reports on standard output. A reader
// that goes away (`| head -1`) ends what it reads, quietly; any other
// failure to write (a full disk) loses records the user asked for, and the
// command must not end as if they were all there.

#include <string_view>

namespace cli {

// `text` written and flushed; false once standard output has failed.
bool PrintOut(std::string_view text);

// `status` as the command ended, or kSomeFailed with a line on standard
// error when standard output failed for any reason but a reader gone.
int CheckedOutput(int status);

}  // namespace cli
