// The trace decorator around the simulated board: one entry per driver call
// that no exchange makes (the list, opens, time-outs, EEPROM calls), under
// the device's name and the operation it belongs to, with its arguments,
// bytes and status; the exchanges' own calls pass through to the board
// untouched, as the board link traces those.

#include "board/board_operations.h"
#include "board/connection.h"
#include "board/operator_message.h"
#include "sim/simulated_backend.h"
#include "support/fake_clock.h"
#include "support/trace_capture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>

namespace {

// Unlike a fixture with a SetUp, this one installs nothing by itself: a test calls Trace first,
// with the board settings and the format it wants, and then opens its links.
class TracedBackend : public ::testing::Test {
protected:
    void Trace(const std::string& settings = "", driver::TraceFormat format = driver::TraceFormat::Text) {
        const common::Result<sim::BoardSettings> parsed = sim::ParseBoardSettings(settings);
        ASSERT_TRUE(parsed.ok()) << parsed.error();
        trace_.emplace(format);
        // The capture wraps the simulated backend and the wrapper is what gets installed, so calls
        // made through the FT_ functions pass the trace before they reach the board.
        backend_.emplace(driver::backendHook.Install(trace_->Around(std::make_unique<sim::SimulatedBackend>(*parsed))));
    }

    std::vector<std::string> Entries() const { return trace_->Entries(); }

    void TearDown() override {
        // The installed backend was made by trace_, so it goes first and the capture after it.
        backend_.reset();
        trace_.reset();
    }

    FakeClock clock;
    board::Link link;
    // Swallows the operator messages for the life of the fixture, which keeps them out of the test
    // output.
    common::ScopedHook<board::MessageSink> messages_ = board::messageSinkHook.Install([](std::string_view) {});
    std::optional<TraceCapture> trace_;
    std::optional<driver::BackendGuard> backend_;
};

// The fields after the time: the device, the operation, the call.
std::string AfterTime(const std::string& entry) {
    // The time ends in the first Z. An entry without a Z is kept whole, since npos + 1 wraps to 0.
    std::string rest = entry.substr(entry.find('Z') + 1);
    std::string squeezed;
    for (const char c : rest) {
        // Drops leading spaces and shrinks runs of spaces to one, so the padding between columns
        // does not matter: "  SIM0001:B   open" becomes "SIM0001:B open".
        if (c != ' ' || (!squeezed.empty() && squeezed.back() != ' ')) squeezed += c;
    }
    return squeezed;
}

}  // namespace

TEST_F(TracedBackend, CallsOutsideExchangesAreOneEntryEachUnderTheDevicesName) {
    Trace();
    board::OpenConnection(link);
    // Set after the connection is open, so the two calls made while opening stay under "open" and
    // the exchange gets this label.
    link.Label("read-temp");
    EXPECT_EQ(board::ReadTemp(link)->text, "77.1\u00B0 F");
    const std::vector<std::string> entries = Entries();
    ASSERT_EQ(entries.size(), 3u) << ::testing::PrintToString(entries);
    EXPECT_EQ(AfterTime(entries[0]), "SIM0001:B open FT_Open(1) -> 0\n");
    EXPECT_EQ(AfterTime(entries[1]), "SIM0001:B open FT_SetTimeouts(200, 200) -> 0\n");
    // Compares the first 23 characters, the length of the expected text: 9 for the device, 9 for
    // the operation, 2 for "ok" and 3 spaces.
    EXPECT_EQ(AfterTime(entries[2]).substr(0, 23), "SIM0001:B read-temp ok ") << "the exchange's own entry";
}

TEST_F(TracedBackend, FailedCallsKeepTheirStatusAndWhatWasAskedFor) {
    Trace();
    FT_HANDLE none = nullptr;
    EXPECT_EQ(FT_Open(7, &none), FT_DEVICE_NOT_FOUND);
    EXPECT_EQ(FT_OpenEx("NOPE:B", FT_OPEN_BY_SERIAL_NUMBER, &none), FT_DEVICE_NOT_FOUND);
    const std::vector<std::string> entries = Entries();
    ASSERT_EQ(entries.size(), 2u) << ::testing::PrintToString(entries);
    // No device was opened that could give a name, so the entry goes under what the caller asked
    // for. The 2 after the arrow is the number of FT_DEVICE_NOT_FOUND.
    EXPECT_EQ(AfterTime(entries[0]), "7 open FT_Open(7) -> 2\n");
    EXPECT_EQ(AfterTime(entries[1]), "NOPE:B open FT_OpenEx(NOPE:B) -> 2\n");
}

TEST_F(TracedBackend, EepromCallsShowTheirBytes) {
    Trace();
    board::OpenConnection(link);
    link.Label("read-ee");
    std::vector<std::uint8_t> image(256);
    DWORD got = 0;
    ASSERT_EQ(FT_EE_ReadImage(link.deviceHandle, image.data(), 256, &got), FT_OK);
    // Cut to the count the call returned, so the expected size and digits below come from the
    // bytes that were really read.
    image.resize(got);
    const std::string entry = AfterTime(Entries().back());
    // Checked in two parts, the start and the end, because the text between the size and the bytes
    // is left open here.
    EXPECT_EQ(entry.rfind("SIM0001:B read-ee FT_EE_ReadImage(read " + std::to_string(image.size()) + " ", 0), 0u)
        << entry;
    EXPECT_NE(entry.find(driver::HexText(image.data(), image.size()) + ") -> 0\n"), std::string::npos) << entry;
}

TEST_F(TracedBackend, JsonLinesCallEntriesHaveFixedKeys) {
    Trace("", driver::TraceFormat::Jsonl);
    board::OpenConnection(link);
    // Asked of the installed backend directly. It belongs to no link, so its entry carries "-" as
    // the device and "list" as the operation.
    static_cast<void>(driver::InstalledBackend()->ListDevices());
    const std::vector<std::string> entries = Entries();
    // Has to stop the test on another count, as the loop uses the same index for entries and for
    // the three rows.
    ASSERT_EQ(entries.size(), 3u) << ::testing::PrintToString(entries);
    const struct {
        const char* device;
        const char* operation;
        const char* call;
        const char* arguments;
    } rows[] = {{"SIM0001:B", "open", "FT_Open", "1"},
                {"SIM0001:B", "open", "FT_SetTimeouts", "200, 200"},
                {"-", "list", "ListDevices", "found 2"}};
    for (std::size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(rows[i].call);
        // The ordered type keeps the keys as they stand in the text. The plain json type would
        // sort them, and the check of their order would mean nothing.
        const nlohmann::ordered_json object = nlohmann::ordered_json::parse(entries[i]);
        std::vector<std::string> keys;
        for (const auto& item : object.items()) keys.push_back(item.key());
        EXPECT_EQ(keys, (std::vector<std::string>{"time", "device", "operation", "kind", "call", "arguments", "status"}));
        EXPECT_EQ(object["device"], rows[i].device);
        EXPECT_EQ(object["operation"], rows[i].operation);
        EXPECT_EQ(object["kind"], "call");
        EXPECT_EQ(object["call"], rows[i].call);
        EXPECT_EQ(object["arguments"], rows[i].arguments);
        // The status is a JSON number, whereas the arguments are one string, even for a single
        // number.
        EXPECT_EQ(object["status"], 0);
    }
}

// Each link's entries name its own device and operation, whatever the
// other runs.
TEST_F(TracedBackend, EachLinkLabelsItsOwnEntries) {
    Trace();
    // Index 0 is channel A of the same chip, where nothing answers, so the two links differ in
    // name and in outcome.
    board::Link other(driver::AtIndex(0));
    board::OpenConnection(link);
    board::OpenConnection(other);
    // Both labels are set before either exchange runs, so a label shared between links would show
    // up as "e0-high" on the first one's entry.
    link.Label("read-temp");
    other.Label("e0-high");
    EXPECT_EQ(board::ReadTemp(link)->text, "77.1\u00B0 F");
    EXPECT_FALSE(board::MakeE0High(other)) << "nothing answers on channel A";
    const std::vector<std::string> entries = Entries();
    // Guards the subtraction below, which would wrap around on a shorter list.
    ASSERT_GE(entries.size(), 2u);
    EXPECT_EQ(AfterTime(entries[entries.size() - 2]).substr(0, 23), "SIM0001:B read-temp ok ");
    EXPECT_EQ(AfterTime(entries.back()).substr(0, 25), "SIM0001:A e0-high no-ack ");
}
