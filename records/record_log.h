#pragma once
// The --log file: one CSV row per operation appended, the header written
// only when the file is new, every row flushed as it is written so a killed
// process loses nothing already done.

#include "common/result.h"
#include "records/record.h"

#include <cstdio>
#include <memory>
#include <string>

namespace records {

class RecordLog {
public:
    // Fails with a line naming the file and why when it cannot be opened.
    static common::Result<RecordLog> Open(const std::string& path);

    common::Status Write(const Record& record);

private:
    struct Closer {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };

    RecordLog(std::FILE* file, std::string path) : file_(file), path_(std::move(path)) {}

    std::unique_ptr<std::FILE, Closer> file_;
    std::string path_;
};

}  // namespace records
