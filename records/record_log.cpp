#include "records/record_log.h"

#include "records/record_format.h"

namespace records {

common::Result<RecordLog> RecordLog::Open(const std::string& path) {
    common::Result<common::AppendFile> file = common::AppendFile::Open(path, "log", CsvHeader());
    if (!file) return common::Failure(file.error());
    return RecordLog(std::move(*file));
}

common::Status RecordLog::Write(const Record& record) { return file_.Append(CsvRow(record)); }

}  // namespace records
