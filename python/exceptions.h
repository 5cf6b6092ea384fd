#pragma once
// The module's exception classes, made once as it loads, and the C++
// failures of its calls raised as the Python exceptions they stand for.

#include "python/board_failure.h"

#include <pybind11/pybind11.h>

namespace python {

// quillane.Error and the classes under it, added to `module`; pybind11's
// calls raise a BoardFailure as its kind's class from then on.
void AddExceptions(pybind11::module_& module);

// `failure` as the exception of its kind, its attributes set.
void Raise(const BoardFailure& failure);

// The exception being handled, raised in Python as pybind11's calls raise
// it; returns null, for a plain CPython function to return. A thread being
// ended as the interpreter ends is let go on ending.
PyObject* RaiseCurrent();

}  // namespace python
