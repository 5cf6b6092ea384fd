/*
 * Feeds raw command frames to a simulated board and compares the bytes it puts out. Settings are
 * parsed from text, passed to the board's constructor, and shape the acknowledgement and reply
 * that follow. Frames go in through Receive, or through Write where the result or the exchange
 * number matters, and answers come out through Drain. The delay test supplies its own clock and
 * moves it by hand, so no real time passes.
 */
#include "sim/simulated_board.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

namespace {

// Takes only what is due by the board's clock; delayed bytes stay queued for a later call.
Bytes Drain(sim::SimulatedBoard& board) {
    Bytes out(board.Available());
    board.Take(out.data(), out.size());
    return out;
}

}  // namespace

// A frame is the payload length, the payload and the XOR of both: 0x02 ^ 0xA5 ^ 0x28 = 0x8F. In
// the last row 0x01 ^ 0xA7 is 0xA6, not 0x00, so the middle frame gets no answer, yet the one
// after it is still recognised.
TEST(SimulatedBoard, AnswersOnlyValidFramesOfTheCommandSet) {
    const struct {
        const char* what;
        Bytes written;
        Bytes answer;
    } cases[] = {
        {"read A0", {0x02, 0xA5, 0x28, 0x8F}, {0x55, 90}},
        {"set E0", {0x03, 0xA6, 0x48, 0x01, 0xEC}, {0x55}},
        {"bad check byte", {0x02, 0xA5, 0x28, 0x8E}, {}},
        {"unknown command", {0x01, 0xB0, 0xB1}, {}},
        {"wrong payload length", {0x01, 0xA5, 0xA4}, {}},
        {"empty payload", {0x00, 0x00}, {}},
        {"split across writes, then a bad frame, then a good one",
         {0x02, 0xA9, 0x05, 0xAE, 0x01, 0xA7, 0x00, 0x02, 0xAC, 0x28, 0x86},
         {0x55, 0x00, 0x02, 0x55, 7}},
    };
    for (const auto& c : cases) {
        sim::SimulatedBoard board{sim::BoardSettings{}};
        // One byte a call makes the board keep a partial frame between calls.
        for (std::uint8_t byte : c.written) board.Receive(&byte, 1);
        EXPECT_EQ(Drain(board), c.answer) << c.what;
        // The log holds rejected frames too.
        EXPECT_EQ(board.ReceivedLog(), c.written) << c.what;
    }
}

// The temperature comes low byte first, 0xFC90 as 0x90, 0xFC, filled up with 0xFF to nine bytes; a
// short reply loses the last. Any acknowledgement but 0x55 drops the reply, though extra bytes
// still follow it, unless there is no acknowledgement at all.
TEST(SimulatedBoard, AnswerFollowsTheBoardSettings) {
    const Bytes readTemp = {0x02, 0xAD, 0x28, 0x87};
    const struct {
        const char* settings;
        Bytes answer;
    } cases[] = {
        {"temp=0xFC90", {0x55, 0x90, 0xFC, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"temp=0xFC90,reply=short", {0x55, 0x90, 0xFC, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"reply=none", {0x55}},
        {"ack=0xAA", {0xAA}},
        {"ack=none,extra=3", {}},
        {"ack=0,extra=2", {0x00, 0xFF, 0xFF}},
    };
    for (const auto& c : cases) {
        const common::Result<sim::BoardSettings> settings = sim::ParseBoardSettings(c.settings);
        ASSERT_TRUE(settings) << settings.error();
        sim::SimulatedBoard board{*settings};
        board.Receive(readTemp.data(), readTemp.size());
        EXPECT_EQ(Drain(board), c.answer) << c.settings;
    }
}

TEST(SimulatedBoard, LogStaysBoundedOverALongRun) {
    const Bytes makeE0High = {0x03, 0xA6, 0x48, 0x01, 0xEC};
    const Bytes readA0 = {0x02, 0xA5, 0x28, 0x8F};
    sim::SimulatedBoard board{sim::BoardSettings{}};
    constexpr std::size_t kFrames = 200'000;  // a million bytes
    for (std::size_t frame = 0; frame < kFrames; ++frame) {
        board.Receive(makeE0High.data(), makeE0High.size());
        // Drops this frame's acknowledgement, so that the final Drain sees the read's answer
        // alone.
        board.DiscardOutput();
    }
    board.Receive(readA0.data(), readA0.size());

    const Bytes& log = board.ReceivedLog();
    EXPECT_GE(log.size(), sim::SimulatedBoard::kLogKept);
    EXPECT_LE(log.size(), 2 * sim::SimulatedBoard::kLogKept);
    EXPECT_EQ(Bytes(log.end() - 9, log.end()), (Bytes{0x03, 0xA6, 0x48, 0x01, 0xEC, 0x02, 0xA5, 0x28, 0x8F}))
        << "the latest bytes, in order";
    EXPECT_EQ(Drain(board), (Bytes{0x55, 90})) << "framing went on across the trims";
}

TEST(SimulatedBoard, AnswersComeOutAsTheDelaysSay) {
    using std::chrono::milliseconds;
    const Bytes readA0 = {0x02, 0xA5, 0x28, 0x8F};
    const common::Result<sim::BoardSettings> settings = sim::ParseBoardSettings("delay=30,reply-delay=50,extra=1");
    ASSERT_TRUE(settings) << settings.error();
    sim::SimulatedBoard::Microseconds now{1'000'000};
    // The lambda holds now by reference, so each later change to it is the time the board sees.
    sim::SimulatedBoard board{*settings, [&] { return now; }};
    ASSERT_EQ(board.Write(readA0.data(), readA0.size()), sim::WriteMode::Ok);
    EXPECT_EQ(board.Available(), 0u);
    EXPECT_EQ(board.NextOutput(), now + milliseconds(30)) << "the ack";
    now += milliseconds(29);
    board.DiscardOutput();
    EXPECT_EQ(board.NextOutput(), now + milliseconds(1)) << "a purge leaves what is on its way";
    now += milliseconds(1);
    EXPECT_EQ(Drain(board), Bytes{0x55});
    // The reply's delay runs from the acknowledgement, so it is due 80 ms after the write, and the
    // extra byte comes with it.
    EXPECT_EQ(board.NextOutput(), now + milliseconds(50)) << "the reply";
    now += milliseconds(50);
    EXPECT_EQ(Drain(board), (Bytes{90, 0xFF}));
    EXPECT_FALSE(board.NextOutput().has_value());

    // An answer never overtakes the one before it.
    const common::Result<sim::BoardSettings> lateFirst = sim::ParseBoardSettings("delay=300@1");
    ASSERT_TRUE(lateFirst) << lateFirst.error();
    sim::SimulatedBoard ordered{*lateFirst, [&] { return now; }};
    const sim::SimulatedBoard::Microseconds start = now;
    ordered.Write(readA0.data(), readA0.size());
    now += milliseconds(10);
    // The second exchange has no delay of its own and would be due at 10 ms, but it waits behind
    // the first until 300 ms.
    ordered.Write(readA0.data(), readA0.size());
    now += milliseconds(10);
    EXPECT_EQ(ordered.Available(), 0u);
    now = start + milliseconds(300);
    EXPECT_EQ(Drain(ordered), (Bytes{0x55, 90, 0x55, 90}));
}

TEST(SimulatedBoard, ExchangesCountFromTheOpen) {
    const Bytes readA0 = {0x02, 0xA5, 0x28, 0x8F};
    const common::Result<sim::BoardSettings> settings = sim::ParseBoardSettings("ack=none@2,write=refuse@3");
    ASSERT_TRUE(settings) << settings.error();
    sim::SimulatedBoard board{*settings};
    const auto run = [&] {
        std::string marks;
        for (int exchange = 1; exchange <= 4; ++exchange) {
            const sim::WriteMode mode = board.Write(readA0.data(), readA0.size());
            // Draining each answer keeps it from being counted for the next exchange.
            marks += mode == sim::WriteMode::Refuse ? 'r' : Drain(board).empty() ? '-' : 'a';
        }
        return marks;
    };
    // The refused write still uses up number 3; otherwise the fourth would be refused as well.
    EXPECT_EQ(run(), "a-ra");
    EXPECT_EQ(run(), "aaaa") << "exchanges 5 to 8";
    board.Open();
    EXPECT_EQ(run(), "a-ra") << "counted again from the open";
}
