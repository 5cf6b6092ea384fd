#pragma once
// A folder of the user's own below the state folder ($XDG_STATE_HOME, or
// ~/.local/state when it is unset), where the programs keep what outlives a
// run (EEPROM backups, test results). The levels below the state folder are
// the user's alone (0700) and no link is ever followed there: a level that
// is a link, or that someone else owns or may write, is refused.

#include "common/result.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace common {

// What a refusal says about the folder's use: "nowhere to keep backups",
// "no backup is kept there".
struct StateFolderUse {
    std::vector<std::string> below;  // the levels under the state folder: {"quillane", "eeprom"}
    std::string_view nowhere;        // when there is no state folder at all
    std::string_view refused;        // when a level will not do
};

// An open folder, closed with the value.
class FolderHandle {
public:
    explicit FolderHandle(int fd = -1) : fd_(fd) {}
    ~FolderHandle();
    FolderHandle(FolderHandle&& other) noexcept;
    FolderHandle& operator=(FolderHandle&& other) noexcept;
    int Get() const { return fd_; }

private:
    int fd_;
};

struct StateFolder {
    FolderHandle handle;
    std::filesystem::path path;
};

// Where the folder is, without creating it.
Result<std::filesystem::path> StateFolderPath(const StateFolderUse& use);

// The folder, created as needed, checked level by level and made 0700.
Result<StateFolder> OpenStateFolder(const StateFolderUse& use);

}  // namespace common
