/*
 * Reads the whole CSV log first, then offers its rows in file order to the series of the same
 * device; a read error returns before a series is touched.
 */
#include "trend/log_preload.h"

#include "records/record_reading.h"

namespace trend {

common::Result<std::size_t> PreloadLog(const std::string& path, std::vector<SampleSeries>& series) {
    const common::Result<std::vector<records::Record>> rows = records::ReadCsvRecords(path);
    if (!rows) return common::Failure(rows.error());
    std::size_t taken = 0;
    for (const records::Record& row : *rows) {
        for (SampleSeries& one : series) {
            if (row.device == one.Device() && one.Add(row)) ++taken;
        }
    }
    return taken;
}

}  // namespace trend
