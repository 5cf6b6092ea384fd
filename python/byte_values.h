#pragma once
// Bytes between Python and the board link.

#include <pybind11/pybind11.h>

#include <cstdint>
#include <vector>

namespace python {

// bytes, bytearray, a memoryview or a list of ints, as bytes() takes them;
// throws pybind11::error_already_set with bytes()'s TypeError otherwise.
std::vector<std::uint8_t> ByteValues(const pybind11::handle& object);

pybind11::bytes Bytes(const std::vector<std::uint8_t>& bytes);

}  // namespace python
