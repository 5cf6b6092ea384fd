// Each program's manual page is kept in step with its --help: the page
// names every option --help mentions and each option of its commands,
// describes each option --help describes, and no option --help lacks.

#include "sim/board_settings.h"
#include "support/file_text.h"
#include "support/program_help.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <sstream>
#include <vector>

namespace {

struct Program {
    const char* name;
    const char* executable;
    const char* manPage;
};

const Program kPrograms[] = {
    {"quillane", QUILLANE_EXECUTABLE, QUILLANE_MAN_DIR "/quillane.1"},
    {"quillane-cli", QUILLANE_CLI_EXECUTABLE, QUILLANE_MAN_DIR "/quillane-cli.1"},
};

// The page's text as it reads: font changes dropped, "\-" a dash.
std::string PlainText(const std::string& path) {
    const std::string text =
        std::regex_replace(testing_support::FileText(path), std::regex(R"(\\f[BIRP]|\\f\(..|\\&)"), "");
    return std::regex_replace(text, std::regex(R"(\\-)"), "-");
}

// The first line of each tagged paragraph of the OPTIONS section.
std::string OptionItems(const std::string& page) {
    const std::size_t start = page.find("\n.SH OPTIONS\n");
    if (start == std::string::npos) return {};
    const std::string section = page.substr(start, page.find("\n.SH ", start + 1) - start);
    std::string items;
    for (std::size_t tp = section.find("\n.TP\n"); tp != std::string::npos; tp = section.find("\n.TP\n", tp + 1)) {
        const std::size_t line = tp + 5;
        items += section.substr(line, section.find('\n', line) - line) + "\n";
    }
    return items;
}

std::set<std::string> HelpOptions(const Program& program) {
    return testing_support::OptionsIn(testing_support::Output({program.executable, "--help"}));
}

TEST(ManPage, NamesEveryOptionHelpLists) {
    for (const Program& program : kPrograms) {
        SCOPED_TRACE(program.name);
        const std::set<std::string> help = HelpOptions(program);
        ASSERT_FALSE(help.empty()) << program.name << " --help printed no options";
        const std::set<std::string> page = testing_support::OptionsIn(PlainText(program.manPage));
        for (const std::string& option : help) EXPECT_TRUE(page.count(option)) << program.name << "(1) lacks " << option;
    }
}

struct Command {
    const char* name;
    std::vector<std::string> help;
    const char* manPage;
};

// A command's own options, which the program's --help does not describe.
TEST(ManPage, NamesEveryOptionOfEachCommand) {
    const std::string cli = QUILLANE_CLI_EXECUTABLE;
    const char* const cliPage = QUILLANE_MAN_DIR "/quillane-cli.1";
    const Command commands[] = {
        {"quillane-cli eeprom show", {cli, "eeprom", "show", "--help"}, cliPage},
        {"quillane-cli eeprom save", {cli, "eeprom", "save", "--help"}, cliPage},
        {"quillane-cli eeprom diff", {cli, "eeprom", "diff", "--help"}, cliPage},
        {"quillane-cli eeprom write-default", {cli, "eeprom", "write-default", "--help"}, cliPage},
        {"quillane-cli eeprom restore", {cli, "eeprom", "restore", "--help"}, cliPage},
        {"quillane-cli test", {cli, "test", "--help"}, cliPage},
    };
    for (const Command& row : commands) {
        SCOPED_TRACE(row.name);
        const std::set<std::string> described =
            testing_support::OptionsIn(testing_support::OptionLines(testing_support::Output(row.help)));
        ASSERT_FALSE(described.empty()) << row.name << " --help describes no options";
        const std::set<std::string> page = testing_support::OptionsIn(PlainText(row.manPage));
        for (const std::string& option : described) EXPECT_TRUE(page.count(option)) << row.name << ": page lacks " << option;
    }
}

// The SYNOPSIS lines of `quillane-cli test`, which a new option of the
// command is easily left out of.
TEST(ManPage, SynopsisOfTestNamesEachOfItsOptions) {
    const std::string page = PlainText(QUILLANE_MAN_DIR "/quillane-cli.1");
    const std::size_t start = page.find("\n.B quillane-cli test\n");
    ASSERT_NE(start, std::string::npos) << "no synopsis of quillane-cli test";
    const std::set<std::string> synopsis =
        testing_support::OptionsIn(page.substr(start, page.find("\n.br\n", start) - start));
    const std::set<std::string> described = testing_support::OptionsIn(testing_support::OptionLines(
        testing_support::Output({QUILLANE_CLI_EXECUTABLE, "test", "--help"})));
    for (const std::string& option : described) {
        if (option == "-h" || option == "--help") continue;
        EXPECT_TRUE(synopsis.count(option)) << "the synopsis of quillane-cli test lacks " << option;
    }
}

TEST(ManPage, DescribesEachOptionHelpDescribes) {
    for (const Program& program : kPrograms) {
        SCOPED_TRACE(program.name);
        const std::string help = testing_support::Output({program.executable, "--help"});
        const std::set<std::string> described = testing_support::OptionsIn(testing_support::OptionLines(help));
        ASSERT_FALSE(described.empty()) << program.name << " --help describes no options";
        const std::set<std::string> items = testing_support::OptionsIn(OptionItems(PlainText(program.manPage)));
        for (const std::string& option : described) {
            EXPECT_TRUE(items.count(option)) << program.name << "(1) has no OPTIONS item for " << option;
        }
    }
}

TEST(ManPage, DescribesOnlyOptionsHelpLists) {
    for (const Program& program : kPrograms) {
        SCOPED_TRACE(program.name);
        const std::set<std::string> described = testing_support::OptionsIn(OptionItems(PlainText(program.manPage)));
        ASSERT_FALSE(described.empty()) << program.name << "(1) has no OPTIONS items";
        const std::set<std::string> help = HelpOptions(program);
        for (const std::string& option : described) {
            EXPECT_TRUE(help.count(option)) << program.name << " --help does not list " << option;
        }
    }
}

// A simulated board key as a page lists it: "=" and the words it takes, as
// "=ok|refuse|timeout" ("=" alone for a number or a text), or nothing for a
// key that takes no value.
using BoardKeys = std::map<std::string, std::string>;

BoardKeys ParserKeys() {
    BoardKeys keys;
    for (const sim::BoardSettingKey& key : sim::BoardSettingKeys()) {
        std::string words = key.takesValue ? "=" : "";
        for (std::string_view word : key.words) words += (words.size() > 1 ? "|" : "") + std::string(word);
        keys[std::string(key.name)] = words;
    }
    return keys;
}

// The tags of the list indented under --simulate, each key's tag read as
// above: placeholders (BYTE, N) dropped, the words kept.
BoardKeys PageKeys(const std::string& page) {
    const std::size_t option = page.find("\n.SH OPTIONS\n");
    const std::size_t start = page.find("\n.RS\n", page.find("\\-\\-simulate", option));
    const std::size_t end = page.find("\n.RE\n", start);
    if (option == std::string::npos || start == std::string::npos || end == std::string::npos) return {};
    const std::string list = page.substr(start, end - start);
    static const std::regex tag(R"(\n\.TP\n\.[A-Z]+ ([^\n]*))");
    static const std::regex markup(R"(\\f[BIRP]|\\(?=-)|[" ])");
    static const std::regex placeholder(R"(([=|])[A-Z]+\|?)");
    BoardKeys keys;
    for (std::sregex_iterator it(list.begin(), list.end(), tag), stop; it != stop; ++it) {
        const std::string plain = std::regex_replace((*it)[1].str(), markup, "");
        const std::size_t equals = plain.find('=');
        keys[plain.substr(0, equals)] =
            equals == std::string::npos ? "" : std::regex_replace(plain.substr(equals), placeholder, "$1");
    }
    return keys;
}

// The lines of a code block of docs/scripting.md that begins with `start`,
// its indentation taken off.
std::vector<std::string> ScriptingGuideBlock(const std::string& start) {
    const std::string guide = testing_support::FileText(QUILLANE_SOURCE_DIR "/docs/scripting.md");
    std::vector<std::string> lines;
    std::size_t at = guide.find("\n    " + start);
    while (at != std::string::npos && guide.compare(at, 5, "\n    ") == 0) {
        const std::size_t end = guide.find('\n', at + 1);
        lines.push_back(guide.substr(at + 5, end - at - 5));
        at = end;
    }
    return lines;
}

// The scripting guide's examples read the same in quillane-cli(1) as
// groff sets it, character for character, so they survive copy and paste:
// no hyphen for a minus, no curly quote, no line filled or broken.
TEST(ManPage, SetsTheScriptingGuidesExamplesAsTyped) {
    const std::string page =
        testing_support::Output({QUILLANE_GROFF, "-man", "-Tutf8", "-P-cbou", QUILLANE_MAN_DIR "/quillane-cli.1"});
    std::vector<std::string> lines;
    std::istringstream stream(page);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    const struct {
        const char* name;
        const char* start;
    } examples[] = {
        {"one board after another", "for serial in"},
        {"boards in parallel", "for port in"},
        {"jq", "quillane-cli --format=json board-id read-a0 read-temp | jq"},
        {"gnuplot", "quillane-cli --format=csv --repeat=600"},
    };
    for (const auto& example : examples) {
        SCOPED_TRACE(example.name);
        const std::vector<std::string> block = ScriptingGuideBlock(example.start);
        ASSERT_FALSE(block.empty()) << "docs/scripting.md has no block starting " << example.start;
        const auto first = std::find_if(lines.begin(), lines.end(), [&](const std::string& line) {
            const std::size_t text = line.find_first_not_of(' ');
            return text != std::string::npos && line.substr(text) == block[0];
        });
        ASSERT_NE(first, lines.end()) << "quillane-cli(1) lacks: " << block[0];
        const std::string indent(first->size() - block[0].size(), ' ');
        for (std::size_t i = 0; i < block.size(); ++i) {
            ASSERT_LT(static_cast<std::size_t>(first - lines.begin()) + i, lines.size());
            EXPECT_EQ(*(first + static_cast<std::ptrdiff_t>(i)), indent + block[i]) << example.name << ", line " << i;
        }
    }
}

// The keys each page lists under --simulate, and their words, are the
// settings parser's own.
TEST(ManPage, ListsTheSimulatedBoardKeysTheParserTakes) {
    const BoardKeys parser = ParserKeys();
    ASSERT_FALSE(parser.empty());
    for (const Program& program : kPrograms) {
        SCOPED_TRACE(program.name);
        EXPECT_EQ(PageKeys(testing_support::FileText(program.manPage)), parser) << program.name << "(1)";
    }
}

// Which keys take no term ("eeprom, seed and absent") is the parser's too.
TEST(ManPage, NamesTheKeysWithoutExchangeTerms) {
    std::vector<std::string> names;
    for (const sim::BoardSettingKey& key : sim::BoardSettingKeys()) {
        if (!key.scripted) names.emplace_back(key.name);
    }
    ASSERT_GE(names.size(), 2u);
    std::string list = names.front();
    for (std::size_t i = 1; i < names.size(); ++i) list += (i + 1 == names.size() ? " and " : ", ") + names[i];
    for (const Program& program : kPrograms) {
        SCOPED_TRACE(program.name);
        std::string page = testing_support::FileText(program.manPage);
        std::replace(page.begin(), page.end(), '\n', ' ');
        EXPECT_NE(page.find("any key but " + list + " may end in a term"), std::string::npos) << list;
    }
}

}  // namespace
