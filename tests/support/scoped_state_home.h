#pragma once
// XDG_STATE_HOME pointed at a fresh temporary folder for the guard's life, so
// EEPROM backups taken in a test never land in the user's own state folder;
// the previous value comes back, and the folder goes, with the guard.

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

class ScopedStateHome {
public:
    ScopedStateHome() {
        std::string pattern = (std::filesystem::temp_directory_path() / "quillane-state-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) root_ = pattern;
        if (const char* previous = getenv("XDG_STATE_HOME")) previous_ = previous;
        setenv("XDG_STATE_HOME", root_.c_str(), 1);
    }
    ~ScopedStateHome() {
        if (previous_) setenv("XDG_STATE_HOME", previous_->c_str(), 1);
        else unsetenv("XDG_STATE_HOME");
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    ScopedStateHome(const ScopedStateHome&) = delete;
    ScopedStateHome& operator=(const ScopedStateHome&) = delete;

    const std::filesystem::path& Root() const { return root_; }
    std::filesystem::path BackupDirectory() const { return root_ / "quillane" / "eeprom"; }
    std::filesystem::path SimulatedBackupDirectory() const { return BackupDirectory() / "simulated"; }

    // The backup files, of real chips and then of the simulated one, by name.
    std::vector<std::filesystem::path> Backups() const {
        std::vector<std::filesystem::path> files = FilesIn(BackupDirectory());
        const std::vector<std::filesystem::path> simulated = FilesIn(SimulatedBackupDirectory());
        files.insert(files.end(), simulated.begin(), simulated.end());
        return files;
    }

private:
    static std::vector<std::filesystem::path> FilesIn(const std::filesystem::path& folder) {
        std::vector<std::filesystem::path> files;
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
            if (!entry.is_directory(ignored)) files.push_back(entry.path());
        }
        std::sort(files.begin(), files.end());
        return files;
    }

    std::filesystem::path root_;
    std::optional<std::string> previous_;
};
