// Device selectors: how users write them, which list entries they name, and
// what is said when they name none or more than one.

#include "driver/device_selector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Kind = driver::DeviceSelector::Kind;

// For rows with valid false, kind and written are fillers: the loop checks the error text and
// moves on without reading them.
struct ParseCase {
    const char* name;
    const char* text;
    bool valid;
    Kind kind;
    const char* written;  // SelectorText of the parsed selector
};

// The prefix usb: marks a port path and a dash alone does not, so "A-1:A" is a serial number. What
// follows the colon must be a capital A or B. In "A:B:B" the rest would still hold a colon, and
// the whole text is refused.
const ParseCase kParseCases[] = {
    {"index", "1", true, Kind::Index, "1"},
    {"index zero", "0", true, Kind::Index, "0"},
    {"serial and channel", "FTEMU001:B", true, Kind::Serial, "FTEMU001:B"},
    {"serial with a dash", "A-1:A", true, Kind::Serial, "A-1:A"},
    {"port path", "usb:1-2:B", true, Kind::Location, "usb:1-2:B"},
    {"port path through hubs", "usb:3-1.4.2:A", true, Kind::Location, "usb:3-1.4.2:A"},
    {"empty", "", false, Kind::Index, ""},
    {"negative index", "-1", false, Kind::Index, ""},
    {"index too big", "99999999999", false, Kind::Index, ""},
    {"no channel", "FTEMU001", false, Kind::Index, ""},
    {"channel C", "FTEMU001:C", false, Kind::Index, ""},
    {"lower-case channel", "FTEMU001:b", false, Kind::Index, ""},
    {"no serial", ":B", false, Kind::Index, ""},
    {"colon in the serial", "A:B:B", false, Kind::Index, ""},
    {"port path without ports", "usb:1:B", false, Kind::Index, ""},
    {"port path with an empty port", "usb:1-2..3:B", false, Kind::Index, ""},
    {"port path with letters", "usb:1-x:B", false, Kind::Index, ""},
};

// The chip name is the same for all entries, as no case here turns on it.
driver::DeviceInfo Entry(int index, const char* serial, char channel, const char* port) {
    driver::DeviceInfo device;
    device.index = index;
    device.chip = "FT2232C/D";
    device.channel = channel;
    device.serialNumber = serial;
    device.portPath = port;
    return device;
}

// Two chips share a serial number and differ by port, so a serial number with a channel fits two
// entries while a port path with a channel fits one. Indices equal list positions. The chip at
// 1-3.1 has a channel A entry and no channel B, which the refused usb:1-3.1:B relies on.
const std::vector<driver::DeviceInfo> kTwins{Entry(0, "TWIN", 'A', "1-1"), Entry(1, "TWIN", 'B', "1-1"),
                                             Entry(2, "TWIN", 'A', "1-2"), Entry(3, "TWIN", 'B', "1-2"),
                                             Entry(4, "", 'A', "1-3.1")};

struct ResolveCase {
    const char* name;
    const char* selector;
    int index;            // -1: none resolved
    const char* failure;  // the start of the line when none is
};

// TWIN:B fits entries 1 and 3, so the expected refusal offers the port path of each, with the
// channel already added, ready to be typed as a selector.
const ResolveCase kResolveCases[] = {
    {"index", "3", 3, ""},
    {"port path", "usb:1-2:A", 2, ""},
    {"port path through a hub", "usb:1-3.1:A", 4, ""},
    {"index past the list", "5", -1, "no device matches 5 (found: TWIN:A, TWIN:B, TWIN:A, TWIN:B, usb:1-3.1:A)"},
    {"unknown serial", "OTHER:B", -1, "no device matches OTHER:B"},
    {"channel the chip lacks", "usb:1-3.1:B", -1, "no device matches usb:1-3.1:B"},
    {"same serial twice", "TWIN:B", -1,
     "2 chips have the serial number TWIN: select one by its port path (usb:1-1:B, usb:1-2:B)"},
};

}  // namespace

TEST(DeviceSelector, ParsesEveryFormAndRefusesTheRest) {
    for (const ParseCase& row : kParseCases) {
        SCOPED_TRACE(row.name);
        const common::Result<driver::DeviceSelector> selector = driver::ParseDeviceSelector(row.text);
        // Has to stop the test on a mismatch, because the lines after it read either the error or
        // the value, and just one of them is there.
        ASSERT_EQ(selector.ok(), row.valid);
        if (!row.valid) {
            // Searching backwards from position 0 can match at the start alone, so a result of 0
            // means "begins with". The wording after the quoted selector is left open.
            EXPECT_EQ(selector.error().rfind("bad device selector '" + std::string(row.text) + "'", 0), 0u)
                << selector.error();
            continue;
        }
        EXPECT_EQ(selector->kind, row.kind);
        EXPECT_EQ(driver::SelectorText(*selector), row.written);
    }
}

TEST(DeviceSelector, ResolvesToOneEntryOrSaysWhyNot) {
    for (const ResolveCase& row : kResolveCases) {
        SCOPED_TRACE(row.name);
        const common::Result<driver::DeviceSelector> selector = driver::ParseDeviceSelector(row.selector);
        // A selector that fails to parse here is a mistake in the table, not a result of
        // resolving.
        ASSERT_TRUE(selector.ok());
        const common::Result<driver::DeviceInfo> device = driver::Resolve(kTwins, *selector);
        // A negative index marks the rows that must fail; index 0 is a real entry, so it cannot
        // serve as the mark.
        if (row.index >= 0) {
            ASSERT_TRUE(device.ok()) << device.error();
            EXPECT_EQ(device->index, row.index);
            continue;
        }
        ASSERT_FALSE(device.ok());
        // Compares the start of the message, so a row may give just the part that matters to it,
        // such as "no device matches OTHER:B" without the list that follows.
        EXPECT_EQ(device.error().rfind(row.failure, 0), 0u) << device.error();
    }
}

TEST(DeviceSelector, RecordsNameADeviceBySerialElsePortElseIndex) {
    EXPECT_EQ(driver::DeviceName(Entry(1, "FTEMU001", 'B', "1-2")), "FTEMU001:B");
    EXPECT_EQ(driver::DeviceName(Entry(1, "", 'B', "1-2")), "usb:1-2:B");
    EXPECT_EQ(driver::DeviceName(Entry(7, "", 'B', "")), "7");
    // A serial number's control bytes would reach the terminal and split a
    // record's line.
    EXPECT_EQ(driver::DeviceName(Entry(1, "FT\x1B[2J\n01", 'B', "1-2")), "FT\\x1B[2J\\x0A01:B");
}
