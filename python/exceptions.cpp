/*
 * Creates the module's exception classes and raises C++ failures as instances of them.
 * AddExceptions must run first, as Raise takes its class from the static table filled there. Calls
 * dispatched by pybind11 reach Raise through the registered translator, plain CPython functions
 * through RaiseCurrent.
 */
#include "python/exceptions.h"

#include <pybind11/stl.h>

#include <cxxabi.h>

#include <exception>
#include <string>

namespace py = pybind11;

namespace python {
namespace {

// Made once as the module loads and never freed.
struct Exceptions {
    PyObject* error = nullptr;
    PyObject* notResponding = nullptr;
    PyObject* timeout = nullptr;
    PyObject* device = nullptr;
    PyObject* eeprom = nullptr;

    PyObject* Of(FailureKind kind) const {
        switch (kind) {
        case FailureKind::NotResponding: return notResponding;
        case FailureKind::Timeout: return timeout;
        case FailureKind::Device: return device;
        case FailureKind::Eeprom: return eeprom;
        }
        return error;
    }
};
Exceptions exceptions;

PyObject* NewException(py::module_& module, const char* name, PyObject* base, const char* doc) {
    const std::string qualified = std::string("quillane.") + name;
    PyObject* type = PyErr_NewExceptionWithDoc(qualified.c_str(), doc, base, nullptr);
    if (type == nullptr) throw py::error_already_set();
    // The module gets a reference of its own; the one from creation stays with the table, so the
    // class survives even if the module's attribute is deleted.
    module.add_object(name, py::reinterpret_borrow<py::object>(type));
    return type;
}

}  // namespace

void AddExceptions(py::module_& module) {
    // Bases come before the classes derived from them. Timeout derives from NotResponding, so a
    // Python handler for NotResponding catches both.
    exceptions.error = NewException(module, "Error", PyExc_Exception, "Every failure of a board, its chip or its EEPROM.");
    exceptions.notResponding = NewException(
        module, "NotResponding", exceptions.error,
        "The board did not answer an operation as it should. Attributes: message (the texts the panel shows, "
        "joined by ' | '), messages (each), number (the message's number, e.g. 1287, or None), operation.");
    exceptions.timeout = NewException(module, "Timeout", exceptions.notResponding,
                                      "No acknowledgement came at all: the board is silent.");
    exceptions.device = NewException(module, "DeviceError", exceptions.error,
                                     "The device did not open; message is the line quillane-cli prints.");
    exceptions.eeprom = NewException(module, "EepromError", exceptions.error,
                                     "The chip's EEPROM could not be read, checked or written.");
    // Any other exception type leaves the lambda again, and pybind11 goes on to its next
    // translator.
    py::register_exception_translator([](std::exception_ptr thrown) {
        try {
            if (thrown) std::rethrow_exception(thrown);
        } catch (const BoardFailure& failure) {
            Raise(failure);
        }
    });
}

void Raise(const BoardFailure& failure) {
    PyObject* type = exceptions.Of(failure.kind);
    // Creating the exception and setting its attributes can themselves fail and throw; the Python
    // error is set only at the end, once the object is complete.
    py::object error = py::reinterpret_borrow<py::object>(type)(failure.what());
    error.attr("message") = failure.what();
    error.attr("messages") = failure.messages;
    error.attr("number") = failure.number ? py::object(py::int_(*failure.number)) : py::object(py::none());
    error.attr("operation") = failure.operation;
    PyErr_SetObject(type, error.ptr());
}

// Call this only from inside a catch block: the bare throw rethrows the exception being handled,
// and with none it would end the process.
PyObject* RaiseCurrent() {
    try {
        throw;
    } catch (const abi::__forced_unwind&) {
        // The thread is being ended as the interpreter ends; it goes on ending.
        throw;
    } catch (const BoardFailure& failure) {
        // If Raise itself throws, that second exception is translated instead, so the null return
        // still comes with a Python error set.
        try {
            Raise(failure);
        } catch (...) {
            py::detail::translate_exception(std::current_exception());
        }
    } catch (...) {
        py::detail::translate_exception(std::current_exception());
    }
    return nullptr;
}

}  // namespace python
