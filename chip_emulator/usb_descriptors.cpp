#include "chip_emulator/usb_descriptors.h"

#include <algorithm>

namespace chip_emulator {
namespace {

constexpr int kMaxInterfaces = 4;

// One allocation for the configuration and everything it points to; the
// configuration comes first, so its address is the block's.
struct ConfigBlock {
    libusb_config_descriptor config;
    libusb_interface interfaces[kMaxInterfaces];
    libusb_interface_descriptor settings[kMaxInterfaces];
    libusb_endpoint_descriptor endpoints[kMaxInterfaces][2];
};

libusb_endpoint_descriptor Endpoint(std::uint8_t address) {
    libusb_endpoint_descriptor endpoint{};
    endpoint.bLength = LIBUSB_DT_ENDPOINT_SIZE;
    endpoint.bDescriptorType = LIBUSB_DT_ENDPOINT;
    endpoint.bEndpointAddress = address;
    endpoint.bmAttributes = LIBUSB_TRANSFER_TYPE_BULK;
    endpoint.wMaxPacketSize = kPacketSize;
    return endpoint;
}

}  // namespace

libusb_device_descriptor DeviceDescriptor(const ChipType& type, const EepromIdentity& identity) {
    libusb_device_descriptor device{};
    device.bLength = LIBUSB_DT_DEVICE_SIZE;
    device.bDescriptorType = LIBUSB_DT_DEVICE;
    device.bcdUSB = 0x0200;
    device.bMaxPacketSize0 = 8;
    device.idVendor = 0x0403;
    device.idProduct = type.productId;
    device.bcdDevice = type.release;
    device.iManufacturer = kManufacturerString;
    device.iProduct = kProductString;
    device.iSerialNumber = identity.hasSerial ? kSerialString : 0;
    device.bNumConfigurations = 1;
    return device;
}

libusb_config_descriptor* NewConfigDescriptor(const ChipType& type, const EepromIdentity& identity) {
    const int interfaces = std::min(type.channels, kMaxInterfaces);
    auto* block = new ConfigBlock{};
    libusb_config_descriptor& config = block->config;
    config.bLength = LIBUSB_DT_CONFIG_SIZE;
    config.bDescriptorType = LIBUSB_DT_CONFIG;
    config.bNumInterfaces = static_cast<std::uint8_t>(interfaces);
    config.bConfigurationValue = 1;
    config.bmAttributes = identity.configAttributes;
    config.MaxPower = identity.maxPower;
    config.interface = block->interfaces;
    for (int i = 0; i < interfaces; ++i) {
        // Channel A: IN 0x81, OUT 0x02; channel B: IN 0x83, OUT 0x04; and so on.
        block->endpoints[i][0] = Endpoint(static_cast<std::uint8_t>(LIBUSB_ENDPOINT_IN | (2 * i + 1)));
        block->endpoints[i][1] = Endpoint(static_cast<std::uint8_t>(LIBUSB_ENDPOINT_OUT | (2 * i + 2)));
        libusb_interface_descriptor& setting = block->settings[i];
        setting.bLength = LIBUSB_DT_INTERFACE_SIZE;
        setting.bDescriptorType = LIBUSB_DT_INTERFACE;
        setting.bInterfaceNumber = static_cast<std::uint8_t>(i);
        setting.bNumEndpoints = 2;
        setting.bInterfaceClass = LIBUSB_CLASS_VENDOR_SPEC;
        setting.iInterface = kProductString;
        setting.endpoint = block->endpoints[i];
        block->interfaces[i].altsetting = &setting;
        block->interfaces[i].num_altsetting = 1;
    }
    return &block->config;
}

void DeleteConfigDescriptor(libusb_config_descriptor* config) { delete reinterpret_cast<ConfigBlock*>(config); }

}  // namespace chip_emulator
