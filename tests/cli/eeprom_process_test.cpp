// quillane-cli eeprom as a whole process: on the simulated board, usage
// errors, a device that does not open, a failed read, and what goes to
// standard output and what to standard error; over the emulated chip, whose
// EEPROM a file keeps from one process to the next, a dry run, a write with
// its backup and the restore of that backup.

#include "eeprom/image_file.h"
#include "support/child_process.h"
#include "support/file_text.h"
#include "support/scoped_state_home.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// One command line and what the finished process must show for it. Text that is given need only
// appear somewhere in its stream, so extra output passes, while an empty one demands a stream with
// nothing in it.
struct EepromCase {
    const char* name;
    std::vector<std::string> arguments;  // "STATE/" stands for the state folder
    // Exit status: in these rows 0 is success, 1 a failed operation or a diff that found
    // differences, 2 a bad command line or unusable file, 3 no matching device.
    int status;
    std::string inOut;  // must appear on standard output; empty: it stays empty
    std::string inErr;  // must appear on standard error; empty: it stays empty
    bool stateHomeIsFile = false;  // XDG_STATE_HOME names a file: no backup can be stored
};

// What the state folder holds for the rows that name its files.
void PlantFiles(const std::filesystem::path& root) {
    // 100 bytes is neither of the two accepted image sizes, 128 and 256, so the file opens but has
    // to be refused by its length.
    std::ofstream(root / "short.bin") << std::string(100, 'x');
    std::ofstream(root / "empty.bin");
    // The text behind link.bin. A save that followed the link would replace "keep", which the test
    // looks for after each row.
    std::ofstream(root / "target") << "keep";
    std::filesystem::create_symlink(root / "target", root / "link.bin");
    // A regular file can have no folders beneath it, so with this as the state home, storing a
    // backup has to fail.
    std::ofstream(root / "a-file") << "not a folder";
}

// Rows are independent, as each gets its own process and state folder, so their order doesn't
// matter. The last field is given only where backups must be impossible. Rows with status 1 can
// still expect text on standard output: a write-default whose backup fails has already listed its
// changes there.
const EepromCase kCases[] = {
    {"show", {"eeprom", "show", "--simulate"}, 0, "SerialNumber       \"SIM0001\"\n", ""},
    {"device options before the subcommand", {"--simulate", "--format=csv", "eeprom", "show"}, 0,
     "field,value\r\nVendorId,0x0403\r\n", ""},
    {"diff exits 1 when the image differs", {"eeprom", "diff", "--simulate", "--format=json"}, 1,
     R"({"field":"MaxPower","from":100,"to":490})", ""},
    {"dry run", {"eeprom", "write-default", "--dry-run", "--simulate"}, 0, "BIsVCP: 1 -> 0\n",
     "quillane-cli: dry run: nothing was written\n"},
    {"write-default backs up, writes and verifies", {"eeprom", "write-default", "--simulate"}, 0, "MaxPower: 100 -> 490\n",
     "reads back as written"},
    {"failed read: no backup, nothing written", {"eeprom", "write-default", "--simulate=eeprom=unreadable"}, 1, "",
     "no backup can be made, so nothing was written (--no-backup writes without one)"},
    {"--no-backup writes, but an unreadable EEPROM cannot be verified", {"eeprom", "write-default", "--no-backup", "--simulate=eeprom=unreadable"},
     1, "", "the EEPROM could not be read"},
    {"restore of a missing file", {"eeprom", "restore", "/nonexistent/backup.bin", "--simulate"}, 2, "",
     "could not open /nonexistent/backup.bin"},
    {"show of a folder", {"eeprom", "show", "/"}, 2, "", "quillane-cli: / is not a regular file"},
    {"diff with a folder", {"eeprom", "diff", "/", "--simulate"}, 2, "", "/ is not a regular file"},
    {"restore of a folder", {"eeprom", "restore", "/", "--simulate"}, 2, "", "/ is not a regular file"},
    {"show of an endless device", {"eeprom", "show", "/dev/zero"}, 2, "", "/dev/zero is not a regular file"},
    {"show of 100 bytes", {"eeprom", "show", "STATE/short.bin"}, 2, "", "holds 100 bytes: an EEPROM image is 128 or 256"},
    {"show of an empty file", {"eeprom", "show", "STATE/empty.bin"}, 2, "", "holds 0 bytes"},
    {"save --force over a link", {"eeprom", "save", "STATE/link.bin", "--force", "--simulate"}, 2, "",
     "link.bin is a symbolic link: it is not followed, nothing was saved"},
    {"write-default-ee with no backup stored", {"--simulate", "--format=json", "write-default-ee"}, 1,
     R"("operation":"write-default-ee","ok":false,"value":"","reply":"","messages":["No backup of the EEPROM could be made: could not open )",
     "No backup of the EEPROM could be made: could not open", true},
    {"write-default-ee --no-backup", {"--simulate", "--no-backup", "write-default-ee"}, 0, "write-default-ee  ok", "",
     true},
    {"eeprom write-default with no backup stored", {"eeprom", "write-default", "--simulate"}, 1, "MaxPower: 100 -> 490\n",
     "could not open", true},
    {"no subcommand", {"eeprom", "--simulate"}, 2, "", "quillane-cli: "},
    {"unknown subcommand", {"eeprom", "erase", "--simulate"}, 2, "", "erase"},
    {"save needs its file", {"eeprom", "save", "--simulate"}, 2, "", "FILE"},
    {"no device", {"eeprom", "show", "--simulate=absent"}, 3, "", "no device matches 1"},
};

// An empty part is found in any text, so callers must handle "expect nothing" themselves, as the
// row test does.
bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace

TEST(QuillaneCliEeprom, StatusesAndStreams) {
    for (const EepromCase& row : kCases) {
        SCOPED_TRACE(row.name);
        // Made anew for each row, so no backup or file carries over. PlantFiles relies on this
        // too: create_symlink throws if link.bin already exists.
        const ScopedStateHome home;
        PlantFiles(home.Root());
        std::vector<std::string> arguments;
        // rfind with position 0 matches only at the start, so this is a prefix test.
        // "STATE/short.bin" loses its first 6 characters and becomes short.bin under this row's
        // root; "/dev/zero" passes through as it is.
        for (const std::string& argument : row.arguments)
            arguments.push_back(argument.rfind("STATE/", 0) == 0 ? (home.Root() / argument.substr(6)).string() : argument);
        const std::string stateHome = (row.stateHomeIsFile ? home.Root() / "a-file" : home.Root()).string();
        const ProcessResult run = RunProcess(QUILLANE_CLI, arguments, {{"XDG_STATE_HOME", stateHome}});
        EXPECT_EQ(run.status, row.status) << run.err;
        if (row.inOut.empty()) EXPECT_EQ(run.out, "");
        else EXPECT_TRUE(Contains(run.out, row.inOut)) << row.inOut << "\nin:\n" << run.out;
        if (row.inErr.empty()) EXPECT_EQ(run.err, "");
        else EXPECT_TRUE(Contains(run.err, row.inErr)) << row.inErr << "\nin:\n" << run.err;
        // Checked after every row, not just the one that names the link, so no other command may
        // touch the target either.
        EXPECT_EQ(testing_support::FileText((home.Root() / "target").string()), "keep");
    }
}

// The steps build on each other, since the chip's content outlives each process: keep the factory
// image, dry run, write, then restore. Moving a step changes what the later ones find on the chip.
TEST(QuillaneCliEeprom, OverTheEmulatedChipAWriteIsBackedUpAndTheBackupRestoresIt) {
    const ScopedStateHome home;
    const std::string eepromFile = (home.Root() / "chip.eeprom").string();
    // All calls below share this one map, and so the same EEPROM file and the same backup folder.
    // That is what lets one process see what an earlier one wrote.
    const std::map<std::string, std::string> environment = {{"LD_PRELOAD", QUILLANE_EMULATOR_PRELOAD},
                                                            {"QUILLANE_EMULATED_EEPROM", eepromFile},
                                                            {"QUILLANE_EMULATED_CHIPS", ""},
                                                            {"QUILLANE_EMULATED_CHIP", ""},
                                                            {"QUILLANE_EMULATED_BOARD", ""},
                                                            {"XDG_STATE_HOME", home.Root().string()}};
    // The arguments are taken by value because the subcommand group is put in front of them:
    // {"diff"} runs as "eeprom diff".
    const auto cli = [&](std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), "eeprom");
        return RunProcess(QUILLANE_CLI, arguments, environment);
    };
    // Reads the chip through the program itself and loads the result, so stages are compared as
    // whole images. A separate name per stage keeps the earlier files in place.
    const auto saved = [&](const char* name) {
        const std::string file = (home.Root() / name).string();
        EXPECT_EQ(cli({"save", file}).status, 0) << name;
        return *eeprom::LoadImageFile(file);
    };
    // Must be taken before anything writes: the dry run, the backup and the restored chip are all
    // compared with this image.
    const eeprom::Image factory = saved("factory.bin");

    const ProcessResult dryRun = cli({"write-default", "--dry-run"});
    EXPECT_EQ(dryRun.status, 0) << dryRun.err;
    EXPECT_TRUE(Contains(dryRun.out, "Description: \"Dual RS232\" -> \"Torvane-2C\"\n")) << dryRun.out;
    // The dry run printed the change above, yet it must leave both the chip and the backup folder
    // as they were.
    EXPECT_EQ(saved("after-dry-run.bin"), factory);
    EXPECT_TRUE(home.Backups().empty());

    const ProcessResult written = cli({"write-default"});
    EXPECT_EQ(written.status, 0) << written.err;
    // Fatal on failure, because the next line takes the first element. One backup also shows that
    // the saves and the dry run stored none.
    ASSERT_EQ(home.Backups().size(), 1u);
    const std::filesystem::path backup = home.Backups()[0];
    struct stat status {};
    ASSERT_EQ(::stat(backup.c_str(), &status), 0);
    // The mask drops the file type bits: a regular file's mode 0100600 becomes 0600, read and
    // write for the owner alone.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    // The backup has to hold the chip as it was before the write, not after it.
    EXPECT_EQ(*eeprom::LoadImageFile(backup), factory);
    const ProcessResult shown = cli({"show", "--format=json"});
    EXPECT_TRUE(Contains(shown.out, R"("Description":"Torvane-2C","SerialNumber":"FTEMU001")")) << shown.out;
    // Status 0 means no field differs any more, whereas the simulated board in the table, not yet
    // written, gives 1.
    EXPECT_EQ(cli({"diff"}).status, 0);

    // The path was copied when the first backup was found, so it still names that one even if the
    // restore adds another.
    const ProcessResult restored = cli({"restore", backup.string()});
    EXPECT_EQ(restored.status, 0) << restored.err;
    EXPECT_EQ(saved("restored.bin"), factory);
}
