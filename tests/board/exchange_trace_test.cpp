// Each board exchange traced as one entry that reads like the protocol: the
// stale bytes thrown away, the frame (length, payload, check byte), the
// acknowledgement expected and got and how long after the write it came, the
// reply expected and got, the outcome and the operator's messages; in
// aligned text and in JSON Lines with fixed keys.

#include "board/board_operations.h"
#include "sim/simulated_backend.h"
#include "support/board_fixture.h"
#include "support/trace_capture.h"
#include "support/traced_exchange_cases.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace traced_exchanges;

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
        std::vector<std::string> entries =
            trace.EntriesWith(format == driver::TraceFormat::Text ? " frame " : R"("kind":"exchange")");
        DropBackend();
        return entries;
    }
};

}  // namespace

TEST_F(ExchangeTrace, JsonLinesHoldEachExchangesFactsUnderFixedKeys) {
    for (const Case& row : kCases) {
        SCOPED_TRACE(row.name);
        const std::vector<std::string> entries = Run(row, driver::TraceFormat::Jsonl);
        ASSERT_FALSE(entries.empty());
        ExpectEntry(entries.back(), row, "SIM0001:B", true);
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
TEST_F(ExchangeTrace, TracingChangesNothingTheOperationsGet) {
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
