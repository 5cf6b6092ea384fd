#pragma once
// The emulated chip opened through plain libusb calls, the way any libusb
// client opens it, on a fake clock.

#include "eeprom/image_layout.h"
#include "support/emulator_controls.h"
#include "support/fake_clock.h"

#include <gtest/gtest.h>
#include <libusb.h>

#include <cstdint>
#include <string>
#include <vector>

class UsbDeviceFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(emulator.Loaded()) << "the chip emulator is not preloaded: run these tests through ctest";
        ASSERT_EQ(libusb_init(&context), LIBUSB_SUCCESS);
    }

    void TearDown() override {
        Close();
        libusb_exit(context);
    }

    // Plugs in a fresh chip and opens it.
    void Open(const std::string& chip = "", const std::string& board = "") {
        Close();
        emulator.Plug(board, chip);
        OpenTheChip();
    }

    // Opens the one chip on the bus.
    void OpenTheChip() {
        libusb_device** list = nullptr;
        ASSERT_EQ(libusb_get_device_list(context, &list), 1);
        ASSERT_EQ(libusb_open(list[0], &handle), LIBUSB_SUCCESS);
        libusb_free_device_list(list, 1);
    }

    // Unplugged and plugged in again, then opened anew.
    void Replug() {
        Close();
        emulator.Replug();
        OpenTheChip();
    }

    // Programs the channels' bytes (their modes) into the EEPROM with the
    // checksum, and plugs the chip in again to read them.
    void ProgramChannels(std::uint8_t channelA, std::uint8_t channelB) {
        eeprom::Image image = emulator.Eeprom();
        image[0] = channelA;
        image[1] = channelB;
        const std::uint16_t checksum = eeprom::ComputedChecksum(image);
        constexpr std::uint8_t kWriteEeprom = 0x91;
        ASSERT_EQ(Out(kWriteEeprom, static_cast<std::uint16_t>(channelA | channelB << 8), 0), 0);
        ASSERT_EQ(Out(kWriteEeprom, checksum, static_cast<std::uint16_t>(image.size() / 2 - 1)), 0);
        Replug();
    }

    void Close() {
        if (handle != nullptr) libusb_close(handle);
        handle = nullptr;
    }

    // A device-to-host control request; the bytes, or empty with `status`
    // holding libusb's error.
    std::vector<std::uint8_t> In(std::uint8_t type, std::uint8_t request, std::uint16_t value, std::uint16_t index,
                                 std::uint16_t length, int* status = nullptr) {
        std::vector<std::uint8_t> data(length);
        const int got = libusb_control_transfer(handle, type, request, value, index, data.data(), length, 100);
        if (status != nullptr) *status = got < 0 ? got : 0;
        data.resize(got < 0 ? 0 : static_cast<std::size_t>(got));
        return data;
    }

    int Out(std::uint8_t request, std::uint16_t value, std::uint16_t index) {
        return libusb_control_transfer(handle, LIBUSB_REQUEST_TYPE_VENDOR, request, value, index, nullptr, 0, 100);
    }

    int Bulk(unsigned char endpoint, std::vector<std::uint8_t>& data, int* transferred, unsigned int timeoutMs = 100) {
        return libusb_bulk_transfer(handle, endpoint, data.data(), static_cast<int>(data.size()), transferred,
                                    timeoutMs);
    }

    FakeClock clock;
    Emulator emulator;
    ScopedEmulatorClock emulatorClock{emulator};
    libusb_context* context = nullptr;
    libusb_device_handle* handle = nullptr;
};
