#include "eeprom/backup_store.h"

#include "eeprom/image_file.h"

#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <system_error>

namespace eeprom {
namespace {

namespace fs = std::filesystem;

// The base directory XDG names, when it is set to an absolute path (a
// relative one is to be ignored).
const char* AbsoluteVariable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] == '/' ? value : nullptr;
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
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    return stamp;
}

// Creates the missing folders user-only, and makes the last one so in any case.
common::Status MakePrivateDirectory(const fs::path& directory) {
    fs::path partial;
    for (const fs::path& part : directory) {
        partial /= part;
        if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST)
            return common::Failure("could not create " + partial.string() + ": " + std::strerror(errno));
    }
    if (::chmod(directory.c_str(), 0700) != 0)
        return common::Failure("could not make " + directory.string() + " private: " + std::strerror(errno));
    return common::Success();
}

}  // namespace

common::Result<fs::path> BackupDirectory() {
    if (const char* state = AbsoluteVariable("XDG_STATE_HOME")) return fs::path(state) / "quillane" / "eeprom";
    if (const char* home = AbsoluteVariable("HOME")) return fs::path(home) / ".local/state/quillane/eeprom";
    return common::Failure("neither XDG_STATE_HOME nor HOME is set to an absolute path: nowhere to keep backups");
}

common::Result<fs::path> StoreBackup(const Image& image, std::string_view name,
                                     std::chrono::system_clock::time_point when) {
    const common::Result<fs::path> directory = BackupDirectory();
    if (!directory) return common::Failure(directory.error());
    if (const common::Status made = MakePrivateDirectory(*directory); !made) return common::Failure(made.error());
    const std::string stem = FileNamePart(name) + "-" + UtcStamp(when);
    // Two backups within one second get numbered rather than one replacing
    // the other.
    for (int copy = 1; copy < 100; ++copy) {
        const fs::path file = *directory / (stem + (copy > 1 ? "-" + std::to_string(copy) : "") + ".bin");
        std::error_code ignored;
        if (fs::exists(file, ignored)) continue;
        const common::Status saved = SaveImageFile(file, image, false);
        if (!saved) return common::Failure(saved.error());
        return file;
    }
    return common::Failure("too many backups named " + stem + " in " + directory->string());
}

}  // namespace eeprom
