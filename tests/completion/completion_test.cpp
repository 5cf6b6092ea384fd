// bash completion of each program, run by bash with bash-completion loaded,
// as a Tab at the end of the command line runs it.

#include "sim/board_settings.h"
#include "support/program_help.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <vector>

namespace {

// Runs each program's completion from outside and compares the offers with what is expected.
// Completions hands an unfinished command line to a bash driver and returns the printed lines as a
// set, so order and repeats do not count. The tests hold those sets against literal rows, the key
// list of the board settings parser, and the programs' own --help output. Offers are whole command
// lines, so expected sets are built by putting the typed part in front of each word.
struct Program {
    const char* name;
    std::string executable;
};

// Case and Command rows hold references to these two programs, so they have to outlive the tables;
// at namespace scope they do.
const Program kQuillane{"quillane", QUILLANE_EXECUTABLE};
const Program kQuillaneCli{"quillane-cli", QUILLANE_CLI_EXECUTABLE};
const Program kPrograms[] = {kQuillane, kQuillaneCli};

// The help check below puts each of these words into a regular expression unescaped. A hyphen is
// literal there, but a word with a dot or a plus would change the pattern.
const std::set<std::string> kOperations{"board-id",      "e0-high",  "e0-low",     "read-a0",   "setup-ad",
                                        "setup-digital", "read-ad5", "convert-a0", "read-temp", "write-default-ee"};
const std::set<std::string> kEepromCommands{"show", "save", "diff", "write-default", "restore"};
const std::set<std::string> kResultsCommands{"yield", "push"};

// `words` is taken by value, so the insert changes a copy and a shared constant passed in stays as
// it was.
std::set<std::string> Joined(std::set<std::string> words, const std::set<std::string>& more) {
    words.insert(more.begin(), more.end());
    return words;
}

// The prefix goes in verbatim, so its final blank or "=" matters: "quillane-cli results " with
// yield and push gives "quillane-cli results push" and "quillane-cli results yield".
std::set<std::string> Lines(const std::string& prefix, const std::set<std::string>& words) {
    std::set<std::string> lines;
    for (const std::string& word : words) lines.insert(prefix + word);
    return lines;
}

// The command lines the completion offers for `line`, which starts with the
// program's name.
std::set<std::string> Completions(const Program& program, const std::string& line) {
    // Cuts at the last slash: "/b/src/quillane" gives "/b/src". With no slash, rfind gives npos
    // and the whole string stays.
    const std::string directory = program.executable.substr(0, program.executable.rfind('/'));
    // The line travels as one argument with its final blank kept. That blank is what makes
    // "quillane-cli results " ask for the next word instead of more letters of "results".
    const std::string output = testing_support::Output(
        {"bash", QUILLANE_COMPLETE_DRIVER, QUILLANE_BASH_COMPLETION, QUILLANE_COMPLETION_SCRIPT, directory, line});
    std::set<std::string> lines;
    std::istringstream stream(output);
    // Only the newline is dropped, so a blank after an offer would count as a difference. No
    // output gives the empty set, which is what rows expecting no offer compare with.
    for (std::string completed; std::getline(stream, completed);) lines.insert(completed);
    return lines;
}

// One row of the table: the line as typed up to the Tab, and the exact set of full lines to be
// offered for it.
struct Case {
    const char* name;
    const Program& program;
    std::string line;
    std::set<std::string> offered;
};

TEST(Completion, OffersValuesAndNarrowsByPrefix) {
    // An offer ending in "=" still awaits its value: after "temp=3,re" both "reply-delay=" and
    // "reply=" fit. An option whose value may be left out is listed in both forms, as "--simulate"
    // and "--simulate=". What stands earlier on the line counts too: "--simulate=absent" leaves
    // "--device=" without a selector.
    const Case cases[] = {
        {"a prefix names one option", kQuillane, "quillane --li", {"quillane --list-devices"}},
        {"options after a plain --simulate", kQuillane, "quillane --simulate --v", {"quillane --simulate --version"}},
        {"no words but options", kQuillane, "quillane ", {}},
        {"a key in a later item", kQuillane, "quillane --simulate=temp=3,re", {"quillane --simulate=temp=3,reply-delay=", "quillane --simulate=temp=3,reply="}},
        {"a value that is a word", kQuillane, "quillane --simulate=ad=1,reply=s",
         {"quillane --simulate=ad=1,reply=short"}},
        {"the trend's operations", kQuillane, "quillane --trend=",
         Lines("quillane --trend=", {"read-temp", "read-ad5", "read-a0", "convert-a0"})},
        {"a later operation of the trend", kQuillane, "quillane --trend=read-temp,read-a",
         Lines("quillane --trend=read-temp,", {"read-ad5", "read-a0"})},
        {"ack's word", kQuillane, "quillane --simulate=ack=", {"quillane --simulate=ack=none"}},
        {"device selectors of the simulated board", kQuillane, "quillane --simulate --device=",
         Lines("quillane --simulate --device=", {"0", "1", "SIM0001:A", "SIM0001:B", "usb:1-1:A", "usb:1-1:B"})},
        {"a selector past its colon", kQuillane, "quillane --simulate --device=SIM0001:",
         Lines("quillane --simulate --device=", {"SIM0001:A", "SIM0001:B"})},
        {"a port path past its colons", kQuillane, "quillane --simulate --device=usb:1-1:B",
         {"quillane --simulate --device=usb:1-1:B"}},
        {"no devices, no selectors", kQuillane, "quillane --simulate=absent --device=", {}},
        {"every operation, eeprom, results and test", kQuillaneCli, "quillane-cli ",
         Lines("quillane-cli ", Joined(kOperations, {"eeprom", "results", "test"}))},
        {"results' commands", kQuillaneCli, "quillane-cli results ", Lines("quillane-cli results ", kResultsCommands)},
        {"nothing after results yield", kQuillaneCli, "quillane-cli results yield ", {}},
        {"the verdicts", kQuillaneCli, "quillane-cli results --verdict=",
         Lines("quillane-cli results --verdict=", {"pass", "marginal", "fail", "error"})},
        {"yield's groups", kQuillaneCli, "quillane-cli results yield --by=s",
         Lines("quillane-cli results yield --by=", {"station", "step"})},
        {"a station's options", kQuillaneCli, "quillane-cli test plan.toml --s",
         Lines("quillane-cli test plan.toml ", {"--serial-counter", "--simulate", "--simulate=", "--station"})},
        {"eeprom's commands", kQuillaneCli, "quillane-cli --simulate eeprom ",
         Lines("quillane-cli --simulate eeprom ", kEepromCommands)},
        {"a write's own options", kQuillaneCli, "quillane-cli eeprom write-default --",
         Lines("quillane-cli eeprom write-default ", {"--help", "--dry-run", "--force", "--no-backup", "--serial"})},
        {"an image file to restore", kQuillaneCli, "quillane-cli eeprom restore " QUILLANE_SOURCE_DIR "/LICEN",
         {"quillane-cli eeprom restore " QUILLANE_SOURCE_DIR "/LICENSE"}},
        {"no file for write-default", kQuillaneCli, "quillane-cli eeprom write-default " QUILLANE_SOURCE_DIR "/LICEN",
         {}},
        {"operations after options", kQuillaneCli, "quillane-cli --simulate --repeat=2 read-t",
         {"quillane-cli --simulate --repeat=2 read-temp"}},
        {"the formats", kQuillaneCli, "quillane-cli --format=", Lines("quillane-cli --format=", {"text", "json", "csv"})},
        {"the trace's formats", kQuillane, "quillane --trace-format=", Lines("quillane --trace-format=", {"text", "jsonl"})},
        {"the trace's formats by prefix", kQuillaneCli, "quillane-cli --trace-format=j", {"quillane-cli --trace-format=jsonl"}},
        {"a selector as the next word", kQuillaneCli, "quillane-cli --simulate --device usb",
         {"quillane-cli --simulate --device usb:1-1:A", "quillane-cli --simulate --device usb:1-1:B"}},
        {"no operations for the panel", kQuillane, "quillane read", {}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // The sets must be equal, so a surplus offer fails as a missing one does. A failed row
        // does not stop the rows after it.
        EXPECT_EQ(Completions(row.program, row.line), row.offered) << row.name;
    }
}

// The simulated board's keys and the words they take are the settings
// parser's: every key is offered, and after each key exactly its words.
TEST(Completion, OffersTheBoardKeysAndWordsTheParserTakes) {
    const std::string line = "quillane --simulate=";
    std::set<std::string> keys;
    for (const sim::BoardSettingKey& key : sim::BoardSettingKeys()) {
        SCOPED_TRACE(key.name);
        const std::string name(key.name);
        // A key that takes a value is expected with its "=" already added, a plain key without it.
        // The full set is compared once the loop has gathered it.
        keys.insert(line + name + (key.takesValue ? "=" : ""));
        if (!key.takesValue) continue;
        std::set<std::string> words;
        for (std::string_view word : key.words) words.insert(line + name + "=" + std::string(word));
        // A key that takes a value but lists no words expects an empty set: nothing may be offered
        // where the value is free.
        EXPECT_EQ(Completions(kQuillane, line + name + "="), words) << "the words of " << name;
    }
    // Without a key the loop would check nothing, and two empty sets would compare equal below.
    ASSERT_FALSE(keys.empty());
    EXPECT_EQ(Completions(kQuillane, line), keys);
}

// One command whose options are compared: `words` is typed in front of the options, `help` is run
// as it stands.
struct Command {
    const char* name;
    const Program& program;
    std::string words;                // after the program's name
    std::vector<std::string> help;  // what prints this command's options
};

// The options offered are read from --help, so the two cannot drift apart:
// each option a command's help describes is offered after the command.
TEST(Completion, OffersEveryLongOptionHelpDescribes) {
    // Non-empty `words` end in a blank so that the "--" added later starts a word of its own. The
    // test command is given a plan file first, so its options are asked for after that argument.
    const Command commands[] = {
        {"quillane", kQuillane, "", {kQuillane.executable, "--help"}},
        {"quillane-cli", kQuillaneCli, "", {kQuillaneCli.executable, "--help"}},
        {"quillane-cli eeprom save", kQuillaneCli, "eeprom save ", {kQuillaneCli.executable, "eeprom", "save", "--help"}},
        {"quillane-cli eeprom write-default", kQuillaneCli, "eeprom write-default ",
         {kQuillaneCli.executable, "eeprom", "write-default", "--help"}},
        {"quillane-cli eeprom restore", kQuillaneCli, "eeprom restore ",
         {kQuillaneCli.executable, "eeprom", "restore", "--help"}},
        {"quillane-cli results", kQuillaneCli, "results ", {kQuillaneCli.executable, "results", "--help"}},
        {"quillane-cli results yield", kQuillaneCli, "results yield ",
         {kQuillaneCli.executable, "results", "yield", "--help"}},
        {"quillane-cli test", kQuillaneCli, "test plan.toml ", {kQuillaneCli.executable, "test", "--help"}},
    };
    for (const Command& row : commands) {
        SCOPED_TRACE(row.name);
        // For the eeprom save row this gives "quillane-cli eeprom save "; for the panel, whose
        // words are empty, just "quillane ".
        const std::string line = std::string(row.program.name) + " " + row.words;
        const std::set<std::string> offered = Completions(row.program, line + "--");
        const std::set<std::string> described =
            testing_support::OptionsIn(testing_support::OptionLines(testing_support::Output(row.help)));
        // An empty set would let the loop below pass without checking an option. As an ASSERT it
        // also ends the test, leaving later rows unrun.
        ASSERT_FALSE(described.empty()) << row.name;
        for (const std::string& option : described) {
            // Short options are skipped: the line asked about ends in "--", so only long ones can
            // continue it.
            if (option.rfind("--", 0) != 0) continue;
            // Help may describe an option that the completion offers with "=" because it takes a
            // value, so either form counts. The check runs one way: an offered option that help
            // leaves out is not reported.
            EXPECT_TRUE(offered.count(line + option) || offered.count(line + option + "="))
                << row.name << " does not offer " << option;
        }
    }
}

// One help text and the words that must appear in it.
struct Words {
    const char* name;
    std::vector<std::string> help;
    std::set<std::string> words;
};

// Every operation and eeprom command offered is one its help names.
TEST(Completion, OffersOnlyWordsHelpNames) {
    const Words rows[] = {
        {"operations", {kQuillaneCli.executable, "--help"}, Joined(kOperations, {"eeprom", "results", "test"})},
        {"eeprom commands", {kQuillaneCli.executable, "eeprom", "--help"}, kEepromCommands},
        {"results commands", {kQuillaneCli.executable, "results", "--help"}, kResultsCommands},
    };
    for (const Words& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string help = testing_support::Output(row.help);
        for (const std::string& word : row.words) {
            // The word must stand between blanks, commas or the ends of the text. "save," counts
            // as naming save, while "shown" does not name show and "--test" does not name test.
            EXPECT_TRUE(std::regex_search(help, std::regex("(^|[\\s,])" + word + "([\\s,]|$)")))
                << row.name << ": --help does not name " << word;
        }
    }
}

}  // namespace
