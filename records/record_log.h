#pragma once
// The --log file: one CSV row per operation appended, the header written
// only when the file is new (or new after a rotation), every row written
// whole as it happens so a killed process loses nothing already done; other
// processes may append to the same file at once. A log begun before the
// number and unit columns existed keeps its header and columns.

#include "common/append_file.h"
#include "common/result.h"
#include "records/record.h"
#include "records/record_format.h"

#include <string>

namespace records {

class RecordLog {
public:
    // Fails with a line naming the file and why when it cannot be opened.
    static common::Result<RecordLog> Open(const std::string& path);

    // A row that cannot be written leaves the file ending in the last whole one.
    common::Status Write(const Record& record);

private:
    RecordLog(common::AppendFile file, CsvColumns columns) : file_(std::move(file)), columns_(columns) {}

    common::AppendFile file_;
    CsvColumns columns_;
};

}  // namespace records
