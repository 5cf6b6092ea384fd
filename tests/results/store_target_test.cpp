// Where runs go: --results, else QUILLANE_RESULTS, else the default file,
// which is the user's alone, as its folder is.

#include "results/run_keeper.h"
#include "support/board_runs.h"
#include "support/scoped_state_home.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

using Kind = results::StoreTarget::Kind;

// Only the permission bits come back, without the file type. When stat fails, the zeroed status
// yields 0, which matches neither mode expected below, so a missing folder or store fails the
// test.
unsigned Mode(const std::filesystem::path& path) {
    struct stat status {};
    ::stat(path.c_str(), &status);
    return status.st_mode & 0777;
}

TEST(StoreTarget, TakesTheOptionThenTheVariableThenTheDefault) {
    const struct {
        const char* name;
        std::optional<std::string> option;
        const char* variable;
        Kind kind;
        std::string text;
    } kCases[] = {
        {"nothing", {}, nullptr, Kind::Sqlite, ""},
        {"the variable", {}, "/srv/line.sqlite", Kind::Sqlite, "/srv/line.sqlite"},
        {"the option over the variable", "postgresql://db/line", "/srv/line.sqlite", Kind::Postgres,
         "postgresql://db/line"},
        {"none", "none", "postgres://db/line", Kind::None, "none"},
        {"a postgres:// variable", {}, "postgres://db/line", Kind::Postgres, "postgres://db/line"},
    };
    for (const auto& row : kCases) {
        // Every row sets or clears the variable itself, so neither the caller's environment nor
        // the row before it can decide the outcome.
        if (row.variable != nullptr) setenv("QUILLANE_RESULTS", row.variable, 1);
        else unsetenv("QUILLANE_RESULTS");
        const results::StoreTarget target = results::ChooseTarget(row.option);
        EXPECT_EQ(target.kind, row.kind) << row.name;
        EXPECT_EQ(target.text, row.text) << row.name;
    }
    unsetenv("QUILLANE_RESULTS");
}

// The folder is made with 0755 before the keeper runs, so finding 0700 afterwards shows that an
// existing folder is narrowed too.
TEST(StoreTarget, MakesTheDefaultStorePrivate) {
    ScopedStateHome home;
    ::mkdir((home.Root() / "quillane").c_str(), 0755);
    // Under 022 a file asked for with 0666 would end as 0644, so the 0600 expected below cannot
    // come from the mask. The mask belongs to the whole process, hence it is put back before the
    // checks.
    const mode_t mask = ::umask(022);
    results::RunKeeper keeper(results::ChooseTarget(std::nullopt));
    EXPECT_TRUE(keeper.Keep(testing_support::MakeRun({.runId = "r1"})));
    ::umask(mask);
    EXPECT_EQ(Mode(home.Root() / "quillane"), 0700u);
    EXPECT_EQ(Mode(home.Root() / "quillane" / "results.sqlite"), 0600u);
    EXPECT_EQ(results::TargetName(results::ChooseTarget(std::nullopt)),
              (home.Root() / "quillane" / "results.sqlite").string());
}

// The umask cuts mkdir's mode, 0777 becoming 0755 under 022, so it takes the chmod to make the
// folder writable by others.
TEST(StoreTarget, RefusesAStateFolderOthersMayWrite) {
    ScopedStateHome home;
    ::mkdir((home.Root() / "quillane").c_str(), 0777);
    ::chmod((home.Root() / "quillane").c_str(), 0777);
    // Declared ahead of the keeper, whose callback refers to it, so that it outlives the keeper.
    std::vector<std::string> lines;
    results::RunKeeper keeper(results::ChooseTarget(std::nullopt),
                              [&lines](std::string_view line) { lines.emplace_back(line); });
    EXPECT_FALSE(keeper.Keep(testing_support::MakeRun({.runId = "r1"})));
    EXPECT_TRUE(keeper.AnyLost());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], (home.Root() / "quillane").string() +
                            " may be written by other users: no test results are kept there; the run of TVN0042 is "
                            "not kept: check the store and its folder");
}

}  // namespace
