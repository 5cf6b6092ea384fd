/*
 * Writes the text to a temporary file in the target's folder, syncs and closes it, and then gives
 * it its final name in one step. Creating uses a hard link, which fails on a taken name and so
 * lets the next one be tried; replacing uses a rename, which takes over the old name at once. The
 * temporary has to be in the same folder because neither link nor rename crosses file systems.
 */
#include "common/whole_file.h"

#include "common/write_all.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace common {
namespace {

// The last name tried ends in "-1000"; after that CreateWholeFile gives up with EEXIST.
constexpr int kMaxTries = 1000;

// A temporary file in `folder` holding `text`, synced to disk; empty when it
// could not be made, `error` then set.
std::string TemporaryWith(const std::filesystem::path& folder, const std::string& text, int& error) {
    std::string name = (folder / ".quillane-XXXXXX").string();
    // mkstemp puts the real characters into `name` itself, which is why it needs a writable buffer
    // and why `name` can be returned afterwards.
    const int fd = ::mkstemp(name.data());
    if (fd < 0) {
        error = errno;
        return {};
    }
    ::fchmod(fd, 0644);
    error = common::WriteAll(fd, text.data(), text.size());
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    // Closing can report a write error too, so it counts as a failure, but an earlier error is
    // kept as the first cause.
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0) return name;
    ::unlink(name.c_str());
    return {};
}

// "UNIT-…", then "UNIT-…-2", "-3"… for the names already taken.
std::string NameFor(const std::string& stem, int attempt, const std::string& extension) {
    std::string name = stem;
    if (attempt > 1) name.append("-").append(std::to_string(attempt));
    return name.append(extension);
}

Error CannotWrite(const std::filesystem::path& path, int error) {
    return Failure("cannot write " + path.string() + ": " + std::strerror(error) +
                   "; check that the folder exists and is writable");
}

}  // namespace

Result<std::filesystem::path> CreateWholeFile(const std::filesystem::path& folder, const std::string& stem,
                                              const std::string& extension, const std::string& text) {
    int error = 0;
    const std::string temporary = TemporaryWith(folder, text, error);
    if (temporary.empty()) return CannotWrite(folder / (stem + extension), error);
    for (int attempt = 1; attempt <= kMaxTries; ++attempt) {
        const std::filesystem::path path = folder / NameFor(stem, attempt, extension);
        // A hard link is made only where no name exists, so nothing is overwritten.
        if (::link(temporary.c_str(), path.c_str()) == 0) {
            ::unlink(temporary.c_str());
            return path;
        }
        // Just a taken name is worth another try; other errors, such as a full disk, would meet
        // the next name as well.
        if (errno != EEXIST) {
            error = errno;
            ::unlink(temporary.c_str());
            return CannotWrite(path, error);
        }
    }
    ::unlink(temporary.c_str());
    return CannotWrite(folder / (stem + extension), EEXIST);
}

Status ReplaceWholeFile(const std::filesystem::path& path, const std::string& text) {
    // A bare name such as "a.txt" has no parent path, so its temporary goes into the current
    // folder.
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    int error = 0;
    const std::string temporary = TemporaryWith(folder, text, error);
    if (temporary.empty()) return CannotWrite(path, error);
    if (std::rename(temporary.c_str(), path.c_str()) == 0) return Success();
    error = errno;
    ::unlink(temporary.c_str());
    return CannotWrite(path, error);
}

}  // namespace common
