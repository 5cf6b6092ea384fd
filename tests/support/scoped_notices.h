#pragma once
// The EEPROM's notices collected for the guard's life instead of going to
// standard error; the sink installed before comes back with the guard.

#include "eeprom/notice.h"

#include <string>
#include <vector>

class ScopedNotices {
public:
    std::vector<std::string> lines;

private:
    common::ScopedHook<eeprom::NoticeSink> sink_ =
        eeprom::noticeSinkHook.Install([this](std::string_view line) { lines.emplace_back(line); });
};
