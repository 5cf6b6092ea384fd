/*
 * Holds a table of exchanges and the check that compares one trace entry with a row of it. A row
 * gives the board settings, the calls to make on a link and the facts expected in the JSON that
 * results. The entry of the row's last exchange goes to ExpectEntry with that same row.
 * ExpectEntry parses it, compares its keys with kExchangeKeys by way of KeysOf, then goes through
 * the values, relaxing only the acknowledgement time when timing is not exact.
 */
#pragma once
// One exchange of each kind, as its trace entry must show it, on whichever
// board answers as the built-in one does: the simulated board, or the
// emulated chip through libftdi.

#include "board/board_operations.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace traced_exchanges {

using Json = nlohmann::ordered_json;

// The order counts: ordered_json keeps keys as written and the vectors are compared in sequence,
// so a moved key fails like a missing one.
inline const std::vector<std::string> kExchangeKeys = {
    "time",  "device",       "operation", "kind",   "outcome",        "status", "frame",  "length",  "payload",
    "check", "ack_expected", "ack",       "ack_us", "reply_expected", "reply",  "purged", "messages"};

// Bytes are upper-case hex, two digits each. `frame` is the payload's length, the payload and
// `check`, which is the XOR of the bytes before it: 02 ^ AD ^ 28 = 87 gives 02AD2887.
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
    // Empty when no acknowledgement byte came; the entry must then hold JSON null, not an empty
    // string.
    std::optional<const char*> ack;
    std::optional<long long> ackUs;
    // Counts bytes, and stays the same if fewer arrive: the short reply expects 9 but holds 16 hex
    // digits, so 8 bytes.
    int replyExpected;
    const char* reply;
    const char* purged;
    std::vector<std::string> messages;
};

inline const char* const kReplyFailed = "Torvane module not responding to commands.";

inline const Case kCases[] = {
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
         // This read is here for the three extra bytes it leaves waiting. Relabelling before
         // ReadA0 gives the second entry its own operation name, and that exchange's purge picks
         // up FFFFFF.
         board::ReadTemp(l);
         l.Label("read-a0");
         board::ReadA0(l);
     },
     "ok", 0, "02A5288F", "A528", "8F", "55", 20000, 1, "5A", "FFFFFF", {}},
    {"a write the driver refuses", "write=refuse", "e0-low", [](board::Link& l) { board::MakeE0Low(l); },
     "write-failed", 4, "03A64800ED", "A64800", "ED", std::nullopt, std::nullopt, 0, "", "",
     {"Torvane module not responding to commands.(126)"}},
};

inline std::vector<std::string> KeysOf(const Json& object) {
    std::vector<std::string> keys;
    for (const auto& item : object.items()) keys.push_back(item.key());
    return keys;
}

// `entry` is one JSON Lines object with the case's facts, on `device`. The
// time to the acknowledgement is the case's on a board that answers at
// once, and no shorter through a chip that holds its bytes a while.
inline void ExpectEntry(const std::string& entry, const Case& row, const std::string& device, bool exactTiming) {
    // The first newline must be the last character, so an entry holding two lines stops here,
    // before parsing.
    ASSERT_EQ(entry.find('\n'), entry.size() - 1) << "one line: " << entry;
    const Json object = Json::parse(entry);
    EXPECT_EQ(KeysOf(object), kExchangeKeys) << entry;
    EXPECT_EQ(object["device"], device);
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
    // A row without a time is compared with null in either timing mode, because get<long long>()
    // throws on null.
    if (!row.ackUs || exactTiming) EXPECT_EQ(object["ack_us"], row.ackUs ? Json(*row.ackUs) : Json());
    else EXPECT_GE(object["ack_us"].get<long long>(), *row.ackUs);
    EXPECT_EQ(object["reply_expected"], row.replyExpected);
    EXPECT_EQ(object["reply"], row.reply);
    EXPECT_EQ(object["purged"], row.purged);
    EXPECT_EQ(object["messages"], Json(row.messages));
    EXPECT_TRUE(std::regex_match(object["time"].get<std::string>(),
                                 std::regex(R"(20\d\d-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{6}Z)")))
        << object["time"];
}

}  // namespace traced_exchanges
