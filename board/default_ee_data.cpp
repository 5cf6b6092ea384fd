/*
 * Programs a fixed configuration record into the EEPROM of a link's USB chip. Both public writers
 * run through WriteRecord, which reads the chip's image once and uses it twice: for the backup,
 * and as the source of the serial number to keep. The backup has to come before the write, and
 * when it fails the write goes ahead only if the operator says yes. A refused write is reported on
 * the link.
 */
#include "board/default_ee_data.h"

#include "board/operator_message.h"
#include "eeprom/chip_eeprom.h"
#include "eeprom/notice.h"
#include "eeprom/pre_write_backup.h"
#include "eeprom/serial_keeping.h"

namespace board {

FT_PROGRAM_DATA DefaultEeConfig() {
    FT_PROGRAM_DATA data{};
    data.Signature1 = 0x00000000;
    data.Signature2 = 0xFFFFFFFF;
    // Version 1 tells the driver that the record carries the dual-channel fields too, Rev5 and
    // those after it.
    data.Version = 1;
    data.VendorId = 0x0403;
    data.ProductId = 0x6010;
    data.Manufacturer = "Torvane Design";
    data.ManufacturerId = "QX";
    data.Description = "Torvane-2C";
    data.SerialNumber = "";
    data.MaxPower = 490;
    data.PnP = 1;
    data.SelfPowered = 0;
    data.RemoteWakeup = 1;
    data.Rev4 = 0;
    data.IsoIn = 0;
    data.IsoOut = 0;
    data.PullDownEnable = 0;
    data.SerNumEnable = 1;
    data.USBVersionEnable = 0;
    data.USBVersion = 0;
    data.Rev5 = 1;
    data.IsoInA = 0;
    data.IsoInB = 0;
    data.IsoOutA = 0;
    data.IsoOutB = 0;
    data.PullDownEnable5 = 0;
    data.SerNumEnable5 = 1;
    data.USBVersionEnable5 = 0;
    data.USBVersion5 = 0;
    data.AIsHighCurrent = 0;
    data.BIsHighCurrent = 0;
    data.IFAIsFifo = 1;
    data.IFAIsFifoTar = 0;
    data.IFAIsFastSer = 0;
    data.AIsVCP = 0;
    data.IFBIsFifo = 1;
    data.IFBIsFifoTar = 0;
    data.IFBIsFastSer = 0;
    data.BIsVCP = 0;
    return data;
}

driver::EeRecord DefaultEeRecordFor(const eeprom::Image* current) {
    return eeprom::RecordKeepingSerial(DefaultEeConfig(), current);
}

constinit common::Hook<bool> skipEeBackupHook;

namespace {

// Whether to write on `link` although no backup could be made, for `reason`.
bool WriteWithoutBackup(const Link& link, const std::string& reason) {
    const std::string lead = "No backup of the EEPROM could be made: " + reason;
    // A No returns false without another message; the text below is for a run where nobody can be
    // asked.
    if (const std::optional<bool> answer = AskOperator(lead + ". Write the default data anyway?")) return *answer;
    link.Show(lead + "; nothing was written (--no-backup writes without one)");
    return false;
}

// A write-default-ee whose record has `serialNumber`, when given.
bool WriteRecord(Link& link, const std::optional<std::string>& serialNumber) {
    const common::Result<eeprom::Image> current = eeprom::ReadChipImage(link.deviceHandle);
    // With no device open the write fails with its own message; there is
    // nothing to back up and nothing to ask.
    if (!skipEeBackupHook.Get() && link.deviceHandle != nullptr) {
        // A failed read is passed on as a failed backup, so an unreadable chip leads to the same
        // question.
        const common::Result<std::filesystem::path> backup =
            current ? eeprom::BackUpImage(*current, link.Device()) : common::Failure(current.error());
        if (!backup && !WriteWithoutBackup(link, backup.error())) return false;
    }
    driver::EeRecord record = DefaultEeRecordFor(current ? &*current : nullptr);
    // Set after the record is built, so a given number replaces the one kept from the chip.
    if (serialNumber) record.serialNumber = *serialNumber;
    // FT_PROGRAM_DATA holds its texts as pointers, so the record must outlive the driver call.
    const FT_PROGRAM_DATA data = record.Data();
    if (FT_EE_Program(link.deviceHandle, &data) == FT_OK) return true;
    link.Show("Error: Could not write the EEPROM");
    return false;
}

}  // namespace

bool WriteDefaultEeData(Link& link) { return WriteRecord(link, std::nullopt); }

bool WriteDefaultEeDataWithSerial(Link& link, const std::string& serialNumber) {
    return WriteRecord(link, serialNumber);
}

}  // namespace board
