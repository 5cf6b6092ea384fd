#pragma once
// A decoded read-out: the text the panel shows and the same reading as a
// number, to the digits that text shows, with its unit.

#include <string>
#include <string_view>

namespace board {

struct Reading {
    std::string text;  // "77.1° F", "2.50", "7"
    double number = 0; // 77.1, 2.5, 7
    std::string unit;  // "°F", "V", or empty for a raw count
};

// How a numeric read-out is shown: its digits after the point, what follows
// them in the text, and its unit.
struct ReadoutFormat {
    int decimals;
    std::string_view suffix;
    std::string_view unit;
};
inline constexpr ReadoutFormat kVoltsReadout{2, "", "V"};
inline constexpr ReadoutFormat kFahrenheitReadout{1, "\u00B0 F", "\u00B0F"};
inline constexpr ReadoutFormat kCountReadout{0, "", ""};

// `value` shown in `format` (FormatFixed); the number is what its digits say.
Reading FixedReading(double value, const ReadoutFormat& format);
// A raw count, shown as it is.
Reading CountReading(int count);

}  // namespace board
