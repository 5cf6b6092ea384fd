// The EEPROM reads and the image write through libftdi on the emulated chip:
// the raw image is the chip's byte for byte, libftdi's own decoding agrees
// with ours, and the image libftdi's own build makes of a record is the one
// we lay out, so the simulated chip holds what a real one would.

#include "board/connection.h"
#include "board/default_ee_data.h"
#include "eeprom/chip_eeprom.h"
#include "eeprom/record_diff.h"
#include "libftdi_codec.h"
#include "support/eeprom_images.h"
#include "support/emulated_chip_fixture.h"
#include "support/emulated_chip_types.h"

#include <functional>

namespace {

// Keeps the names and drops the values, so a failed comparison prints which fields differ.
std::vector<std::string> Names(const std::vector<eeprom::FieldChange>& changes) {
    std::vector<std::string> names;
    for (const eeprom::FieldChange& change : changes) names.emplace_back(change.from.name);
    return names;
}

// Each emulated dual-channel chip with the layout of its image.
struct ChipCase {
    // Both members are references and own nothing, so the chip table and the layouts have to
    // outlive every ChipCase made from them.
    const EmulatedChipType& chip;
    const eeprom::ChipKind& layout;
};

// The pairing goes by position: the first dual-channel chip gets the layout of release 0x0500 and
// the second that of 0x0700. Reordering DualChannelChips would match chips with the wrong layout.
std::vector<ChipCase> Chips() {
    return {{DualChannelChips()[0], *eeprom::LayoutOfRelease(0x0500)},
            {DualChannelChips()[1], *eeprom::LayoutOfRelease(0x0700)}};
}

// The channels get different modes, CPU FIFO on A and fast serial on B, so a decoder that mixes up
// the two channels shows in the comparison.
FT_PROGRAM_DATA EveryFlag() {
    FT_PROGRAM_DATA data = sim::FactoryEepromRecord("FTX1");
    data.SelfPowered = data.RemoteWakeup = data.PullDownEnable5 = 1;
    data.IsoInA = data.IsoInB = data.IsoOutA = data.IsoOutB = 1;
    data.AIsHighCurrent = data.BIsHighCurrent = 1;
    data.IFAIsFifoTar = data.IFBIsFastSer = 1;
    data.USBVersionEnable5 = 1;
    data.USBVersion5 = 0x0110;
    return data;
}

}  // namespace

using EepromImage = EmulatedChipFixture;

TEST_F(EepromImage, ImagesWrittenReadBackAndDecodeAsLibftdiDecodesThem) {
    const struct Row {
        const char* name;
        FT_PROGRAM_DATA record;
    } rows[] = {
        {"factory record without serial number", sim::FactoryEepromRecord("")},
        {"every flag set", EveryFlag()},
        {"the default record", board::DefaultEeConfig()},
    };
    for (const ChipCase& chip : Chips()) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(chip.chip.name) + ", " + row.name);
            ConnectChip("", chip.chip.options);
            // Type 0x56 makes the image 256 bytes long, the size of the emulated EEPROM;
            // WriteChipImage refuses an image of another length, as the last test shows with 128
            // bytes.
            const eeprom::Image image = *eeprom::EncodeImage(row.record, 0x56, chip.layout);
            ASSERT_TRUE(eeprom::WriteChipImage(link.deviceHandle, image));
            // The memory is checked directly first and then through ReadChipImage, so that an
            // error made alike in writing and reading cannot cancel itself out.
            EXPECT_EQ(emulator.Eeprom(), image);
            EXPECT_EQ(*eeprom::ReadChipImage(link.deviceHandle), image);
            EXPECT_EQ(emulator.State().latencyTimer[1], 16) << "libftdi's write changes it; it is put back";

            // No image is passed in, so what libftdi decodes depends on the chip connected and
            // written above; this has to stay after the write.
            const common::Result<driver::EeRecord> libftdi = libftdi_codec::DecodedRecord();
            ASSERT_TRUE(libftdi) << libftdi.error();
            const common::Result<driver::EeRecord> ours = eeprom::DecodeImage(image);
            ASSERT_TRUE(ours) << ours.error();
            EXPECT_EQ(Names(eeprom::DiffRecords(*libftdi, *ours)), std::vector<std::string>{});
            EXPECT_TRUE(errors.empty());
        }
    }
}

// The whole memory is compared after each write. If the old contents passed for a 128-byte part
// and the write stopped there, the upper 128 of the 256 bytes would keep what they held and the
// comparison would fail.
TEST_F(EepromImage, AnImageLandsWholeWhateverThePartHeld) {
    // libftdi guesses the size it writes from the old contents: equal halves
    // of zeros look like a 128-byte part, equal quarters like a 64-byte one.
    for (const ChipCase& chip : Chips()) {
        const eeprom::Image image = *eeprom::EncodeImage(sim::FactoryEepromRecord("FTX9"), 0x56, chip.layout);
        for (const char* held : {"", "eeprom=blank", "eeprom=zeros", "eeprom=halves"}) {
            SCOPED_TRACE(std::string(chip.chip.name) + ", " + held);
            // The old contents are added to the chip's own options, which still have to be there
            // for the emulator to be the kind the layout was chosen for.
            ConnectChip("", WithOptions(chip.chip, held));
            EXPECT_TRUE(eeprom::WriteChipImage(link.deviceHandle, image));
            EXPECT_EQ(emulator.Eeprom(), image);
            EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
        }
    }
}

TEST_F(EepromImage, LibftdiBuildsTheImageWeLayOut) {
    using Change = std::function<void(FT_PROGRAM_DATA&)>;
    const struct Row {
        const char* name;
        // Edits a copy of the default record in place; the row with every flag set replaces the
        // record altogether.
        Change change;
    } rows[] = {
        {"the default record", [](FT_PROGRAM_DATA&) {}},
        {"the default record keeping the chip's serial number", [](FT_PROGRAM_DATA& r) { r.SerialNumber = "FTEMU001"; }},
        {"every flag set", [](FT_PROGRAM_DATA& r) { r = EveryFlag(); }},
        {"PnP off", [](FT_PROGRAM_DATA& r) { r.PnP = 0; }},
        {"self powered, no remote wake-up", [](FT_PROGRAM_DATA& r) { r.SelfPowered = 1, r.RemoteWakeup = 0; }},
        {"one channel isochronous in", [](FT_PROGRAM_DATA& r) { r.IsoInB = 1; }},
        {"UART and CPU FIFO", [](FT_PROGRAM_DATA& r) { r.IFAIsFifo = 0, r.IFBIsFifo = 0, r.IFBIsFifoTar = 1; }},
        {"fast serial, VCP drivers",
         [](FT_PROGRAM_DATA& r) { r.IFAIsFifo = 0, r.IFAIsFastSer = 1, r.AIsVCP = r.BIsVCP = 1; }},
        {"USB version 1.10", [](FT_PROGRAM_DATA& r) { r.USBVersionEnable5 = 1, r.USBVersion5 = 0x0110; }},
        {"serial number off", [](FT_PROGRAM_DATA& r) { r.SerNumEnable5 = 0; }},
        {"the texts fill the image", [](FT_PROGRAM_DATA& r) {
             // That is 20 + 20 + 2 = 42 characters of text.
             r.Manufacturer = "ABCDEFGHIJKLMNOPQRST", r.Description = "abcdefghijklmnopqrst", r.SerialNumber = "12";
         }},
    };
    for (const ChipCase& chip : Chips()) {
        // BuiltImage is given no layout, so the connected chip has to settle which one libftdi
        // builds. One connection serves all the rows of a chip.
        ConnectChip("", chip.chip.options);
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(chip.chip.name) + ", " + row.name);
            FT_PROGRAM_DATA record = board::DefaultEeConfig();
            row.change(record);
            const common::Result<eeprom::Image> libftdi = libftdi_codec::BuiltImage(record, 0x56);
            ASSERT_TRUE(libftdi) << libftdi.error();
            // Compares every byte, so the checksum and any unused space have to agree with
            // libftdi's as well as the fields.
            EXPECT_EQ(*libftdi, *eeprom::EncodeImage(record, 0x56, chip.layout));
        }
    }
}

// Each row fails at a different point: the length of the image, the comparison after the write,
// and access to the EEPROM. All three must return false, report one error and leave the contents
// alone.
TEST_F(EepromImage, FailedReadsAndWritesSayWhy) {
    const struct Row {
        const char* name;
        const char* board;
        eeprom::Image image;
        const char* error;
    } rows[] = {
        {"image shorter than the EEPROM", "", FactoryImage("", 0x46), "the image is 128 bytes, this chip's EEPROM holds 256"},
        {"write that does not stick", "eeprom=refuse", FactoryImage(""), "read back differs from what was written"},
        {"unreadable EEPROM", "eeprom=unreadable", FactoryImage(""), "reading the EEPROM"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ConnectChip(row.board);
        // Taken from the emulator's memory and not over USB, so it also works in the row where the
        // EEPROM cannot be read. It has to follow ConnectChip, which sets up the board for the
        // row.
        const eeprom::Image before = emulator.Eeprom();
        EXPECT_FALSE(eeprom::WriteChipImage(link.deviceHandle, row.image));
        // Exactly one line is expected in each row, so connecting has to start with an empty list.
        // The assertion also guards the access to errors[0] below.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(row.error), std::string::npos) << errors[0];
        EXPECT_EQ(emulator.Eeprom(), before);
    }
}
