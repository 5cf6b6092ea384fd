#include "sim/board_settings.h"

#include <algorithm>
#include <charconv>
#include <initializer_list>
#include <utility>

namespace sim {
namespace {

bool ParseUnsigned(std::string_view text, unsigned long maxValue, unsigned long& value) {
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        base = 16;
    }
    if (text.empty()) return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    return ec == std::errc{} && end == text.data() + text.size() && value <= maxValue;
}

template <typename T>
bool ParseNumber(std::string_view text, unsigned long maxValue, T& out) {
    unsigned long value = 0;
    if (!ParseUnsigned(text, maxValue, value)) return false;
    out = static_cast<T>(value);
    return true;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool ParseId(std::string_view text, std::array<std::uint8_t, 6>& id) {
    id.fill(0);
    constexpr std::string_view hexPrefix = "hex:";
    if (text.substr(0, hexPrefix.size()) != hexPrefix) {
        if (text.size() > id.size()) return false;
        for (std::size_t i = 0; i < text.size(); ++i) id[i] = static_cast<std::uint8_t>(text[i]);
        return true;
    }
    text.remove_prefix(hexPrefix.size());
    if (text.size() < 2 || text.size() > 12 || text.size() % 2 != 0) return false;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int high = HexDigit(text[i]);
        const int low = HexDigit(text[i + 1]);
        if (high < 0 || low < 0) return false;
        id[i / 2] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return true;
}

// One of a few named values.
template <typename Mode>
bool ParseMode(std::string_view text, std::initializer_list<std::pair<std::string_view, Mode>> names, Mode& mode) {
    for (const auto& [name, value] : names) {
        if (name != text) continue;
        mode = value;
        return true;
    }
    return false;
}

bool ParseReply(std::string_view text, ReplyMode& mode) {
    return ParseMode(text, {{"full", ReplyMode::Full}, {"short", ReplyMode::Short}, {"none", ReplyMode::None}}, mode);
}

bool ParseWrite(std::string_view text, WriteMode& mode) {
    return ParseMode(text, {{"ok", WriteMode::Ok}, {"refuse", WriteMode::Refuse}, {"timeout", WriteMode::Timeout}},
                     mode);
}

bool ParseEeprom(std::string_view text, BoardSettings& spec) {
    if (text != "ok" && text != "refuse" && text != "unreadable") return false;
    spec.refuseEeprom = text == "refuse";
    spec.unreadableEeprom = text == "unreadable";
    return true;
}

bool ParseAck(std::string_view text, std::optional<std::uint8_t>& ack) {
    if (text == "none") {
        ack.reset();
        return true;
    }
    std::uint8_t value = 0;
    if (!ParseNumber(text, 0xFF, value)) return false;
    ack = value;
    return true;
}

// On failure, what is wrong with the item.
common::Status ApplyItem(std::string_view key, std::string_view value, bool hasValue, BoardSettings& settings) {
    if (key == "absent") {
        if (hasValue) return common::Failure("takes no value");
        settings.absent = true;
        return common::Success();
    }
    if (!hasValue) return common::Failure("needs a value (key=value)");
    struct Key {
        std::string_view name;
        std::string_view expected;
        bool (*apply)(std::string_view, BoardSettings&);
    };
    static constexpr Key keys[] = {
        {"id", "up to 6 characters or hex:0102..", [](std::string_view v, BoardSettings& s) { return ParseId(v, s.id); }},
        {"a0", "0 to 255", [](std::string_view v, BoardSettings& s) { return ParseNumber(v, 0xFF, s.a0); }},
        {"convert", "0 to 255", [](std::string_view v, BoardSettings& s) { return ParseNumber(v, 0xFF, s.convert); }},
        {"ad", "0 to 65535", [](std::string_view v, BoardSettings& s) { return ParseNumber(v, 0xFFFF, s.ad); }},
        {"temp", "0 to 65535 or 0x0000 to 0xFFFF",
         [](std::string_view v, BoardSettings& s) { return ParseNumber(v, 0xFFFF, s.temp); }},
        {"ack", "a byte or none", [](std::string_view v, BoardSettings& s) { return ParseAck(v, s.ack); }},
        {"reply", "full, short or none", [](std::string_view v, BoardSettings& s) { return ParseReply(v, s.reply); }},
        {"extra", "0 to 255", [](std::string_view v, BoardSettings& s) { return ParseNumber(v, 0xFF, s.extra); }},
        {"write", "ok, refuse or timeout", [](std::string_view v, BoardSettings& s) { return ParseWrite(v, s.write); }},
        {"eeprom", "ok, refuse or unreadable", ParseEeprom},
    };
    for (const Key& candidate : keys) {
        if (candidate.name != key) continue;
        if (candidate.apply(value, settings)) return common::Success();
        return common::Failure("expected " + std::string(candidate.expected));
    }
    return common::Failure("unknown key");
}

}  // namespace

common::Result<BoardSettings> ParseBoardSettings(std::string_view text) {
    BoardSettings settings;
    if (text.empty()) return settings;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        const std::string_view item = text.substr(start, comma - start);
        const std::size_t equals = item.find('=');
        const bool hasValue = equals != std::string_view::npos;
        const std::string_view key = item.substr(0, equals);
        const std::string_view value = hasValue ? item.substr(equals + 1) : std::string_view{};
        const common::Status applied = item.empty() ? common::Failure("empty item") : ApplyItem(key, value, hasValue, settings);
        if (!applied) return common::Failure("bad simulated board item \"" + std::string(item) + "\": " + applied.error());
        start = comma + 1;
    }
    return settings;
}

}  // namespace sim
