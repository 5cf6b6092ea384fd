#include "board/default_ee_data.h"
#include "eeprom/image_file.h"
#include "support/board_fixture.h"
#include "support/eeprom_images.h"

#include <sys/stat.h>

using DefaultEeData = BoardFixture;

namespace {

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
    ASSERT_TRUE(Sim().LastProgrammed().has_value());
    const driver::EeRecord& e = *Sim().LastProgrammed();
    const FT_PROGRAM_DATA& r = e.fields;

    EXPECT_EQ(r.Signature1, 0x00000000u);
    EXPECT_EQ(r.Signature2, 0xFFFFFFFFu);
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

TEST_F(DefaultEeData, RefusedWriteIsShownAndNothingIsProgrammed) {
    const struct {
        const char* settings;
        std::vector<std::string> messages;
    } cases[] = {
        {"eeprom=refuse", {"Error: Could not write the EEPROM"}},
        {"absent", {"Error: Could not open a device", "Error: Could not write the EEPROM"}},
    };
    for (const auto& c : cases) {
        messages.clear();
        Connect(c.settings);
        board::WriteDefaultEeData(link);
        EXPECT_EQ(messages, c.messages) << c.settings;
        EXPECT_FALSE(Sim().LastProgrammed().has_value()) << c.settings;
    }
}

TEST_F(DefaultEeData, KeepsTheChipsSerialNumberAndBacksUpFirst) {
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
        {"unreadable EEPROM", "eeprom=unreadable", FactoryImage("FT4KX9QA"), "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ScopedStateHome home;
        notices.lines.clear();
        messages.clear();
        std::vector<std::filesystem::path> backupsAtWrite;
        Connect(row.spec, [&](ProbedBackend& probe) {
            probe.beforeEepromWrite = [&] { backupsAtWrite = home.Backups(); };
        });
        Sim().SetEeprom(row.chip);
        board::WriteDefaultEeData(link);

        // The panel's button writes whatever happened before.
        EXPECT_TRUE(messages.empty());
        ASSERT_TRUE(Sim().LastProgrammed().has_value());
        EXPECT_EQ(Sim().LastProgrammed()->serialNumber, row.programmedSerial);
        ASSERT_EQ(notices.lines.size(), 1u);
        if (row.backupPrefix.empty()) {
            EXPECT_TRUE(backupsAtWrite.empty());
            EXPECT_NE(notices.lines[0].find("no backup was made"), std::string::npos) << notices.lines[0];
            continue;
        }
        ASSERT_EQ(backupsAtWrite.size(), 1u);
        const std::filesystem::path& backup = backupsAtWrite[0];
        EXPECT_EQ(backup.filename().string().rfind(row.backupPrefix, 0), 0u) << backup;
        EXPECT_EQ(backup.extension(), ".bin");
        EXPECT_EQ(Mode(backup), 0600u);
        EXPECT_EQ(Mode(home.BackupDirectory()), 0700u);
        const common::Result<eeprom::Image> saved = eeprom::LoadImageFile(backup);
        ASSERT_TRUE(saved) << saved.error();
        EXPECT_EQ(*saved, row.chip);
        EXPECT_EQ(notices.lines[0], "the EEPROM image was backed up to " + backup.string());
    }
}

TEST_F(DefaultEeData, EveryWriteLeavesItsOwnBackup) {
    Connect();
    for (int press = 0; press < 3; ++press) board::WriteDefaultEeData(link);
    EXPECT_EQ(stateHome.Backups().size(), 3u);
    EXPECT_EQ(notices.lines.size(), 3u);
}
