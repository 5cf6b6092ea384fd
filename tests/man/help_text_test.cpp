// Each --help as a terminal shows it: a Usage: line first, every line within
// 80 columns, and the simulated board's keys all named, as the settings
// parser takes them.

#include "sim/board_settings.h"
#include "support/program_help.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <vector>

namespace {

struct Help {
    const char* name;
    std::vector<std::string> command;
};

const std::string kCli = QUILLANE_CLI_EXECUTABLE;
const Help kHelps[] = {
    {"quillane", {QUILLANE_EXECUTABLE, "--help"}},
    {"quillane-cli", {kCli, "--help"}},
    {"quillane-cli eeprom", {kCli, "eeprom", "--help"}},
    {"quillane-cli eeprom show", {kCli, "eeprom", "show", "--help"}},
    {"quillane-cli eeprom save", {kCli, "eeprom", "save", "--help"}},
    {"quillane-cli eeprom diff", {kCli, "eeprom", "diff", "--help"}},
    {"quillane-cli eeprom write-default", {kCli, "eeprom", "write-default", "--help"}},
    {"quillane-cli eeprom restore", {kCli, "eeprom", "restore", "--help"}},
};

TEST(HelpText, StartsWithUsageAndFitsIn80Columns) {
    for (const Help& help : kHelps) {
        SCOPED_TRACE(help.name);
        const std::string text = testing_support::Output(help.command);
        EXPECT_EQ(text.rfind("Usage: " + std::string(help.name) + " ", 0), 0u) << text;
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) EXPECT_LT(line.size(), 80u) << help.name << ": " << line;
    }
}

TEST(HelpText, NamesEverySimulatedBoardKey) {
    for (const Help& help : {kHelps[0], kHelps[1]}) {
        SCOPED_TRACE(help.name);
        const std::string text = testing_support::Output(help.command);
        for (const sim::BoardSettingKey& key : sim::BoardSettingKeys()) {
            EXPECT_TRUE(std::regex_search(text, std::regex("(^|[\\s(])" + std::string(key.name) + "([\\s,;).]|$)")))
                << help.name << " --help does not name " << key.name;
        }
    }
}

}  // namespace
