// Where backups go and what they are called: XDG_STATE_HOME, or HOME's
// .local/state; a user-only folder and files; never one backup over another.

#include "eeprom/backup_store.h"
#include "eeprom/image_file.h"
#include "support/scoped_state_home.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

unsigned Mode(const std::filesystem::path& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? status.st_mode & 0777 : 0;
}

// An environment variable set (or unset) for the guard's life.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value) : name_(name) {
        if (const char* previous = std::getenv(name)) previous_ = previous;
        if (value != nullptr) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~ScopedVariable() {
        if (previous_) setenv(name_, previous_->c_str(), 1);
        else unsetenv(name_);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* name_;
    std::optional<std::string> previous_;
};

const std::chrono::system_clock::time_point kNoon{std::chrono::seconds(1797595200)};  // 2026-12-18 12:00:00 UTC

}  // namespace

TEST(BackupStore, TheFolderFollowsXdgStateHome) {
    const struct Row {
        const char* name;
        const char* stateHome;
        const char* home;
        const char* folder;  // empty: there is none
    } rows[] = {
        {"XDG_STATE_HOME set", "/var/state", "/home/op", "/var/state/quillane/eeprom"},
        {"XDG_STATE_HOME unset", nullptr, "/home/op", "/home/op/.local/state/quillane/eeprom"},
        {"a relative XDG_STATE_HOME is ignored", "state", "/home/op", "/home/op/.local/state/quillane/eeprom"},
        {"neither", nullptr, nullptr, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const ScopedVariable state("XDG_STATE_HOME", row.stateHome);
        const ScopedVariable home("HOME", row.home);
        const common::Result<std::filesystem::path> folder = eeprom::BackupDirectory();
        EXPECT_EQ(folder ? folder->string() : "", row.folder);
    }
}

TEST(BackupStore, NamesByChipAndUtcTimeAndNeverOverwrites) {
    ScopedStateHome home;
    const eeprom::Image first(256, 0x11), second(256, 0x22);
    const struct Row {
        const char* name;
        const char* chip;
        const eeprom::Image* image;
        const char* file;
    } rows[] = {
        {"by serial number", "FT4KX9QA", &first, "FT4KX9QA-20261218T120000Z.bin"},
        {"the same second again", "FT4KX9QA", &second, "FT4KX9QA-20261218T120000Z-2.bin"},
        {"by port path", "usb-1-2.3", &first, "usb-1-2.3-20261218T120000Z.bin"},
        {"no path in a name", "../FT/x y", &first, "_.._FT_x_y-20261218T120000Z.bin"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const common::Result<std::filesystem::path> file = eeprom::StoreBackup(*row.image, row.chip, kNoon);
        ASSERT_TRUE(file) << file.error();
        EXPECT_EQ(*file, home.BackupDirectory() / row.file);
        EXPECT_EQ(*eeprom::LoadImageFile(*file), *row.image);
        EXPECT_EQ(Mode(*file), 0600u);
    }
    EXPECT_EQ(*eeprom::LoadImageFile(home.BackupDirectory() / "FT4KX9QA-20261218T120000Z.bin"), first);
    EXPECT_EQ(Mode(home.BackupDirectory()), 0700u);
}

TEST(BackupStore, AnOpenFolderIsMadePrivate) {
    ScopedStateHome home;
    std::filesystem::create_directories(home.BackupDirectory());
    ::chmod(home.BackupDirectory().c_str(), 0755);
    ASSERT_TRUE(eeprom::StoreBackup(eeprom::Image(128, 0), "x", kNoon));
    EXPECT_EQ(Mode(home.BackupDirectory()), 0700u);
}

TEST(ImageFile, OnlyWholeImagesAreLoaded) {
    ScopedStateHome home;
    const std::filesystem::path large = home.Root() / "large.bin";
    ASSERT_TRUE(eeprom::SaveImageFile(large, eeprom::Image(300, 0), false));
    const common::Result<eeprom::Image> tooLarge = eeprom::LoadImageFile(large);
    ASSERT_FALSE(tooLarge);
    EXPECT_NE(tooLarge.error().find("holds 300 bytes"), std::string::npos) << tooLarge.error();
    const common::Result<eeprom::Image> missing = eeprom::LoadImageFile(home.Root() / "missing.bin");
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.error().find("could not open"), std::string::npos) << missing.error();
}
