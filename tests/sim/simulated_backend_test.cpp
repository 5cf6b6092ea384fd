/*
 * Turns a settings string into a backend and compares the device list it gives with the channels
 * expected, so an absent board has to show as an empty list.
 */
#include "sim/simulated_backend.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(SimulatedBackend, ListsOneDualChannelChipUnlessAbsent) {
    const struct {
        const char* name;
        const char* settings;
        std::vector<char> channels;
    } rows[] = {
        {"board present: channel A at index 0, the board's channel B at index 1", "", {'A', 'B'}},
        {"board absent: nothing", "absent", {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const common::Result<sim::BoardSettings> settings = sim::ParseBoardSettings(row.settings);
        ASSERT_TRUE(settings) << settings.error();
        sim::SimulatedBackend backend(*settings);
        const std::vector<driver::DeviceInfo> devices = backend.ListDevices();
        // Checked first and fatally, because the loop indexes row.channels by device: a list
        // longer than expected would read past its end.
        ASSERT_EQ(devices.size(), row.channels.size());
        for (std::size_t i = 0; i < devices.size(); ++i) {
            EXPECT_EQ(devices[i].index, static_cast<int>(i));
            EXPECT_EQ(devices[i].chip, "FT2232D");
            EXPECT_EQ(devices[i].channel, row.channels[i]);
        }
    }
}
