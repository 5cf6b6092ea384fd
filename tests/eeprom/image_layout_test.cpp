// The FT2232C/D image: records encoded and decoded again on both EEPROM
// sizes, the images that cannot be decoded, and the records that do not fit.

#include "eeprom/image_layout.h"
#include "eeprom/record_diff.h"
#include "eeprom/restore_checks.h"
#include "sim/simulated_backend.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// The simulated chip's factory record, with its USB version set.
FT_PROGRAM_DATA Plain() {
    FT_PROGRAM_DATA data = sim::FactoryEepromRecord("TV000123");
    // The two USB version fields get values that an image without them cannot give back, so their
    // loss shows in the diff: the plain record's row expects both names for the FT2232H.
    data.USBVersionEnable5 = 1;
    data.USBVersion5 = 0x0110;
    return data;
}

// Reduces a diff to its field names, in the order DiffRecords gives them. The vectors are compared
// element by element, so an expected list has to follow that order as well.
std::vector<std::string> Names(const std::vector<eeprom::FieldChange>& changes) {
    std::vector<std::string> names;
    for (const eeprom::FieldChange& change : changes) names.emplace_back(change.from.name);
    return names;
}

}  // namespace

// Each row runs four times, two layouts by two EEPROM sizes. What the format cannot hold is listed
// per layout, so the test fails both when a further field is lost and when a listed one starts to
// come back.
TEST(ImageLayout, EveryFieldComesBackFromTheImage) {
    // The FT2232H's image holds no USB version and no high-current flags.
    using FieldNames = std::vector<std::string>;
    const FieldNames usbVersion = {"USBVersionEnable5", "USBVersion5"};
    const struct Row {
        const char* name;
        std::function<void(FT_PROGRAM_DATA&)> change;
        // With IsoInA alone set, the shared flag is stored as on and both channels decode as 1, so
        // IsoInB no longer matches the 0 that went in and is listed.
        FieldNames notKept;     // fields the FT2232C/D's image holds otherwise
        FieldNames notKeptOnH;  // and the FT2232H's
    } rows[] = {
        {"plain record", [](FT_PROGRAM_DATA&) {}, {}, usbVersion},
        {"both channels FIFO", [](FT_PROGRAM_DATA& d) { d.IFAIsFifo = d.IFBIsFifo = 1; }, {}, usbVersion},
        {"CPU FIFO and fast serial", [](FT_PROGRAM_DATA& d) { d.IFAIsFifoTar = d.IFBIsFastSer = 1; }, {}, usbVersion},
        {"VCP drivers, high current", [](FT_PROGRAM_DATA& d) { d.AIsVCP = d.BIsHighCurrent = 1; }, {},
         {"USBVersionEnable5", "USBVersion5", "BIsHighCurrent"}},
        {"self powered, remote wake-up, not PnP",
         [](FT_PROGRAM_DATA& d) { d.SelfPowered = d.RemoteWakeup = 1, d.PnP = 0; }, {}, usbVersion},
        {"isochronous both ways, pull-downs",
         [](FT_PROGRAM_DATA& d) { d.IsoInA = d.IsoInB = d.IsoOutA = d.IsoOutB = d.PullDownEnable5 = 1; }, {},
         usbVersion},
        {"no serial number", [](FT_PROGRAM_DATA& d) { d.SerialNumber = "", d.SerNumEnable5 = 0; }, {}, usbVersion},
        {"the texts fill the image", [](FT_PROGRAM_DATA& d) {
             // That is 20 + 20 + 3 = 43 characters. The row runs with both types, so they have to
             // fit the 128-byte image as well as the 256-byte one.
             d.Manufacturer = "ABCDEFGHIJKLMNOPQRST", d.Description = "abcdefghijklmnopqrst", d.SerialNumber = "123";
         }, {}, usbVersion},
        {"one channel isochronous: the image has one flag for both", [](FT_PROGRAM_DATA& d) { d.IsoInA = 1; },
         {"IsoInB"}, {"IsoInB", "USBVersionEnable5", "USBVersion5"}},
        {"USB version not enabled: the image holds 2.00", [](FT_PROGRAM_DATA& d) { d.USBVersionEnable5 = 0; },
         {"USBVersion5"}, {"USBVersion5"}},
    };
    for (const std::uint16_t release : {0x0500, 0x0700}) {
        const eeprom::ChipKind& layout = *eeprom::LayoutOfRelease(release);
        for (const int type : {0x46, 0x56}) {
            for (const Row& row : rows) {
                SCOPED_TRACE(std::string(row.name) + (release == 0x0500 ? ", FT2232C/D" : ", FT2232H") +
                             (type == 0x46 ? ", 93C46" : ", 93C56"));
                // Each pass starts from a fresh record, so one row's changes cannot leak into the
                // next.
                FT_PROGRAM_DATA data = Plain();
                row.change(data);
                const common::Result<eeprom::Image> image = eeprom::EncodeImage(data, type, layout);
                ASSERT_TRUE(image) << image.error();
                EXPECT_EQ(image->size(), type == 0x46 ? 128u : 256u);
                // The image itself has to carry its type and release: DecodeImage below is given
                // no layout and has nothing but the bytes to go by.
                EXPECT_EQ(eeprom::EepromType(*image), type);
                EXPECT_EQ(eeprom::ReleaseNumber(*image), release);
                const common::Result<driver::EeRecord> back = eeprom::DecodeImage(*image);
                ASSERT_TRUE(back) << back.error();
                // CopyRecord turns the raw structure into the EeRecord that DecodeImage returns,
                // so that the two can be compared field by field.
                EXPECT_EQ(Names(eeprom::DiffRecords(driver::CopyRecord(data), *back)),
                          release == 0x0500 ? row.notKept : row.notKeptOnH);
            }
        }
    }
}

TEST(ImageLayout, ImagesTheChipIgnoresAreNotDecoded) {
    eeprom::Image flipped = *eeprom::EncodeImage(Plain(), 0x56);
    // The XOR changes the byte whatever it held, while the stored checksum stays as it was, so the
    // two no longer agree.
    flipped[0x09] ^= 0x01;
    const struct Row {
        const char* name;
        eeprom::Image image;
        // Part of the expected message. For the 200-byte and the empty image it is about the size,
        // so a wrong length has to be reported as such and not as a bad checksum.
        const char* reason;
    } rows[] = {
        {"blank", eeprom::Image(256, 0xFF), "checksum does not match"},
        {"one byte changed", flipped, "checksum does not match"},
        {"not a whole EEPROM", eeprom::Image(200, 0), "128 or 256 bytes, this one 200"},
        {"empty", eeprom::Image{}, "this one 0"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const common::Result<driver::EeRecord> record = eeprom::DecodeImage(row.image);
        ASSERT_FALSE(record);
        EXPECT_NE(record.error().find(row.reason), std::string::npos) << record.error();
    }
}

// The length alone must not decide the type: 128 zero bytes are as long as a 93C46's image, yet
// they give 0x56 and not 0x46, as do the blank and the empty contents.
TEST(ImageLayout, AProgrammingKeepsTheEepromTypeElseTakesA93C56) {
    const struct Row {
        const char* name;
        eeprom::Image current;
        int kept;
    } rows[] = {
        {"a 93C46's image", *eeprom::EncodeImage(Plain(), 0x46), 0x46},
        {"a 93C66's image", *eeprom::EncodeImage(Plain(), 0x66), 0x66},
        {"an FT2232H's 93C46 image", *eeprom::EncodeImage(Plain(), 0x46, *eeprom::LayoutOfRelease(0x0700)), 0x46},
        {"blank", eeprom::Image(256, 0xFF), 0x56},
        {"all zeros", eeprom::Image(128, 0x00), 0x56},
        {"nothing read", eeprom::Image{}, 0x56},
    };
    for (const Row& row : rows) EXPECT_EQ(eeprom::KeptEepromType(row.current), row.kept) << row.name;
}

TEST(ImageLayout, RecordsThatDoNotFitAreRefused) {
    FT_PROGRAM_DATA tooLong = Plain();
    tooLong.Description = "a description far too long for the little room the image has";
    FT_PROGRAM_DATA longSerial = Plain();
    // These are 22 characters, one more than the 21 the message allows, so the row sits right at
    // the limit.
    longSerial.SerialNumber = "TV0001234567890123456X";
    FT_PROGRAM_DATA noText = Plain();
    // A null text is refused, unlike the empty serial number in the first test, which encodes and
    // decodes normally.
    noText.SerialNumber = nullptr;
    const struct Row {
        const char* name;
        FT_PROGRAM_DATA data;
        int type;
        // Matched as a substring of the error. The numbers in it are decimal, so type 0xFF is
        // reported as 255.
        const char* reason;
    } rows[] = {
        {"texts too long", tooLong, 0x56, "45 characters"},
        {"serial number too long", longSerial, 0x56,
         "the serial number may be at most 21 characters long, this one is 22; a shorter serial number would fit"},
        {"a text missing", noText, 0x56, "lacks one of its texts"},
        {"unknown EEPROM", Plain(), 0xFF, "unknown EEPROM type 255"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const common::Result<eeprom::Image> image = eeprom::EncodeImage(row.data, row.type);
        ASSERT_FALSE(image);
        EXPECT_NE(image.error().find(row.reason), std::string::npos) << image.error();
    }
}

// The kind of chip comes from its USB device, so a blank EEPROM cannot hide
// it; the EEPROM types only count when the chip's image is valid.
TEST(RestoreChecks, TheChipTypeIsTheDevicesWhateverItsEepromHolds) {
    // Encoded without a layout argument, which gives the FT2232C/D's; with type 0x56 the file is
    // 256 bytes long. The refusals below follow from these two facts.
    const eeprom::Image file = *eeprom::EncodeImage(Plain(), 0x56);
    const eeprom::Image blank(256, 0xFF);
    const struct Row {
        const char* name;
        eeprom::Image chip;
        // Passed apart from the chip's image, because a blank image says nothing about the kind:
        // the same blank bytes are accepted with 0x0500 and refused with 0x0700 or 0x0600.
        std::uint16_t release;
        const char* refusal;  // empty: it may be restored
    } rows[] = {
        {"blank chip of the same kind", blank, 0x0500, ""},
        {"the same image", file, 0x0500, ""},
        {"blank FT2232H", blank, 0x0700, "an image for an FT2232C/D (release 0x0500), this chip is an FT2232H (0x0700)"},
        {"blank FT232R", blank, 0x0600, "this chip is an FT232R (0x0600)"},
        {"smaller EEPROM", eeprom::Image(128, 0xFF), 0x0500, "the file holds 256 bytes"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const common::Status checked = eeprom::CheckRestorable(file, row.chip, row.release);
        // An accepted row ends here, since there is no error text to look at. The 128-byte chip is
        // not such a row: its release matches and it is blank, but the 256-byte file does not fit.
        if (row.refusal[0] == '\0') {
            EXPECT_TRUE(checked) << checked.error();
            continue;
        }
        ASSERT_FALSE(checked);
        EXPECT_NE(checked.error().find(row.refusal), std::string::npos) << checked.error();
    }
}
