/*
 * Appends records to a file that several processes may share and that may be renamed away while in
 * use. Open makes sure of a regular file and does one empty write, which gives a new file its
 * header. Append first checks that the path still names the open file, reopens it if not, and then
 * writes under a lock. A failed write is undone by cutting the file back to the length read under
 * that same lock.
 */
#include "common/append_file.h"

#include "common/write_all.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace common {
namespace {

std::string NotRegular(const std::string& path, const std::string& what) {
    return "cannot use " + path + " as the " + what + ": it is not a regular file; name a file";
}

// O_NONBLOCK: a FIFO with no reader would hold the open forever; it is
// refused right after anyway.
Result<int> OpenRegular(const std::string& path, const std::string& what) {
    // Refuses a device or FIFO before it is opened. When stat fails, as for a missing file, the
    // open below decides and may create it.
    struct stat status {};
    if (::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) return Failure(NotRegular(path, what));
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) {
        return Failure("cannot open the " + what + " " + path + ": " + std::strerror(errno) +
                       "; check the folder exists and is writable");
    }
    // The path may have changed since the stat above, so the file that was actually opened is
    // checked again.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return Failure(NotRegular(path, what));
    }
    return fd;
}

// Holds an exclusive flock for a scope. The lock is advisory: it keeps out only writers that take
// it too.
class Lock {
public:
    explicit Lock(int fd) : fd_(fd) { ::flock(fd_, LOCK_EX); }
    ~Lock() { ::flock(fd_, LOCK_UN); }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

private:
    int fd_;
};

}  // namespace

AppendFile::AppendFile(int fd, std::string path, std::string what, std::string header)
    : fd_(fd), path_(std::move(path)), what_(std::move(what)), header_(std::move(header)) {}

// The -1 left behind tells the other object's destructor that it has nothing to close.
AppendFile::AppendFile(AppendFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      path_(std::move(other.path_)),
      what_(std::move(other.what_)),
      header_(std::move(other.header_)) {}

AppendFile& AppendFile::operator=(AppendFile&& other) noexcept {
    // Swapping hands the old descriptor to `other`, whose destructor closes it.
    std::swap(fd_, other.fd_);
    std::swap(path_, other.path_);
    std::swap(what_, other.what_);
    std::swap(header_, other.header_);
    return *this;
}

AppendFile::~AppendFile() {
    if (fd_ >= 0) ::close(fd_);
}

Result<AppendFile> AppendFile::Open(const std::string& path, std::string what, std::string header) {
    const Result<int> fd = OpenRegular(path, what);
    if (!fd) return Failure(fd.error());
    AppendFile file(*fd, path, std::move(what), std::move(header));
    // With empty text this writes the header into an empty file and nothing into any other, so a
    // write error on a new file shows at Open instead of at the first record.
    const Status started = file.WriteLocked("");
    if (!started) return Failure(started.error());
    return file;
}

Status AppendFile::Append(std::string_view text) {
    const Status followed = FollowRename();
    if (!followed) return followed;
    return WriteLocked(text);
}

// Checked before every record: a rotation between two records sends the
// second into the new file.
Status AppendFile::FollowRename() {
    struct stat named {};
    struct stat open {};
    // Inode numbers are unique only within one device, so both are compared. A path that no longer
    // exists also fails the test, and the reopening creates the file.
    if (::stat(path_.c_str(), &named) == 0 && ::fstat(fd_, &open) == 0 && named.st_ino == open.st_ino &&
        named.st_dev == open.st_dev) {
        return Success();
    }
    const Result<int> fd = OpenRegular(path_, what_);
    // The old descriptor is kept on failure, so the next Append can try again.
    if (!fd) return Failure(fd.error());
    ::close(std::exchange(fd_, *fd));
    return Success();
}

// The header check and the record are one step under the lock, so two
// processes starting on a new file write one header between them.
Status AppendFile::WriteLocked(std::string_view text) {
    const Lock lock(fd_);
    struct stat status {};
    if (::fstat(fd_, &status) != 0) return Failure("cannot read the " + what_ + " " + path_ + ": " + std::strerror(errno));
    // At size 0 the header and the text go out together; at size 120 only the text does.
    const std::string whole = (status.st_size == 0 ? header_ : std::string()) + std::string(text);
    const int error = WriteAll(fd_, whole.data(), whole.size());
    if (error == 0) return Success();
    const std::string reason = std::strerror(error);
    // If 30 of 50 bytes reached a file of 120, this cuts it from 150 back to 120. A new file goes
    // back to 0, so the next write adds the header again.
    if (::ftruncate(fd_, status.st_size) != 0) {
        return Failure("cannot write to the " + what_ + " " + path_ + ": " + reason +
                       "; its last record may be cut short; check the disk");
    }
    return Failure("cannot write to the " + what_ + " " + path_ + ": " + reason +
                   "; the record was not written (the file ends with the last whole one); check the disk");
}

}  // namespace common
