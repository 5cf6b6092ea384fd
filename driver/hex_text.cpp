#include "driver/hex_text.h"

#include <cstdint>

namespace driver {

std::string HexText(const void* bytes, std::size_t count) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    const auto* byte = static_cast<const std::uint8_t*>(bytes);
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        text += kDigits[byte[i] >> 4];
        text += kDigits[byte[i] & 0x0F];
    }
    return text;
}

}  // namespace driver
