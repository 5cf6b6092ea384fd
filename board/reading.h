#pragma once
// A decoded read-out: the text the panel shows and the same reading as a
// number, to the digits that text shows, with its unit.

#include <string>

namespace board {

struct Reading {
    std::string text;  // "77.1° F", "2.50", "7"
    double number = 0; // 77.1, 2.5, 7
    std::string unit;  // "°F", "V", or empty for a raw count
};

// `value` shown with `decimals` digits after the point (FormatFixed), the
// text then `suffix`; the number is what those digits say.
Reading FixedReading(double value, int decimals, const std::string& suffix, const std::string& unit);
// A raw count, shown as it is.
Reading CountReading(int count);

}  // namespace board
