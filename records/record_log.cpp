#include "records/record_log.h"

#include <fstream>

namespace records {
namespace {

// The columns a log holds: those of its header line, so a log begun before
// the number and unit columns existed goes on without them.
CsvColumns ColumnsOf(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::string first;
    std::getline(file, first);
    return first + "\n" == CsvHeader(CsvColumns::WithoutNumber) ? CsvColumns::WithoutNumber : CsvColumns::WithNumber;
}

}  // namespace

common::Result<RecordLog> RecordLog::Open(const std::string& path) {
    // Opening first: it refuses what is not a regular file (a FIFO would
    // hold the read below) and gives a new or empty file today's header.
    common::Result<common::AppendFile> file = common::AppendFile::Open(path, "log", CsvHeader());
    if (!file) return common::Failure(file.error());
    const CsvColumns columns = ColumnsOf(path);
    if (columns == CsvColumns::WithNumber) return RecordLog(std::move(*file), columns);
    // A rotation then starts the new file in the same columns as its rows.
    file = common::AppendFile::Open(path, "log", CsvHeader(columns));
    if (!file) return common::Failure(file.error());
    return RecordLog(std::move(*file), columns);
}

common::Status RecordLog::Write(const Record& record) { return file_.Append(CsvRow(record, columns_)); }

}  // namespace records
