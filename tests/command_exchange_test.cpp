/*
 * Exercises the exchange of one command with the board: the frame sent, the wait for the
 * acknowledgement and the handling of leftover bytes. A test connects a simulated board whose
 * faults come from a short spec, sends a payload and then looks at the wire, the messages and the
 * clock. Reply bytes after the acknowledgement stay queued until something reads or drains them,
 * so one command can affect the next. The device handle and the message list outlast a single
 * send, which is why loops reconnect and clear.
 */
#include "board_fixture.h"

#include <chrono>
#include <cstdint>
#include <vector>

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Gives 1 when the board acknowledged and 0 for any failure; a reply that follows the
// acknowledgement is left unread.
int Send(const Bytes& payload) { return board::SendCommand(payload.data(), payload.size()); }

// Bytes that arrive after the purge, as on a live wire: the purge here keeps
// whatever the board sent.
class LatePurgeBackend final : public driver::DriverBackend {
public:
    explicit LatePurgeBackend(std::unique_ptr<sim::SimulatedBackend> inner) : inner_(std::move(inner)) {}
    std::vector<driver::DeviceInfo> ListDevices() override { return inner_->ListDevices(); }
    FT_STATUS Open(int index, FT_HANDLE* handle) override { return inner_->Open(index, handle); }
    FT_STATUS SetTimeouts(FT_HANDLE h, DWORD r, DWORD w) override { return inner_->SetTimeouts(h, r, w); }
    // Reports success but drops nothing, so stale bytes can only disappear if the sender reads
    // them away itself.
    FT_STATUS Purge(FT_HANDLE, DWORD) override { return FT_OK; }
    FT_STATUS GetQueueStatus(FT_HANDLE h, DWORD* n) override { return inner_->GetQueueStatus(h, n); }
    FT_STATUS Read(FT_HANDLE h, void* b, DWORD n, DWORD* got) override {
        // Notes the size asked for, not the size received, so a request that is too large shows
        // even when few bytes are waiting.
        largestRead = std::max(largestRead, n);
        return inner_->Read(h, b, n, got);
    }
    FT_STATUS Write(FT_HANDLE h, const void* b, DWORD n, DWORD* w) override { return inner_->Write(h, b, n, w); }
    FT_STATUS EeProgram(FT_HANDLE h, const FT_PROGRAM_DATA& d) override { return inner_->EeProgram(h, d); }

    sim::SimulatedBackend& Inner() { return *inner_; }
    DWORD largestRead = 0;

private:
    std::unique_ptr<sim::SimulatedBackend> inner_;
};

}  // namespace

using CommandExchange = BoardFixture;

// The check byte is the XOR of the length and the payload: 03 ^ A6 ^ 48 ^ 01 = EC. The two A8 rows
// share the check byte AC because XOR ignores order, so only the whole frame tells them apart.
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
        // Reconnecting for each case leaves a single frame on the wire to compare.
        Connect();
        Send(c.payload);
        EXPECT_EQ(Wire(), c.frame) << "payload of " << c.payload.size() << " bytes";
    }
}

// A wrong byte fails silently; only a missing one reports a time-out.
TEST_F(CommandExchange, OnlyTheAckByteCountsAsAcknowledgement) {
    const struct {
        const char* spec;
        int result;
        std::vector<std::string> messages;
    } cases[] = {
        {"ack=0x55", 1, {}},
        {"ack=0x00", 0, {}},
        {"ack=0xAA", 0, {}},
        {"ack=none", 0, {"Timeout occurred"}},
    };
    for (const auto& c : cases) {
        messages.clear();
        Connect(c.spec);
        EXPECT_EQ(Send({0xA6, 0x48, 0x01}), c.result) << c.spec;
        EXPECT_EQ(messages, c.messages) << c.spec;
    }
}

TEST_F(CommandExchange, SilentBoardCostsPausePlusReadTimeout) {
    Connect("ack=none");
    // Taken after connecting, so only the send is measured: a 20 ms pause plus the 200 ms read
    // time-out make 220.
    const auto before = clock.Elapsed();
    EXPECT_EQ(Send({0xA7}), 0);
    EXPECT_EQ(clock.Elapsed() - before, 220ms);
}

TEST_F(CommandExchange, AnsweringBoardCostsOnlyThePause) {
    Connect();
    const auto before = clock.Elapsed();
    EXPECT_EQ(Send({0xA7}), 1);
    EXPECT_EQ(clock.Elapsed() - before, 20ms);
}

TEST_F(CommandExchange, LeftoverBytesAreNeverTakenForTheAck) {
    // The unread reply of Read A0 (its value byte 0x55) and ten filler bytes
    // wait when a command the board ignores goes out.
    Connect("a0=0x55,extra=10");
    ASSERT_EQ(Send({0xA5, 0x28}), 1);
    // The leftover value equals the acknowledgement byte, so a sender that failed to drain it
    // would return 1 here.
    EXPECT_EQ(Send({0xB0}), 0);
    EXPECT_EQ(messages, (std::vector<std::string>{"Timeout occurred"}));
}

TEST_F(CommandExchange, MoreLeftoverBytesThanTheScratchAreaAreDrainedInPieces) {
    sim::BoardSettings spec;
    spec.extra = 200;
    auto late = std::make_unique<LatePurgeBackend>(std::make_unique<sim::SimulatedBackend>(spec));
    // Kept before ownership moves to Install, so the test can still read largestRead afterwards.
    LatePurgeBackend* backend = late.get();
    Install(std::move(late));

    ASSERT_EQ(Send({0xA7}), 1);  // leaves the ID and 200 filler bytes unread
    ASSERT_EQ(Send({0xA7}), 1);
    // The 206 leftover bytes, 6 of ID and 200 of filler, need at least four reads of up to 52.
    EXPECT_LE(backend->largestRead, 52u);
    DWORD waiting = 0;
    FT_GetQueueStatus(board::deviceHandle, &waiting);
    EXPECT_EQ(waiting, 6u + 200u) << "only the second answer's ID and filler remain";
}

TEST_F(CommandExchange, AbsentBoardFailsOpenOnceThenRefusesSilently) {
    Connect("absent");
    EXPECT_EQ(messages, (std::vector<std::string>{"Error: Could not open a device"}));
    EXPECT_EQ(board::deviceHandle, nullptr);
    EXPECT_EQ(Send({0xA7}), 0);
    // Still the one message from the failed open: the refused send adds none.
    EXPECT_EQ(messages.size(), 1u);
}

TEST_F(CommandExchange, OpensSecondDeviceWithTimeouts) {
    Connect("ack=none");
    ASSERT_NE(board::deviceHandle, nullptr);
    EXPECT_EQ(Sim().ListDevices().at(1).channel, 'B');
    Send({0xA7});
    // Three bytes are the length, the one-byte payload and the check byte.
    EXPECT_EQ(Wire().size(), 3u) << "the frame reached channel B";
    EXPECT_EQ(clock.sleeps.back(), 200ms) << "the read gave up after the 200 ms time-out";
}

TEST_F(CommandExchange, RefusedWriteFailsWithoutMessageOrPause) {
    Connect("write=refuse");
    EXPECT_EQ(Send({0xA7}), 0);
    EXPECT_TRUE(messages.empty());
    // Compared with zero, not a baseline, so neither connecting nor the refused write may spend
    // any time.
    EXPECT_EQ(clock.Elapsed(), 0ms);
}

TEST_F(CommandExchange, OversizedPayloadIsRefusedBeforeTheWire) {
    Connect();
    // With its length and check byte this would be a 53-byte frame; the empty wire shows that not
    // even a part was sent.
    EXPECT_EQ(Send(Bytes(51, 0xA7)), 0);
    EXPECT_TRUE(Wire().empty());
}

TEST_F(CommandExchange, ShortReplyIsAFailedRead) {
    Connect("reply=short");
    // The acknowledgement itself still arrives, so the send succeeds and the missing byte shows
    // only when two are read.
    ASSERT_EQ(Send({0xA9, 0x05}), 1);
    std::uint8_t reply[2] = {};
    EXPECT_NE(board::ReadReply(reply, 2), FT_OK);
}
