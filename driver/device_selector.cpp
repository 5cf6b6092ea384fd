/*
 * Turns a selector typed as text into a structured form, and finds the device it means in a list
 * supplied by the caller. Parsing checks only the spelling; whether such a device exists is
 * decided later by Resolve, which wants exactly one match. Failures come back as messages that
 * repeat the selector and say what would have been accepted or what was found.
 */
#include "driver/device_selector.h"

#include "driver/printable_text.h"

#include <algorithm>
#include <charconv>

namespace driver {
namespace {

constexpr std::string_view kUsbPrefix = "usb:";
constexpr std::string_view kSelectorForms = "expected N, SERIAL:CH or usb:BUS-PORT[.PORT...]:CH with CH A or B";

common::Error Bad(std::string_view text) {
    return common::Failure("bad device selector '" + std::string(text) + "': " + std::string(kSelectorForms));
}

// Empty text is not a number, which is how the port path check below rejects a missing bus or
// port.
bool IsNumber(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "1-2.3": a bus number, a dash, then port numbers joined by dots.
bool IsPortPath(std::string_view path) {
    const std::size_t dash = path.find('-');
    if (dash == std::string_view::npos || !IsNumber(path.substr(0, dash))) return false;
    std::string_view ports = path.substr(dash + 1);
    while (true) {
        const std::size_t dot = ports.find('.');
        // With no dot left, substr takes the whole rest, so the last port is checked here before
        // the loop ends. "1-2..3" and "1-2." both fail on an empty piece.
        if (!IsNumber(ports.substr(0, dot))) return false;
        if (dot == std::string_view::npos) return true;
        ports.remove_prefix(dot + 1);
    }
}

std::string Listed(const std::vector<DeviceInfo>& devices) {
    if (devices.empty()) return "no devices";
    std::string names;
    for (const DeviceInfo& device : devices) names += (names.empty() ? "" : ", ") + DeviceName(device);
    return names;
}

}  // namespace

// The kind is not set, so this relies on a new DeviceSelector being of kind Index, as does the
// number branch of ParseDeviceSelector.
DeviceSelector AtIndex(int index) {
    DeviceSelector selector;
    selector.index = index;
    return selector;
}

common::Result<DeviceSelector> ParseDeviceSelector(std::string_view text) {
    DeviceSelector selector;
    if (IsNumber(text)) {
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), selector.index);
        // The text is all digits by now, so what fails here is a number too large for the index.
        if (error != std::errc{} || end != text.data() + text.size()) return Bad(text);
        return selector;
    }
    const std::size_t colon = text.rfind(':');
    // Exactly one character must follow the last colon: "AB12:A" has its colon at 4 and a size of
    // 6.
    if (colon == std::string_view::npos || colon + 2 != text.size()) return Bad(text);
    const char channel = text.back();
    // A lower-case channel gets its own message, ending in the corrected selector: "AB12:a" is
    // answered with "AB12:A".
    if (channel == 'a' || channel == 'b') {
        return common::Failure("bad device selector '" + std::string(text) + "': the channel letter is upper case: " +
                               std::string(text.substr(0, colon + 1)) + static_cast<char>(channel - 'a' + 'A'));
    }
    if (channel != 'A' && channel != 'B') return Bad(text);
    selector.channel = channel;
    const std::string_view chip = text.substr(0, colon);
    // Tested before the colon check below, which would reject the colon inside the prefix itself.
    if (chip.substr(0, kUsbPrefix.size()) == kUsbPrefix) {
        selector.kind = DeviceSelector::Kind::Location;
        selector.portPath = std::string(chip.substr(kUsbPrefix.size()));
        if (!IsPortPath(selector.portPath)) return Bad(text);
        return selector;
    }
    // A serial number containing a colon cannot be written as a selector.
    if (chip.empty() || chip.find(':') != std::string_view::npos) return Bad(text);
    selector.kind = DeviceSelector::Kind::Serial;
    selector.serial = std::string(chip);
    return selector;
}

std::string NoMatchLine(const std::string& reason) {
    return reason + ": is the board plugged in? see README, \"Hardware\"";
}

// Writes a selector in the form ParseDeviceSelector reads, so "usb:1-2.3:A" comes back unchanged,
// while an index loses leading zeros: "007" becomes "7".
std::string SelectorText(const DeviceSelector& selector) {
    switch (selector.kind) {
    case DeviceSelector::Kind::Index: return std::to_string(selector.index);
    case DeviceSelector::Kind::Serial: return selector.serial + ":" + selector.channel;
    case DeviceSelector::Kind::Location: return std::string(kUsbPrefix) + selector.portPath + ":" + selector.channel;
    }
    return {};
}

// Takes the first identification the device has: serial number, then port path, then its index.
// The serial goes through PrintableText because this name ends up in messages.
std::string DeviceName(const DeviceInfo& device) {
    if (!device.serialNumber.empty()) return PrintableText(device.serialNumber) + ":" + device.channel;
    if (!device.portPath.empty()) return std::string(kUsbPrefix) + device.portPath + ":" + device.channel;
    return std::to_string(device.index);
}

// Keeps the order of the list. Serial numbers and port paths must match in full and together with
// the channel, so the two channels of one chip are told apart.
std::vector<DeviceInfo> Matches(const std::vector<DeviceInfo>& devices, const DeviceSelector& selector) {
    std::vector<DeviceInfo> found;
    std::copy_if(devices.begin(), devices.end(), std::back_inserter(found), [&](const DeviceInfo& device) {
        switch (selector.kind) {
        case DeviceSelector::Kind::Index: return device.index == selector.index;
        case DeviceSelector::Kind::Serial:
            return device.serialNumber == selector.serial && device.channel == selector.channel;
        case DeviceSelector::Kind::Location:
            return device.portPath == selector.portPath && device.channel == selector.channel;
        }
        return false;
    });
    return found;
}

common::Result<DeviceInfo> Resolve(const std::vector<DeviceInfo>& devices, const DeviceSelector& selector) {
    const std::vector<DeviceInfo> found = Matches(devices, selector);
    const std::string name = SelectorText(selector);
    // Lists every device that was found, so the operator can pick a valid name from the message.
    if (found.empty()) return common::Failure("no device matches " + name + " (found: " + Listed(devices) + ")");
    if (found.size() == 1) return found.front();
    std::string paths;
    // Serial numbers need not be unique, so each candidate is offered by port path, in a form that
    // can be typed back as a selector.
    for (const DeviceInfo& device : found) paths += (paths.empty() ? "" : ", ") + std::string(kUsbPrefix) + device.portPath + ":" + device.channel;
    return common::Failure(std::to_string(found.size()) + " chips have the serial number " + selector.serial +
                           ": select one by its port path (" + paths + ")");
}

}  // namespace driver
