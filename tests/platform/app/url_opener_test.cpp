/*
 * Checks which addresses checkUrl lets through and what UrlOpener does with them. The UrlCheck
 * tests look only at the verdict and its reason. The Opener tests start a real helper program that
 * writes its arguments to the file named by an environment variable, and then compare that file
 * with the address. The helper runs as its own process, so waitAll() has to come before the file
 * is looked at.
 */
#include "app/url_opener.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/log.h"
#include "env_guard.h"

namespace pavouk::app_test {
namespace {

TEST(UrlCheck, RefusesWhatIsNotAPlainWebOrStoreAddress) {
    // Each reason is a fragment searched for in the message, so an address must be refused for the
    // stated fault and not just for some fault. The pairs also fix the order of the checks:
    // "javascript:alert(1)" is refused for its '(' before its scheme is judged, and only
    // "javascript:void0" gets as far as the scheme. Schemes are reported in lower case, as the
    // "FILE:" row shows.
    const struct {
        const char* url;
        const char* reason;
    } cases[] = {
        {"file:///etc/passwd", "not \"file:\""},
        {"FILE:///home/player/.ssh/id_rsa", "not \"file:\""},
        {"javascript:alert(1)", "character '('"},
        {"javascript:void0", "not \"javascript:\""},
        {"data:text/html,hi", "not \"data:\""},
        {"ftp://example.com/", "not \"ftp:\""},
        {"example.com", "no scheme"},
        {"", "empty"},
        {"https://", "needs a host"},
        {"http:///etc/passwd", "needs a host"},
        {"https:example.com", "needs a host"},
        {"market:", "needs something"},
        {"https://example.com/;rm -rf ~", "character ';'"},
        {"https://example.com/$(reboot)", "character '$'"},
        {"https://example.com/`id`", "character '`'"},
        {"https://example.com/a|b", "character '|'"},
        {"https://example.com/a&&b", "character '&'"},
        {"https://example.com/a>b", "character '>'"},
        {"https://example.com/\"quoted\"", "character '\"'"},
        {"https://example.com/it's", "character '''"},
        {"https://example.com/a\\b", "character '\\'"},
        {"https://example.com/a b", "space"},
        {"https://example.com/\nfile:///x", "control character"},
        {"https://example.com/\t", "control character"},
        {"https://example.com/\x7f", "control character"},
        {"https://example.com/\xc3\xa9", "non-ASCII"},
        {"-https://example.com", "not \"-https:\""},  // could pass for an option of the opener
    };
    for (const auto& c : cases) {
        const UrlCheck check = checkUrl(c.url);
        EXPECT_FALSE(check.allowed) << c.url;
        EXPECT_NE(check.reason.find(c.reason), std::string::npos) << c.url << " -> " << check.reason;
    }
    // The prefix has 20 characters, so this address has 2120. Each of them is acceptable by
    // itself, which leaves the length as the reason to refuse it.
    EXPECT_FALSE(checkUrl("https://example.com/" + std::string(2100, 'a')).allowed);
}

TEST(UrlCheck, AcceptsWebAndStoreAddresses) {
    // Covers a query, a fragment, an upper-case scheme and percent escapes. "%3B" stands for ';'
    // but passes, because the check looks at the address as written and does not decode it.
    for (const char* url : {"http://example.com", "https://example.com/games?id=cz.pavouk.game#top",
                            "HTTPS://Example.COM/Path", "market://details?id=cz.pavouk.game",
                            "market://search?q=pub:Pavouk", "https://example.com/%20encoded%3B"}) {
        const UrlCheck check = checkUrl(url);
        EXPECT_TRUE(check.allowed) << url << ": " << check.reason;
    }
}

struct Opener : ::testing::Test {
    Log log;
    LogCapture captured{log};
    EnvGuard env;
    // The process id keeps test processes that run at the same time from writing to one file.
    std::filesystem::path out =
        std::filesystem::temp_directory_path() / ("pavouk-opener-" + std::to_string(getpid()) + ".txt");
    Opener() {
        // The helper appends, so a file left by an earlier run would show up as extra launches.
        std::filesystem::remove(out);
        env.set("PAVOUK_FAKE_OPENER_OUT", out.string());
    }
    ~Opener() override { std::filesystem::remove(out); }
    // Gives an empty string when the file does not exist, that is, when nothing was started.
    std::string launched() const {
        std::ifstream in(out);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

TEST_F(Opener, StartsTheOpenerWithTheAddressAsItsOnlyArgument) {
    UrlOpener opener(log, FAKE_OPENER);
    ASSERT_TRUE(opener.open("https://example.com/store?id=cz.pavouk#a"));
    opener.waitAll();  // one at a time: two openers running together write in either order
    ASSERT_TRUE(opener.open("market://details?id=cz.pavouk"));
    opener.waitAll();
    // argc=2 is the program name plus one argument, so the address was neither split nor joined by
    // extra options. The '?', '=' and '#' arrive unchanged.
    EXPECT_EQ(launched(),
              "argc=2\nhttps://example.com/store?id=cz.pavouk#a\nargc=2\nmarket://details?id=cz.pavouk\n");
}

TEST_F(Opener, RefusedAddressesStartNothingAndAreLogged) {
    UrlOpener opener(log, FAKE_OPENER);
    EXPECT_FALSE(opener.open("file:///etc/passwd"));
    EXPECT_FALSE(opener.open("https://example.com/$(touch /tmp/pwned)"));
    EXPECT_FALSE(opener.open("https://x/\x1b[2J"));
    // Waiting first gives a wrongly started helper the time to write its file, which the next
    // check would then find.
    opener.waitAll();
    EXPECT_FALSE(std::filesystem::exists(out));
    EXPECT_EQ(captured.count(LogLevel::Error, "APP: refused to open \"file:///etc/passwd\""), 1u);
    EXPECT_EQ(captured.count(LogLevel::Error, "APP: refused to open \"https://x/?[2J\": "), 1u)
        << "control characters are not written to the log as they are";
}

TEST_F(Opener, MissingOpenerIsLoggedNotFatal) {
    UrlOpener opener(log, "/nonexistent/pavouk-opener");
    // The address itself is acceptable, so the false result comes from the failed start.
    EXPECT_FALSE(opener.open("https://example.com"));
    EXPECT_EQ(captured.count(LogLevel::Error, "APP: cannot start /nonexistent/pavouk-opener"), 1u);
}

}  // namespace
}  // namespace pavouk::app_test
