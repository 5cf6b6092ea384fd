#include "cli/standard_output.h"

#include "cli/error_line.h"
#include "cli/exit_status.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace cli {
namespace {

// The errno of standard output's first failure; 0 while it has none. The
// station's boards print from their threads.
std::atomic<int> failure{0};

}  // namespace

bool PrintOut(std::string_view text) {
    if (failure != 0) return false;
    if (std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0) return true;
    int expected = 0;
    failure.compare_exchange_strong(expected, errno != 0 ? errno : EIO);
    return false;
}

int CheckedOutput(int status) {
    if (std::fflush(stdout) != 0 && failure == 0) failure = errno != 0 ? errno : EIO;
    if (failure == 0 || failure == EPIPE) return status;
    PrintError(std::string("standard output could not be written: ") + std::strerror(failure) +
               "; what it shows is incomplete");
    return status == kAllSucceeded ? kSomeFailed : status;
}

}  // namespace cli
