/*
 * Works out from the environment a base folder and the levels below it, then walks down by
 * directory descriptor. The base is taken as the user set it, links included, while each level
 * below is opened without following links and checked for owner and write permission before the
 * next is opened inside it. As a level is reached through its parent's open descriptor, swapping a
 * folder higher up during the walk does not redirect the levels still to come. StateFolderPath
 * stops after the first step and touches no folder.
 */
#include "common/state_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace common {
namespace {

namespace fs = std::filesystem;

// The base directory XDG names, when it is set to an absolute path (a
// relative one is to be ignored).
const char* AbsoluteVariable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] == '/' ? value : nullptr;
}

// The state folder the user set, and the levels below it.
struct Location {
    fs::path base;
    std::vector<std::string> below;
};

// With HOME as the base, ".local" and "state" become levels of their own and get the strict
// checks; under XDG_STATE_HOME the checks begin with the caller's levels. HOME=/home/u and {"a",
// "b"} give /home/u/.local/state/a/b.
Result<Location> LocationOf(const StateFolderUse& use) {
    Location location;
    if (const char* state = AbsoluteVariable("XDG_STATE_HOME")) {
        location.base = state;
    } else if (const char* home = AbsoluteVariable("HOME")) {
        location = {home, {".local", "state"}};
    } else {
        return Failure("neither XDG_STATE_HOME nor HOME is set to an absolute path: " + std::string(use.nowhere));
    }
    location.below.insert(location.below.end(), use.below.begin(), use.below.end());
    return location;
}

fs::path PathOf(const Location& location) {
    fs::path path = location.base;
    for (const std::string& part : location.below) path /= part;
    return path;
}

// Reads errno, so it has to be called before anything else can change it.
Error FolderFailure(const std::string& what, const fs::path& path) {
    return Failure(what + " " + path.string() + ": " + std::strerror(errno));
}

// Only the user may change what a level holds.
Status CheckPrivate(int fd, const fs::path& path, const StateFolderUse& use) {
    // Looks at the open descriptor and not the path, so the folder checked is the one used
    // afterwards.
    struct stat status {};
    if (::fstat(fd, &status) != 0) return FolderFailure("could not look at", path);
    if (status.st_uid != ::geteuid())
        return Failure(path.string() + " belongs to another user: " + std::string(use.refused));
    // Mode 0775 leaves 0020 under this mask and is refused; 0755 leaves 0 and passes, as reading
    // by others is allowed here.
    if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return Failure(path.string() + " may be written by other users: " + std::string(use.refused));
    return Success();
}

// One level below `parent`, created user-only when missing, never a link.
Result<FolderHandle> OpenLevel(const FolderHandle& parent, const std::string& name, const fs::path& path,
                               const StateFolderUse& use) {
    constexpr int kFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    FolderHandle level(::openat(parent.Get(), name.c_str(), kFlags));
    if (level.Get() < 0 && errno == ENOENT) {
        // EEXIST means another process made the level in between; the second open and the checks
        // below then judge it like one that was there before.
        if (::mkdirat(parent.Get(), name.c_str(), 0700) != 0 && errno != EEXIST)
            return FolderFailure("could not create", path);
        // The assignment swaps, so the temporary is left with -1 and closes nothing, and errno
        // from openat survives for the tests below.
        level = FolderHandle(::openat(parent.Get(), name.c_str(), kFlags));
    }
    if (level.Get() < 0 && (errno == ELOOP || errno == ENOTDIR))
        return Failure(path.string() + " is a symbolic link or not a folder: " + std::string(use.refused));
    if (level.Get() < 0) return FolderFailure("could not open", path);
    if (const Status own = CheckPrivate(level.Get(), path, use); !own) return Failure(own.error());
    return level;
}

// The state folder is the user's setting, links and all: what is missing
// of it is created user-only.
Status MakeBase(const fs::path& base) {
    fs::path partial;
    // Goes through the prefixes in turn: for /home/u it tries "/", "/home" and "/home/u", and
    // EEXIST passes over those already there.
    for (const fs::path& part : base) {
        partial /= part;
        if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) return FolderFailure("could not create", partial);
    }
    return Success();
}

}  // namespace

FolderHandle::~FolderHandle() {
    if (fd_ >= 0) ::close(fd_);
}

FolderHandle::FolderHandle(FolderHandle&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

// Swapping hands the old descriptor to `other`, whose destructor closes it.
FolderHandle& FolderHandle::operator=(FolderHandle&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
}

Result<fs::path> StateFolderPath(const StateFolderUse& use) {
    const Result<Location> location = LocationOf(use);
    if (!location) return Failure(location.error());
    return PathOf(*location);
}

Result<StateFolder> OpenStateFolder(const StateFolderUse& use) {
    const Result<Location> location = LocationOf(use);
    if (!location) return Failure(location.error());
    if (const Status made = MakeBase(location->base); !made) return Failure(made.error());
    FolderHandle folder(::open(location->base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.Get() < 0) return FolderFailure("could not open", location->base);
    fs::path path = location->base;
    for (const std::string& part : location->below) {
        path /= part;
        Result<FolderHandle> level = OpenLevel(folder, part, path, use);
        if (!level) return Failure(level.error());
        // `level` now holds the parent's descriptor and closes it at the end of this pass, so the
        // walk keeps just the deepest folder open.
        folder = std::move(*level);
    }
    // Its own folder is the user's alone, even when it was made wider.
    if (::fchmod(folder.Get(), 0700) != 0) return FolderFailure("could not make private", path);
    return StateFolder{std::move(folder), path};
}

}  // namespace common
