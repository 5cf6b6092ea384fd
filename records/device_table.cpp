/*
 * Formats a device list as an aligned table, JSON Lines or CSV, and marks the entry that the
 * selector resolves to. FormatDeviceList resolves the selector once and hands the result, an index
 * or an error text, to the formatter chosen. The three formatters share Cells and kHeader, so
 * column names and cell texts agree between them. Only the table prints the error; JSON and CSV
 * show it by marking no entry.
 */
#include "records/device_table.h"

#include "driver/printable_text.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>

namespace records {
namespace {

constexpr std::size_t kColumns = 6;
using Row = std::array<std::string, kColumns>;
// The order must match Cells, which fills a row by position. The names also serve as JSON keys and
// CSV headings, so renaming one changes what scripts read.
const Row kHeader{"index", "chip", "channel", "serial", "port", "description"};

Row Cells(const driver::DeviceInfo& device) {
    // Texts from the device are escaped before they are measured or printed. A port path of 1-2.3
    // becomes "usb:1-2.3", and an empty one stays an empty cell.
    return {std::to_string(device.index), driver::PrintableText(device.chip), std::string(1, device.channel),
            driver::PrintableText(device.serialNumber), device.portPath.empty() ? "" : "usb:" + device.portPath,
            driver::PrintableText(device.description)};
}

std::string Line(const Row& row, const std::array<std::size_t, kColumns>& widths) {
    std::string line;
    for (std::size_t column = 0; column < kColumns; ++column) {
        line += row[column];
        // Pads to the column's width plus two: "0" under "index" gets 5 - 1 + 2 = 6 spaces. No
        // cell may be wider than its width, since the unsigned subtraction would wrap round.
        if (column + 1 < kColumns) line += std::string(widths[column] - row[column].size() + 2, ' ');
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
}

// The index of the entry the selector resolves to, or why there is none.
common::Result<int> Opened(const std::vector<driver::DeviceInfo>& devices, const driver::DeviceSelector& selector,
                           std::string_view program) {
    const common::Result<driver::DeviceInfo> device = driver::Resolve(devices, selector);
    if (device) return device->index;
    if (selector.kind == driver::DeviceSelector::Kind::Index) {
        return common::Failure("No device at index " + std::to_string(selector.index) + ": " + std::string(program) +
                               " will fail to open the board.");
    }
    return common::Failure(std::string(program) + " will fail to open the board: " + device.error() + ".");
}

std::string Table(const std::vector<driver::DeviceInfo>& devices, const common::Result<int>& opened,
                  std::string_view program) {
    // Reads the error without a test, so `opened` must be a failure when the list is empty.
    if (devices.empty()) return "No devices found.\n" + opened.error() + "\n";
    std::vector<Row> rows{kHeader};
    for (const driver::DeviceInfo& device : devices) rows.push_back(Cells(device));
    // Starts at zero and takes in the heading row too, so a column is at least as wide as its
    // name.
    std::array<std::size_t, kColumns> widths{};
    for (const Row& row : rows) {
        for (std::size_t column = 0; column < kColumns; ++column) {
            widths[column] = std::max(widths[column], row[column].size());
        }
    }
    std::string text = Line(rows[0], widths) + "\n";
    for (std::size_t i = 0; i < devices.size(); ++i) {
        // Row 0 holds the headings, so device i is in row i + 1.
        text += Line(rows[i + 1], widths);
        if (opened && devices[i].index == *opened) text += "  <- " + std::string(program) + " opens this one";
        text += "\n";
    }
    return opened ? text : text + opened.error() + "\n";
}

// Compares the driver's index, not the position in the vector.
bool Marked(const common::Result<int>& opened, const driver::DeviceInfo& device) {
    return opened && *opened == device.index;
}

std::string Json(const std::vector<driver::DeviceInfo>& devices, const common::Result<int>& opened) {
    std::string lines;
    for (const driver::DeviceInfo& device : devices) {
        const Row cells = Cells(device);
        // The index goes in as a number, which is why the loop below starts at column 1;
        // ordered_json keeps the keys in insertion order.
        nlohmann::ordered_json object{{"index", device.index}};
        for (std::size_t column = 1; column < kColumns; ++column) object[kHeader[column]] = cells[column];
        object["readable"] = device.readable;
        object["opens"] = Marked(opened, device);
        lines += object.dump() + "\n";
    }
    return lines;
}

std::string Csv(const std::vector<driver::DeviceInfo>& devices, const common::Result<int>& opened) {
    std::string text;
    for (const std::string& name : kHeader) text += name + ",";
    // Follows the comma that the loop leaves after the last heading.
    text += "readable,opens\r\n";
    for (const driver::DeviceInfo& device : devices) {
        for (const std::string& cell : Cells(device)) text += CsvField(cell) + ",";
        text += std::string(device.readable ? "true" : "false") + "," + (Marked(opened, device) ? "true" : "false") +
                "\r\n";
    }
    return text;
}

}  // namespace

bool AnyUnreadable(const std::vector<driver::DeviceInfo>& devices) {
    return std::any_of(devices.begin(), devices.end(), [](const driver::DeviceInfo& d) { return !d.readable; });
}

std::string FormatDeviceList(const std::vector<driver::DeviceInfo>& devices, const driver::DeviceSelector& selector,
                             std::string_view program, Format format) {
    const common::Result<int> opened = Opened(devices, selector, program);
    switch (format) {
    case Format::Text: return Table(devices, opened, program);
    case Format::Json: return Json(devices, opened);
    case Format::Csv: return Csv(devices, opened);
    }
    // Reached only if `format` holds a value outside the three cases.
    return {};
}

}  // namespace records
