#include "board/reading.h"

#include "board/number_format.h"

#include <charconv>

namespace board {

Reading FixedReading(double value, int decimals, const std::string& suffix, const std::string& unit) {
    const std::string digits = FormatFixed(value, decimals);
    // The number comes from the digits the text shows, so the two never
    // disagree in the last place (34.25 shows as 34.3 and is 34.3).
    double shown = value;
    std::from_chars(digits.data(), digits.data() + digits.size(), shown);
    return {digits + suffix, shown, unit};
}

Reading CountReading(int count) { return {std::to_string(count), static_cast<double>(count), ""}; }

}  // namespace board
