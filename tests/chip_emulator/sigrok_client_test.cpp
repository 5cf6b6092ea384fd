// sigrok-cli, with its ftdi-la driver, captures the pins of the emulated
// chip's channel A in bit-bang mode: libsigrok and libftdi as they ship,
// the emulator preloaded into sigrok-cli only.

#include "support/child_process.h"

#include <gtest/gtest.h>

#include <sstream>

TEST(SigrokClient, CapturesAHundredSamplesFromChannelA) {
    if (std::string(QUILLANE_SIGROK_CLI).empty()) GTEST_SKIP() << "sigrok-cli is not installed";
    // The board side holds the pins at 0xA5; sigrok-cli lists ADBUS0 first.
    const ProcessResult run =
        RunProcess("/usr/bin/timeout", {"60", QUILLANE_SIGROK_CLI, "--driver=ftdi-la", "--samples", "100", "-O", "csv"},
                   {{"LD_PRELOAD", QUILLANE_EMULATOR_PRELOAD},
                    {"QUILLANE_EMULATED_CHIP", "pins=0xA5"},
                    {"QUILLANE_EMULATED_CHIPS", ""},
                    {"QUILLANE_EMULATED_BOARD", ""},
                    {"ASAN_OPTIONS", "detect_leaks=0"}});
    ASSERT_EQ(run.status, 0) << run.err;
    std::istringstream lines(run.out);
    std::vector<std::string> rows;
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line[0] != ';') rows.push_back(line);
    }
    EXPECT_NE(run.out.find("; Channels (8/8): ADBUS0, ADBUS1, ADBUS2, ADBUS3, ADBUS4, ADBUS5, ADBUS6, ADBUS7"),
              std::string::npos) << run.out;
    ASSERT_FALSE(rows.empty()) << run.out;
    EXPECT_EQ(rows.front(), "logic,logic,logic,logic,logic,logic,logic,logic");
    const std::vector<std::string> samples(rows.begin() + 1, rows.end());
    EXPECT_EQ(samples, std::vector<std::string>(100, "1,0,1,0,0,1,0,1"));
}
