/*
 * Merges the samples of all series into one CSV text in time order and writes it to a file.
 * Sorting works on small index tuples, and each row is then built from its series' record. The
 * export replaces whatever the file held.
 */
#include "trend/csv_export.h"

#include "records/record_format.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <tuple>

namespace trend {

std::string SamplesCsv(const std::vector<SampleSeries>& series) {
    // (time, series, index): rows in time order, a series' own order kept.
    std::vector<std::tuple<std::int64_t, std::size_t, std::size_t>> order;
    for (std::size_t s = 0; s < series.size(); ++s) {
        for (std::size_t i = 0; i < series[s].Size(); ++i) order.emplace_back(series[s][i].timeMs, s, i);
    }
    std::sort(order.begin(), order.end());
    std::string text = records::CsvHeader();
    for (const auto& [time, s, i] : order) text += records::CsvRow(series[s].RecordAt(i));
    return text;
}

common::Status ExportCsv(const std::vector<SampleSeries>& series, const std::string& path) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (file) file << SamplesCsv(series);
    // A failed open or write leaves the stream in error and flush doesn't clear it, so this one
    // test covers both.
    if (file.flush()) return common::Success();
    return common::Failure("cannot write " + path + ": " + std::strerror(errno) + "; check the folder is writable");
}

}  // namespace trend
