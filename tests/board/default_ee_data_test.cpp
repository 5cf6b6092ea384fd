#include "board/default_ee_data.h"
#include "support/board_fixture.h"

using DefaultEeData = BoardFixture;

TEST_F(DefaultEeData, ProgramsTheDualFifoRecord) {
    Connect();
    board::WriteDefaultEeData();
    EXPECT_TRUE(messages.empty());
    ASSERT_TRUE(Sim().LastProgrammed().has_value());
    const sim::ProgrammedEeprom& e = *Sim().LastProgrammed();
    const FT_PROGRAM_DATA& r = e.record;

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
        board::WriteDefaultEeData();
        EXPECT_EQ(messages, c.messages) << c.settings;
        EXPECT_FALSE(Sim().LastProgrammed().has_value()) << c.settings;
    }
}
