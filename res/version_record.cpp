/*
 * Builds the program's version record once, giving the version both as numbers and as text from
 * the same four macros, so file and product versions agree. DottedVersion formats such numbers for
 * display.
 */
#include "res/version_record.h"

// QUILLANE_VERSION_MAJOR .. _TWEAK come from the project version.
#define QUILLANE_TEXT(x) #x
// The extra level is needed because # does not expand its argument: QUILLANE_TEXT alone would
// yield the macro's name instead of its value.
#define QUILLANE_EXPAND(x) QUILLANE_TEXT(x)
// Adjacent literals join at compile time, so 1, 0, 0 and 1 become "1, 0, 0, 1".
#define QUILLANE_VERSION_TEXT                                                        \
    QUILLANE_EXPAND(QUILLANE_VERSION_MAJOR) ", " QUILLANE_EXPAND(QUILLANE_VERSION_MINOR) ", " \
        QUILLANE_EXPAND(QUILLANE_VERSION_PATCH) ", " QUILLANE_EXPAND(QUILLANE_VERSION_TWEAK)

namespace res {

const VersionRecord& Version() {
    static constexpr std::array<int, 4> version{QUILLANE_VERSION_MAJOR, QUILLANE_VERSION_MINOR,
                                                QUILLANE_VERSION_PATCH, QUILLANE_VERSION_TWEAK};
    static const VersionRecord record{
        .fileVersion = version,
        .productVersion = version,
        .language = 0x0409,
        .codePage = 1200,
        .companyName = "",
        .fileDescription = "Quillane MFC Application",
        .fileVersionText = QUILLANE_VERSION_TEXT,
        .internalName = "Quillane",
        .legalTrademarks = "",
        .originalFilename = "Quillane.EXE",
        .productName = "Quillane Application",
        .productVersionText = QUILLANE_VERSION_TEXT,
    };
    return record;
}

std::string DottedVersion(const std::array<int, 4>& version) {
    return std::to_string(version[0]) + "." + std::to_string(version[1]) + "." + std::to_string(version[2]) + "." +
           std::to_string(version[3]);
}

}  // namespace res
