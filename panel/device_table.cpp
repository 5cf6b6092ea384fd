/*
 * Lays devices out as a plain text table. All rows are built first, then each column takes the
 * width of its longest cell, header included, and only then are lines padded and joined. A closing
 * warning is added when no device has the index to be opened.
 */
#include "panel/device_table.h"

#include "driver/printable_text.h"

#include <algorithm>
#include <array>

namespace panel {
namespace {

constexpr std::size_t kColumns = 5;
using Row = std::array<std::string, kColumns>;

// The device's own strings are shown escaped: they could hold terminal controls.
Row Cells(const driver::DeviceInfo& device) {
    return {std::to_string(device.index), device.chip, std::string(1, device.channel),
            driver::PrintableText(device.serialNumber), driver::PrintableText(device.description)};
}

std::string Line(const Row& row, const std::array<std::size_t, kColumns>& widths) {
    std::string line;
    for (std::size_t column = 0; column < kColumns; ++column) {
        line += row[column];
        // The last column gets no padding. The subtraction is unsigned, so a width must never be
        // below its cell's size; FormatDeviceList measures the same rows. "chip" in a column 7
        // wide gets 7 - 4 + 2 = 5 spaces.
        if (column + 1 < kColumns) line += std::string(widths[column] - row[column].size() + 2, ' ');
    }
    return line;
}

}  // namespace

std::string FormatDeviceList(const std::vector<driver::DeviceInfo>& devices, int openedIndex) {
    const std::string missing =
        "No device at index " + std::to_string(openedIndex) + ": quillane will fail to open the board.\n";
    if (devices.empty()) return "No devices found.\n" + missing;

    std::vector<Row> rows{{"index", "chip", "channel", "serial", "description"}};
    for (const driver::DeviceInfo& device : devices) rows.push_back(Cells(device));
    std::array<std::size_t, kColumns> widths{};
    for (const Row& row : rows) {
        for (std::size_t column = 0; column < kColumns; ++column) {
            widths[column] = std::max(widths[column], row[column].size());
        }
    }

    std::string text = Line(rows[0], widths) + "\n";
    bool opened = false;
    for (std::size_t i = 0; i < devices.size(); ++i) {
        // Row 0 is the header, so device i is in row i + 1. The mark goes by the device's own
        // index, not its place in the list.
        text += Line(rows[i + 1], widths);
        if (devices[i].index == openedIndex) {
            text += "  <- quillane opens this one";
            opened = true;
        }
        text += "\n";
    }
    return opened ? text : text + missing;
}

}  // namespace panel
