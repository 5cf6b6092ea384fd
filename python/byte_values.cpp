/*
 * Copies bytes between Python objects and C++ vectors, so neither side depends on the other's
 * memory afterwards.
 */
#include "python/byte_values.h"

namespace py = pybind11;

namespace python {

std::vector<std::uint8_t> ByteValues(const py::handle& object) {
    PyObject* converted = PyBytes_FromObject(object.ptr());
    if (converted == nullptr) throw py::error_already_set();
    // Owns the new reference, so it is released even if allocating the vector throws.
    const py::bytes bytes = py::reinterpret_steal<py::bytes>(converted);
    const auto* first = reinterpret_cast<const std::uint8_t*>(PyBytes_AS_STRING(bytes.ptr()));
    return std::vector<std::uint8_t>(first, first + PyBytes_GET_SIZE(bytes.ptr()));
}

py::bytes Bytes(const std::vector<std::uint8_t>& bytes) {
    return py::bytes(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

}  // namespace python
