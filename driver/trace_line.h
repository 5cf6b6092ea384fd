#pragma once
// One trace entry built up in one string, with no printf: a trace must cost
// little beside the exchange it watches. Nothing is cut: a JSON Lines entry
// cut short would not parse.

#include "driver/hex_text.h"

#include <charconv>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace driver {

class TraceLine {
public:
    TraceLine() { text_.reserve(256); }

    TraceLine& Text(std::string_view text) {
        text_.append(text);
        return *this;
    }

    TraceLine& Number(long long number, int base = 10) {
        char digits[24];
        const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, number, base);
        text_.append(digits, end.ptr);
        return *this;
    }

    // "02AD2887": the digits only, nothing for no bytes.
    TraceLine& Hex(const void* bytes, std::size_t count) {
        const std::size_t at = text_.size();
        text_.resize(at + 2 * count);
        PutHexDigits(bytes, count, text_.data() + at);
        return *this;
    }

    // " 02AD2887"; nothing for no bytes.
    TraceLine& Bytes(const void* bytes, std::size_t count) {
        if (count > 0) Text(" ");
        return Hex(bytes, count);
    }

    // "02AD2887" with its quotes, a JSON string.
    TraceLine& QuotedHex(const void* bytes, std::size_t count) { return Text("\"").Hex(bytes, count).Text("\""); }

    // Spaces up to `column` characters from the start (at least one).
    TraceLine& PadTo(std::size_t column) {
        text_.append(text_.size() < column ? column - text_.size() : 1, ' ');
        return *this;
    }

    // `text` as a JSON string, quotes included.
    TraceLine& Quoted(std::string_view text);

    // "2026-12-18T16:48:03.123456Z"
    TraceLine& UtcTime(std::chrono::system_clock::time_point time);

    std::string_view View() const { return text_; }

private:
    std::string text_;
};

}  // namespace driver
