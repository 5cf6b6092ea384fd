#pragma once
// Writes all of `size` bytes to `fd`, going on after a signal or a short
// write; 0, or the errno that stopped it (ENOSPC when the file took no more
// without one).

#include <cstddef>

namespace common {

int WriteAll(int fd, const void* data, std::size_t size);

}  // namespace common
