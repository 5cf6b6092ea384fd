#include "support/board_fixture.h"
#include "support/board_operation_cases.h"

#include <functional>
#include <optional>
#include <string>

using BoardOperations = BoardFixture;

TEST_F(BoardOperations, EachSendsItsFrameAndDecodesTheReply) {
    for (const OperationCase& op : Operations()) {
        messages.clear();
        Connect();
        EXPECT_EQ(op.run(), op.result) << op.name;
        EXPECT_EQ(Wire(), op.frame) << op.name;
        EXPECT_TRUE(messages.empty()) << op.name;
    }
}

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
            if (b.replyOnly && !op.hasReply) continue;
            messages.clear();
            Connect(b.settings);
            EXPECT_EQ(op.run(), std::nullopt) << op.name << " on " << b.settings;
            EXPECT_EQ(messages, b.expected(op)) << op.name << " on " << b.settings;
        }
    }
}

TEST_F(BoardOperations, DecodesTheBoardsValues) {
    const struct {
        const char* settings;
        std::function<std::optional<std::string>()> run;
        const char* text;
    } cases[] = {
        {"temp=0xFC90", [] { return AsText(board::ReadTemp()); }, "-67.0\u00B0 F"},
        {"ad=1023", [] { return AsText(board::ReadAdCh5()); }, "5.00"},
        {"id=hex:414200434400", [] { return board::GetBoardId(); }, "AB"},
        {"convert=255", [] { return AsText(board::ConvertA0()); }, "255"},
        {"a0=0", [] { return AsText(board::ReadA0()); }, "0"},
    };
    for (const auto& c : cases) {
        Connect(c.settings);
        EXPECT_EQ(c.run(), c.text) << c.settings;
    }
}

TEST_F(BoardOperations, ReadingsGiveTheNumberTheirTextShowsWithItsUnit) {
    const struct {
        const char* settings;
        std::optional<board::Reading> (*run)();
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
        const std::optional<board::Reading> reading = c.run();
        ASSERT_TRUE(reading.has_value());
        EXPECT_EQ(reading->number, c.number);
        EXPECT_EQ(reading->unit, c.unit);
    }
}

TEST_F(BoardOperations, OnlyReadA0PurgesBeforeItsExchangeAndEachReadsItsReplyLength) {
    const struct {
        const char* name;
        std::function<void()> run;
        std::vector<std::string> calls;
    } cases[] = {
        // Each exchange starts with its own purge; only ReadA0 purges before it.
        {"MakeE0High", [] { board::MakeE0High(); }, {"Purge 1", "GetQueueStatus", "Write 5", "Read 1"}},
        {"MakeE0Low", [] { board::MakeE0Low(); }, {"Purge 1", "GetQueueStatus", "Write 5", "Read 1"}},
        {"ReadA0", [] { board::ReadA0(); },
         {"Purge 1", "Purge 1", "GetQueueStatus", "Write 4", "Read 1", "Read 1"}},
        {"GetBoardId", [] { board::GetBoardId(); }, {"Purge 1", "GetQueueStatus", "Write 3", "Read 1", "Read 6"}},
        {"SetupAd", [] { board::SetupAd(); }, {"Purge 1", "GetQueueStatus", "Write 5", "Read 1"}},
        {"SetupDigital", [] { board::SetupDigital(); }, {"Purge 1", "GetQueueStatus", "Write 5", "Read 1"}},
        {"ReadAdCh5", [] { board::ReadAdCh5(); }, {"Purge 1", "GetQueueStatus", "Write 4", "Read 1", "Read 2"}},
        {"ConvertA0", [] { board::ConvertA0(); }, {"Purge 1", "GetQueueStatus", "Write 4", "Read 1", "Read 1"}},
        {"ReadTemp", [] { board::ReadTemp(); }, {"Purge 1", "GetQueueStatus", "Write 4", "Read 1", "Read 9"}},
    };
    for (const auto& c : cases) {
        Connect();
        Probe().calls.clear();
        c.run();
        std::vector<std::string> calls;
        for (const std::string& call : Probe().calls) calls.push_back(call.substr(0, call.find(" @")));
        EXPECT_EQ(calls, c.calls) << c.name;
    }
}
