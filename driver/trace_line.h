#pragma once
// One trace line built in place, with no allocation and no printf: a trace
// must cost little beside the exchange it watches. Text past the buffer's
// end is dropped.

#include "driver/hex_text.h"

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace driver {

class TraceLine {
public:
    TraceLine& Text(std::string_view text) {
        const std::size_t n = text.size() < Room() ? text.size() : Room();
        for (std::size_t i = 0; i < n; ++i) buffer_[size_ + i] = text[i];
        size_ += n;
        return *this;
    }

    TraceLine& Number(long long number, int base = 10) {
        const std::to_chars_result end = std::to_chars(buffer_ + size_, buffer_ + kCapacity, number, base);
        if (end.ec == std::errc{}) size_ = static_cast<std::size_t>(end.ptr - buffer_);
        return *this;
    }

    TraceLine& Pointer(const void* pointer) {
        return Text("0x").Number(static_cast<long long>(reinterpret_cast<std::uintptr_t>(pointer)), 16);
    }

    // " 02AD2887"; nothing for no bytes.
    TraceLine& Bytes(const void* bytes, std::size_t count) {
        if (count > 0) Text(" ");
        const std::size_t fits = count < Room() / 2 ? count : Room() / 2;
        PutHexDigits(bytes, fits, buffer_ + size_);
        size_ += 2 * fits;
        return *this;
    }

    std::string_view View() const { return {buffer_, size_}; }

private:
    static constexpr std::size_t kCapacity = 1024;
    std::size_t Room() const { return kCapacity - size_; }

    char buffer_[kCapacity];
    std::size_t size_ = 0;
};

}  // namespace driver
