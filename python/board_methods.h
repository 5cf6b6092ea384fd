#pragma once
// The methods a board is worked with, exchange by exchange (its operations
// and the raw exchange), as plain CPython methods of the Board class.
// pybind11's general dispatcher (overloads, argument casters, the type
// lookup) is cheap while the caches are warm, but every exchange begins
// after the board's 20 ms answer pause with them cold, and there its misses
// were about a third of what Python added to an exchange.

#include "python/board.h"

#include <pybind11/pybind11.h>

namespace python {

void AddBoardMethods(pybind11::class_<Board>& board);

}  // namespace python
