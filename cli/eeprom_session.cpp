#include "cli/eeprom_session.h"

#include "board/connection.h"
#include "cli/error_line.h"
#include "cli/exit_status.h"
#include "eeprom/chip_eeprom.h"
#include "eeprom/pre_write_backup.h"

namespace cli {

int WithOpenBoard(const DeviceOptions& device, const std::function<int(const std::string& deviceName)>& work) {
    const std::optional<PreparedDevice> prepared = PrepareDevice(device);
    if (!prepared) return kUsage;
    const common::Result<OpenedBoard> opened = OpenBoard(prepared->choice);
    if (!opened) {
        PrintError(opened.error());
        return kNoDevice;
    }
    return work(opened->name);
}

std::optional<eeprom::Image> ReadImageOrSay() {
    common::Result<eeprom::Image> image = eeprom::ReadChipImage(board::deviceHandle);
    if (image) return std::move(*image);
    PrintError(image.error());
    return std::nullopt;
}

bool BackUpOrSay(const eeprom::Image& image, bool skip) {
    if (skip) return true;
    const common::Status backup = eeprom::BackUpImage(image, board::ChosenDeviceInfo());
    if (backup) return true;
    PrintError(backup.error() + "; nothing was written (--no-backup writes without a backup)");
    return false;
}

}  // namespace cli
