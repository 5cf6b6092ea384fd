// quillane-cli's package stays small on a headless station: its program
// needs no Qt library, so the package's shlibs dependencies pull in none.

#include "support/program_help.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

TEST(CliPackage, ProgramNeedsNoQt) {
    const std::string dynamic = testing_support::Output({"readelf", "--dynamic", QUILLANE_CLI_EXECUTABLE});
    ASSERT_NE(dynamic.find("(NEEDED)"), std::string::npos) << "readelf read no dynamic section:\n" << dynamic;
    EXPECT_FALSE(std::regex_search(dynamic, std::regex(R"(\(NEEDED\)[^\n]*libQt)"))) << dynamic;
}

}  // namespace
