// The package builds on a machine set up by scripts/install-deps.sh alone:
// every package debian/control builds with is one the script installs.

#include "support/file_text.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>

namespace {

// The names in the Build-Depends field, without versions and profiles.
std::set<std::string> BuildDepends() {
    const std::string control = testing_support::FileText(QUILLANE_SOURCE_DIR "/debian/control");
    std::smatch field;
    if (!std::regex_search(control, field, std::regex(R"(\nBuild-Depends:((\n [^\n]*)+))"))) return {};
    std::set<std::string> names;
    const std::string list = field[1].str();
    static const std::regex name(R"((^|,)\s*([a-z0-9][a-z0-9.+-]*))");
    for (std::sregex_iterator it(list.begin(), list.end(), name), end; it != end; ++it) names.insert((*it)[2].str());
    return names;
}

// The words of install-deps.sh's package list, comments left out.
std::set<std::string> InstalledByTheScript() {
    const std::string script = testing_support::FileText(QUILLANE_SOURCE_DIR "/scripts/install-deps.sh");
    std::smatch list;
    if (!std::regex_search(script, list, std::regex(R"(\npackages=\(([^)]*)\))"))) return {};
    const std::string words = std::regex_replace(list[1].str(), std::regex("#[^\n]*"), "");
    std::set<std::string> names;
    std::istringstream stream(words);
    for (std::string word; stream >> word;) names.insert(word);
    return names;
}

TEST(BuildDepends, EachIsInstalledByInstallDeps) {
    const std::set<std::string> installed = InstalledByTheScript();
    const std::set<std::string> needed = BuildDepends();
    ASSERT_FALSE(installed.empty());
    ASSERT_FALSE(needed.empty());
    for (const std::string& package : needed) {
        // debhelper-compat is a virtual package that debhelper provides.
        const std::string real = package == "debhelper-compat" ? "debhelper" : package;
        EXPECT_TRUE(installed.count(real)) << package << " is not in scripts/install-deps.sh";
    }
}

}  // namespace
