#include "records/record_log.h"

#include "records/record_format.h"

#include <cerrno>
#include <cstring>

namespace records {
namespace {

common::Status Put(std::FILE* file, const std::string& text, const std::string& path) {
    if (std::fputs(text.c_str(), file) >= 0 && std::fflush(file) == 0) return common::Success();
    return common::Failure("cannot write to the log " + path + ": " + std::strerror(errno) + "; check the disk");
}

}  // namespace

common::Result<RecordLog> RecordLog::Open(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "a");
    if (file == nullptr) {
        return common::Failure("cannot open the log " + path + ": " + std::strerror(errno) +
                               "; check the folder exists and is writable");
    }
    RecordLog log(file, path);
    // Appending puts the position at the end: at 0 the file is new or empty.
    if (std::fseek(file, 0, SEEK_END) == 0 && std::ftell(file) == 0) {
        const common::Status header = Put(file, CsvHeader(), path);
        if (!header) return common::Failure(header.error());
    }
    return log;
}

common::Status RecordLog::Write(const Record& record) { return Put(file_.get(), CsvRow(record), path_); }

}  // namespace records
