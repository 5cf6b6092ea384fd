// Each board exchange traced as one entry that reads like the protocol: the
// stale bytes thrown away, the frame (length, payload, check byte), the
// acknowledgement expected and got and how long after the write it came, the
// reply expected and got, the outcome and the operator's messages; in
// aligned text and in JSON Lines with fixed keys.

#include "board/board_operations.h"
#include "sim/simulated_backend.h"
#include "support/board_fixture.h"
#include "support/trace_capture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <regex>
#include <optional>
#include <string>
#include <vector>

namespace {

using Json = nlohmann::ordered_json;

const std::vector<std::string> kExchangeKeys = {
    "time",  "device",       "operation", "kind",   "outcome",        "status", "frame",  "length",  "payload",
    "check", "ack_expected", "ack",       "ack_us", "reply_expected", "reply",  "purged", "messages"};

struct Case {
    const char* name;
    const char* settings;
    const char* operation;
    std::function<void(board::Link&)> run;  // the traced exchange is the last one it makes
    const char* outcome;
    int status;
    const char* frame;
    const char* payload;
    const char* check;
    std::optional<const char*> ack;
    std::optional<long long> ackUs;
    int replyExpected;
    const char* reply;
    const char* purged;
    std::vector<std::string> messages;
};

const char* const kReplyFailed = "Torvane module not responding to commands.";

const Case kCases[] = {
    {"a good exchange", "", "read-temp", [](board::Link& l) { board::ReadTemp(l); }, "ok", 0, "02AD2887", "AD28",
     "87", "55", 20000, 9, "9101FFFFFFFFFFFFFF", "", {}},
    {"a command with no reply", "", "e0-high", [](board::Link& l) { board::MakeE0High(l); }, "ok", 0, "03A64801EC",
     "A64801", "EC", "55", 20000, 0, "", "", {}},
    {"an acknowledgement 30 ms after the write", "delay=30", "board-id", [](board::Link& l) { board::GetBoardId(l); },
     "ok", 0, "01A7A6", "A7", "A6", "55", 30000, 6, "5432432D3031", "", {}},
    {"no acknowledgement", "ack=none", "e0-high", [](board::Link& l) { board::MakeE0High(l); }, "no-ack", 0,
     "03A64801EC", "A64801", "EC", std::nullopt, std::nullopt, 0, "", "",
     {"Timeout occurred", "Torvane module not responding to commands.(125)"}},
    {"a wrong acknowledgement", "ack=0xAA", "board-id", [](board::Link& l) { board::GetBoardId(l); }, "wrong-ack", 0,
     "01A7A6", "A7", "A6", "AA", 20000, 6, "", "", {"Torvane module not responding to commands.(12)"}},
    {"a short reply", "reply=short", "read-temp", [](board::Link& l) { board::ReadTemp(l); }, "short-reply", 0,
     "02AD2887", "AD28", "87", "55", 20000, 9, "9101FFFFFFFFFFFF", "", {kReplyFailed}},
    {"stale bytes purged", "extra=3", "read-a0",
     [](board::Link& l) {
         board::ReadTemp(l);
         l.Label("read-a0");
         board::ReadA0(l);
     },
     "ok", 0, "02A5288F", "A528", "8F", "55", 20000, 1, "5A", "FFFFFF", {}},
    {"a write the driver refuses", "write=refuse", "e0-low", [](board::Link& l) { board::MakeE0Low(l); },
     "write-failed", 4, "03A64800ED", "A64800", "ED", std::nullopt, std::nullopt, 0, "", "",
     {"Torvane module not responding to commands.(126)"}},
};

class ExchangeTrace : public BoardFixture {
protected:
    // Runs the case on the simulated board with a trace in `format`; the
    // last entry is the case's exchange.
    std::vector<std::string> Run(const Case& row, driver::TraceFormat format) {
        TraceCapture trace(format);
        const common::Result<sim::BoardSettings> settings = sim::ParseBoardSettings(row.settings);
        EXPECT_TRUE(settings) << settings.error();
        Install(trace.Around(std::make_unique<sim::SimulatedBackend>(*settings)));
        link.Label(row.operation);
        row.run(link);
        std::vector<std::string> entries = trace.EntriesWith("exchange");
        if (format == driver::TraceFormat::Text) entries = trace.EntriesWith(" frame ");
        DropBackend();
        return entries;
    }
};

std::vector<std::string> KeysOf(const Json& object) {
    std::vector<std::string> keys;
    for (const auto& item : object.items()) keys.push_back(item.key());
    return keys;
}

}  // namespace

TEST_F(ExchangeTrace, JsonLinesHoldEachExchangesFactsUnderFixedKeys) {
    for (const Case& row : kCases) {
        SCOPED_TRACE(row.name);
        const std::vector<std::string> entries = Run(row, driver::TraceFormat::Jsonl);
        ASSERT_FALSE(entries.empty());
        const std::string& entry = entries.back();
        ASSERT_EQ(entry.find('\n'), entry.size() - 1) << "one line: " << entry;
        const Json object = Json::parse(entry);
        EXPECT_EQ(KeysOf(object), kExchangeKeys) << entry;
        EXPECT_EQ(object["device"], "SIM0001:B");
        EXPECT_EQ(object["operation"], row.operation);
        EXPECT_EQ(object["kind"], "exchange");
        EXPECT_EQ(object["outcome"], row.outcome);
        EXPECT_EQ(object["status"], row.status);
        EXPECT_EQ(object["frame"], row.frame);
        EXPECT_EQ(object["length"], std::string(row.payload).size() / 2);
        EXPECT_EQ(object["payload"], row.payload);
        EXPECT_EQ(object["check"], row.check);
        EXPECT_EQ(object["ack_expected"], "55");
        EXPECT_EQ(object["ack"], row.ack ? Json(*row.ack) : Json());
        EXPECT_EQ(object["ack_us"], row.ackUs ? Json(*row.ackUs) : Json());
        EXPECT_EQ(object["reply_expected"], row.replyExpected);
        EXPECT_EQ(object["reply"], row.reply);
        EXPECT_EQ(object["purged"], row.purged);
        EXPECT_EQ(object["messages"], Json(row.messages));
        EXPECT_TRUE(std::regex_match(object["time"].get<std::string>(),
                                     std::regex(R"(20\d\d-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{6}Z)")))
            << object["time"];
    }
}

// One line per exchange, each field in its column whatever the exchange.
TEST_F(ExchangeTrace, TextLinesAlignTheirFields) {
    std::optional<std::size_t> frameColumn;
    std::optional<std::size_t> replyColumn;
    for (const Case& row : kCases) {
        SCOPED_TRACE(row.name);
        const std::vector<std::string> entries = Run(row, driver::TraceFormat::Text);
        ASSERT_FALSE(entries.empty());
        const std::string& line = entries.back();
        ASSERT_EQ(line.find('\n'), line.size() - 1) << line;
        const std::string payload = row.payload;
        const std::string frame = std::string(row.frame).substr(0, 2) + " " + payload + " " + row.check;
        const std::string ack = std::string("ack 55/") + (row.ack ? *row.ack : "--");
        const std::string reply = "reply " + std::to_string(std::string(row.reply).size() / 2) + "/" +
                                  std::to_string(row.replyExpected) + " " + (*row.reply ? row.reply : "-");
        const std::string purged = std::string("purged ") + (*row.purged ? row.purged : "-");
        for (const std::string& part : {std::string(" SIM0001:B "), " " + std::string(row.operation) + " ",
                                        " " + std::string(row.outcome) + " ", "frame " + frame, ack, reply, purged}) {
            EXPECT_NE(line.find(part), std::string::npos) << part << "\nin: " << line;
        }
        for (const std::string& message : row.messages) {
            EXPECT_NE(line.find("\"" + message + "\""), std::string::npos) << line;
        }
        if (!frameColumn) frameColumn = line.find(" frame ");
        if (!replyColumn) replyColumn = line.find(" reply ");
        EXPECT_EQ(line.find(" frame "), *frameColumn) << line;
        EXPECT_EQ(line.find(" reply "), *replyColumn) << line;
    }
}

// The host reads what waits before it purges, only while traced: the board
// and the operation see the same exchange either way.
TEST_F(ExchangeTrace, TheStaleBytesAreReadAwayOnlyWhenTraced) {
    for (const bool traced : {false, true}) {
        SCOPED_TRACE(traced ? "traced" : "not traced");
        std::optional<TraceCapture> trace;
        if (traced) trace.emplace(driver::TraceFormat::Jsonl);
        Connect("extra=3");
        EXPECT_TRUE(board::ReadTemp(link));
        EXPECT_EQ(board::ReadA0(link), 90);
        EXPECT_EQ(board::ReadTemp(link)->text, "77.1\u00B0 F");
        EXPECT_TRUE(messages.empty()) << ::testing::PrintToString(messages);
        DropBackend();
    }
}
