#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace board {

// The board's texts are in the Windows-1252 code page; the program works in
// UTF-8. Bytes that code page leaves undefined keep their own code point.
std::string Windows1252ToUtf8(const std::uint8_t* bytes, std::size_t count);

}  // namespace board
