/*
 * Builds the descriptors an emulated chip sends as raw bytes, and parses such bytes into libusb's
 * structs. The writers take a chip type and the identity from its EEPROM and append fields in wire
 * order; the parsers read the same fields back at fixed offsets, so a field added or moved on one
 * side must move on the other. Nothing here checks the length of what it parses. The configuration
 * is the only result with pointers in it, and it lives in a single heap block that
 * DeleteConfigDescriptor frees.
 */
#include "chip_emulator/usb_descriptors.h"

#include <algorithm>

namespace chip_emulator {
namespace {

// Bounds both the interfaces ConfigDescriptorBytes writes and the arrays of ConfigBlock that
// NewConfigDescriptor fills, so the two stay in step.
constexpr int kMaxInterfaces = 4;
constexpr int kEndpointsPerInterface = 2;
constexpr std::uint8_t kOtherSpeedConfig = 7;
constexpr std::uint8_t kDeviceQualifier = 6;
constexpr int kFullSpeedPacket = 64;

// USB sends 16-bit fields low byte first: 0x0409 becomes 09 04.
void Put16(Descriptor& bytes, std::uint16_t value) {
    bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
}

// The inverse of Put16: 37 00 reads as 55. `at + 1` must lie inside `bytes`, which is not checked.
std::uint16_t Get16(const Descriptor& bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

// Appends 23 bytes: 9 for the interface and 7 for each of its two endpoints. The IN endpoint must
// come first, with an odd number, and OUT next, with an even one, as ChannelOfEndpoint undoes this
// numbering: interface 1 gets IN 0x80 | 3 = 0x83 and OUT 4 = 0x04.
void PutInterface(Descriptor& bytes, std::uint8_t number, int packetSize) {
    bytes.insert(bytes.end(), {LIBUSB_DT_INTERFACE_SIZE, LIBUSB_DT_INTERFACE, number, 0, kEndpointsPerInterface,
                               LIBUSB_CLASS_VENDOR_SPEC, 0xFF, 0xFF, kProductString});
    const std::uint8_t endpoints[] = {static_cast<std::uint8_t>(LIBUSB_ENDPOINT_IN | (2 * number + 1)),
                                      static_cast<std::uint8_t>(LIBUSB_ENDPOINT_OUT | (2 * number + 2))};
    for (const std::uint8_t address : endpoints) {
        bytes.insert(bytes.end(), {LIBUSB_DT_ENDPOINT_SIZE, LIBUSB_DT_ENDPOINT, address, LIBUSB_TRANSFER_TYPE_BULK});
        Put16(bytes, static_cast<std::uint16_t>(packetSize));
        bytes.push_back(0);  // bInterval: unused for bulk
    }
}

// One allocation for the configuration and everything it points to; the
// configuration comes first, so its address is the block's.
struct ConfigBlock {
    // Must stay the first member: DeleteConfigDescriptor casts the address of `config` back to the
    // block.
    libusb_config_descriptor config;
    libusb_interface interfaces[kMaxInterfaces];
    libusb_interface_descriptor settings[kMaxInterfaces];
    libusb_endpoint_descriptor endpoints[kMaxInterfaces][kEndpointsPerInterface];
};

// Leaves `endpoint` and the extra bytes null; NewConfigDescriptor sets `endpoint` once the
// endpoints have their place in the block.
libusb_interface_descriptor ParseInterface(const Descriptor& bytes, std::size_t at) {
    libusb_interface_descriptor setting{};
    setting.bLength = bytes[at];
    setting.bDescriptorType = bytes[at + 1];
    setting.bInterfaceNumber = bytes[at + 2];
    setting.bAlternateSetting = bytes[at + 3];
    setting.bNumEndpoints = bytes[at + 4];
    setting.bInterfaceClass = bytes[at + 5];
    setting.bInterfaceSubClass = bytes[at + 6];
    setting.bInterfaceProtocol = bytes[at + 7];
    setting.iInterface = bytes[at + 8];
    return setting;
}

libusb_endpoint_descriptor ParseEndpoint(const Descriptor& bytes, std::size_t at) {
    libusb_endpoint_descriptor endpoint{};
    endpoint.bLength = bytes[at];
    endpoint.bDescriptorType = bytes[at + 1];
    endpoint.bEndpointAddress = bytes[at + 2];
    endpoint.bmAttributes = bytes[at + 3];
    endpoint.wMaxPacketSize = Get16(bytes, at + 4);
    endpoint.bInterval = bytes[at + 6];
    return endpoint;
}

}  // namespace

// Undoes PutInterface's numbering. For 0x83 the number is 3, odd as IN requires, and (3 - 1) / 2
// gives channel 1; 0x04 gives (4 - 2) / 2 = 1 as well. The parity test is what rejects OUT 0x01,
// since (1 - 2) / 2 truncates to 0 and would pass for channel 0.
int ChannelOfEndpoint(const ChipType& type, unsigned char endpoint) {
    const bool in = (endpoint & LIBUSB_ENDPOINT_IN) != 0;
    const int number = endpoint & 0x7F;
    const int channel = in ? (number - 1) / 2 : (number - 2) / 2;
    const bool matches = number > 0 && number % 2 == (in ? 1 : 0);
    return matches && channel < type.channels ? channel : -1;
}

Descriptor DeviceDescriptorBytes(const ChipType& type, const EepromIdentity& identity) {
    Descriptor bytes = {LIBUSB_DT_DEVICE_SIZE, LIBUSB_DT_DEVICE};
    Put16(bytes, identity.usbVersion);
    bytes.insert(bytes.end(), {0, 0, 0, type.controlPacketSize});  // class in the interfaces
    Put16(bytes, identity.vendorId);
    Put16(bytes, identity.productId);
    Put16(bytes, type.release);
    // A chip without a serial number gives index 0, USB's mark for no string;
    // StringDescriptorBytes likewise has no text for kSerialString then.
    bytes.insert(bytes.end(), {kManufacturerString, kProductString,
                               static_cast<std::uint8_t>(identity.hasSerial ? kSerialString : 0), 1});
    return bytes;
}

Descriptor ConfigDescriptorBytes(const ChipType& type, const EepromIdentity& identity,
                                 std::uint8_t descriptorType) {
    // A high-speed chip gets its own packet size for LIBUSB_DT_CONFIG and 64 for type 7, which
    // describes it at full speed. A full-speed chip gets 64 for LIBUSB_DT_CONFIG.
    const bool atHighSpeed = type.highSpeed == (descriptorType == LIBUSB_DT_CONFIG);
    const int packetSize = atHighSpeed ? type.packetSize : kFullSpeedPacket;
    const auto interfaces = static_cast<std::uint8_t>(std::min(type.channels, kMaxInterfaces));
    Descriptor bytes = {LIBUSB_DT_CONFIG_SIZE, descriptorType, 0, 0, interfaces, 1, 0, identity.configAttributes,
                        identity.maxPower};
    for (std::uint8_t number = 0; number < interfaces; ++number) PutInterface(bytes, number, packetSize);
    // The total length covers the interfaces and endpoints too, so it is filled in over the two
    // zeros once they are appended. Two channels make 9 + 2 * 23 = 55, stored as 37 00.
    bytes[2] = static_cast<std::uint8_t>(bytes.size() & 0xFF);
    bytes[3] = static_cast<std::uint8_t>(bytes.size() >> 8);
    return bytes;
}

Descriptor DeviceQualifierBytes(const ChipType& type) {
    if (!type.highSpeed) return {};
    // The length 10 is a literal count of what follows it and itself: 2 bytes here, 2 for the
    // version and 6 in the last insert. Change it with them.
    Descriptor bytes = {10, kDeviceQualifier};
    Put16(bytes, 0x0200);
    bytes.insert(bytes.end(), {0, 0, 0, type.controlPacketSize, 1, 0});
    return bytes;
}

Descriptor StringDescriptorBytes(const EepromIdentity& identity, std::uint8_t index) {
    if (index == 0) return {4, LIBUSB_DT_STRING, kEnglishUs & 0xFF, kEnglishUs >> 8};
    const std::string* text = nullptr;
    if (index == kManufacturerString) text = &identity.manufacturer;
    if (index == kProductString) text = &identity.product;
    if (index == kSerialString && identity.hasSerial) text = &identity.serial;
    if (text == nullptr) return {};
    // The length counts this two-byte header and two bytes per character: FTEMU001 makes 2 + 2 * 8
    // = 18. One byte can hold the length of at most 126 characters.
    Descriptor bytes = {static_cast<std::uint8_t>(2 + 2 * text->size()), LIBUSB_DT_STRING};
    // Cast to unsigned first, or a signed char above 0x7F would be sign-extended: 0xE9 must become
    // 0x00E9, not 0xFFE9.
    for (const char c : *text) Put16(bytes, static_cast<std::uint8_t>(c));
    return bytes;
}

// Expects the full 18 bytes that DeviceDescriptorBytes writes.
libusb_device_descriptor ParseDeviceDescriptor(const Descriptor& bytes) {
    libusb_device_descriptor device{};
    device.bLength = bytes[0];
    device.bDescriptorType = bytes[1];
    device.bcdUSB = Get16(bytes, 2);
    device.bDeviceClass = bytes[4];
    device.bDeviceSubClass = bytes[5];
    device.bDeviceProtocol = bytes[6];
    device.bMaxPacketSize0 = bytes[7];
    device.idVendor = Get16(bytes, 8);
    device.idProduct = Get16(bytes, 10);
    device.bcdDevice = Get16(bytes, 12);
    device.iManufacturer = bytes[14];
    device.iProduct = bytes[15];
    device.iSerialNumber = bytes[16];
    device.bNumConfigurations = bytes[17];
    return device;
}

// The layout is the one ConfigDescriptorBytes writes: each interface
// followed by its endpoints.
libusb_config_descriptor* NewConfigDescriptor(const Descriptor& bytes) {
    // The braces zero the block, so pointers that are not set below, such as those to extra
    // descriptors, are null.
    auto* block = new ConfigBlock{};
    libusb_config_descriptor& config = block->config;
    config.bLength = bytes[0];
    config.bDescriptorType = bytes[1];
    config.wTotalLength = Get16(bytes, 2);
    config.bNumInterfaces = bytes[4];
    config.bConfigurationValue = bytes[5];
    config.iConfiguration = bytes[6];
    config.bmAttributes = bytes[7];
    config.MaxPower = bytes[8];
    config.interface = block->interfaces;
    std::size_t at = LIBUSB_DT_CONFIG_SIZE;
    // The count comes from the bytes and must not exceed kMaxInterfaces, the size of the block's
    // arrays.
    for (int i = 0; i < config.bNumInterfaces; ++i) {
        libusb_interface_descriptor& setting = block->settings[i];
        setting = ParseInterface(bytes, at);
        at += LIBUSB_DT_INTERFACE_SIZE;
        // `at` moves on through the bytes: interface 0 is at 9, its endpoints at 18 and 25, and
        // interface 1 at 32.
        for (int e = 0; e < kEndpointsPerInterface; ++e, at += LIBUSB_DT_ENDPOINT_SIZE) {
            block->endpoints[i][e] = ParseEndpoint(bytes, at);
        }
        // These pointers lead into the same block, so a single delete frees everything, and the
        // block must not be copied or moved.
        setting.endpoint = block->endpoints[i];
        block->interfaces[i].altsetting = &setting;
        block->interfaces[i].num_altsetting = 1;
    }
    return &config;
}

// Takes only a pointer from NewConfigDescriptor, as the cast assumes a ConfigBlock around it; null
// is harmless.
void DeleteConfigDescriptor(libusb_config_descriptor* config) { delete reinterpret_cast<ConfigBlock*>(config); }

}  // namespace chip_emulator
