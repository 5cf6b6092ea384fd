// quillane-cli's eeprom subcommands on an open board, each case on the
// simulated chip and, through libftdi, on the emulated one: what they print,
// their exit statuses, and what the chip's EEPROM holds afterwards.

#include "cli/eeprom_command.h"
#include "cli/eeprom_reports.h"
#include "eeprom/image_file.h"
#include "eeprom/image_layout.h"
#include "support/emulated_chip_fixture.h"
#include "support/emulated_chip_types.h"
#include "sim/simulated_backend.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace {

// Says which backend a case runs on. The strings are borrowed pointers, so a row built from a
// std::string needs that string to live until the case is done. Where emulated is false, Open
// doesn't read options.
struct Chip {
    const char* name;
    bool emulated;
    const char* options;  // the emulated chip's
};

// The order matters: several tests pick rows by index, and those that take kChips[0] go on to call
// Sim(), which fits the simulated chip alone. A new row belongs at the end.
const Chip kChips[] = {
    {"simulated chip", false, ""},
    {"emulated FT2232D", true, DualChannelChips()[0].options},
    {"emulated FT2232H", true, DualChannelChips()[1].options},
};

// The status starts at -1, so a run that was never filled in can't pass for success (0), a
// difference or failure (1) or a refused overwrite (2).
struct CommandRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Masking with 0777 drops the file type bits, so a regular file of mode 0100600 gives 0600. A path
// that can't be read gives 0, which fails the comparison with 0600 just as wrong permissions
// would.
unsigned Mode(const std::filesystem::path& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? status.st_mode & 0777 : 0;
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The image with a byte changed and the checksum made right again, so only
// that byte's meaning is wrong.
eeprom::Image Resealed(eeprom::Image image, std::size_t at, std::uint8_t value) {
    // The byte has to change before the checksum is computed, and the checksum goes into the last
    // two bytes, low byte first: 0x1234 is stored as 34 12. An offset within those two bytes would
    // be overwritten again. The image is taken by value, so the caller's copy stays as it was.
    image[at] = value;
    const std::uint16_t checksum = eeprom::ComputedChecksum(image);
    image[image.size() - 2] = static_cast<std::uint8_t>(checksum & 0xFF);
    image[image.size() - 1] = static_cast<std::uint8_t>(checksum >> 8);
    return image;
}

// Each test walks its chips inside one fixture object, so Open is called several times per test
// and replaces the link the earlier row used. The files made through File stay in the fixture's
// own directory, whichever chip is open.
class EepromCommand : public EmulatedChipFixture {
protected:
    // The board argument reaches both backends, which is how one "eeprom=unreadable" serves every
    // row. The chip's own options go to the emulator alone. emulated_ is set here because
    // ChipImage relies on it to ask the backend now in use.
    void Open(const Chip& chip, const std::string& board = "") {
        emulated_ = chip.emulated;
        if (chip.emulated) ConnectChip(board, chip.options);
        else Connect(board);
        // Some tests compare the whole list of notices or its exact length, so whatever earlier
        // rows and the connecting itself left behind has to go.
        notices.lines.clear();
    }

    // Runs one subcommand on the link that Open made and returns its status and both streams.
    // Messages passed to the notice sink are checked through notices.lines instead.
    CommandRun Eeprom(const std::string& action, const std::string& file = "",
               records::Format format = records::Format::Text, const std::function<void(cli::EepromOptions&)>& set = {}) {
        cli::EepromOptions options;
        options.action = action;
        options.file = file;
        // The hook runs after action and file are set, so it can override them. An empty
        // std::function is the default and would throw if called, hence the test.
        if (set) set(options);
        CommandRun run;
        // Capturing begins just before the call and ends right after it, so the text holds the
        // command's output and not that of the test's own assertions. Both captures must be closed
        // before the next run starts them again.
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        run.status = cli::RunEepromOnOpenBoard(options, format, link);
        run.out = testing::internal::GetCapturedStdout();
        run.err = testing::internal::GetCapturedStderr();
        return run;
    }

    // Looks into the backend directly and not through the command, so it checks the command's work
    // independently. It also works on a chip opened with "eeprom=unreadable", where the command's
    // own reads fail.
    eeprom::Image ChipImage() { return emulated_ ? emulator.Eeprom() : Sim().Eeprom(); }
    std::string File(const char* name) const { return (stateHome.Root() / name).string(); }

    bool emulated_ = false;
};

}  // namespace

TEST_F(EepromCommand, SaveShowDiffRestoreRoundTripByteForByte) {
    for (const Chip& chip : kChips) {
        SCOPED_TRACE(chip.name);
        Open(chip);
        const eeprom::Image factory = ChipImage();
        // The name differs by chip because the first save must find no file there. With a shared
        // name the second chip's save would be refused.
        const std::string saved = File((std::string(chip.name) + ".bin").c_str());

        EXPECT_EQ(Eeprom("save", saved).status, 0);
        EXPECT_EQ(Mode(saved), 0600u);
        EXPECT_EQ(*eeprom::LoadImageFile(saved), factory);
        // A second save without --force must leave the file alone. It exits with 2, apart from the
        // 1 used for failed operations and for differences.
        const CommandRun refused = Eeprom("save", saved);
        EXPECT_EQ(refused.status, 2);
        EXPECT_TRUE(Contains(refused.err, "exists already; give --force")) << refused.err;
        EXPECT_EQ(Eeprom("save", saved, records::Format::Text, [](auto& o) { o.force = true; }).status, 0);

        // The file shows as the device does, but for the name of the source.
        CommandRun device = Eeprom("show");
        CommandRun file = Eeprom("show", saved);
        EXPECT_EQ(device.status, 0);
        EXPECT_TRUE(Contains(device.out, "SerialNumber       \"")) << device.out;
        // Both outputs are compared from the first line break on, since the first line names the
        // source.
        EXPECT_EQ(device.out.substr(device.out.find('\n')), file.out.substr(file.out.find('\n')));
        EXPECT_EQ(Eeprom("diff", saved).status, 0);

        EXPECT_EQ(Eeprom("write-default").status, 0);
        // Without a real change here, the restore further down would prove nothing.
        ASSERT_NE(ChipImage(), factory);
        const CommandRun changed = Eeprom("diff", saved);
        EXPECT_EQ(changed.status, 1);
        // A diff reads from the device to the other side. The factory image in the file has 100
        // and write-default has put 490 on the chip, so the line says 490 -> 100, which is what a
        // restore would do.
        EXPECT_TRUE(Contains(changed.out, "MaxPower: 490 -> 100\n")) << changed.out;

        const CommandRun restored = Eeprom("restore", saved);
        EXPECT_EQ(restored.status, 0) << restored.err;
        EXPECT_EQ(ChipImage(), factory);
        EXPECT_EQ(Eeprom("diff", saved).status, 0);
        // Without a file, diff compares the chip with the default record. The restored factory
        // image differs from it, hence 1.
        EXPECT_EQ(Eeprom("diff").status, 1) << "the factory image is not the default record";
    }
}

TEST_F(EepromCommand, DryRunPrintsTheChangesAndWritesNothing) {
    for (const Chip& chip : kChips) {
        SCOPED_TRACE(chip.name);
        Open(chip);
        const eeprom::Image before = ChipImage();
        // The changes run from the chip to the default record, so MaxPower goes from the factory's
        // 100 to 490, the reverse of a diff against a saved factory file.
        const CommandRun run = Eeprom("write-default", "", records::Format::Text, [](auto& o) { o.dryRun = true; });
        EXPECT_EQ(run.status, 0);
        EXPECT_TRUE(Contains(run.out, "IFAIsFifo: 0 -> 1\n")) << run.out;
        EXPECT_TRUE(Contains(run.out, "MaxPower: 100 -> 490\n")) << run.out;
        EXPECT_FALSE(Contains(run.out, "SerialNumber")) << "the serial number is kept, so it does not change";
        EXPECT_EQ(notices.lines, std::vector<std::string>{"dry run: nothing was written"});
        EXPECT_EQ(ChipImage(), before);
        EXPECT_TRUE(stateHome.Backups().empty());
    }
}

TEST_F(EepromCommand, WriteDefaultBacksUpKeepsTheSerialNumberAndVerifies) {
    for (const Chip& chip : kChips) {
        SCOPED_TRACE(chip.name);
        // Backups made while this object lives are counted in it, so every chip starts from none.
        // It is made before Open and the command, so that it is in place for the whole case.
        ScopedStateHome home;
        Open(chip);
        // On the simulated chip the write itself is watched: the backup is
        // there when it starts.
        std::size_t backupsAtWrite = 1;
        // The count starts at 1 so that the check below holds on the emulated chips, where no hook
        // is set. On the simulated chip the hook replaces it with the number of backups found as
        // the write begins, and 0 would mean the write came first.
        if (!chip.emulated) Probe().beforeEepromWrite = [&] { backupsAtWrite = home.Backups().size(); };
        const eeprom::Image before = ChipImage();
        const std::string serial = eeprom::DecodeImage(before)->serialNumber;
        const CommandRun run = Eeprom("write-default", "", records::Format::Json);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(Contains(run.out, R"({"from":"device","to":"default record","identical":false,)")) << run.out;

        EXPECT_EQ(backupsAtWrite, 1u);
        ASSERT_EQ(home.Backups().size(), 1u);
        const std::filesystem::path backup = home.Backups()[0];
        // The backup's name begins with the serial number and a dash, which ties the file to its
        // board.
        EXPECT_EQ(backup.filename().string().rfind(serial + "-", 0), 0u) << backup;
        EXPECT_EQ(Mode(backup), 0600u);
        EXPECT_EQ(*eeprom::LoadImageFile(backup), before);
        // Exactly two notices in this order: the backup is reported first, then the write together
        // with its read-back.
        ASSERT_EQ(notices.lines.size(), 2u);
        EXPECT_EQ(notices.lines[0], "the EEPROM image was backed up to " + backup.string());
        EXPECT_EQ(notices.lines[1], "the default record was written to " + link.Name() + " and reads back as written");

        const common::Result<driver::EeRecord> after = eeprom::DecodeImage(ChipImage());
        ASSERT_TRUE(after) << after.error();
        EXPECT_EQ(after->serialNumber, serial);
        EXPECT_EQ(after->description, "Torvane-2C");
        // The chip has kept its own serial number and still counts as equal to the default record,
        // so the record that diff compares with must carry the chip's serial number too.
        EXPECT_EQ(Eeprom("diff").status, 0);
    }
}

TEST_F(EepromCommand, DamagedFilesAreRefusedWithTheReasonAndTheChipUnchanged) {
    for (const Chip& chip : kChips) {
        Open(chip);
        const eeprom::Image good = ChipImage();
        eeprom::Image badChecksum = good;
        // One bit is flipped and the stored checksum left as it is, so the two no longer agree.
        badChecksum[0x20] ^= 0x01;
        // Each file has one fault, so the reason given shows which check caught it. The last two
        // rows are resealed, as otherwise the checksum would be wrong too. In the third, the high
        // byte of the release becomes 0x06, giving 0x0600. The expected "FT2232" is the common
        // start of both chips' names, so the row suits either.
        const struct Row {
            const char* name;
            eeprom::Image file;
            const char* reason;
        } rows[] = {
            {"bad checksum", badChecksum, "but its contents give"},
            {"wrong size", eeprom::Image(good.begin(), good.begin() + 128), "the file holds 128 bytes"},
            {"other chip type", Resealed(good, eeprom::kReleaseOffset + 1, 0x06),
             "an image for an FT232R (release 0x0600), this chip is an FT2232"},
            {"other EEPROM type", Resealed(good, eeprom::LayoutOf(good).eepromTypeOffset, 0x66),
             "the file is for a 93C66, this chip's EEPROM is a 93C56"},
        };
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(chip.name) + ", " + row.name);
            ScopedStateHome home;
            const std::string file = File("damaged.bin");
            // The same path is written again for every row, so the last argument has to allow
            // replacing a file.
            ASSERT_TRUE(eeprom::SaveImageFile(file, row.file, true));
            const CommandRun run = Eeprom("restore", file);
            EXPECT_EQ(run.status, 1);
            EXPECT_TRUE(Contains(run.err, row.reason)) << run.err;
            EXPECT_TRUE(Contains(run.err, "nothing was written")) << run.err;
            EXPECT_EQ(ChipImage(), good);
            // The file is judged before a backup is made, so a refusal leaves none behind.
            EXPECT_TRUE(home.Backups().empty());
        }
    }
}

TEST_F(EepromCommand, AFailedReadStopsEveryWrite) {
    for (const Chip& chip : kChips) {
        Open(chip, "eeprom=unreadable");
        const std::string saved = File("unreadable.bin");
        // The file is a copy of what the chip really holds, so it is a good image for this chip
        // and the restore row can fail for no other reason than the failed read.
        ASSERT_TRUE(eeprom::SaveImageFile(saved, emulated_ ? emulator.Eeprom() : Sim().Eeprom(), true));
        const eeprom::Image before = ChipImage();
        const struct Row {
            const char* name;
            const char* action;
            const char* file;
            const char* reason;
        } rows[] = {
            {"show", "show", "", "the EEPROM could not be read"},
            {"save", "save", "unsaved.bin", "the EEPROM could not be read"},
            {"diff", "diff", "", "the EEPROM could not be read"},
            {"write-default", "write-default", "", "no backup can be made, so nothing was written (--no-backup"},
            {"restore", "restore", "unreadable.bin", "the file cannot be checked against the chip"},
        };
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(chip.name) + ", " + row.name);
            // An empty name must stay empty to mean the device. File("") would give the path of
            // the directory instead.
            const CommandRun run = Eeprom(row.action, row.file[0] != '\0' ? File(row.file) : "");
            EXPECT_EQ(run.status, 1);
            EXPECT_TRUE(Contains(run.err, row.reason)) << run.err;
            EXPECT_EQ(run.out, "");
            EXPECT_EQ(ChipImage(), before);
        }
        EXPECT_FALSE(std::filesystem::exists(File("unsaved.bin")));
        if (!chip.emulated) {
            // Comparing images can't reveal a write of the very same bytes, so the simulated chip
            // is also asked whether anything was programmed.
            EXPECT_FALSE(Sim().LastProgrammed().has_value());
        }
    }
}

TEST_F(EepromCommand, RestoreBacksUpTheImageItReplaces) {
    for (const Chip& chip : kChips) {
        SCOPED_TRACE(chip.name);
        ScopedStateHome home;
        Open(chip);
        const eeprom::Image before = ChipImage();
        const std::string saved = File("saved.bin");
        ASSERT_TRUE(eeprom::SaveImageFile(saved, before, true));
        // This makes the chip differ from the saved file, and makes a backup of its own, which is
        // why the list is taken again before the restore.
        ASSERT_EQ(Eeprom("write-default").status, 0);
        const eeprom::Image written = ChipImage();
        const std::vector<std::filesystem::path> earlier = home.Backups();
        std::vector<std::filesystem::path> backupsAtWrite;
        if (!chip.emulated) Probe().beforeEepromWrite = [&] { backupsAtWrite = home.Backups(); };
        const CommandRun run = Eeprom("restore", saved);
        EXPECT_EQ(run.status, 0) << run.err;
        const std::vector<std::filesystem::path> now = home.Backups();
        std::vector<std::filesystem::path> taken;
        // Picks out the backups that the restore added. std::set_difference needs both lists in
        // sorted order, so the test relies on Backups returning them that way.
        std::set_difference(now.begin(), now.end(), earlier.begin(), earlier.end(), std::back_inserter(taken));
        ASSERT_EQ(taken.size(), 1u);
        if (!chip.emulated) {
            EXPECT_EQ(backupsAtWrite, home.Backups()) << "the backup is there when the write starts";
        }
        // The backup must hold the image that was on the chip just before the restore, not the
        // factory image that is being put back.
        EXPECT_EQ(*eeprom::LoadImageFile(taken[0]), written);
        // The write-default before has left notices of its own, so this counts from the end: the
        // last one tells of the write and the one before it of the backup.
        EXPECT_EQ(notices.lines[notices.lines.size() - 2], "the EEPROM image was backed up to " + taken[0].string());
    }
}

// A byte no field covers still makes the images differ.
TEST_F(EepromCommand, DiffReportsADifferenceInTheBytesAlone) {
    for (const Chip& chip : kChips) {
        Open(chip);
        const eeprom::Image image = ChipImage();
        // The last two bytes are the checksum, so this is the start of the word below it: 252, or
        // 0xFC, in an image of 256 bytes. Resealing changes the checksum as well, but that lies
        // higher, so 252 stays the first difference.
        const std::size_t unused = image.size() - 4;
        const std::string file = File("other.bin");
        ASSERT_TRUE(eeprom::SaveImageFile(file, Resealed(image, unused, 0x5A), true));
        // Text output gives the offset in hexadecimal and JSON in decimal, so for 252 the rows
        // expect 0xFC and 252. The longest result that fits is seven characters.
        char offset[8];
        std::snprintf(offset, sizeof offset, "0x%02zX", unused);
        const struct Row {
            const char* name;
            records::Format format;
            std::string shown;
        } rows[] = {
            {"text", records::Format::Text, "the images' bytes differ from offset " + std::string(offset) + "\n"},
            {"json", records::Format::Json, "\"identical\":false,\"differences\":[],\"firstDifferentByte\":" +
                                                std::to_string(unused)},
        };
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(chip.name) + ", " + row.name);
            const CommandRun run = Eeprom("diff", file, row.format);
            EXPECT_EQ(run.status, 1);
            EXPECT_TRUE(Contains(run.out, row.shown)) << run.out;
        }
    }
}

// Whatever the two sides are called, "device" or "field" included, each
// keeps its value.
TEST(EepromReports, JsonDiffKeysTheSidesAlike) {
    // The second side is called "field" on purpose: a report that used the sides' names as keys
    // would collide with its own "field" key. With no first differing byte given, that key is left
    // out.
    const std::vector<eeprom::FieldChange> changes{{{"MaxPower", 100u}, {"MaxPower", 490u}}};
    EXPECT_EQ(cli::DiffReport("device", "field", changes, std::nullopt, records::Format::Json),
              R"({"from":"device","to":"field","identical":false,"differences":[{"field":"MaxPower","from":100,"to":490}]})"
              "\n");
}

// The kind of chip is the USB device's, so a blank EEPROM does not let
// another chip's image through.
TEST_F(EepromCommand, RestoreOntoABlankChipStillChecksTheChipType) {
    // The release passed as the last argument picks the FT2232H's layout. The image below does
    // without it and comes out as one for the FT2232C/D.
    const eeprom::Image ft2232h = *eeprom::EncodeImage(sim::FactoryEepromRecord("X1"), 0x56, *eeprom::LayoutOfRelease(0x0700));
    const eeprom::Image ft2232d = *eeprom::EncodeImage(sim::FactoryEepromRecord("X1"), 0x56);
    const struct Row {
        const char* name;
        Chip chip;
        eeprom::Image file;
        const char* reason;
    } rows[] = {
        {"FT2232H image on the simulated FT2232D", kChips[0], ft2232h, "this chip is an FT2232C/D (0x0500)"},
        {"FT2232H image on an emulated FT2232D", {"", true, "eeprom=blank"}, ft2232h, "this chip is an FT2232C/D (0x0500)"},
        {"FT2232D image on an emulated FT2232H", {"", true, "chip=ft2232h,eeprom=blank"}, ft2232d,
         "this chip is an FT2232H (0x0700)"},
        {"FT232R image on an emulated FT2232D", {"", true, "eeprom=blank"}, Resealed(ft2232d, eeprom::kReleaseOffset + 1, 0x06),
         "an image for an FT232R (release 0x0600)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ScopedStateHome home;
        Open(row.chip);
        // The simulated chip is blanked by hand, as 256 bytes of 0xFF. The emulated rows get the
        // same state from their "eeprom=blank" option.
        if (!row.chip.emulated) Sim().SetEeprom(eeprom::Image(256, 0xFF));
        const eeprom::Image before = ChipImage();
        const std::string file = File("other-chip.bin");
        ASSERT_TRUE(eeprom::SaveImageFile(file, row.file, true));
        const CommandRun run = Eeprom("restore", file);
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(Contains(run.err, row.reason)) << run.err;
        EXPECT_TRUE(Contains(run.err, "; nothing was written")) << run.err;
        EXPECT_EQ(ChipImage(), before);
        EXPECT_TRUE(home.Backups().empty());
    }
}

// An image whose EEPROM type does not match its size passes the checks on
// a blank chip, but libftdi refuses it before erasing anything.
TEST_F(EepromCommand, ARestoreRefusedBeforeWritingSaysNothingWasWritten) {
    Open({"", true, "eeprom=blank"});
    const eeprom::Image before = ChipImage();
    ASSERT_EQ(before.size(), 256u);
    // The content is encoded for a 93C56 and its type byte then changed to 0x46, with the checksum
    // put right. A blank chip records no type of its own that could contradict it, so the file
    // gets as far as libftdi.
    const eeprom::Image file = Resealed(*eeprom::EncodeImage(sim::FactoryEepromRecord("X1"), 0x56),
                                        eeprom::DualChannelLayout().eepromTypeOffset, 0x46);
    ASSERT_TRUE(eeprom::SaveImageFile(File("odd.bin"), file, true));
    const CommandRun run = Eeprom("restore", File("odd.bin"));
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(Contains(run.err, "the chip refused the image before writing")) << run.err;
    EXPECT_TRUE(Contains(run.err, "nothing was written, the EEPROM holds what it held")) << run.err;
    // Advice to restore again would suit a chip left half written. Here the old content is still
    // whole, so it must not appear.
    EXPECT_FALSE(Contains(run.err, "restore again")) << run.err;
    EXPECT_EQ(ChipImage(), before);
}

// A damaged image (an interrupted write) has no serial number to keep:
// write-default names the backup that brings it back, and writes only with
// --force; a blank chip is written.
TEST_F(EepromCommand, WriteDefaultRefusesADamagedImageAndNamesItsNewestBackup) {
    const std::function<void(cli::EepromOptions&)> force = [](cli::EepromOptions& o) { o.force = true; };
    // The damaged rows use the simulated chip because the damage is done through Sim().SetEeprom.
    // An empty said marks a row that is expected to write.
    const struct Row {
        const char* name;
        Chip chip;
        bool damaged;            // the simulated chip's image is made unreadable after a backup
        bool forced;
        int status;
        const char* said;  // on standard error; empty: it writes
    } rows[] = {
        {"damaged, after a backup", kChips[0], true, false, 1, "restore its newest backup with: quillane-cli eeprom restore "},
        {"damaged, forced", kChips[0], true, true, 0, ""},
        {"all zeros, no backup", {"", true, "eeprom=zeros"}, false, false, 1, "no backup of this chip was found"},
        {"blank", {"", true, "eeprom=blank"}, false, false, 0, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ScopedStateHome home;
        Open(row.chip);
        std::filesystem::path backup;
        if (row.damaged) {
            // This run makes the backup that the refusal must name later, so it has to come before
            // the damage.
            ASSERT_EQ(Eeprom("write-default").status, 0);
            backup = home.Backups().back();
            eeprom::Image cut = ChipImage();
            // The first 32 bytes stay, as in a write that stopped early. Filling the whole image
            // with 0xFF would make it blank, and a blank chip is written without --force.
            std::fill(cut.begin() + 0x20, cut.end(), 0xFF);
            Sim().SetEeprom(cut);
        }
        const eeprom::Image before = ChipImage();
        const CommandRun run = Eeprom("write-default", "", records::Format::Text, row.forced ? force : std::function<void(cli::EepromOptions&)>{});
        EXPECT_EQ(run.status, row.status) << run.err;
        // A row that writes must have changed the chip, and the checks on the refusal's text don't
        // apply to it.
        if (row.said[0] == '\0') {
            EXPECT_NE(ChipImage(), before);
            continue;
        }
        EXPECT_TRUE(Contains(run.err, "holds a damaged image")) << run.err;
        EXPECT_TRUE(Contains(run.err, row.said)) << run.err;
        EXPECT_TRUE(Contains(run.err, "(--force writes the default record anyway)")) << run.err;
        if (row.damaged) {
            // The command offered has to name both the backup file and this device, so that it can
            // be run as printed.
            EXPECT_TRUE(Contains(run.err, backup.string() + " --device=" + link.Name())) << run.err;
        }
        EXPECT_EQ(ChipImage(), before);
    }
}

// A blank EEPROM records no chip: the device's own kind lays the image out,
// so a blank FT2232H is planned, written and verified as one.
TEST_F(EepromCommand, WriteDefaultOnABlankChipUsesTheDevicesLayout) {
    for (const EmulatedChipType& type : DualChannelChips()) {
        SCOPED_TRACE(type.name);
        ScopedStateHome home;
        // Chip keeps just the pointer from c_str(), so this string needs a name and must outlive
        // the call to Open.
        const std::string options = WithOptions(type, "eeprom=blank");
        Open({type.name, true, options.c_str()});
        const CommandRun run = Eeprom("write-default");
        EXPECT_EQ(run.status, 0) << run.err;
        const common::Result<driver::EeRecord> after = eeprom::DecodeImage(ChipImage());
        ASSERT_TRUE(after) << after.error();
        EXPECT_EQ(after->description, "Torvane-2C");
        EXPECT_EQ(notices.lines.back(), "the default record was written to " + link.Name() + " and reads back as written");
    }
}

TEST_F(EepromCommand, ASerialNumberTooLongForTheDefaultTextsSaysHowLongItMayBe) {
    // The serial number has 24 characters. It fits beside the two short texts set below, so the
    // chip starts with a good image, but the default record's own texts leave room for 21, three
    // too few.
    FT_PROGRAM_DATA data = sim::FactoryEepromRecord("SN-0123456789-ABCDEFGHIJ");
    data.Manufacturer = "FTDI";
    data.Description = "Dual";
    Open(kChips[0]);
    Sim().SetEeprom(*eeprom::EncodeImage(data, 0x56));
    const eeprom::Image before = ChipImage();
    const CommandRun run = Eeprom("write-default");
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(Contains(run.err, "the serial number may be at most 21 characters long, this one is 24; a shorter "
                                  "serial number would fit (quillane-cli eeprom write-default --serial=TEXT writes one)")) << run.err;
    EXPECT_EQ(ChipImage(), before);
}

// --serial gives a blank board its first serial number, or a board a new
// one: backed up first, written, read back.
TEST_F(EepromCommand, WriteDefaultWritesTheSerialNumberGiven) {
    const struct {
        const char* name;
        Chip chip;
        bool backedUp;
    } rows[] = {
        {"simulated chip", kChips[0], true},
        {"emulated FT2232D", kChips[1], true},
        {"emulated FT2232H", kChips[2], true},
        {"blank emulated FT2232D", {"", true, "eeprom=blank"}, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ScopedStateHome home;
        Open(row.chip);
        const eeprom::Image before = ChipImage();
        const CommandRun run =
            Eeprom("write-default", "", records::Format::Text, [](auto& o) { o.serial = "TVN0042"; });
        EXPECT_EQ(run.status, 0) << run.err;
        ASSERT_EQ(home.Backups().size(), 1u);
        // Even a blank chip is backed up before its first serial number is written, and the backup
        // holds the blank bytes as they were.
        EXPECT_EQ(*eeprom::LoadImageFile(home.Backups()[0]), before);
        const common::Result<driver::EeRecord> after = eeprom::DecodeImage(ChipImage());
        ASSERT_TRUE(after) << after.error();
        EXPECT_EQ(after->serialNumber, "TVN0042");
        EXPECT_EQ(notices.lines.back(), "the default record was written to " + link.Name() + " and reads back as written");
    }
}

// A serial number the image has no room for is refused before the backup
// and the write.
TEST_F(EepromCommand, ASerialNumberGivenTooLongWritesNothing) {
    for (const Chip& chip : kChips) {
        SCOPED_TRACE(chip.name);
        ScopedStateHome home;
        Open(chip);
        const eeprom::Image before = ChipImage();
        const CommandRun run = Eeprom("write-default", "", records::Format::Text,
                                      [](auto& o) { o.serial = "TVN-0123456789-ABCDEFGH"; });
        EXPECT_EQ(run.status, 1);
        // The text given has 23 characters: 4 for "TVN-", 10 digits, a dash and 8 letters. The
        // expected message begins after the limit, so the check doesn't depend on how many
        // characters each chip's image has room for.
        EXPECT_TRUE(Contains(run.err, " characters long, this one is 23; a shorter serial number would fit")) << run.err;
        EXPECT_EQ(ChipImage(), before);
        EXPECT_TRUE(home.Backups().empty());
    }
}
