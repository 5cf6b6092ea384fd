/*
 * Runs the board operations on a simulated board and compares what they return, what reaches the
 * wire and what the operator is told. Connect takes a settings string that picks the board's
 * behaviour, the operation then uses the fixture's link, and Wire, messages and the probe's call
 * list are read afterwards. The order matters: messages is cleared before Connect, which can
 * itself report an error, and the call list after it, so that the opening calls do not count.
 */
#include "support/board_fixture.h"
#include "support/board_operation_cases.h"

#include <functional>
#include <optional>
#include <string>

using BoardOperations = BoardFixture;

TEST_F(BoardOperations, EachSendsItsFrameAndDecodesTheReply) {
    for (const OperationCase& op : Operations()) {
        messages.clear();
        // Connecting anew for each operation lets Wire() be compared with a single frame instead
        // of those of the whole loop.
        Connect();
        EXPECT_EQ(op.run(link), op.result) << op.name;
        EXPECT_EQ(Wire(), op.frame) << op.name;
        EXPECT_TRUE(messages.empty()) << op.name;
    }
}

// A silent board adds the time-out to the operation's own message, while a wrong acknowledgement
// such as 0xAA arrives in time and leaves only that message. A failed reply has one text shared by
// the operations.
TEST_F(BoardOperations, FailuresShowExactlyTheirMessages) {
    const struct {
        const char* settings;
        bool replyOnly;  // the failure only exists for operations with a reply
        std::function<Messages(const OperationCase&)> expected;
    } boards[] = {
        {"absent", false, [](const OperationCase& op) { return Messages{"Error: Could not open a device", op.failure}; }},
        {"ack=none", false, [](const OperationCase& op) { return Messages{"Timeout occurred", op.failure}; }},
        {"ack=0xAA", false, [](const OperationCase& op) { return Messages{op.failure}; }},
        {"write=refuse", false, [](const OperationCase& op) { return Messages{op.failure}; }},
        {"reply=none", true, [](const OperationCase&) { return Messages{kReplyFailed}; }},
        {"reply=short", true, [](const OperationCase&) { return Messages{kReplyFailed}; }},
    };
    for (const auto& b : boards) {
        for (const OperationCase& op : Operations()) {
            // An operation that reads no reply would succeed on these boards and so break the
            // nullopt check below.
            if (b.replyOnly && !op.hasReply) continue;
            messages.clear();
            Connect(b.settings);
            EXPECT_EQ(op.run(link), std::nullopt) << op.name << " on " << b.settings;
            EXPECT_EQ(messages, b.expected(op)) << op.name << " on " << b.settings;
        }
    }
}

// 0xFC90 is -880 as a signed word, in sixteenths of a degree -55 °C, which is -67.0 °F. The ID
// stops at its first zero byte, so the 43 44 after it is dropped. A pin reading of 0 must come
// back as the text "0", not as a failure.
TEST_F(BoardOperations, DecodesTheBoardsValues) {
    const struct {
        const char* settings;
        std::function<std::optional<std::string>()> run;
        const char* text;
    } cases[] = {
        {"temp=0xFC90", [this] { return AsText(board::ReadTemp(link)); }, "-67.0\u00B0 F"},
        {"ad=1023", [this] { return AsText(board::ReadAdCh5(link)); }, "5.00"},
        {"id=hex:414200434400", [this] { return board::GetBoardId(link); }, "AB"},
        {"convert=255", [this] { return AsText(board::ConvertA0(link)); }, "255"},
        {"a0=0", [this] { return AsText(board::ReadA0(link)); }, "0"},
    };
    for (const auto& c : cases) {
        Connect(c.settings);
        EXPECT_EQ(c.run(), c.text) << c.settings;
    }
}

// Numbers are compared exactly, so a reading must carry the rounded value: 512 * 5 / 1023 is about
// 2.5024, but the number expected is 2.5.
TEST_F(BoardOperations, ReadingsGiveTheNumberTheirTextShowsWithItsUnit) {
    const struct {
        const char* settings;
        std::optional<board::Reading> (*run)(board::Link&);
        double number;
        const char* unit;
    } cases[] = {
        // 34.25 °F shows as 34.3: the number is the shown one, not the sensor's.
        {"temp=0x0014", board::ReadTemp, 34.3, "\u00B0F"},
        {"temp=0xFC90", board::ReadTemp, -67.0, "\u00B0F"},
        {"ad=512", board::ReadAdCh5, 2.5, "V"},
        {"convert=255", board::ConvertA0, 255, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings);
        Connect(c.settings);
        const std::optional<board::Reading> reading = c.run(link);
        ASSERT_TRUE(reading.has_value());
        EXPECT_EQ(reading->number, c.number);
        EXPECT_EQ(reading->unit, c.unit);
    }
}

// The write count is the payload plus two, for the length and check bytes. The first read of 1 is
// the acknowledgement, and a second read, where there is one, takes the reply: 6 bytes for the ID,
// 9 for the temperature.
TEST_F(BoardOperations, OnlyReadA0PurgesBeforeItsExchangeAndEachReadsItsReplyLength) {
    const struct {
        const char* name;
        std::function<void()> run;
        std::vector<std::string> calls;
    } cases[] = {
        // Each exchange starts with its own purge; only ReadA0 purges before it.
        {"MakeE0High", [this] { board::MakeE0High(link); }, {"Purge 1", "GetQueueStatus", "Write 5", "Read 1"}},
        {"MakeE0Low", [this] { board::MakeE0Low(link); }, {"Purge 1", "GetQueueStatus", "Write 5", "Read 1"}},
        {"ReadA0", [this] { board::ReadA0(link); },
         {"Purge 1", "Purge 1", "GetQueueStatus", "Write 4", "Read 1", "Read 1"}},
        {"GetBoardId", [this] { board::GetBoardId(link); }, {"Purge 1", "GetQueueStatus", "Write 3", "Read 1", "Read 6"}},
        {"SetupAd", [this] { board::SetupAd(link); }, {"Purge 1", "GetQueueStatus", "Write 5", "Read 1"}},
        {"SetupDigital", [this] { board::SetupDigital(link); }, {"Purge 1", "GetQueueStatus", "Write 5", "Read 1"}},
        {"ReadAdCh5", [this] { board::ReadAdCh5(link); }, {"Purge 1", "GetQueueStatus", "Write 4", "Read 1", "Read 2"}},
        {"ConvertA0", [this] { board::ConvertA0(link); }, {"Purge 1", "GetQueueStatus", "Write 4", "Read 1", "Read 1"}},
        {"ReadTemp", [this] { board::ReadTemp(link); }, {"Purge 1", "GetQueueStatus", "Write 4", "Read 1", "Read 9"}},
    };
    for (const auto& c : cases) {
        Connect();
        Probe().calls.clear();
        c.run();
        std::vector<std::string> calls;
        // Cuts off the time stamp, as in "Write 5 @20ms", since only order and sizes matter here.
        // An entry without one stays whole, because find then gives npos.
        for (const std::string& call : Probe().calls) calls.push_back(call.substr(0, call.find(" @")));
        EXPECT_EQ(calls, c.calls) << c.name;
    }
}
