#include "eeprom/pre_write_backup.h"

#include "eeprom/backup_store.h"
#include "eeprom/notice.h"

namespace eeprom {

common::Status BackUpImage(const Image& image, const std::function<std::string()>& fallbackName) {
    const common::Result<driver::EeRecord> record = DecodeImage(image);
    const std::string name = record && !record->serialNumber.empty() ? record->serialNumber : fallbackName();
    const auto stored = StoreBackup(image, name, std::chrono::system_clock::now());
    if (!stored) return common::Failure(stored.error());
    Notice("the EEPROM image was backed up to " + stored->string());
    return common::Success();
}

}  // namespace eeprom
