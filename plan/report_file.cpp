/*
 * Names a board's report after its unit and start time, and hands the document's text to
 * CreateWholeFile.
 */
#include "plan/report_file.h"

#include "common/whole_file.h"
#include "plan/report_document.h"

#include <cctype>

namespace plan {
namespace {

std::string SafeName(const std::string& unit) {
    std::string name;
    for (const char c : unit) {
        // isalnum needs the unsigned value, as a negative char is undefined there; the 0x80 test
        // below keeps non-ASCII bytes out whatever the locale. "TVN/42" becomes "TVN_42".
        const bool plain = std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.';
        name += plain && (c & 0x80) == 0 ? c : '_';
    }
    // Keeps the name from being empty or starting with a dot: ".." becomes "_..".
    if (name.empty() || name.front() == '.') name.insert(name.begin(), '_');
    return name;
}

// "2026-12-18T16:48:03.123Z" -> "20261218T164803Z".
std::string Stamp(const std::string& iso) {
    std::string stamp;
    for (const char c : iso.substr(0, 19)) {
        if (c != '-' && c != ':') stamp += c;
    }
    return stamp + "Z";
}

}  // namespace

std::string ReportStem(const BoardRun& run) { return SafeName(run.unit) + "-" + Stamp(run.started); }

common::Result<std::filesystem::path> WriteReportFile(const std::filesystem::path& folder, const BoardRun& run) {
    return common::CreateWholeFile(folder, ReportStem(run), ".json", ReportDocument(run).dump(2, ' ', false,
                                   nlohmann::ordered_json::error_handler_t::replace) + "\n");
}

}  // namespace plan
