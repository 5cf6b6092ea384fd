#pragma once
// A file that one-line records are appended to, by this process and by
// others writing to the same file at once (test stations sharing a log):
// only a regular file is taken (a FIFO would block at open, a device or
// terminal is no record), each text goes in under an exclusive lock in one
// write, so it ends up whole or not at all, and a file renamed away
// (logrotate's create) is followed by opening the path again.

#include "common/result.h"

#include <string>
#include <string_view>

namespace common {

class AppendFile {
public:
    // `what` names the file in messages ("log", "trace"); `header` goes in
    // first whenever the file is empty (new, or new after a rotation).
    static Result<AppendFile> Open(const std::string& path, std::string what, std::string header = {});

    AppendFile(AppendFile&& other) noexcept;
    AppendFile& operator=(AppendFile&& other) noexcept;
    AppendFile(const AppendFile&) = delete;
    AppendFile& operator=(const AppendFile&) = delete;
    ~AppendFile();

    // On failure (disk full, file size limit) the file is cut back to where
    // `text` began, so it still ends in a whole record.
    Status Append(std::string_view text);

private:
    AppendFile(int fd, std::string path, std::string what, std::string header);

    Status FollowRename();
    Status WriteLocked(std::string_view text);

    int fd_ = -1;
    std::string path_;
    std::string what_;
    std::string header_;
};

}  // namespace common
