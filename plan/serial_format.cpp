/*
 * Checks and fills a plan's serial number format. Both functions walk the text alike, copying or
 * skipping plain characters, taking "%%" as a literal percent sign and leaving the rest to
 * ReadConversion. FormatSerial does no checking of its own, so the format must have passed
 * CheckSerialFormat first.
 */
#include "plan/serial_format.h"

#include <cstdio>

namespace plan {
namespace {

constexpr std::string_view kFlags = "-+ #0";
constexpr std::string_view kIntegers = "di";

struct Conversion {
    std::size_t begin = 0, end = 0;  // "%04d" in the format
    char kind = 0;
};

// The conversion beginning at `at` (a '%'), up to its conversion letter;
// flags and a field width only, as a serial number needs no more.
Conversion ReadConversion(std::string_view format, std::size_t at) {
    // For "TVN%04d" `at` is 3: the 0 is taken as a flag, the 4 as width, and the result is {3, 7,
    // 'd'}. A format that ends too early gives the kind '\0'.
    std::size_t i = at + 1;
    while (i < format.size() && kFlags.find(format[i]) != std::string_view::npos) ++i;
    while (i < format.size() && format[i] >= '0' && format[i] <= '9') ++i;
    return {at, i + 1, i < format.size() ? format[i] : '\0'};
}

}  // namespace

common::Status CheckSerialFormat(std::string_view format) {
    int integers = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') continue;
        if (i + 1 < format.size() && format[i + 1] == '%') {
            ++i;
            continue;
        }
        const Conversion conversion = ReadConversion(format, i);
        if (kIntegers.find(conversion.kind) == std::string_view::npos || conversion.kind == '\0')
            return common::Failure("serial_format has a conversion that is no integer (" +
                                   std::string(format.substr(i, conversion.end - i)) +
                                   "); write one %d, such as \"TVN%04d\"");
        ++integers;
        // Stops on the conversion letter, as the loop's ++i then steps past it.
        i = conversion.end - 1;
    }
    if (integers != 1)
        return common::Failure("serial_format needs exactly one integer conversion, such as \"TVN%04d\"; it has " +
                               std::to_string(integers));
    return common::Success();
}

std::string FormatSerial(std::string_view format, long long number) {
    std::string serial;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') {
            serial += format[i];
            continue;
        }
        if (format[i + 1] == '%') {
            serial += '%';
            ++i;
            continue;
        }
        const Conversion conversion = ReadConversion(format, i);
        // Swaps the letter for "lld" to match the long long argument: "%04d" becomes "%04lld", and
        // 42 gives "0042".
        const std::string spec = std::string(format.substr(i, conversion.end - i - 1)) + "lld";
        char digits[64];
        std::snprintf(digits, sizeof digits, spec.c_str(), number);
        serial += digits;
        i = conversion.end - 1;
    }
    return serial;
}

}  // namespace plan
