#include "eeprom/backup_store.h"

#include "eeprom/image_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <system_error>
#include <utility>

namespace eeprom {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kExtension = ".bin";
constexpr std::size_t kStampLength = 20;  // 20261218T170504.123Z

// The base directory XDG names, when it is set to an absolute path (a
// relative one is to be ignored).
const char* AbsoluteVariable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] == '/' ? value : nullptr;
}

// The state folder the user set, and the store's folders below it.
struct Location {
    fs::path base;
    std::vector<std::string> below;
};

common::Result<Location> StoreLocation(BackupKind kind) {
    Location location;
    if (const char* state = AbsoluteVariable("XDG_STATE_HOME")) {
        location = {state, {"quillane", "eeprom"}};
    } else if (const char* home = AbsoluteVariable("HOME")) {
        location = {home, {".local", "state", "quillane", "eeprom"}};
    } else {
        return common::Failure("neither XDG_STATE_HOME nor HOME is set to an absolute path: nowhere to keep backups");
    }
    if (kind == BackupKind::SimulatedChip) location.below.emplace_back("simulated");
    return location;
}

fs::path PathOf(const Location& location) {
    fs::path path = location.base;
    for (const std::string& part : location.below) path /= part;
    return path;
}

std::string FileNamePart(std::string_view name) {
    std::string part;
    for (const char c : name) {
        const bool plain = std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_';
        part.push_back(plain ? c : '_');
    }
    if (part.empty() || part[0] == '.') part.insert(part.begin(), '_');
    return part;
}

std::string UtcStamp(std::chrono::system_clock::time_point when) {
    const auto sinceEpoch = when.time_since_epoch();
    const std::time_t seconds = std::chrono::duration_cast<std::chrono::seconds>(sinceEpoch).count();
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char stamp[40];
    const std::size_t length = std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%S", &utc);
    std::snprintf(stamp + length, sizeof stamp - length, ".%03dZ", static_cast<int>(millis));
    return stamp;
}

class Folder {
public:
    explicit Folder(int fd = -1) : fd_(fd) {}
    ~Folder() {
        if (fd_ >= 0) ::close(fd_);
    }
    Folder(Folder&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Folder& operator=(Folder&& other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }
    int Get() const { return fd_; }

private:
    int fd_;
};

common::Error FolderFailure(const std::string& what, const fs::path& path) {
    return common::Failure(what + " " + path.string() + ": " + std::strerror(errno));
}

// Only the user may change what a folder of the store holds.
common::Status CheckPrivate(int fd, const fs::path& path) {
    struct stat status {};
    if (::fstat(fd, &status) != 0) return FolderFailure("could not look at", path);
    if (status.st_uid != ::geteuid())
        return common::Failure(path.string() + " belongs to another user: no backup is kept there");
    if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return common::Failure(path.string() + " may be written by other users: no backup is kept there");
    return common::Success();
}

// One level below `parent`, created user-only when missing, never a link.
common::Result<Folder> OpenLevel(const Folder& parent, const std::string& name, const fs::path& path) {
    constexpr int kFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    Folder level(::openat(parent.Get(), name.c_str(), kFlags));
    if (level.Get() < 0 && errno == ENOENT) {
        if (::mkdirat(parent.Get(), name.c_str(), 0700) != 0 && errno != EEXIST)
            return FolderFailure("could not create", path);
        level = Folder(::openat(parent.Get(), name.c_str(), kFlags));
    }
    if (level.Get() < 0 && (errno == ELOOP || errno == ENOTDIR))
        return common::Failure(path.string() + " is a symbolic link or not a folder: no backup is kept there");
    if (level.Get() < 0) return FolderFailure("could not open", path);
    if (const common::Status own = CheckPrivate(level.Get(), path); !own) return common::Failure(own.error());
    return level;
}

// The state folder is the user's setting, links and all: what is missing
// of it is created user-only.
common::Status MakeBase(const fs::path& base) {
    fs::path partial;
    for (const fs::path& part : base) {
        partial /= part;
        if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) return FolderFailure("could not create", partial);
    }
    return common::Success();
}

// The store's folder, opened level by level from the state folder down.
common::Result<Folder> OpenStore(const Location& location) {
    if (const common::Status made = MakeBase(location.base); !made) return common::Failure(made.error());
    Folder folder(::open(location.base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.Get() < 0) return FolderFailure("could not open", location.base);
    fs::path path = location.base;
    for (const std::string& part : location.below) {
        path /= part;
        common::Result<Folder> level = OpenLevel(folder, part, path);
        if (!level) return common::Failure(level.error());
        folder = std::move(*level);
    }
    // Its own folder is the user's alone, even when it was made wider.
    if (::fchmod(folder.Get(), 0700) != 0) return FolderFailure("could not make private", path);
    return folder;
}

// When the backup `file` of `name` was taken, as a key that sorts in time
// order (the stamp, then the copy's number); empty when it is not one.
std::optional<std::pair<std::string, long>> BackupTime(const std::string& file, const std::string& name) {
    const std::string prefix = FileNamePart(name) + "-";
    if (file.rfind(prefix, 0) != 0 || file.size() < prefix.size() + kStampLength + kExtension.size()) return std::nullopt;
    if (file.compare(file.size() - kExtension.size(), kExtension.size(), kExtension) != 0) return std::nullopt;
    const std::string stamp = file.substr(prefix.size(), kStampLength);
    if (stamp[8] != 'T' || stamp[kStampLength - 1] != 'Z') return std::nullopt;
    const std::string copy = file.substr(prefix.size() + kStampLength,
                                         file.size() - prefix.size() - kStampLength - kExtension.size());
    if (copy.empty()) return std::pair{stamp, 1L};
    if (copy[0] != '-' || copy.size() < 2 || copy.find_first_not_of("0123456789", 1) != std::string::npos)
        return std::nullopt;
    return std::pair{stamp, std::atol(copy.c_str() + 1)};
}

}  // namespace

common::Result<fs::path> BackupDirectory(BackupKind kind) {
    const common::Result<Location> location = StoreLocation(kind);
    if (!location) return common::Failure(location.error());
    return PathOf(*location);
}

common::Result<fs::path> StoreBackup(const Image& image, std::string_view name,
                                     std::chrono::system_clock::time_point when, BackupKind kind) {
    const common::Result<Location> location = StoreLocation(kind);
    if (!location) return common::Failure(location.error());
    const common::Result<Folder> folder = OpenStore(*location);
    if (!folder) return common::Failure(folder.error());
    const std::string stem = FileNamePart(name) + "-" + UtcStamp(when);
    // Backups within one millisecond are numbered; a name taken by anything,
    // a dangling link too, is passed over.
    for (long copy = 1;; ++copy) {
        const std::string file = stem + (copy > 1 ? "-" + std::to_string(copy) : "") + std::string(kExtension);
        const int error = CreateImageFileAt(folder->Get(), file, image);
        if (error == 0) return PathOf(*location) / file;
        if (error != EEXIST)
            return common::Failure("could not write " + (PathOf(*location) / file).string() + ": " + std::strerror(error));
    }
}

std::optional<fs::path> NewestBackup(const std::vector<std::string>& names, BackupKind kind) {
    const common::Result<fs::path> directory = BackupDirectory(kind);
    if (!directory) return std::nullopt;
    std::optional<std::pair<std::string, long>> newest;
    std::optional<fs::path> found;
    std::error_code ignored;
    for (const fs::directory_entry& entry : fs::directory_iterator(*directory, ignored)) {
        for (const std::string& name : names) {
            const auto time = BackupTime(entry.path().filename().string(), name);
            if (!time || (newest && *time <= *newest)) continue;
            newest = time;
            found = entry.path();
        }
    }
    return found;
}

}  // namespace eeprom
