// quillane-cli with the firmware model (tests/sim/firmware_model.py) as an
// external board: on the simulated chip, and behind the emulated chip's
// channel B through libftdi, with the same records as the built-in board.

#include "support/child_process.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>
#include <vector>

namespace {

const std::string kModel = std::string("exec:") + QUILLANE_PYTHON3 + " -S " + QUILLANE_FIRMWARE_MODEL;
// Behind the emulated chip: the model without the emulator's preload (and,
// sanitized, its runtime, which would judge the interpreter).
const std::string kUnpreloadedModel =
    std::string("exec:/usr/bin/env -u LD_PRELOAD ") + QUILLANE_PYTHON3 + " -S " + QUILLANE_FIRMWARE_MODEL;
const std::vector<std::string> kOperations = {"board-id", "e0-high",  "e0-low",     "read-a0",  "setup-ad",
                                              "setup-digital", "read-ad5", "convert-a0", "read-temp"};

// The records without what differs from run to run: the time and how long.
std::string Results(const std::string& records) {
    static const std::regex timing(R"("time":"[^"]*",|,"ms":[0-9.]+)");
    return std::regex_replace(records, timing, "");
}

ProcessResult Cli(const std::vector<std::string>& options, const std::map<std::string, std::string>& environment = {}) {
    std::vector<std::string> arguments = options;
    arguments.push_back("--format=json");
    arguments.insert(arguments.end(), kOperations.begin(), kOperations.end());
    return RunProcess(QUILLANE_CLI, arguments, environment);
}

TEST(CliPeerBoard, GivesTheBuiltInBoardsRecords) {
    const struct {
        const char* name;
        std::vector<std::string> builtIn, peer;
        std::map<std::string, std::string> builtInEnvironment, peerEnvironment;
    } rows[] = {
        {"simulated chip", {"--simulate"}, {"--simulate=board=" + kModel}, {}, {}},
        {"emulated chip", {}, {}, {{"LD_PRELOAD", QUILLANE_EMULATOR_PRELOAD}, {"QUILLANE_EMULATED_BOARD", ""}},
         {{"LD_PRELOAD", QUILLANE_EMULATOR_PRELOAD}, {"QUILLANE_EMULATED_BOARD", "board=" + kUnpreloadedModel}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const ProcessResult builtIn = Cli(row.builtIn, row.builtInEnvironment);
        const ProcessResult peer = Cli(row.peer, row.peerEnvironment);
        EXPECT_EQ(builtIn.status, 0) << builtIn.err;
        EXPECT_EQ(peer.status, 0) << peer.err;
        EXPECT_EQ(Results(peer.out), Results(builtIn.out));
        EXPECT_EQ(peer.err, "");
    }
}

TEST(CliPeerBoard, APeerNotThereIsASilentBoardAndOneLine) {
    const ProcessResult run = RunProcess(QUILLANE_CLI, {"--simulate=board=unix:/nonexistent/fw.sock", "read-a0", "read-temp"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err,
              "quillane-cli: the board at unix:/nonexistent/fw.sock is not there (connect: No such file or directory); "
              "start its firmware first\n"
              "quillane-cli: SIM0001:B read-a0: Timeout occurred\n"
              "quillane-cli: SIM0001:B read-a0: Torvane module not responding to commands.(127)\n"
              "quillane-cli: SIM0001:B read-temp: Timeout occurred\n"
              "quillane-cli: SIM0001:B read-temp: Torvane module not responding to commands.(1284)\n");
}

// Behind the emulated chip the peer does not see the host's time-outs: an
// exchange left unanswered says so when the next frame comes.
TEST(CliPeerBoard, AStallingPeerBehindTheEmulatedChipIsNamedOnce) {
    const std::string slow = kUnpreloadedModel + " --slow 400";
    const ProcessResult run =
        RunProcess(QUILLANE_CLI, {"read-a0", "read-a0", "read-a0"},
                   {{"LD_PRELOAD", QUILLANE_EMULATOR_PRELOAD}, {"QUILLANE_EMULATED_BOARD", "board=" + slow}});
    EXPECT_EQ(run.status, 1);
    const std::string line = "quillane-cli: the board at " + slow + " sent nothing within the time-out\n";
    const std::size_t at = run.err.find(line);
    ASSERT_NE(at, std::string::npos) << run.err;
    EXPECT_EQ(run.err.find(line, at + 1), std::string::npos) << "once: " << run.err;
    EXPECT_NE(run.err.find("FTEMU001:B read-a0: Timeout occurred"), std::string::npos) << run.err;
}

}  // namespace
