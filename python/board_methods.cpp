/*
 * Defines the Board class's plain CPython methods. Those without arguments are instances of the
 * Operation template, built from a record name, a board function and an optional converter;
 * exchange parses its own fast-call arguments. Both kinds find the Board behind self, run it with
 * the interpreter let go and pass C++ exceptions to RaiseCurrent, because CPython expects a null
 * return with an error set. AddBoardMethods then attaches the table's entries to the class.
 */
#include "python/board_methods.h"

#include "board/board_operations.h"
#include "python/byte_values.h"
#include "python/exceptions.h"
#include "python/without_gil.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <type_traits>
#include <vector>

namespace py = pybind11;

namespace python {
namespace {

// An operation's name in records, as a template argument.
template <std::size_t N>
struct Name {
    // Copies the literal because a string literal's address cannot be a template argument, while a
    // class with a public array can. N counts the closing null, 9 for "read-ad5", and the null is
    // needed where `text` is later read as a C string.
    constexpr Name(const char (&name)[N]) { std::copy_n(name, N, text); }
    char text[N];
};

// The Board a method was called on: a method descriptor is only ever
// called with an instance of its class, whose first value is the Board.
Board& BoardOf(PyObject* self) {
    // Takes the pointer straight from pybind11's instance record, with no caster or type lookup.
    // It is null when the object was allocated but no Board constructed in it, as after
    // Board.__new__(Board) alone.
    auto* const board = reinterpret_cast<py::detail::instance*>(self)->get_value_and_holder().value_ptr<Board>();
    if (board == nullptr) throw py::type_error("this Board was never opened");
    return *board;
}

// The converters create Python objects, so they need the interpreter held. Each returns a new
// reference, or null with a Python error set, which Operation passes on as it is.
PyObject* Float(const board::Reading& reading) { return PyFloat_FromDouble(reading.number); }
// The cast drops any fraction: 127.9 would give 127.
PyObject* Count(const board::Reading& reading) { return PyLong_FromLong(static_cast<long>(reading.number)); }
PyObject* Int(int value) { return PyLong_FromLong(value); }
// The null error mode means strict decoding: bytes that are not UTF-8 raise UnicodeDecodeError.
PyObject* Text(const std::string& text) {
    return PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), nullptr);
}

// The board operation `run` as Board::Run runs it, the interpreter let go
// meanwhile, its value made Python's by `convert`; None for a command,
// which has no value.
template <Name operation, auto run, auto convert = nullptr>
PyObject* Operation(PyObject* self, PyObject*) {
    try {
        Board& board = BoardOf(self);
        // The default `convert` has type std::nullptr_t, which marks a command without a value.
        // The signature of `run` selects the Board::Run overload.
        if constexpr (std::is_null_pointer_v<decltype(convert)>) {
            WithoutGil([&] { board.Run(operation.text, run); });
            Py_RETURN_NONE;
        } else {
            // The conversion happens after WithoutGil has returned, when the interpreter is held
            // again.
            return convert(WithoutGil([&] { return board.Run(operation.text, run); }));
        }
    } catch (...) {
        return RaiseCurrent();
    }
}

// exchange()'s arguments, by position or by keyword, refused as CPython
// refuses a function's; false with the TypeError raised.
struct ExchangeArguments {
    // Both pointers are borrowed from the caller's argument array and must not be released. Null
    // means the argument was not given.
    PyObject* payload = nullptr;
    PyObject* replyLength = nullptr;
};

// `args` holds the positional values first, then the keyword values in the order of the names in
// `keywords`. For exchange(b"x", reply_length=2), `positional` is 1 and the 2 is args[1].
bool Parse(PyObject* const* args, Py_ssize_t positional, PyObject* keywords, ExchangeArguments& parsed) {
    static const char* const names[] = {"payload", "reply_length"};
    PyObject** const slots[] = {&parsed.payload, &parsed.replyLength};
    const Py_ssize_t named = keywords != nullptr ? PyTuple_GET_SIZE(keywords) : 0;
    // Keeps the loop below inside the two slots. Surplus keywords are caught later, as unknown
    // names or repeated arguments.
    if (positional > 2) {
        PyErr_Format(PyExc_TypeError, "exchange() takes at most 2 arguments (%zd given)", positional + named);
        return false;
    }
    for (Py_ssize_t i = 0; i < positional; ++i) *slots[i] = args[i];
    for (Py_ssize_t i = 0; i < named; ++i) {
        PyObject* const name = PyTuple_GET_ITEM(keywords, i);
        const auto slot = std::find_if(std::begin(names), std::end(names), [&](const char* known) {
            return PyUnicode_CompareWithASCIIString(name, known) == 0;
        });
        if (slot == std::end(names)) {
            PyErr_Format(PyExc_TypeError, "exchange() got an unexpected keyword argument '%U'", name);
            return false;
        }
        // A reference to the slot, so the assignment below fills `parsed`. A slot already filled
        // means the argument was also given by position.
        PyObject*& value = *slots[slot - std::begin(names)];
        if (value != nullptr) {
            PyErr_Format(PyExc_TypeError, "exchange() got multiple values for argument '%s'", *slot);
            return false;
        }
        value = args[positional + i];
    }
    if (parsed.payload != nullptr) return true;
    PyErr_SetString(PyExc_TypeError, "exchange() missing required argument 'payload' (pos 1)");
    return false;
}

PyObject* Exchange(PyObject* self, PyObject* const* args, Py_ssize_t count, PyObject* keywords) {
    ExchangeArguments arguments;
    if (!Parse(args, count, keywords, arguments)) return nullptr;
    try {
        const long replyLength = arguments.replyLength != nullptr ? PyLong_AsLong(arguments.replyLength) : 0;
        // -1 is both PyLong_AsLong's error mark and a possible argument, so the pending error
        // decides: a string returns here with its TypeError, while a real -1 goes on to the
        // ValueError below.
        if (replyLength == -1 && PyErr_Occurred() != nullptr) return nullptr;
        if (replyLength < 0) throw py::value_error("reply_length is 0 or more, not " + std::to_string(replyLength));
        Board& board = BoardOf(self);
        // Copied, so no Python object is held while the interpreter is let go.
        const std::vector<std::uint8_t> command = ByteValues(arguments.payload);
        const std::vector<std::uint8_t> reply =
            WithoutGil([&] { return board.Exchange(command, static_cast<std::size_t>(replyLength)); });
        // release() gives up ownership without dropping the reference, which passes to the caller.
        return Bytes(reply).release().ptr();
    } catch (...) {
        return RaiseCurrent();
    }
}

// A METH_FASTCALL | METH_KEYWORDS method, held in a PyMethodDef as CPython
// holds one.
using FastMethod = PyObject* (*)(PyObject* self, PyObject* const* args, Py_ssize_t count, PyObject* keywords);
// PyMethodDef has one pointer type for every calling convention, and the flags tell CPython the
// real one, so use this only with METH_FASTCALL | METH_KEYWORDS. Casting by way of void (*)()
// avoids the compiler's warning about mismatched function types.
PyCFunction FastWithKeywords(FastMethod function) {
    return reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(function));
}

// Each docstring opens with the signature help() and inspect show.
PyMethodDef methods[] = {
    {"board_id", Operation<"board-id", &board::GetBoardId, Text>, METH_NOARGS,
     "board_id($self, /)\n--\n\nThe board's ID: \"T2C-01\"."},
    {"read_temp", Operation<"read-temp", &board::ReadTemp, Float>, METH_NOARGS,
     "read_temp($self, /)\n--\n\nThe temperature in degrees Fahrenheit, to the digit the panel shows: 77.1."},
    {"read_ad5", Operation<"read-ad5", &board::ReadAdCh5, Float>, METH_NOARGS,
     "read_ad5($self, /)\n--\n\nA/D channel 5 in volts, to the digits the panel shows: 2.5."},
    {"read_a0", Operation<"read-a0", &board::ReadA0, Int>, METH_NOARGS,
     "read_a0($self, /)\n--\n\nInput A0, a count from 0 to 255."},
    {"convert_a0", Operation<"convert-a0", &board::ConvertA0, Count>, METH_NOARGS,
     "convert_a0($self, /)\n--\n\nA0 converted, a count."},
    {"e0_high", Operation<"e0-high", &board::MakeE0High>, METH_NOARGS,
     "e0_high($self, /)\n--\n\nSwitches output E0 high."},
    {"e0_low", Operation<"e0-low", &board::MakeE0Low>, METH_NOARGS, "e0_low($self, /)\n--\n\nSwitches output E0 low."},
    {"setup_ad", Operation<"setup-ad", &board::SetupAd>, METH_NOARGS,
     "setup_ad($self, /)\n--\n\nSets the port up for the A/D converter."},
    {"setup_digital", Operation<"setup-digital", &board::SetupDigital>, METH_NOARGS,
     "setup_digital($self, /)\n--\n\nSets the port up as digital lines."},
    {"exchange", FastWithKeywords(Exchange), METH_FASTCALL | METH_KEYWORDS,
     "exchange($self, /, payload, reply_length=0)\n--\n\nSends one raw command (its payload; the frame is built "
     "here), waits for the acknowledgement and reads `reply_length` reply bytes, which it returns."},
};

}  // namespace

void AddBoardMethods(py::class_<Board>& board) {
    auto* const type = reinterpret_cast<PyTypeObject*>(board.ptr());
    // The loop goes by the array's size, so the table needs no null entry at its end. Each
    // descriptor keeps a pointer to its entry, which is why the table must have static lifetime.
    for (PyMethodDef& method : methods) {
        PyObject* descriptor = PyDescr_NewMethod(type, &method);
        if (descriptor == nullptr) throw py::error_already_set();
        // reinterpret_steal takes over the new reference; the class holds its own once the
        // attribute is set.
        py::setattr(board, method.ml_name, py::reinterpret_steal<py::object>(descriptor));
    }
}

}  // namespace python
