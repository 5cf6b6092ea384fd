// The one process-wide hook template: installs nest and unwind in order,
// a moved guard puts back once, and a hook is usable before any install.

#include "common/hook.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// As the program's hooks are: constant-initialised at namespace scope.
constinit common::Hook<std::string> textHook;

}  // namespace

TEST(Hook, GivesTheDefaultUntilInstalled) { EXPECT_EQ(textHook.Get(), ""); }

TEST(Hook, InstallsNestAndUnwindInOrder) {
    {
        const auto outer = textHook.Install("outer");
        EXPECT_EQ(textHook.Get(), "outer");
        EXPECT_EQ(outer.Previous(), "");
        {
            const auto inner = textHook.Install("inner");
            EXPECT_EQ(textHook.Get(), "inner");
            EXPECT_EQ(inner.Previous(), "outer");
        }
        EXPECT_EQ(textHook.Get(), "outer");
    }
    EXPECT_EQ(textHook.Get(), "");
}

TEST(Hook, AMovedGuardPutsBackOnce) {
    std::optional<common::ScopedHook<std::string>> kept;
    {
        auto guard = textHook.Install("moved");
        kept.emplace(std::move(guard));
    }
    EXPECT_EQ(textHook.Get(), "moved") << "the moved-from guard put nothing back";
    kept.reset();
    EXPECT_EQ(textHook.Get(), "");
}
