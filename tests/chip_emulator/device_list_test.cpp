// The bus's device list while a link on another thread plugs and unplugs
// chips: every device a list holds stays whole until the list is freed, as
// libusb's reference counting promises. Built with ThreadSanitizer it reports
// a listing read outside the bus's lock on every run; otherwise only when
// the two meet.

#include "usb_device_fixture.h"

#include <atomic>
#include <string>
#include <thread>

TEST_F(UsbDeviceFixture, DevicesListedStayWholeWhileAnotherThreadUnplugsThem) {
    const std::string chips = "ft2232h:ONE,ft2232d:TWO";
    ASSERT_TRUE(emulator.PlugChips(chips));
    std::atomic<bool> done{false};
    std::thread plugging([&] {
        for (int round = 0; round < 300; ++round) {
            emulator.Unplug();
            if (!emulator.PlugChips(chips)) break;
        }
        done = true;
    });
    // The devices of one listing, each read while the other thread goes on.
    const auto listing = [this] {
        libusb_device** list = nullptr;
        const ssize_t count = libusb_get_device_list(context, &list);
        for (ssize_t i = 0; i < count; ++i) {
            libusb_device_descriptor descriptor{};
            EXPECT_EQ(libusb_get_device_descriptor(list[i], &descriptor), LIBUSB_SUCCESS);
            EXPECT_EQ(descriptor.idVendor, 0x0403);
        }
        libusb_free_device_list(list, 1);
        return count;
    };
    while (!done) ASSERT_GE(listing(), 0);
    plugging.join();
    EXPECT_EQ(listing(), 2) << "both chips plugged in again at the end";
}
