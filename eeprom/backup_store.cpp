/*
 * Stores EEPROM images under names made of the chip's name and a UTC stamp, and finds the latest
 * one again from those names alone. StoreBackup builds a name with FileNamePart and UtcStamp and
 * counts up until one is free; NewestBackup lists the same folder and takes each name apart with
 * BackupTime. Building and parsing must change together, or older backups are no longer found.
 */
#include "eeprom/backup_store.h"

#include "common/state_folder.h"
#include "eeprom/image_file.h"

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
// BackupTime cuts the stamp out by this width, so it must equal what UtcStamp writes: 8 + 1 + 6
// characters, then 5 for ".123Z".
constexpr std::size_t kStampLength = 20;  // 20261218T170504.123Z

common::StateFolderUse UseOf(BackupKind kind) {
    common::StateFolderUse use{{"quillane", "eeprom"}, "nowhere to keep backups", "no backup is kept there"};
    if (kind == BackupKind::SimulatedChip) use.below.emplace_back("simulated");
    return use;
}

// ".a/b" becomes "_.a_b": the slash is replaced, and the underscore in front keeps the name from
// starting with a dot. An empty name becomes "_". Different names can give the same part, as "A/B"
// and "A B" do.
std::string FileNamePart(std::string_view name) {
    std::string part;
    for (const char c : name) {
        const bool plain = std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_';
        part.push_back(plain ? c : '_');
    }
    if (part.empty() || part[0] == '.') part.insert(part.begin(), '_');
    return part;
}

// Expects a time from 1970 on, where the remainder is not negative: 1.5 seconds after the epoch
// gives "19700101T000001.500Z".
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

// When the backup `file` of `name` was taken, as a key that sorts in time
// order (the stamp, then the copy's number); empty when it is not one.
std::optional<std::pair<std::string, long>> BackupTime(const std::string& file, const std::string& name) {
    const std::string prefix = FileNamePart(name) + "-";
    // The size check comes before any cutting, so the fixed positions read below lie inside the
    // name.
    if (file.rfind(prefix, 0) != 0 || file.size() < prefix.size() + kStampLength + kExtension.size()) return std::nullopt;
    if (file.compare(file.size() - kExtension.size(), kExtension.size(), kExtension) != 0) return std::nullopt;
    const std::string stamp = file.substr(prefix.size(), kStampLength);
    // This also turns away files of a longer name that starts alike: for "A", the file
    // "A-B-20261218T170504.123Z.bin" has a '1' at place 8.
    if (stamp[8] != 'T' || stamp[kStampLength - 1] != 'Z') return std::nullopt;
    const std::string copy = file.substr(prefix.size() + kStampLength,
                                         file.size() - prefix.size() - kStampLength - kExtension.size());
    // The first backup of a millisecond carries no number and counts as 1, as StoreBackup numbers
    // from 2.
    if (copy.empty()) return std::pair{stamp, 1L};
    if (copy[0] != '-' || copy.size() < 2 || copy.find_first_not_of("0123456789", 1) != std::string::npos)
        return std::nullopt;
    // Compared as a number, copy 10 comes after copy 9; as text it would come before.
    return std::pair{stamp, std::atol(copy.c_str() + 1)};
}

}  // namespace

common::Result<fs::path> BackupDirectory(BackupKind kind) {
    return common::StateFolderPath(UseOf(kind));
}

common::Result<fs::path> StoreBackup(const Image& image, std::string_view name,
                                     std::chrono::system_clock::time_point when, BackupKind kind) {
    const common::Result<common::StateFolder> folder = common::OpenStateFolder(UseOf(kind));
    if (!folder) return common::Failure(folder.error());
    const std::string stem = FileNamePart(name) + "-" + UtcStamp(when);
    // Backups within one millisecond are numbered; a name taken by anything,
    // a dangling link too, is passed over.
    for (long copy = 1;; ++copy) {
        const std::string file = stem + (copy > 1 ? "-" + std::to_string(copy) : "") + std::string(kExtension);
        // Creating the file and claiming its name are one step, so two programs storing at once
        // cannot get the same file; EEXIST moves on to "-2", "-3" and so on.
        const int error = CreateImageFileAt(folder->handle.Get(), file, image);
        if (error == 0) return folder->path / file;
        if (error != EEXIST)
            return common::Failure("could not write " + (folder->path / file).string() + ": " + std::strerror(error));
    }
}

std::optional<fs::path> NewestBackup(const std::vector<std::string>& names, BackupKind kind) {
    const common::Result<fs::path> directory = BackupDirectory(kind);
    if (!directory) return std::nullopt;
    std::optional<std::pair<std::string, long>> newest;
    std::optional<fs::path> found;
    std::error_code ignored;
    // A folder that cannot be opened, such as one not made yet, gives an empty walk and so no
    // backup, not an error.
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
