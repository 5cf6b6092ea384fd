/*
 * Tests one command exchange below the level of the named operations: purge, drain of leftover
 * bytes, write of the frame, pause, read of the acknowledgement. Send passes raw payload bytes,
 * and the result is 1 when the board acknowledged and 0 otherwise. Time comes from the fixture's
 * clock, whose recorded sleeps and call stamps let the tests check pauses and time-outs exactly.
 */
#include "support/board_fixture.h"

#include <chrono>
#include <cstdint>
#include <vector>

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

namespace {

int Send(board::Link& link, const Bytes& payload) { return board::SendCommand(link, payload.data(), payload.size()); }

}  // namespace

using CommandExchange = BoardFixture;

// The check byte is the XOR of the length and the payload: 03 ^ A6 ^ 48 ^ 01 = EC. It does not
// depend on order, so A8 00 07 and A8 07 00 both end in AC. An empty payload still makes a frame
// of two zero bytes.
TEST_F(CommandExchange, FramesCarryLengthPayloadAndCheckByteOnly) {
    const struct {
        Bytes payload;
        Bytes frame;
    } cases[] = {
        {{0xA6, 0x48, 0x01}, {0x03, 0xA6, 0x48, 0x01, 0xEC}},
        {{0xA6, 0x48, 0x00}, {0x03, 0xA6, 0x48, 0x00, 0xED}},
        {{0xA5, 0x28}, {0x02, 0xA5, 0x28, 0x8F}},
        {{0xA7}, {0x01, 0xA7, 0xA6}},
        {{0xA8, 0x00, 0x07}, {0x03, 0xA8, 0x00, 0x07, 0xAC}},
        {{0xA8, 0x07, 0x00}, {0x03, 0xA8, 0x07, 0x00, 0xAC}},
        {{0xA9, 0x05}, {0x02, 0xA9, 0x05, 0xAE}},
        {{0xAC, 0x28}, {0x02, 0xAC, 0x28, 0x86}},
        {{0xAD, 0x28}, {0x02, 0xAD, 0x28, 0x87}},
        {{}, {0x00, 0x00}},
    };
    for (const auto& c : cases) {
        Connect();
        Send(link, c.payload);
        EXPECT_EQ(Wire(), c.frame) << "payload of " << c.payload.size() << " bytes";
    }
}

TEST_F(CommandExchange, MoreLeftoverBytesThanTheScratchAreaAreDrainedInPieces) {
    // With the purge keeping the input, the leftovers reach the drain step, which would otherwise
    // find nothing to read.
    Connect("extra=200", [](ProbedBackend& probe) { probe.purgeKeepsInput = true; });

    ASSERT_EQ(Send(link, {0xA7}), 1);  // leaves the ID and 200 filler bytes unread
    ASSERT_EQ(Send(link, {0xA7}), 1);
    // The 206 bytes left over take at least four reads at this limit.
    EXPECT_LE(Probe().largestRead, 52u);
    DWORD waiting = 0;
    FT_GetQueueStatus(link.deviceHandle, &waiting);
    EXPECT_EQ(waiting, 6u + 200u) << "only the second answer's ID and filler remain";
}

TEST_F(CommandExchange, StepsRunInOrderWithThePauseBeforeTheAckRead) {
    Connect("extra=3", [](ProbedBackend& probe) { probe.purgeKeepsInput = true; });
    EXPECT_EQ(Probe().calls, (std::vector<std::string>{"Open 1 @0ms", "SetTimeouts 200 200 @0ms"}));
    ASSERT_EQ(Send(link, {0xA6, 0x48, 0x01}), 1);  // leaves the 3 filler bytes
    // Drops the opening and the first exchange from the list. That exchange's pause has already
    // moved the clock to 20 ms, where the second one starts.
    Probe().calls.clear();

    ASSERT_EQ(Send(link, {0xA6, 0x48, 0x01}), 1);
    EXPECT_EQ(Probe().calls, (std::vector<std::string>{"Purge 1 @20ms", "GetQueueStatus @20ms", "Read 3 @20ms",
                                                       "Write 5 @20ms", "Read 1 @40ms"}));
}

// The open error is not repeated by Send, which reports the missing device only through its 0.
TEST_F(CommandExchange, AbsentBoardFailsOpenOnceThenRefusesSilently) {
    Connect("absent");
    EXPECT_EQ(messages, (std::vector<std::string>{"Error: Could not open a device"}));
    EXPECT_EQ(link.deviceHandle, nullptr);
    EXPECT_EQ(Send(link, {0xA7}), 0);
    EXPECT_EQ(messages.size(), 1u);
}

TEST_F(CommandExchange, OpensSecondDeviceWithTimeouts) {
    Connect("ack=none");
    ASSERT_NE(link.deviceHandle, nullptr);
    // Device numbers start at 0, so "Open 1" is the second device.
    EXPECT_EQ(Probe().calls, (std::vector<std::string>{"Open 1 @0ms", "SetTimeouts 200 200 @0ms"}));
    Send(link, {0xA7});
    EXPECT_EQ(Wire().size(), 3u) << "the frame reached channel B";
    EXPECT_EQ(clock.sleeps.back(), 200ms) << "the read gave up after the 200 ms time-out";
}

TEST_F(CommandExchange, OversizedPayloadIsRefusedBeforeTheWire) {
    Connect();
    // The 0 alone could also mean a missing acknowledgement; the empty wire shows that nothing was
    // sent.
    EXPECT_EQ(Send(link, Bytes(51, 0xA7)), 0);
    EXPECT_TRUE(Wire().empty());
}

TEST_F(CommandExchange, ShortReplyIsAFailedRead) {
    Connect("reply=short");
    // The acknowledgement still succeeds here, so the shortage shows only when the reply is read.
    ASSERT_EQ(Send(link, {0xA9, 0x05}), 1);
    std::uint8_t reply[2] = {};
    EXPECT_NE(board::ReadReply(link, reply, 2), FT_OK);
}

// A write that times out does not end the exchange, and the two time-outs give the operator one
// message, not two.
TEST_F(CommandExchange, TimedOutWriteIsFollowedByThePauseAndTheAckRead) {
    Connect("write=timeout");
    EXPECT_EQ(Send(link, {0xA7}), 0);
    EXPECT_EQ(messages, (std::vector<std::string>{"Timeout occurred"}));
    EXPECT_EQ(clock.sleeps, (std::vector<std::chrono::microseconds>{200ms, 20ms, 200ms}))
        << "the write time-out, the answer pause, the read time-out";
}
