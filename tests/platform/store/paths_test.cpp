/*
 * Checks the default data, state and cache folders against a table of environments. For a row,
 * four ScopedEnv objects give the three XDG variables one shared value and HOME another, and the
 * folder functions are called while those objects are alive. Their destructors run at the end of
 * the loop body, so a row leaves nothing behind for the next one or for other tests.
 */
#include "store/paths.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

namespace pavouk {
namespace {

// Sets or clears an environment variable for the test's duration.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // Copied into a string, because the setenv or unsetenv below may invalidate the pointer
        // getenv returned.
        if (const char* old = getenv(name)) old_ = old;
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

private:
    // Not copied, so the name has to outlive the object; string literals do.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(PathsTest, FollowXdgThenHomeThenTheCurrentDirectory) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* data;
        const char* state;
        const char* cache;
    };
    // A relative XDG value is treated as if it were unset, so that row expects the same paths
    // under HOME as the nullptr row.
    const Case cases[] = {
        {"/xdg", "/home/p", "/xdg/pavouk", "/xdg/pavouk", "/xdg/pavouk"},
        {nullptr, "/home/p", "/home/p/.local/share/pavouk", "/home/p/.local/state/pavouk",
         "/home/p/.cache/pavouk"},
        {"", "/home/p", "/home/p/.local/share/pavouk", "/home/p/.local/state/pavouk",
         "/home/p/.cache/pavouk"},
        {"relative/dir", "/home/p", "/home/p/.local/share/pavouk", "/home/p/.local/state/pavouk",
         "/home/p/.cache/pavouk"},
        {nullptr, nullptr, "./pavouk-data", "./pavouk-data", "./pavouk-data/cache"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("XDG=") + (c.xdg ? c.xdg : "(unset)") +
                     " HOME=" + (c.home ? c.home : "(unset)"));
        ScopedEnv data("XDG_DATA_HOME", c.xdg);
        ScopedEnv state("XDG_STATE_HOME", c.xdg);
        ScopedEnv cache("XDG_CACHE_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(defaultDataDir(), std::filesystem::path(c.data));
        EXPECT_EQ(defaultStateDir(), std::filesystem::path(c.state));
        EXPECT_EQ(defaultCacheDir(), std::filesystem::path(c.cache));
    }
}

}  // namespace
}  // namespace pavouk
