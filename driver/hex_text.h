#pragma once
// Bytes as upper-case hex digits with no separator: "02AD2887", as traces
// and records show what went over the wire.

#include <cstddef>
#include <string>

namespace driver {

std::string HexText(const void* bytes, std::size_t count);

}  // namespace driver
