/*
 * Frames an eeprom command's work: device options are checked before the board is opened, and
 * either failure returns its exit status without running `work`.
 */
#include "cli/eeprom_session.h"

#include "cli/error_line.h"
#include "cli/exit_status.h"
#include "eeprom/chip_eeprom.h"

namespace cli {

int WithOpenBoard(const front_end::DeviceOptions& device, const std::function<int(board::Link& link)>& work) {
    const std::optional<PreparedDevice> prepared = PrepareDevice(device);
    if (!prepared) return kUsageError;
    common::Result<board::Link> opened = OpenBoard(prepared->choice);
    if (!opened) {
        PrintError(opened.error());
        return TraceKept(kNoDevice);
    }
    // The link lives in `opened` and ends with this call, so `work` must not keep the reference.
    return TraceKept(work(*opened));
}

std::optional<eeprom::Image> ReadImageOrSay(const board::Link& link) {
    common::Result<eeprom::Image> image = eeprom::ReadChipImage(link.deviceHandle);
    if (image) return std::move(*image);
    PrintError(image.error());
    return std::nullopt;
}

}  // namespace cli
