/*
 * Checks the write of the default EEPROM record and the backup that has to come before it. A test
 * puts an image on the simulated chip or picks a failing board, calls WriteDefaultEeData, then
 * looks at the record programmed, the backup files, and what was shown or asked. Backups go to a
 * state folder found through XDG_STATE_HOME, which tests with several rows replace for each row so
 * that files of one row do not count in the next.
 */
#include "board/default_ee_data.h"
#include "eeprom/image_file.h"
#include "support/board_fixture.h"
#include "support/eeprom_images.h"

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <optional>

using DefaultEeData = BoardFixture;

namespace {

// Gives only the permission bits, without the file type. A path that cannot be examined gives 0,
// which matches neither of the modes expected below and so fails the comparison.
unsigned Mode(const std::filesystem::path& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return 0;
    return status.st_mode & 0777;
}

}  // namespace

TEST_F(DefaultEeData, ProgramsTheDualFifoRecord) {
    // A chip without a serial number gets the record's empty one.
    Connect();
    Sim().SetEeprom(FactoryImage(""));
    board::WriteDefaultEeData(link);
    EXPECT_TRUE(messages.empty());
    // Stops the test when nothing was programmed, as the next line dereferences the optional.
    ASSERT_TRUE(Sim().LastProgrammed().has_value());
    const driver::EeRecord& e = *Sim().LastProgrammed();
    const FT_PROGRAM_DATA& r = e.fields;

    EXPECT_EQ(r.Signature1, 0x00000000u);
    EXPECT_EQ(r.Signature2, 0xFFFFFFFFu);
    // Version 1 tells the driver library that the structure also holds the dual-channel chip's
    // fields, those ending in 5 and those for interfaces A and B.
    EXPECT_EQ(r.Version, 1u);
    EXPECT_EQ(r.VendorId, 0x0403);
    EXPECT_EQ(r.ProductId, 0x6010);
    EXPECT_EQ(e.manufacturer, "Torvane Design");
    EXPECT_EQ(e.manufacturerId, "QX");
    EXPECT_EQ(e.description, "Torvane-2C");
    EXPECT_EQ(e.serialNumber, "");
    EXPECT_EQ(r.MaxPower, 490);

    // Every flag is 0 except these.
    const struct {
        const char* name;
        // Widened from the structure's small integer types, so that a failed comparison prints a
        // number and not a character.
        unsigned value;
        unsigned expected;
    } flags[] = {
        {"PnP", r.PnP, 1}, {"SelfPowered", r.SelfPowered, 0}, {"RemoteWakeup", r.RemoteWakeup, 1},
        {"Rev4", r.Rev4, 0}, {"IsoIn", r.IsoIn, 0}, {"IsoOut", r.IsoOut, 0},
        {"PullDownEnable", r.PullDownEnable, 0}, {"SerNumEnable", r.SerNumEnable, 1},
        {"USBVersionEnable", r.USBVersionEnable, 0}, {"USBVersion", r.USBVersion, 0}, {"Rev5", r.Rev5, 1},
        {"IsoInA", r.IsoInA, 0}, {"IsoInB", r.IsoInB, 0}, {"IsoOutA", r.IsoOutA, 0}, {"IsoOutB", r.IsoOutB, 0},
        {"PullDownEnable5", r.PullDownEnable5, 0}, {"SerNumEnable5", r.SerNumEnable5, 1},
        {"USBVersionEnable5", r.USBVersionEnable5, 0}, {"USBVersion5", r.USBVersion5, 0},
        {"AIsHighCurrent", r.AIsHighCurrent, 0}, {"BIsHighCurrent", r.BIsHighCurrent, 0},
        {"IFAIsFifo", r.IFAIsFifo, 1}, {"IFAIsFifoTar", r.IFAIsFifoTar, 0}, {"IFAIsFastSer", r.IFAIsFastSer, 0},
        {"AIsVCP", r.AIsVCP, 0}, {"IFBIsFifo", r.IFBIsFifo, 1}, {"IFBIsFifoTar", r.IFBIsFifoTar, 0},
        {"IFBIsFastSer", r.IFBIsFastSer, 0}, {"BIsVCP", r.BIsVCP, 0},
    };
    for (const auto& f : flags) EXPECT_EQ(f.value, f.expected) << f.name;
}

// A refused write must not count as programmed. The absent board's first message comes from
// Connect and the second from the write; no complaint about a missing backup comes between them.
TEST_F(DefaultEeData, RefusedWriteIsShownAndNothingIsProgrammed) {
    const struct {
        const char* settings;
        std::vector<std::string> messages;
    } cases[] = {
        {"eeprom=refuse", {"Error: Could not write the EEPROM"}},
        {"absent", {"Error: Could not open a device", "Error: Could not write the EEPROM"}},
    };
    for (const auto& c : cases) {
        // Has to come before Connect, or the open error of the absent board would be lost.
        messages.clear();
        Connect(c.settings);
        board::WriteDefaultEeData(link);
        EXPECT_EQ(messages, c.messages) << c.settings;
        EXPECT_FALSE(Sim().LastProgrammed().has_value()) << c.settings;
    }
}

// The chip's serial number is carried into the new record and also starts the backup's file name.
// When the chip has none, or is blank, the name starts with the USB location instead and the
// record's serial number stays empty.
TEST_F(DefaultEeData, KeepsTheChipsSerialNumberAndBacksUpFirst) {
    // Erased EEPROM cells read as 0xFF, so this image holds no valid record at all.
    const eeprom::Image blank(256, 0xFF);
    const struct Row {
        const char* name;
        const char* spec;
        eeprom::Image chip;
        std::string programmedSerial;
        std::string backupPrefix;  // empty: no backup is made
    } rows[] = {
        {"chip with a serial number", "", FactoryImage("FT4KX9QA"), "FT4KX9QA", "FT4KX9QA-"},
        {"chip without one", "", FactoryImage(""), "", "usb-1-1-"},
        {"blank EEPROM", "", blank, "", "usb-1-1-"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ScopedStateHome home;
        notices.lines.clear();
        messages.clear();
        // Filled by the hook at the moment of the write. A backup made only afterwards would leave
        // this list empty and fail the size check below, which a look at the folder at the end
        // could not tell.
        std::vector<std::filesystem::path> backupsAtWrite;
        Connect(row.spec, [&](ProbedBackend& probe) {
            probe.beforeEepromWrite = [&] { backupsAtWrite = home.Backups(); };
        });
        Sim().SetEeprom(row.chip);
        board::WriteDefaultEeData(link);

        EXPECT_TRUE(messages.empty());
        ASSERT_TRUE(Sim().LastProgrammed().has_value());
        EXPECT_EQ(Sim().LastProgrammed()->serialNumber, row.programmedSerial);
        ASSERT_EQ(notices.lines.size(), 1u);
        ASSERT_EQ(backupsAtWrite.size(), 1u);
        const std::filesystem::path& backup = backupsAtWrite[0];
        // The simulated chip's backups are kept apart from real boards'.
        EXPECT_EQ(backup.parent_path(), home.SimulatedBackupDirectory());
        // rfind with position 0 tests for a prefix: it gives 0 only if the name starts with it.
        // The rest of the name is left open.
        EXPECT_EQ(backup.filename().string().rfind(row.backupPrefix, 0), 0u) << backup;
        EXPECT_EQ(backup.extension(), ".bin");
        // Only the owner may read the backup or enter its folder.
        EXPECT_EQ(Mode(backup), 0600u);
        EXPECT_EQ(Mode(home.SimulatedBackupDirectory()), 0700u);
        const common::Result<eeprom::Image> saved = eeprom::LoadImageFile(backup);
        ASSERT_TRUE(saved) << saved.error();
        // The backup holds the chip's bytes from before the write, the blank image included, so it
        // can't have been taken from the new record.
        EXPECT_EQ(*saved, row.chip);
        EXPECT_EQ(notices.lines[0], "the EEPROM image was backed up to " + backup.string());
    }
}

// The three writes follow at once on the same chip, so neither the serial number nor the location
// tells their backups apart; a later one must still not replace an earlier one.
TEST_F(DefaultEeData, EveryWriteLeavesItsOwnBackup) {
    Connect();
    for (int press = 0; press < 3; ++press) board::WriteDefaultEeData(link);
    EXPECT_EQ(stateHome.Backups().size(), 3u);
    EXPECT_EQ(notices.lines.size(), 3u);
}

// No backup, no write: unless the operator, asked, says Yes, or the backup
// was skipped on purpose.
TEST_F(DefaultEeData, WithoutABackupOnlyTheOperatorOrASkipLetsItWrite) {
    const char* const unreadable = "No backup of the EEPROM could be made: the EEPROM could not be read";
    const struct Row {
        const char* name;
        const char* spec;
        // Points the state folder at a plain file, below which no folder can be created, so the
        // image is read but cannot be stored.
        bool stateHomeIsFile;
        std::optional<bool> answer;  // empty: nobody to ask
        bool skip;
        bool programmed;
        const char* message;   // shown, as a prefix; empty: none
        const char* question;  // asked, as a prefix; empty: none
    } rows[] = {
        {"unreadable, nobody to ask", "eeprom=unreadable", false, std::nullopt, false, false, unreadable, ""},
        {"unreadable, Yes", "eeprom=unreadable", false, true, false, true, "", unreadable},
        {"unreadable, No", "eeprom=unreadable", false, false, false, false, "", unreadable},
        {"not stored, nobody to ask", "", true, std::nullopt, false, false, "No backup of the EEPROM could be made: could not open", ""},
        {"not stored, No", "", true, false, false, false, "", "No backup of the EEPROM could be made: could not open"},
        {"unreadable, skipped", "eeprom=unreadable", false, std::nullopt, true, true, "", ""},
        {"readable, skipped", "", false, std::nullopt, true, true, "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ScopedStateHome home;
        const std::filesystem::path file = home.Root() / "a-file";
        std::ofstream{file} << "not a folder";
        if (row.stateHomeIsFile) setenv("XDG_STATE_HOME", file.c_str(), 1);
        messages.clear();
        notices.lines.clear();
        std::vector<std::string> questions;
        // Filled only in rows with an answer, and gone at the end of the row, so that a later row
        // with nobody to ask really has no one.
        std::optional<common::ScopedHook<board::QuestionSink>> asking;
        if (row.answer) {
            asking.emplace(board::questionSinkHook.Install([&](std::string_view question) {
                // Copies the text, because the view need not outlive the call.
                questions.emplace_back(question);
                return *row.answer;
            }));
        }
        // Held in a named variable so that the setting lasts through the write below.
        const auto skip = board::skipEeBackupHook.Install(row.skip);
        Connect(row.spec);
        EXPECT_EQ(board::WriteDefaultEeData(link), row.programmed);
        EXPECT_EQ(Sim().LastProgrammed().has_value(), row.programmed);
        // Points back at the row's own folder before the backups are looked up. Without it the
        // variable would still name the plain file.
        if (row.stateHomeIsFile) setenv("XDG_STATE_HOME", home.Root().c_str(), 1);
        // Holds for the skipped rows too: with a readable chip and a usable folder, skipping makes
        // no backup.
        EXPECT_TRUE(home.Backups().empty());
        // A row expects a message or a question or neither, never both: an operator who was asked
        // and said No gets no further message.
        ASSERT_EQ(messages.size(), row.message[0] != '\0' ? 1u : 0u);
        if (!messages.empty()) {
            EXPECT_EQ(messages[0].rfind(row.message, 0), 0u) << messages[0];
            EXPECT_NE(messages[0].find("; nothing was written (--no-backup writes without one)"), std::string::npos)
                << messages[0];
        }
        ASSERT_EQ(questions.size(), row.question[0] != '\0' ? 1u : 0u);
        if (!questions.empty()) {
            EXPECT_EQ(questions[0].rfind(row.question, 0), 0u) << questions[0];
            // 32 is the length of the closing sentence compared here, so the two must change
            // together.
            EXPECT_EQ(questions[0].substr(questions[0].size() - 32), ". Write the default data anyway?");
        }
    }
}
