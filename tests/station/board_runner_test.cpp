// One board's run of a plan that numbers new boards, through libftdi on
// the emulated chip: a chip lists the serial number it enumerated with, so
// one programmed since (by an earlier run, the board still plugged in) is
// known from its EEPROM only.

#include "board/default_ee_data.h"
#include "eeprom/chip_eeprom.h"
#include "station/board_runner.h"
#include "support/emulated_chip_fixture.h"
#include "support/file_text.h"
#include "support/temporary_folder.h"

#include <fstream>

using BoardRunner = EmulatedChipFixture;

TEST_F(BoardRunner, ABoardNumberedSinceItWasPluggedInKeepsItsNumber) {
    ConnectChip("", "eeprom=blank");
    ASSERT_TRUE(board::WriteDefaultEeDataWithSerial(link, "TVN0042")) << testing::PrintToString(messages);
    // The next run opens it again, unplugged in between by nobody.
    Install(ftdi::MakeRealBackend());
    ASSERT_TRUE(link.Device());
    ASSERT_EQ(link.Device()->serialNumber, "");

    const TemporaryFolder folder;
    std::ofstream(folder / "counter") << "43\n";
    plan::TestPlan plan;
    plan.serialFormat = "TVN%04d";
    plan.steps.push_back({plan::kWriteDefaultOperation, plan::kWriteDefaultOperation, {}, 1, 0});
    const station::StationSetting setting{"line-3", station::SerialCounter(folder / "counter")};

    const plan::BoardRun run = station::RunPlan(plan, link, setting);
    EXPECT_EQ(run.verdict, plan::Verdict::pass) << testing::PrintToString(messages);
    EXPECT_EQ(run.unit, "TVN0042");
    EXPECT_EQ(testing_support::FileText(folder / "counter"), "43\n");
    const common::Result<driver::EeRecord> record = eeprom::DecodeImage(*eeprom::ReadChipImage(link.deviceHandle));
    ASSERT_TRUE(record) << record.error();
    EXPECT_EQ(record->serialNumber, "TVN0042");
}
