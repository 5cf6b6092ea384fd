/*
 * Stores a chip's image under a name that finds it again, and looks the newest such backup up.
 * Both ways share KindOf and PortName, so they must agree on them.
 */
#include "eeprom/pre_write_backup.h"

#include "eeprom/backup_store.h"
#include "eeprom/notice.h"

namespace eeprom {
namespace {

BackupKind KindOf(const std::optional<driver::DeviceInfo>& device) {
    return device && device->simulated ? BackupKind::SimulatedChip : BackupKind::RealChip;
}

std::string PortName(const std::optional<driver::DeviceInfo>& device) {
    return device && !device->portPath.empty() ? "usb-" + device->portPath : "unknown-device";
}

}  // namespace

common::Result<std::filesystem::path> BackUpImage(const Image& image, const std::optional<driver::DeviceInfo>& device) {
    const common::Result<driver::EeRecord> record = DecodeImage(image);
    // An image that does not decode is still backed up; only its name falls back to the port.
    const std::string name = record && !record->serialNumber.empty() ? record->serialNumber : PortName(device);
    const auto stored = StoreBackup(image, name, std::chrono::system_clock::now(), KindOf(device));
    if (!stored) return common::Failure(stored.error());
    Notice("the EEPROM image was backed up to " + stored->string());
    return *stored;
}

std::optional<std::filesystem::path> NewestBackupOf(const std::optional<driver::DeviceInfo>& device) {
    // Both names are searched, because BackUpImage files an image without a readable serial number
    // under the port.
    std::vector<std::string> names{PortName(device)};
    if (device && !device->serialNumber.empty()) names.push_back(device->serialNumber);
    return NewestBackup(names, KindOf(device));
}

}  // namespace eeprom
