#pragma once

#include <string>

namespace board {

// Fixed notation with `decimals` digits after the point, rounded the way the
// board's read-outs have always been shown: first to 17 significant digits,
// then that digit string to `decimals` with halves away from zero. So 34.25
// gives 34.3 (printf would give 34.2) and 103.5499999999999971 gives 103.6.
std::string FormatFixed(double value, int decimals);

}  // namespace board
