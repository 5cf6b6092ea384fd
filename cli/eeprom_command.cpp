/*
 * Defines the eeprom command line and carries out the subcommand given. One table holds each
 * subcommand's name, help and function: AddEepromCommand registers its entries with CLI11, whose
 * callback stores the chosen name in the options, and RunSubcommand later finds the function by
 * that name. Between the two, the arguments are checked and FILE is read, so that a usage error
 * ends the command before the chip is touched. RunEeprom opens the board itself, and
 * RunEepromOnOpenBoard uses a link its caller already has.
 */
#include "cli/eeprom_command.h"

#include "cli/eeprom_actions.h"
#include "cli/eeprom_session.h"
#include "cli/error_line.h"
#include "cli/exit_status.h"
#include "driver/printable_text.h"
#include "eeprom/image_file.h"

#include <algorithm>
#include <string_view>

namespace cli {
namespace {

// `name` is both the word typed and the key that `options.action` is compared with, so a new entry
// in the table is parsed and dispatched without further code. Its options are not: AddOptions
// picks those by literal name.
struct Subcommand {
    const char* name;
    const char* description;
    EepromAction run;
};

constexpr Subcommand kSubcommands[] = {
    {"show", "the device's EEPROM image (or FILE's) field by field with the record's names, then in hex", ShowImage},
    {"save", "the device's EEPROM image, byte for byte, into FILE", SaveImage},
    {"diff", "the device's image against the default record (or FILE), one line per differing field; exit 0 when "
             "identical, 1 when not",
     DiffImage},
    {"write-default", "prints the diff, backs the image up, programs the default record and verifies it",
     WriteDefault},
    {"restore", "writes a saved image back after checking its size, checksum and chip type, and verifies it",
     RestoreImage},
};

// CLI11 keeps references to the fields of `options` and writes them while parsing, so `options`
// must outlive `app`'s parse. The subcommands can share the fields, `force` with two meanings
// among them, because exactly one subcommand is accepted.
void AddOptions(CLI::App& command, std::string_view name, EepromOptions& options) {
    if (name == "show" || name == "diff") command.add_option("FILE", options.file, "a saved image");
    if (name == "save" || name == "restore") command.add_option("FILE", options.file, "the image file")->required();
    if (name == "save") command.add_flag("--force", options.force, "replace FILE when it exists");
    if (name == "write-default")
        command.add_flag("--force", options.force, "write even when the EEPROM holds a damaged image");
    if (name == "write-default") command.add_flag("--dry-run", options.dryRun, "print the diff and write nothing");
    if (name == "write-default")
        command.add_option("--serial", options.serial, "write serial number TEXT (a blank board's first, or a new one)")
            ->type_name("TEXT");
    if (name == "write-default" || name == "restore")
        command.add_flag("--no-backup", options.noBackup, "write even when no backup can be made, or without one");
}

}  // namespace

CLI::App* AddEepromCommand(CLI::App& app, EepromOptions& options) {
    CLI::App* eeprom = app.add_subcommand("eeprom", "the USB chip's EEPROM: show, save, diff, write-default, restore");
    eeprom->require_subcommand(1);
    // Options that a subcommand does not know climb one level at a time, so both `eeprom` and each
    // subcommand need fallthrough for the options of `app` to work after them.
    eeprom->fallthrough();
    for (const Subcommand& subcommand : kSubcommands) {
        CLI::App* command = eeprom->add_subcommand(subcommand.name, subcommand.description);
        command->fallthrough();
        // `name` is copied into the callback, which runs during parsing, after this loop has
        // ended; the text it points to is a literal and stays valid.
        command->callback([&options, name = subcommand.name] { options.action = name; });
        AddOptions(*command, subcommand.name, options);
    }
    return eeprom;
}

namespace {

// A serial number goes into USB descriptors and device selectors
// (SERIAL:CH): printable ASCII without spaces. Whether it fits the image's
// text room is checked on the chip, whose type sets that room.
common::Status CheckSerialArgument(const EepromOptions& options) {
    if (!options.serial) return common::Success();
    const std::string& serial = *options.serial;
    // Bytes of 0x80 and above fail either way: as a signed char they are negative and below the
    // space, as an unsigned one they are above 0x7F.
    const bool printable = std::all_of(serial.begin(), serial.end(), [](char c) { return c > ' ' && c < 0x7F; });
    // std::all_of is true for an empty text, so an empty --serial needs its own test.
    if (!serial.empty() && printable) return common::Success();
    return common::Failure("--serial=" + driver::PrintableText(serial) +
                           " is no serial number; give letters, digits and punctuation, no spaces (TVN0001, say)");
}

// FILE read as an image for the subcommands that read one (save's checked as
// a place to write), before any device is opened: a file that will not do is
// a usage error.
common::Result<FileImage> ReadFileArgument(const EepromOptions& options) {
    // An empty FileImage means that no FILE was given: show then reads the device, and diff
    // compares with the default record.
    if (options.file.empty()) return FileImage{};
    if (options.action == "save") {
        const common::Status target = eeprom::CheckSaveTarget(options.file, options.force);
        if (!target) return common::Failure(target.error());
        // The file is save's output, so there is no image to pass on. The check spares a read of
        // the chip whose result could not be stored; SaveImage passes `force` again when it
        // writes.
        return FileImage{};
    }
    common::Result<eeprom::Image> image = eeprom::LoadImageFile(options.file);
    if (!image) return common::Failure(image.error());
    return FileImage{std::move(*image)};
}

int RunSubcommand(const EepromOptions& options, const FileImage& file, records::Format format,
                  board::Link& link) {
    for (const Subcommand& subcommand : kSubcommands) {
        // `options.action` is a std::string, so this compares the text and not the pointers.
        if (options.action == subcommand.name) return subcommand.run(options, file, format, link);
    }
    return kUsageError;  // CLI11 requires one subcommand, so this is not reached
}

// The arguments checked before the device opens, FILE read: a bad one is a
// usage error.
common::Result<FileImage> CheckedArguments(const EepromOptions& options) {
    if (const common::Status serial = CheckSerialArgument(options); !serial) return common::Failure(serial.error());
    return ReadFileArgument(options);
}

}  // namespace

// `show FILE` needs no special case here: ShowImage prints the file's image and leaves the link
// alone.
int RunEepromOnOpenBoard(const EepromOptions& options, records::Format format, board::Link& link) {
    const common::Result<FileImage> file = CheckedArguments(options);
    if (!file) {
        PrintError(file.error());
        return kUsageError;
    }
    return RunSubcommand(options, *file, format, link);
}

int RunEeprom(const EepromOptions& options, const front_end::DeviceOptions& device, records::Format format) {
    const common::Result<FileImage> file = CheckedArguments(options);
    if (!file) {
        PrintError(file.error());
        return kUsageError;
    }
    // Handled before WithOpenBoard so that a saved image can be shown with no device attached. The
    // first `*` reaches the FileImage in the result, the second the image in it.
    if (options.action == "show" && *file) return ShowFile(options.file, **file, format);
    return WithOpenBoard(device, [&](board::Link& link) {
        return RunSubcommand(options, *file, format, link);
    });
}

}  // namespace cli
