#include "eeprom/pre_write_backup.h"

#include "eeprom/backup_store.h"
#include "eeprom/notice.h"

namespace eeprom {

common::Status BackUpImage(const Image& image, std::string_view fallbackName) {
    const common::Result<driver::EeRecord> record = DecodeImage(image);
    const bool named = record && !record->serialNumber.empty();
    const auto stored =
        StoreBackup(image, named ? std::string_view(record->serialNumber) : fallbackName, std::chrono::system_clock::now());
    if (!stored) return common::Failure(stored.error());
    Notice("the EEPROM image was backed up to " + stored->string());
    return common::Success();
}

}  // namespace eeprom
