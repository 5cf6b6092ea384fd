/*
 * Walks a text from the front, copying each printable character whole and escaping one byte
 * wherever none starts.
 */
#include "driver/printable_text.h"

#include <cstdint>
#include <cstdio>

namespace driver {
namespace {

// The length of the valid UTF-8 sequence that starts `text` and encodes a
// printable character, or 0.
std::size_t PrintableSequence(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    // Reads the first byte unchecked, so `text` must not be empty; the caller's loop sees to that.
    const std::uint8_t lead = byte(0);
    if (lead >= 0x20 && lead < 0x7F) return lead == '\\' ? 0 : 1;
    std::size_t length = 0;
    char32_t code = 0;
    // C0 and C1 could start only overlong forms, and F5 upwards only codes beyond Unicode.
    if (lead >= 0xC2 && lead <= 0xDF) length = 2, code = lead & 0x1Fu;
    else if (lead >= 0xE0 && lead <= 0xEF) length = 3, code = lead & 0x0Fu;
    else if (lead >= 0xF0 && lead <= 0xF4) length = 4, code = lead & 0x07u;
    else return 0;
    if (text.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
        code = code << 6 | (byte(i) & 0x3Fu);
    }
    // Overlong forms, surrogates, beyond Unicode, and the C1 controls.
    constexpr char32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
    // E0 80 AF decodes to 0x2F, below the 0x800 that three bytes must reach, so it is refused.
    if (code < kShortest[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return 0;
    if (code <= 0x9F) return 0;
    return length;
}

}  // namespace

std::string PrintableText(std::string_view bytes) {
    std::string text;
    while (!bytes.empty()) {
        const std::size_t keep = PrintableSequence(bytes);
        if (keep > 0) {
            text.append(bytes.substr(0, keep));
            bytes.remove_prefix(keep);
            continue;
        }
        char escaped[5];
        std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned>(static_cast<std::uint8_t>(bytes[0])));
        text += escaped;
        // Just one byte goes, so what follows is tried afresh: C3 41 gives "\xC3A".
        bytes.remove_prefix(1);
    }
    return text;
}

}  // namespace driver
