#include "board/number_format.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace board {
namespace {

constexpr int kSignificantDigits = 17;

// Adds one unit in the last place of a decimal digit string.
void IncrementDigits(std::string& digits) {
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return;
        }
        *it = '0';
    }
    digits.insert(digits.begin(), '1');
}

}  // namespace

std::string FormatFixed(double value, int decimals) {
    char text[48];
    if (!std::isfinite(value)) {
        std::snprintf(text, sizeof text, "%.*f", decimals, value);
        return text;
    }
    // "-d.dddddddddddddddde+XX": the value to 17 significant digits.
    std::snprintf(text, sizeof text, "%.*e", kSignificantDigits - 1, value);
    const bool negative = text[0] == '-';
    const char* mantissa = text + (negative ? 1 : 0);
    const std::string significant = std::string(1, mantissa[0]) + std::string(mantissa + 2, kSignificantDigits - 1);
    const int exponent = std::atoi(mantissa + kSignificantDigits + 2);

    // Digit i of `significant` stands for 10^(exponent - i); keep the places
    // from 10^max(exponent, 0) down to 10^-decimals.
    std::string kept;
    for (int place = exponent > 0 ? exponent : 0; place >= -decimals; --place) {
        const int i = exponent - place;
        kept += (i >= 0 && i < kSignificantDigits) ? significant[i] : '0';
    }
    const int firstDropped = exponent + decimals + 1;
    if (firstDropped >= 0 && firstDropped < kSignificantDigits && significant[firstDropped] >= '5') {
        IncrementDigits(kept);
    }

    const std::size_t integerLength = kept.size() - static_cast<std::size_t>(decimals);
    std::string result = negative ? "-" : "";
    result += kept.substr(0, integerLength);
    if (decimals > 0) result += "." + kept.substr(integerLength);
    return result;
}

}  // namespace board
