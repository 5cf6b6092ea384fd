// Where backups go and what they are called: XDG_STATE_HOME, or HOME's
// .local/state; a user-only folder and files; never one backup over another.

#include "eeprom/backup_store.h"
#include "eeprom/image_file.h"
#include "support/scoped_state_home.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace {

// The permission bits without the file type. A failed stat gives 0, a mode that no check here
// expects, so a missing file fails the comparison. A link is followed, so the mode is that of its
// target.
unsigned Mode(const std::filesystem::path& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? status.st_mode & 0777 : 0;
}

// An environment variable set (or unset) for the guard's life.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value) : name_(name) {
        // Copied into a string, because the pointer from getenv may no longer hold once the
        // variable is changed.
        if (const char* previous = std::getenv(name)) previous_ = previous;
        // A null value means that the variable shall be absent, which is not the same as set to an
        // empty text.
        if (value != nullptr) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~ScopedVariable() {
        if (previous_) setenv(name_, previous_->c_str(), 1);
        else unsetenv(name_);
    }
    // A copy would restore the variable a second time, at a moment of its own.
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    // Kept as a pointer and read again in the destructor, so the name must outlive the guard. The
    // callers pass literals.
    const char* name_;
    // Without a value when the variable was not set before; the destructor then removes it instead
    // of setting it to nothing.
    std::optional<std::string> previous_;
};

// Passed in instead of the current time, so the tests can spell out whole file names.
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
        // Both variables are set or removed for each row, so the result does not depend on the
        // environment the tests are started in.
        const ScopedVariable state("XDG_STATE_HOME", row.stateHome);
        const ScopedVariable home("HOME", row.home);
        const common::Result<std::filesystem::path> folder = eeprom::BackupDirectory();
        EXPECT_EQ(folder ? folder->string() : "", row.folder);
    }
}

TEST(BackupStore, NamesByChipAndUtcTimeAndNeverOverwrites) {
    ScopedStateHome home;
    // Filled with different bytes, so that one backup written over the other would show.
    const eeprom::Image first(256, 0x11), second(256, 0x22);
    // The rows share one folder and their order counts: the second finds its name taken by the
    // first and gets "-2". In "../FT/x y" the slashes and the space become underscores and one
    // more is put in front, so the name can neither leave the folder nor start with a dot.
    const struct Row {
        const char* name;
        const char* chip;
        const eeprom::Image* image;
        const char* file;
    } rows[] = {
        {"by serial number", "FT4KX9QA", &first, "FT4KX9QA-20261218T120000.000Z.bin"},
        {"the same second again", "FT4KX9QA", &second, "FT4KX9QA-20261218T120000.000Z-2.bin"},
        {"by port path", "usb-1-2.3", &first, "usb-1-2.3-20261218T120000.000Z.bin"},
        {"no path in a name", "../FT/x y", &first, "_.._FT_x_y-20261218T120000.000Z.bin"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const common::Result<std::filesystem::path> file = eeprom::StoreBackup(*row.image, row.chip, kNoon);
        ASSERT_TRUE(file) << file.error();
        EXPECT_EQ(*file, home.BackupDirectory() / row.file);
        EXPECT_EQ(*eeprom::LoadImageFile(*file), *row.image);
        EXPECT_EQ(Mode(*file), 0600u);
    }
    // Read again after all rows, to show that the second backup of the same chip and time left the
    // first one as it was.
    EXPECT_EQ(*eeprom::LoadImageFile(home.BackupDirectory() / "FT4KX9QA-20261218T120000.000Z.bin"), first);
    EXPECT_EQ(Mode(home.BackupDirectory()), 0700u);
}

TEST(BackupStore, AMissingStateFolderIsCreated) {
    ScopedStateHome home;
    // Two levels are missing here, so creating just the last one would not be enough.
    const std::filesystem::path state = home.Root() / "not" / "yet";
    // Declared after home and therefore undone before it, so the variable is back at its earlier
    // value when home is cleaned up.
    const ScopedVariable variable("XDG_STATE_HOME", state.c_str());
    const auto file = eeprom::StoreBackup(eeprom::Image(128, 0), "x", kNoon);
    ASSERT_TRUE(file) << file.error();
    EXPECT_EQ(file->parent_path(), state / "quillane" / "eeprom");
}

TEST(BackupStore, AnOpenFolderIsMadePrivate) {
    ScopedStateHome home;
    // The folder is there before the store first uses it, with a mode that lets others read it. It
    // is then tightened to 0700 rather than refused.
    std::filesystem::create_directories(home.BackupDirectory());
    ::chmod(home.BackupDirectory().c_str(), 0755);
    ASSERT_TRUE(eeprom::StoreBackup(eeprom::Image(128, 0), "x", kNoon));
    EXPECT_EQ(Mode(home.BackupDirectory()), 0700u);
}

TEST(BackupStore, TheSimulatedChipsBackupsAreKeptApart) {
    ScopedStateHome home;
    const auto file = eeprom::StoreBackup(eeprom::Image(128, 0), "SIM0001", kNoon, eeprom::BackupKind::SimulatedChip);
    ASSERT_TRUE(file) << file.error();
    EXPECT_EQ(file->parent_path(), home.SimulatedBackupDirectory());
    EXPECT_EQ(Mode(home.SimulatedBackupDirectory()), 0700u);
    // Without a kind, the search does not look among the simulated chip's backups, so one of those
    // is not offered as a backup of a real chip, even under the same name.
    EXPECT_FALSE(eeprom::NewestBackup({"SIM0001"}));
    EXPECT_EQ(eeprom::NewestBackup({"SIM0001"}, eeprom::BackupKind::SimulatedChip), *file);
}

// Names carry milliseconds and a counter, so they never run out, and a name
// something already has (a dangling link too) is passed over.
TEST(BackupStore, ManyBackupsInOneMillisecondEachGetTheirOwnFile) {
    ScopedStateHome home;
    // Creates the folder that the link below is placed in, and leaves a second chip's backup for
    // the search further down.
    ASSERT_TRUE(eeprom::StoreBackup(eeprom::Image(128, 0), "x", kNoon));
    // Takes the name without a counter. If the store only asked whether a file exists there, a
    // link to nothing would look like a free name, and writing would create its target.
    std::filesystem::create_symlink(home.Root() / "nowhere", home.BackupDirectory() / "C1-20261218T120000.000Z.bin");
    for (int copy = 1; copy <= 120; ++copy) {
        const auto file = eeprom::StoreBackup(eeprom::Image(128, static_cast<std::uint8_t>(copy)), "C1", kNoon);
        ASSERT_TRUE(file) << copy << ": " << file.error();
        // The link holds the plain name, so copy 1 gets "-2" and copy 120 gets "-121".
        EXPECT_EQ(file->filename().string(), "C1-20261218T120000.000Z-" + std::to_string(copy + 1) + ".bin");
    }
    EXPECT_FALSE(std::filesystem::exists(home.Root() / "nowhere")) << "the link was followed";
    const auto newest = eeprom::NewestBackup({"C1", "x"});
    ASSERT_TRUE(newest);
    // The counter has to be compared as a number: as text, "-99" would come after "-121". The
    // backup of "x" carries the same time with no counter, so it counts as older.
    EXPECT_EQ(newest->filename().string(), "C1-20261218T120000.000Z-121.bin");
    // Each copy was filled with its own number, so a first byte of 120 proves that this is the
    // last one.
    EXPECT_EQ((*eeprom::LoadImageFile(*newest))[0], 120);
    // One millisecond later outranks any counter, so the chip "x" now has the newest backup of the
    // two, while a search for C1 alone still gives copy 120.
    const auto later = eeprom::StoreBackup(eeprom::Image(128, 0), "x", kNoon + std::chrono::milliseconds(1));
    ASSERT_TRUE(later);
    EXPECT_EQ(eeprom::NewestBackup({"C1", "x"}), *later);
    EXPECT_EQ(eeprom::NewestBackup({"C1"}), *newest);
}

// A link planted at a folder of the store, or one that others may change,
// is refused: nothing lands behind it and nothing there is chmod'ed.
TEST(BackupStore, FoldersThatAreLinksOrNotPrivateAreRefused) {
    const struct Row {
        const char* name;
        const char* linked;  // this level of the store is a link to an open folder
        const char* open;    // this level of the store is made writable by everyone
        const char* reason;
    } rows[] = {
        {"the store's folder a link", "quillane/eeprom", "", "is a symbolic link or not a folder"},
        {"a parent it creates a link", "quillane", "", "is a symbolic link or not a folder"},
        {"a folder others may write", "", "quillane", "may be written by other users"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new state home for each row, so that the link or the mode of one row is gone before
        // the next.
        ScopedStateHome home;
        const std::filesystem::path elsewhere = home.Root() / "elsewhere";
        std::filesystem::create_directories(elsewhere);
        ::chmod(elsewhere.c_str(), 0755);
        if (row.linked[0] != '\0') {
            // Makes the levels above the link: for "quillane/eeprom" that is "quillane", and for
            // "quillane" it is the root, which is there already.
            std::filesystem::create_directories((home.Root() / row.linked).parent_path());
            std::filesystem::create_directory_symlink(elsewhere, home.Root() / row.linked);
        }
        if (row.open[0] != '\0') {
            std::filesystem::create_directories(home.Root() / row.open);
            ::chmod((home.Root() / row.open).c_str(), 0777);
        }
        const auto file = eeprom::StoreBackup(eeprom::Image(128, 0), "x", kNoon);
        ASSERT_FALSE(file);
        EXPECT_NE(file.error().find(row.reason), std::string::npos) << file.error();
        // Nothing was written behind the link, and the mode is still 0755, so the refusal came
        // before any attempt to make the folder private.
        EXPECT_TRUE(std::filesystem::is_empty(elsewhere));
        EXPECT_EQ(Mode(elsewhere), 0755u);
    }
}

TEST(BackupStore, AFolderOfAnotherUserIsRefused) {
    ScopedStateHome home;
    std::filesystem::create_directories(home.Root() / "quillane");
    // Giving a folder away needs privileges that an ordinary test run lacks, so the test is
    // skipped there.
    if (::chown((home.Root() / "quillane").c_str(), 65534, 65534) != 0) GTEST_SKIP() << "only root can give a folder away";
    const auto file = eeprom::StoreBackup(eeprom::Image(128, 0), "x", kNoon);
    ASSERT_FALSE(file);
    EXPECT_NE(file.error().find("quillane belongs to another user: no backup is kept there"), std::string::npos)
        << file.error();
}

// Past the file size limit the write stops short: the cut file goes.
TEST(BackupStore, AFailedBackupLeavesNoFile) {
    ScopedStateHome home;
    // Stored before the limit is lowered: it creates the folder, and it is the one backup that the
    // count at the end expects.
    ASSERT_TRUE(eeprom::StoreBackup(eeprom::Image(128, 0), "x", kNoon));
    // Going past the limit raises this signal, which by default ends the process. Ignored, it lets
    // the write fail with an error that the store can report.
    const auto previousSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit previous{};
    ::getrlimit(RLIMIT_FSIZE, &previous);
    rlimit small = previous;
    // Lowers just the soft limit, as a lowered hard limit could not be raised again without
    // privileges. At 100 bytes, the 256-byte image starts to be written and is then cut.
    small.rlim_cur = 100;
    ::setrlimit(RLIMIT_FSIZE, &small);
    const auto file = eeprom::StoreBackup(eeprom::Image(256, 0), "cut", kNoon);
    ::setrlimit(RLIMIT_FSIZE, &previous);
    // The limit and the signal are put back before the first ASSERT, which could leave the
    // function and pass them on to later tests.
    std::signal(SIGXFSZ, previousSignal);
    ASSERT_FALSE(file);
    EXPECT_NE(file.error().find("could not write"), std::string::npos) << file.error();
    // The one left is the backup of "x"; the cut file would have made it two.
    EXPECT_EQ(home.Backups().size(), 1u);
}

TEST(ImageFile, OnlyRegularFilesOfAnImagesSizeAreLoaded) {
    ScopedStateHome home;
    const std::filesystem::path root = home.Root();
    const auto write = [&](const char* name, std::size_t size) {
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before its path is returned.
        std::ofstream(root / name, std::ios::binary) << std::string(size, '\0');
        return root / name;
    };
    // Opening a FIFO to read normally waits for a writer, and here there is none: a loader that
    // simply opened it would hang the test.
    const std::filesystem::path fifo = root / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The files are written while this table is built, so they are all in place before the first
    // row is loaded.
    const struct Row {
        const char* name;
        std::filesystem::path file;
        const char* reason;  // empty: it loads
    } rows[] = {
        {"128 bytes", write("small.bin", 128), ""},
        {"256 bytes", write("large.bin", 256), ""},
        {"empty", write("empty.bin", 0), "holds 0 bytes: an EEPROM image is 128 or 256"},
        {"100 bytes", write("short.bin", 100), "holds 100 bytes"},
        {"too long", write("long.bin", 300), "holds more than 256 bytes"},
        {"a folder", root, "is not a regular file"},
        {"a FIFO, which would block", fifo, "is not a regular file"},
        {"an endless device", "/dev/zero", "is not a regular file"},
        {"missing", root / "missing.bin", "could not open"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const common::Result<eeprom::Image> image = eeprom::LoadImageFile(row.file);
        if (row.reason[0] == '\0') {
            EXPECT_TRUE(image) << image.error();
            continue;
        }
        // The reason is looked for anywhere in the message, so a row need not give the text around
        // it.
        ASSERT_FALSE(image);
        EXPECT_NE(image.error().find(row.reason), std::string::npos) << image.error();
    }
}

// Saving never follows a link, even with overwrite, and never writes into
// anything but a regular file.
TEST(ImageFile, SavingNeverFollowsALink) {
    ScopedStateHome home;
    const std::filesystem::path root = home.Root();
    const std::filesystem::path target = root / "target.bin";
    // Known content behind the link, read back at the end to show that saving did not go through
    // to it.
    std::ofstream(target) << "keep";
    std::filesystem::create_symlink(target, root / "link.bin");
    std::filesystem::create_symlink(root / "nowhere.bin", root / "dangling.bin");
    const std::filesystem::path fifo = root / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The order of the rows counts: the first creates new.bin, the second replaces it, and the
    // third is refused because it is there.
    const struct Row {
        const char* name;
        std::filesystem::path file;
        bool overwrite;
        const char* reason;  // empty: it is saved
    } rows[] = {
        {"a new file", root / "new.bin", false, ""},
        {"over a file", root / "new.bin", true, ""},
        {"an existing file", root / "new.bin", false, "exists already; give --force to replace it"},
        {"over a link", root / "link.bin", true, "is a symbolic link: it is not followed"},
        {"at a dangling link", root / "dangling.bin", true, "is a symbolic link: it is not followed"},
        {"over a FIFO", fifo, true, "is not a regular file"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const eeprom::Image image(128, 0x5A);
        // The check made ahead must agree with the save itself. It has to come first: once new.bin
        // is saved without overwrite, the same check would refuse it.
        EXPECT_EQ(eeprom::CheckSaveTarget(row.file, row.overwrite).ok(), row.reason[0] == '\0');
        const common::Status saved = eeprom::SaveImageFile(row.file, image, row.overwrite);
        if (row.reason[0] == '\0') {
            ASSERT_TRUE(saved) << saved.error();
            EXPECT_EQ(*eeprom::LoadImageFile(row.file), image);
            // Holds for the replaced file as well as for the new one: the image is readable and
            // writable by its owner alone.
            EXPECT_EQ(Mode(row.file), 0600u);
            continue;
        }
        ASSERT_FALSE(saved);
        EXPECT_NE(saved.error().find(row.reason), std::string::npos) << saved.error();
    }
    std::ifstream kept(target);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "keep");
    // The dangling link's target would have been created by a save that followed it.
    EXPECT_FALSE(std::filesystem::exists(root / "nowhere.bin"));
}
