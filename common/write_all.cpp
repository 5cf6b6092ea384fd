/*
 * Repeats write, moving on by the bytes each call took, until `size` is reached; a size of 0 makes
 * no call.
 */
#include "common/write_all.h"

#include <unistd.h>

#include <cerrno>

namespace common {

int WriteAll(int fd, const void* data, std::size_t size) {
    const char* bytes = static_cast<const char*>(data);
    for (std::size_t done = 0; done < size;) {
        const ssize_t wrote = ::write(fd, bytes + done, size - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote < 0) return errno;
        // Zero sets no errno, and trying again could loop forever.
        if (wrote == 0) return ENOSPC;
        done += static_cast<std::size_t>(wrote);
    }
    return 0;
}

}  // namespace common
