// Each --help as a terminal shows it: a Usage: line first, every line within
// 80 columns, and the simulated board's keys all named, as the settings
// parser takes them.

#include "sim/board_settings.h"
#include "support/program_help.h"

#include <gtest/gtest.h>

#include <map>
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
    {"quillane-cli results", {kCli, "results", "--help"}},
    {"quillane-cli results yield", {kCli, "results", "yield", "--help"}},
    {"quillane-cli results push", {kCli, "results", "push", "--help"}},
    {"quillane-cli test", {kCli, "test", "--help"}},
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

// Each option's entry of an Options: list, by the line that names it, with
// the lines of its description that follow.
std::map<std::string, std::string> OptionEntries(const std::string& help) {
    std::map<std::string, std::string> entries;
    std::istringstream lines(help);
    std::string name;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("  -", 0) == 0) {
            name = line.substr(2, line.find("  ", 2) - 2);
            entries[name] = line;
        } else if (!name.empty() && line.rfind("    ", 0) == 0) {
            entries[name] += "\n" + line;
        } else {
            name.clear();
        }
    }
    return entries;
}

// The options both programs take come from one place, so both describe them
// alike.
TEST(HelpText, BothProgramsDescribeTheirSharedOptionsAlike) {
    const std::map<std::string, std::string> panel = OptionEntries(testing_support::Output(kHelps[0].command));
    const std::map<std::string, std::string> cli = OptionEntries(testing_support::Output(kHelps[1].command));
    for (const char* option : {"-h,--help", "--version", "--device SEL", "--simulate [=SPEC]", "--trace FILE",
                               "--list-devices"}) {
        SCOPED_TRACE(option);
        ASSERT_TRUE(panel.count(option)) << "quillane --help lacks " << option;
        EXPECT_EQ(panel.at(option), cli.at(option));
    }
}

}  // namespace
