// The EEPROM beside the emulated chip: what survives an unplug, what the
// chip shows of it on USB, and the image file other processes share.

#include "usb_device_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

constexpr std::uint8_t kVendorOut = 0x40;
constexpr std::uint8_t kWriteEeprom = 0x91;
constexpr std::uint8_t kEraseEeprom = 0x92;

// Sets an environment variable while it lives, then puts back what was there.
class ScopedEnvironment {
public:
    // The old value is copied into a string before setenv runs, because the pointer getenv
    // returned may no longer be valid after it.
    ScopedEnvironment(const char* name, const std::string& value) : name_(name) {
        const char* previous = std::getenv(name);
        if (previous != nullptr) previous_ = previous;
        // Kept apart from previous_ so that a variable set to an empty text is put back as empty,
        // while one that was not set is removed again.
        had_ = previous != nullptr;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnvironment() {
        if (had_) {
            setenv(name_, previous_.c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    // Only the pointer is kept, so the name must outlive this object; the tests pass string
    // literals.
    const char* name_;
    std::string previous_;
    bool had_ = false;
};

// A file that cannot be opened gives an empty vector, which the callers' size check then catches.
std::vector<std::uint8_t> FileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

class EmulatedEepromStore : public UsbDeviceFixture {
protected:
    void SetUp() override {
        UsbDeviceFixture::SetUp();
        // Named after the running test, so tests don't share an image. Removing it here as well as
        // in TearDown keeps a file left by an aborted run from being loaded.
        file = std::filesystem::path(::testing::TempDir()) /
               (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".eeprom");
        std::filesystem::remove(file);
    }
    void TearDown() override {
        UsbDeviceFixture::TearDown();
        std::filesystem::remove(file);
    }

    // The address counts 16-bit words, stored low byte first: word 0x7E is bytes 0xFC and 0xFD.
    // Returns 0 on success, as no data follows the request, or a negative libusb error.
    int Write(std::uint16_t address, std::uint16_t value) {
        return libusb_control_transfer(handle, kVendorOut, kWriteEeprom, value, address, nullptr, 0, 100);
    }

    libusb_device_descriptor Descriptor() {
        libusb_device_descriptor descriptor{};
        EXPECT_EQ(libusb_get_device_descriptor(libusb_get_device(handle), &descriptor), LIBUSB_SUCCESS);
        return descriptor;
    }

    std::filesystem::path file;
};

TEST_F(EmulatedEepromStore, AnErasedEepromSurvivesAReplugAndTheChipShowsItsBuiltInIdentity) {
    Open();
    ASSERT_EQ(Descriptor().iSerialNumber, 3);
    ASSERT_EQ(libusb_control_transfer(handle, kVendorOut, kEraseEeprom, 0, 0, nullptr, 0, 100), 0);
    EXPECT_EQ(Descriptor().iSerialNumber, 3) << "read at power-up only";
    Replug();
    EXPECT_EQ(emulator.Eeprom(), std::vector<std::uint8_t>(256, 0xFF));
    const libusb_device_descriptor descriptor = Descriptor();
    EXPECT_EQ(descriptor.idVendor, 0x0403);
    EXPECT_EQ(descriptor.idProduct, 0x6010);
    EXPECT_EQ(descriptor.iSerialNumber, 0) << "no serial number without a valid image";
    unsigned char product[64] = {};
    // The count leaves out the terminating zero: "Dual RS232" has 10 characters.
    EXPECT_EQ(libusb_get_string_descriptor_ascii(handle, 2, product, sizeof product), 10);
    EXPECT_STREQ(reinterpret_cast<char*>(product), "Dual RS232");
}

TEST_F(EmulatedEepromStore, PortResetAfterAChangedImageEnumeratesANewDevice) {
    Open();
    ASSERT_EQ(Write(1, 0x0404), 0);  // vendor id: the checksum no longer holds
    const std::uint8_t address = libusb_get_device_address(libusb_get_device(handle));
    // libusb's answer when the device came back changed and has to be found again; the old handle
    // is of no more use, as the next request shows.
    EXPECT_EQ(libusb_reset_device(handle), LIBUSB_ERROR_NOT_FOUND);
    unsigned char byte = 0;
    EXPECT_EQ(libusb_control_transfer(handle, 0xC0, 0x0A, 0, 2, &byte, 1, 100), LIBUSB_ERROR_NO_DEVICE);
    Replug();
    EXPECT_NE(libusb_get_device_address(libusb_get_device(handle)), address);
    EXPECT_EQ(Descriptor().iSerialNumber, 0);
}

TEST_F(EmulatedEepromStore, ImageFileIsLoadedAtPlugAndSavedAtEveryWrite) {
    // Must be set before Open, which plugs in the chip and so loads the image.
    const ScopedEnvironment environment("QUILLANE_EMULATED_EEPROM", file.string());
    Open();
    EXPECT_FALSE(std::filesystem::exists(file)) << "nothing written yet";
    // Word 0x7E is the last before the checksum in word 0x7F (256 / 2 - 1).
    ASSERT_EQ(Write(0x7E, 0x1234), 0);
    std::vector<std::uint8_t> saved = FileBytes(file);
    ASSERT_EQ(saved.size(), 256u);
    EXPECT_EQ(saved, emulator.Eeprom());
    EXPECT_EQ(saved[0xFC], 0x34);
    EXPECT_EQ(saved[0xFD], 0x12);

    saved[0x12 + 1] = 0;  // no serial-number text; what another process might have written
    // The temporary stream closes at the end of this statement, so all the bytes are in the file
    // before Open plugs in a chip.
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(saved.data()), 256);
    Open();
    EXPECT_EQ(emulator.Eeprom(), saved) << "a fresh start loads the file";
}

TEST_F(EmulatedEepromStore, AnImageFileOfTheWrongSizeIsIgnored) {
    const ScopedEnvironment environment("QUILLANE_EMULATED_EEPROM", file.string());
    std::ofstream(file, std::ios::binary) << "too short";
    Open();
    // at() throws on an image too short to hold this byte, where [] would read past its end.
    EXPECT_EQ(emulator.Eeprom().at(0x14), 0x56) << "the factory image instead";
    EXPECT_EQ(Descriptor().iSerialNumber, 3);
}
