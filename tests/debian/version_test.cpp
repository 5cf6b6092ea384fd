// Every place that writes the version down by hand carries the project's:
// the package's changelog, the AppStream release, the manual pages.

#include "support/file_text.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

struct Place {
    const char* name;
    const char* path;
    const char* pattern;  // its first group is the version
};

TEST(Version, EveryPlaceCarriesTheProjectVersion) {
    const Place places[] = {
        {"package changelog, latest entry", QUILLANE_SOURCE_DIR "/debian/changelog", R"re(^quillane \(([^-)]+)-)re"},
        {"AppStream release, the first listed", QUILLANE_SOURCE_DIR "/res/io.github.quillane.Quillane.metainfo.xml",
         R"re(<release version="([^"]+)")re"},
        {"quillane(1) header", QUILLANE_SOURCE_DIR "/man/quillane.1", R"re(\n\.TH [^\n]*"Quillane ([^"]+)")re"},
        {"quillane-cli(1) header", QUILLANE_SOURCE_DIR "/man/quillane-cli.1", R"re(\n\.TH [^\n]*"Quillane ([^"]+)")re"},
    };
    for (const Place& place : places) {
        SCOPED_TRACE(place.name);
        const std::string text = testing_support::FileText(place.path);
        std::smatch version;
        ASSERT_TRUE(std::regex_search(text, version, std::regex(place.pattern))) << place.name << ": no version";
        EXPECT_EQ(version[1].str(), QUILLANE_VERSION) << place.name;
    }
}

}  // namespace
