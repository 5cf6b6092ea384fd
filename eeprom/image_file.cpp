/*
 * Saves and loads EEPROM images as regular files. A save first tries to create the file
 * exclusively; if the name is taken, CheckSaveTarget decides whether it may be replaced, and
 * Overwrite then does so in place. A load takes a file only when its size is that of an image.
 * Descriptors are held by an owner that closes them on every return.
 */
#include "eeprom/image_file.h"

#include "common/write_all.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace eeprom {
namespace {

constexpr std::size_t kLargestImage = 256;

// The default is read at each call, so call this right after the step that failed, before anything
// else can change errno.
common::Error SystemFailure(const std::string& what, const std::filesystem::path& path, int error = errno) {
    return common::Failure(what + " " + path.string() + ": " + std::strerror(error));
}

common::Error NotRegular(const std::filesystem::path& path) {
    return common::Failure(path.string() + " is not a regular file: an image is kept in one");
}

bool KnownSize(std::size_t size) { return size == ImageSizeForType(0x46) || size == ImageSizeForType(0x56); }

// Owns one descriptor and cannot be copied, so it is closed once. Close gives the number up even
// when closing fails, and the destructor then leaves it alone.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return fd_; }
    // Closes it now: a failed close is a failed write.
    bool Close() { return ::close(std::exchange(fd_, -1)) == 0; }

private:
    int fd_;
};

// Replaces what an existing regular file holds, through the descriptor
// opened without following a link.
common::Status Overwrite(const std::filesystem::path& path, const Image& image) {
    // There is no O_TRUNC here: the file is emptied further down, once it is known to be a regular
    // one. O_NONBLOCK keeps a FIFO without a reader from holding up the open.
    Descriptor file(::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (file.Get() < 0 && errno == ELOOP)
        return common::Failure(path.string() + " is a symbolic link: it is not followed, nothing was saved");
    if (file.Get() < 0) return SystemFailure("could not open", path);
    struct stat status {};
    // Looks at the file that was opened, not at whatever the path names by now.
    if (::fstat(file.Get(), &status) != 0) return SystemFailure("could not look at", path);
    if (!S_ISREG(status.st_mode)) return NotRegular(path);
    // It may have had wider permissions.
    const bool ok = ::fchmod(file.Get(), 0600) == 0 && ::ftruncate(file.Get(), 0) == 0 &&
                    common::WriteAll(file.Get(), image.data(), image.size()) == 0;
    // Close stands first in the condition, so it runs, and its result counts, whether or not the
    // write went well.
    if (!file.Close() || !ok) return SystemFailure("could not write", path);
    return common::Success();
}

}  // namespace

// Returns 0 or the errno value; callers tell EEXIST, a name already taken, from real failures.
int CreateImageFileAt(int directory, const std::string& name, const Image& image) {
    Descriptor file(::openat(directory, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (file.Get() < 0) return errno;
    int error = common::WriteAll(file.Get(), image.data(), image.size());
    // A write's error is kept over a later one from closing.
    if (!file.Close() && error == 0) error = errno;
    // Reached only after the exclusive create succeeded, so the name removed is one made here, not
    // an earlier file.
    if (error != 0) ::unlinkat(directory, name.c_str(), 0);  // no empty or cut image stays behind
    return error;
}

// A missing file is a good target. Links and other non-regular files are refused before
// `overwrite` is looked at, so forcing does not get past them.
common::Status CheckSaveTarget(const std::filesystem::path& path, bool overwrite) {
    struct stat status {};
    // lstat looks at the link itself; stat would report the file behind it.
    if (::lstat(path.c_str(), &status) != 0) {
        if (errno == ENOENT) return common::Success();
        return SystemFailure("could not look at", path);
    }
    if (S_ISLNK(status.st_mode))
        return common::Failure(path.string() + " is a symbolic link: it is not followed, nothing was saved");
    if (!S_ISREG(status.st_mode)) return NotRegular(path);
    if (!overwrite) return common::Failure(path.string() + " exists already; give --force to replace it");
    return common::Success();
}

common::Status SaveImageFile(const std::filesystem::path& path, const Image& image, bool overwrite) {
    // With AT_FDCWD a relative path starts from the current folder.
    const int error = CreateImageFileAt(AT_FDCWD, path.string(), image);
    if (error == 0) return common::Success();
    if (error != EEXIST) return SystemFailure("could not write", path, error);
    if (const common::Status target = CheckSaveTarget(path, overwrite); !target) return target;
    return Overwrite(path, image);
}

common::Result<Image> LoadImageFile(const std::filesystem::path& path) {
    // Not blocking at open: a FIFO would wait for a writer.
    Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.Get() < 0) return SystemFailure("could not open", path);
    struct stat status {};
    if (::fstat(file.Get(), &status) != 0) return SystemFailure("could not look at", path);
    if (!S_ISREG(status.st_mode)) return NotRegular(path);
    // One byte more than the largest image tells a full one from a longer file: 256 bytes read as
    // 256, while 300 read as 257 and are refused as "more than 256".
    Image image(kLargestImage + 1);
    const ssize_t got = ::read(file.Get(), image.data(), image.size());
    if (got < 0) return SystemFailure("could not read", path);
    image.resize(static_cast<std::size_t>(got));
    if (!KnownSize(image.size())) {
        const std::string size = image.size() > kLargestImage ? "more than 256" : std::to_string(image.size());
        return common::Failure(path.string() + " holds " + size + " bytes: an EEPROM image is 128 or 256");
    }
    return image;
}

}  // namespace eeprom
