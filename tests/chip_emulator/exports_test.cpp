// Every libusb function a client of the emulated chip can call must be the
// emulator's: one it lacks would fall through to the real libusb, which
// would be handed the emulator's objects.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

namespace {

// The libusb_* names `nm -D` lists for `file` with `selection`.
std::set<std::string> LibusbSymbols(const std::string& selection, const std::string& file) {
    std::set<std::string> names;
    const std::string command = "nm -D " + selection + " --format=just-symbols '" + file + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return names;
    char line[256];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        std::string name(line);
        name.erase(name.find_last_not_of("\r\n") + 1);
        name = name.substr(0, name.find('@'));  // versioned imports: libusb_init@LIBUSB_1.0 and the like
        if (name.rfind("libusb_", 0) == 0) names.insert(name);
    }
    pclose(pipe);
    return names;
}

}  // namespace

TEST(EmulatorExports, EveryLibusbFunctionItsClientsImport) {
    const struct {
        const char* name;
        std::string file;
    } clients[] = {
        {"libftdi1", QUILLANE_LIBFTDI_LIBRARY},
        {"ftdi_eeprom", QUILLANE_FTDI_EEPROM_PROGRAM},
        {"lsusb", QUILLANE_LSUSB_PROGRAM},
        {"these tests", std::filesystem::read_symlink("/proc/self/exe").string()},
    };
    const std::set<std::string> exported = LibusbSymbols("--defined-only", QUILLANE_EMULATOR_LIBRARY);
    ASSERT_FALSE(exported.empty()) << "nm found no libusb functions in " << QUILLANE_EMULATOR_LIBRARY;
    for (const auto& client : clients) {
        const std::set<std::string> imported = LibusbSymbols("--undefined-only", client.file);
        EXPECT_FALSE(imported.empty()) << client.name << ": nm found no libusb imports in " << client.file;
        for (const std::string& name : imported) {
            EXPECT_TRUE(exported.count(name) == 1) << client.name << " imports " << name
                                                   << ", which the emulator does not export";
        }
    }
}
