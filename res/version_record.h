#pragma once
// The executable's version record: numbers and the US English (Unicode)
// string block.

#include <array>
#include <string>

namespace res {

struct VersionRecord {
    std::array<int, 4> fileVersion;
    std::array<int, 4> productVersion;
    unsigned language;  // 0x0409, US English
    unsigned codePage;  // 1200, Unicode
    const char* companyName;
    const char* fileDescription;
    const char* fileVersionText;  // "1, 0, 0, 1"
    const char* internalName;
    const char* legalTrademarks;
    const char* originalFilename;
    const char* productName;
    const char* productVersionText;
};

const VersionRecord& Version();

// "1.0.0.1"
std::string DottedVersion(const std::array<int, 4>& version);

}  // namespace res
