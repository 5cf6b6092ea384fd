#pragma once
// The EEPROM's notices collected for the guard's life instead of going to
// standard error; the sink installed before comes back with the guard.

#include "eeprom/notice.h"

#include <string>
#include <vector>

class ScopedNotices {
public:
    ScopedNotices() : previous_(eeprom::SetNoticeSink([this](std::string_view line) { lines.emplace_back(line); })) {}
    ~ScopedNotices() { eeprom::SetNoticeSink(std::move(previous_)); }
    ScopedNotices(const ScopedNotices&) = delete;
    ScopedNotices& operator=(const ScopedNotices&) = delete;

    std::vector<std::string> lines;

private:
    eeprom::NoticeSink previous_;
};
