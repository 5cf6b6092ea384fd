/*
 * Appends JSON strings and UTC times to the entry, returning the line so that calls chain.
 */
#include "driver/trace_line.h"

#include <ctime>

namespace driver {

TraceLine& TraceLine::Quoted(std::string_view text) {
    text_ += '"';
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            text_ += '\\';
            text_ += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            const auto byte = static_cast<std::uint8_t>(c);
            Text("\\u00").Hex(&byte, 1);
        } else {
            text_ += c;
        }
    }
    text_ += '"';
    return *this;
}

TraceLine& TraceLine::UtcTime(std::chrono::system_clock::time_point time) {
    const auto sinceEpoch = std::chrono::duration_cast<std::chrono::microseconds>(time.time_since_epoch());
    const std::time_t seconds = static_cast<std::time_t>(sinceEpoch.count() / 1000000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    text_.append(text, std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S.", &utc));
    // The added million keeps leading zeros: 3456 microseconds give "1003456", and dropping the
    // first digit leaves "003456".
    const std::string micros = std::to_string(1000000 + sinceEpoch.count() % 1000000);
    return Text(std::string_view(micros).substr(1)).Text("Z");
}

}  // namespace driver
