/*
 * Works out which boards a test run uses and opens them in parallel. StationSelectors turns the
 * options into selectors, and OpenStationBoards starts a thread for each and waits for them all
 * before it builds its result. Position ties the steps together: selector, link and board at index
 * i belong to one another. A board that does not open keeps its place, with a reason instead of a
 * link.
 */
#include "cli/test_boards.h"

#include "cli/error_line.h"
#include "common/line_capture.h"
#include "driver/printable_text.h"

#include <algorithm>
#include <thread>

namespace cli {
namespace {

// A chip's board channel, by its socket when it has one, so that boards
// without (or sharing) a serial number are told apart.
driver::DeviceSelector BoardChannel(const driver::DeviceInfo& device) {
    if (device.portPath.empty()) return driver::AtIndex(device.index);
    driver::DeviceSelector selector;
    selector.kind = driver::DeviceSelector::Kind::Location;
    selector.portPath = device.portPath;
    selector.channel = 'B';
    return selector;
}

common::Result<std::vector<driver::DeviceSelector>> EveryBoard() {
    std::vector<driver::DeviceSelector> selectors;
    // The empty callback drops the lines captured while the devices are listed; the capture lasts
    // until the function returns.
    const common::LineCapture quiet([](std::string_view) {});
    for (const driver::DeviceInfo& device : driver::InstalledBackend()->ListDevices()) {
        // The list has an entry for each channel, so keeping only 'B' gives one selector for a
        // chip that shows both A and B.
        if (device.channel == 'B') selectors.push_back(BoardChannel(device));
    }
    if (selectors.empty())
        return common::Failure("--all found no dual-channel chip; quillane-cli --list-devices shows the list");
    return selectors;
}

}  // namespace

common::Result<std::vector<driver::DeviceSelector>> StationSelectors(const TestOptions& options) {
    if (options.all && !options.devices.empty()) return common::Failure("--all and --device exclude each other; give one");
    if (options.all) return EveryBoard();
    if (options.devices.empty()) return std::vector<driver::DeviceSelector>{driver::AtIndex(board::kBoardDeviceIndex)};
    std::vector<driver::DeviceSelector> selectors;
    for (const std::string& text : options.devices) {
        common::Result<driver::DeviceSelector> selector = driver::ParseDeviceSelector(text);
        // The first selector that does not parse ends the loop, so one error is reported even when
        // several are wrong.
        if (!selector) return common::Failure(selector.error());
        selectors.push_back(*selector);
    }
    return selectors;
}

bool SomeBoardLacksSerial(const std::vector<driver::DeviceSelector>& selectors) {
    const common::LineCapture quiet([](std::string_view) {});
    const std::vector<driver::DeviceInfo> devices = driver::InstalledBackend()->ListDevices();
    return std::any_of(selectors.begin(), selectors.end(), [&devices](const driver::DeviceSelector& selector) {
        const common::Result<driver::DeviceInfo> device = driver::Resolve(devices, selector);
        // A selector that resolves to no device counts as false here: that failure is left to the
        // opening, which reports it for its own board.
        return device && device->serialNumber.empty();
    });
}

namespace {

// Every selector's board opened at once, each on a thread of its own (a
// chip that is slow to answer holds up no other), in the selectors' order.
std::vector<std::optional<common::Result<board::Link>>> OpenAtOnce(
    const std::vector<driver::DeviceSelector>& selectors, const front_end::DeviceChoice& choice) {
    // The optional lets the vector have its full size before any result exists. Each thread then
    // fills only its own element, so no lock is needed as long as the vector is not resized.
    std::vector<std::optional<common::Result<board::Link>>> links(selectors.size());
    std::vector<std::jthread> threads;
    threads.reserve(selectors.size());
    for (std::size_t i = 0; i < selectors.size(); ++i) {
        // `i` is copied because the loop goes on changing it; everything else can be a reference,
        // since the threads are joined before this function returns.
        threads.emplace_back([&, i] {
            // A copy for each thread, because each sets a different selector in it.
            front_end::DeviceChoice one = choice;
            one.selector = selectors[i];
            links[i].emplace(OpenBoard(one));
        });
    }
    // The join has to come before the return: `links` may be moved out before the destructor of
    // `threads` would wait, with threads still writing to it.
    threads.clear();  // joins them
    return links;
}

}  // namespace

std::vector<station::StationBoard> OpenStationBoards(const std::vector<driver::DeviceSelector>& selectors,
                                                     const front_end::DeviceChoice& choice) {
    std::vector<std::optional<common::Result<board::Link>>> links = OpenAtOnce(selectors, choice);
    std::vector<station::StationBoard> boards;
    for (std::size_t i = 0; i < selectors.size(); ++i) {
        // Every element holds a result by now, since OpenAtOnce has joined the threads that fill
        // them.
        common::Result<board::Link>& link = *links[i];
        station::StationBoard& board = boards.emplace_back();
        board.selector = selectors[i];
        if (!link) {
            board.reason = link.error();
            PrintError(driver::PrintableText(driver::SelectorText(selectors[i])) + ": " + link.error());
            continue;
        }
        const std::string name = driver::PrintableText(link->Name());
        // The name is copied into the callback, which lives on with the link after this pass of
        // the loop has ended.
        link->SendMessagesTo([name](std::string_view text) { PrintError(name + ": " + std::string(text)); });
        board.link = std::move(*link);
    }
    return boards;
}

}  // namespace cli
