// The documents point at files of the tree by path; a path that no longer
// exists sends a reader nowhere.

#include "support/file_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <set>
#include <string>

namespace {

const std::filesystem::path kRoot = QUILLANE_SOURCE_DIR;

const char* const kDocuments[] = {
    "README.md",         "docs/hardware.md",     "docs/scripting.md",       "docs/eeprom.md",
    "docs/protocol.md",  "docs/architecture.md", "chip_emulator/README.md", "bench/README.md",
    "docs/results.md",
    "docs/python.md",
};

// A path of the tree: a top-level folder of the source, then more of it.
// Globs, build output and paths with options after them are not files to check.
bool NamesAFileOfTheTree(const std::string& token) {
    if (token.find_first_of(" *<>$~") != std::string::npos) return false;
    const std::size_t slash = token.find('/');
    if (slash == std::string::npos || slash == 0) return false;
    const std::string top = token.substr(0, slash);
    return top != "build" && std::filesystem::is_directory(kRoot / top);
}

// Markdown links and images, `](target)`, and paths in backquotes.
std::set<std::string> PathsNamedIn(const std::string& text) {
    static const std::regex link(R"(\]\(([^)#]+)\))");
    static const std::regex quoted("`([^`\n]+)`");
    std::set<std::string> paths;
    for (std::sregex_iterator it(text.begin(), text.end(), link), stop; it != stop; ++it) {
        const std::string target = (*it)[1].str();
        if (target.find("://") == std::string::npos) paths.insert(target);
    }
    for (std::sregex_iterator it(text.begin(), text.end(), quoted), stop; it != stop; ++it) {
        if (NamesAFileOfTheTree((*it)[1].str())) paths.insert((*it)[1].str());
    }
    return paths;
}

TEST(Documents, NameOnlyFilesThatExist) {
    for (const char* document : kDocuments) {
        SCOPED_TRACE(document);
        ASSERT_TRUE(std::filesystem::is_regular_file(kRoot / document)) << "missing";
        for (const std::string& path : PathsNamedIn(testing_support::FileText((kRoot / document).string()))) {
            EXPECT_TRUE(std::filesystem::exists(kRoot / path)) << "names " << path << ", which does not exist";
        }
    }
}

// Every document of docs/ and every README the README names is one of the
// documents above, so none escapes the check.
TEST(Documents, TheReadmePointsOnlyAtCheckedDocuments) {
    const std::string readme = testing_support::FileText((kRoot / "README.md").string());
    for (const std::string& path : PathsNamedIn(readme)) {
        if (path.size() < 3 || path.compare(path.size() - 3, 3, ".md") != 0) continue;
        SCOPED_TRACE(path);
        EXPECT_NE(std::find(std::begin(kDocuments), std::end(kDocuments), path), std::end(kDocuments));
    }
    for (const auto& entry : std::filesystem::directory_iterator(kRoot / "docs")) {
        if (entry.path().extension() != ".md") continue;
        const std::string path = "docs/" + entry.path().filename().string();
        SCOPED_TRACE(path);
        EXPECT_NE(readme.find("`" + path + "`"), std::string::npos) << "the README does not point at it";
    }
}

// A newcomer reads the README in a few minutes; the reference is in the
// manual pages and docs/.
TEST(Documents, TheReadmeStaysShort) {
    const std::string readme = testing_support::FileText((kRoot / "README.md").string());
    EXPECT_LE(std::count(readme.begin(), readme.end(), '\n'), 160);
}

}  // namespace
