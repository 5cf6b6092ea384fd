// The board link end to end through libftdi and the emulated chip.

#include "board/default_ee_data.h"
#include "support/board_operation_cases.h"
#include "support/emulated_chip_fixture.h"
#include "support/emulated_chip_types.h"

#include <chrono>

using namespace std::chrono_literals;

namespace {

int Send(board::Link& link, const std::vector<std::uint8_t>& payload) { return board::SendCommand(link, payload.data(), payload.size()); }

}  // namespace

using EmulatedBoard = EmulatedChipFixture;

TEST_F(EmulatedBoard, EveryOperationSendsItsFrameAndDecodesTheReply) {
    for (const EmulatedChipType& chip : DualChannelChips()) {
        for (const OperationCase& op : Operations()) {
            SCOPED_TRACE(std::string(chip.name) + ": " + op.name);
            ConnectChip("", chip.options);
            EXPECT_EQ(op.run(link), op.result);
            EXPECT_EQ(emulator.BoardLog(), op.frame);
            EXPECT_TRUE(messages.empty());
            EXPECT_TRUE(errors.empty());
        }
    }
}

TEST_F(EmulatedBoard, AnswersLongerThanOnePacketArriveWhole) {
    // Ack, six ID bytes and 150 filler bytes: three USB packets, each with its
    // own modem-status bytes, none of which may reach the caller. The last
    // one is short, so the chip holds it until its latency timer runs out.
    ConnectChip("id=ABCDEF,extra=150");
    ASSERT_EQ(Send(link, {0xA7}), 1);
    std::vector<std::uint8_t> rest(156);
    DWORD got = 0;
    const auto before = clock.Elapsed();
    ASSERT_EQ(FT_Read(link.deviceHandle, rest.data(), 156, &got), FT_OK);
    EXPECT_EQ(got, 156u);
    EXPECT_EQ(clock.Elapsed() - before, 16ms);
    std::vector<std::uint8_t> expected = {'A', 'B', 'C', 'D', 'E', 'F'};
    expected.resize(156, 0xFF);
    EXPECT_EQ(rest, expected);
}

TEST_F(EmulatedBoard, PurgeDiscardsWhatTheChipAndTheBackendHold) {
    // After the ack read part of the answer waits in the backend's buffer,
    // the rest in the chip.
    ConnectChip("extra=150");
    ASSERT_EQ(Send(link, {0xA7}), 1);
    ASSERT_EQ(FT_Purge(link.deviceHandle, FT_PURGE_RX), FT_OK);
    DWORD waiting = 0;
    ASSERT_EQ(FT_GetQueueStatus(link.deviceHandle, &waiting), FT_OK);
    EXPECT_EQ(waiting, 0u);
}

TEST_F(EmulatedBoard, ShortReplyFailsTheReplyRead) {
    ConnectChip("reply=short");
    EXPECT_EQ(board::ReadAdCh5(link), std::nullopt);
    EXPECT_EQ(messages, Messages{kReplyFailed});
    EXPECT_TRUE(errors.empty()) << "a board that says too little is no driver failure";
}

TEST_F(EmulatedBoard, RefusedWriteFailsTheOperationWithOneErrorLine) {
    ConnectChip("write=refuse");
    EXPECT_FALSE(board::MakeE0High(link));
    EXPECT_EQ(messages, Messages{"Torvane module not responding to commands.(125)"});
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("writing to FT2232C/D channel B (index 1"), std::string::npos) << errors[0];
    DWORD waiting = 0;
    EXPECT_EQ(FT_GetQueueStatus(link.deviceHandle, &waiting), FT_OK) << "the chip itself is still there";
}

TEST_F(EmulatedBoard, ControlRequestsKeepTheConnectionsTimeoutsAfterPolling) {
    // A silent board and a queue-status poll leave the chip polled with short
    // waits; the EEPROM write after them must still give each control request
    // the full time-out, and none may wait for ever.
    ConnectChip("ack=none");
    EXPECT_EQ(Send(link, {0xA6, 0x48, 0x01}), 0);
    board::WriteDefaultEeData(link);
    const QuillaneEmulatorState state = emulator.State();
    EXPECT_GE(state.shortestControlTimeoutMs, 200u);
    EXPECT_EQ(state.unboundedControlTransfers, 0);
}
