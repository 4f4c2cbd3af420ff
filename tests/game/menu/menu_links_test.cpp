/*
 * Checks how the text of the menu's link file becomes addresses and how its faults reach the log.
 * Each test hands MenuLinks::parse a text and a file name for the messages, then compares the
 * links with the captured lines. The inputs go from the game's own file, through one bad address
 * among good ones, to broken JSON and a misspelt key.
 */
#include "menu/menu_links.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/url_opener.h"
#include "core/log.h"

namespace pavouk {
namespace {

TEST(MenuLinksTest, TheGamesLinksAreAllOpenable) {
    std::ifstream in(std::filesystem::path(PAVOUK_CONTENT_DIR) / kMenuLinksFile);
    std::stringstream text;
    text << in.rdbuf();
    Log log;
    LogCapture captured(log);
    const MenuLinks links = MenuLinks::parse(text.str(), kMenuLinksFile, log);
    // Lines of any level count here, so a mere warning about an unknown key in the game's file
    // fails the test too.
    EXPECT_TRUE(captured.lines().empty());
    for (const std::string* url :
         {&links.facebook, &links.youtube, &links.google, &links.moregames, &links.moregamesAmazon})
        EXPECT_TRUE(checkUrl(*url).allowed) << *url;
}

TEST(MenuLinksTest, ABadAddressLeavesOnlyThatLinkEmpty) {
    const struct {
        const char* what;
        const char* youtube;  // the JSON value given for "youtube"
        const char* message;
    } cases[] = {
        {"shell character", R"("https://example.org/v?a=1&b=2")",
         "links.json: youtube: the address contains the character '&'"},
        {"other scheme", R"("file:///etc/passwd")",
         "links.json: youtube: only http, https and market addresses"},
        {"not text", "42", "links.json: youtube: expected a string, got a number"},
        {"empty", R"("")", "links.json: youtube: the address is empty"},
    };
    for (const auto& c : cases) {
        Log log;
        LogCapture captured(log);
        // The value is spliced in as raw JSON, which is why the strings in the table carry their
        // own quotes while 42 arrives as a number.
        const std::string text =
            std::string(R"({"facebook": "https://example.org/f", "google": "https://example.org/g",
            "moregames": "market://details?id=x", "moregamesAmazon": "https://example.org/a", "youtube": )") +
            c.youtube + "}";
        const MenuLinks links = MenuLinks::parse(text, "links.json", log);
        EXPECT_TRUE(links.youtube.empty()) << c.what;
        EXPECT_EQ(links.facebook, "https://example.org/f") << c.what;
        EXPECT_EQ(links.moregames, "market://details?id=x") << c.what;
        // One bad value gives one error: the four good links add none.
        EXPECT_EQ(captured.count(LogLevel::Error), 1u) << c.what;
        EXPECT_TRUE(captured.contains(c.message)) << c.what;
    }
}

TEST(MenuLinksTest, AFileThatIsNotAnObjectOfAddressesOpensNothing) {
    // The first text is 28 characters long, so column 29 in its message is the place just past the
    // end, where the closing brace is missing.
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"{\"facebook\": \"https://x.org\"", "MENU: links.json:1:29: not valid JSON"},
        {"[\"https://x.org\"]", "links.json: (top): expected an object of addresses, got an array"},
    };
    for (const auto& c : cases) {
        Log log;
        LogCapture captured(log);
        const MenuLinks links = MenuLinks::parse(c.text, "links.json", log);
        EXPECT_TRUE(links.facebook.empty() && links.moregames.empty()) << c.text;
        EXPECT_TRUE(captured.contains(c.message))
            << c.text << "\n"
            << (captured.lines().empty() ? "" : captured.lines()[0].text);
    }
    Log log;
    LogCapture captured(log);
    MenuLinks::parse(R"({"facebok": "https://x.org"})", "links.json", log);
    EXPECT_EQ(captured.count(LogLevel::Warning, "links.json: facebok: unknown link"), 1u)
        << "a typo is pointed out";
}

}  // namespace
}  // namespace pavouk
