/*
 * Hands out serial numbers from a text file that holds the next number. Assign keeps an exclusive
 * lock from reading the number until the raised one is stored, with the write to the board in
 * between, so no other holder of the lock can read the same number meanwhile. Check does the same
 * opening and reading under a shared lock and changes nothing.
 */
#include "station/serial_counter.h"

#include "plan/serial_format.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>

namespace station {
namespace {

// Ample for the 19 digits of the largest long long and some trailing line ends.
constexpr std::size_t kMaxText = 64;

// Closes the file (and so drops its lock) however Assign ends.
class OpenFile {
public:
    // Without O_CREAT a missing file is an error, not a new count. O_CLOEXEC keeps the descriptor,
    // and the lock with it, from programs started meanwhile.
    explicit OpenFile(const std::string& path) : fd_(::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW)) {}
    ~OpenFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int Fd() const { return fd_; }

private:
    int fd_;
};

std::string Why(const std::string& path, const std::string& what) {
    return "serial counter " + path + ": " + what;
}

// Waits until the lock is free. Each call of Assign opens the file anew, so flock also keeps
// threads of one process apart.
common::Status Lock(int fd, int operation, const std::string& path) {
    if (::flock(fd, operation) == 0) return common::Success();
    return common::Failure(Why(path, std::string("cannot be locked: ") + std::strerror(errno)));
}

common::Result<long long> ReadNumber(int fd, const std::string& path) {
    char text[kMaxText];
    const ssize_t got = ::pread(fd, text, sizeof text, 0);
    if (got < 0) return common::Failure(Why(path, std::string("cannot be read: ") + std::strerror(errno)));
    std::string_view digits(text, static_cast<std::size_t>(got));
    while (!digits.empty() && (digits.back() == '\n' || digits.back() == ' ' || digits.back() == '\r'))
        digits.remove_suffix(1);
    long long number = -1;
    // The whole text must be the number: "41\r\n" is trimmed to 41, while "41a" stops early and
    // "-5" is below 0, so both fail.
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (digits.empty() || error != std::errc{} || end != digits.data() + digits.size() || number < 0)
        return common::Failure(Why(path, "holds no whole number; write the next serial number's, such as 1"));
    return number;
}

common::Status WriteNumber(int fd, long long number, const std::string& path) {
    const std::string text = std::to_string(number) + "\n";
    // Emptied first, or a shorter text would leave old digits behind: "42\n" over "0041\n" would
    // give "42\n1\n". The fsync comes last so that success means the number was flushed.
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, text.data(), text.size(), 0) != static_cast<ssize_t>(text.size()) ||
        ::fsync(fd) != 0)
        return common::Failure(Why(path, std::string("the next number could not be stored: ") + std::strerror(errno) +
                                             "; set it to " + std::to_string(number) + " by hand"));
    return common::Success();
}

}  // namespace

common::Status SerialCounter::Check() const {
    // Opened for writing as well, so a read-only file fails here already, not first in Assign.
    const OpenFile file(path_);
    if (file.Fd() < 0)
        return common::Failure(Why(path_, std::string("cannot be opened: ") + std::strerror(errno) +
                                              "; it must be a file holding the next number, such as 1"));
    // Shared: a station counting up rewrites the file under its exclusive lock.
    if (const common::Status locked = Lock(file.Fd(), LOCK_SH, path_); !locked) return locked;
    const common::Result<long long> number = ReadNumber(file.Fd(), path_);
    if (!number) return common::Failure(number.error());
    return common::Success();
}

common::Result<std::string> SerialCounter::Assign(const std::string& format, const Write& write) const {
    const OpenFile file(path_);
    if (file.Fd() < 0) return common::Failure(Why(path_, std::string("cannot be opened: ") + std::strerror(errno)));
    if (const common::Status locked = Lock(file.Fd(), LOCK_EX, path_); !locked) return common::Failure(locked.error());
    const common::Result<long long> number = ReadNumber(file.Fd(), path_);
    if (!number) return common::Failure(number.error());
    const std::string serial = plan::FormatSerial(format, *number);
    // Runs under the lock, so `write` must not call Assign on the same file: it would wait for
    // itself. The count rises only after it succeeds: from 41, a failed write leaves 41 for the
    // next board, a good one stores 42.
    if (!write(serial)) return common::Failure(serial + " was not written, so the counter stays at " +
                                               std::to_string(*number));
    if (const common::Status stored = WriteNumber(file.Fd(), *number + 1, path_); !stored)
        return common::Failure(stored.error());
    return serial;
}

}  // namespace station
