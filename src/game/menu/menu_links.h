#pragma once
// The main menu's outside pages, a setting of the build kept in one content file (content/links.json)
// so that a build for another store or publisher changes them without a rebuild:
//
//   {"facebook": "https://...", "youtube": "https://...", "google": "https://...",
//    "moregames": "market://search?q=pub:...", "moregamesAmazon": "https://..."}
//
// Every address must pass the URL service's check (http, https or market; no spaces or shell
// characters: percent-encode a query that needs them). A missing or refused address is logged with the
// file and its key, and that one link then opens nothing; the others still work.

#include <string>
#include <string_view>

namespace pavouk {

class Log;
class World;

/// Where the links live under content/.
inline constexpr std::string_view kMenuLinksFile = "links.json";

/// The addresses the menu's link buttons open; empty: that link opens nothing.
struct MenuLinks {
    std::string facebook;         ///< the maker's page on the social network
    std::string youtube;          ///< the maker's video channel
    std::string google;           ///< the maker's group page
    std::string moregames;        ///< the Android store's list of the publisher's games
    std::string moregamesAmazon;  ///< the Amazon store's search for the maker's brand (Amazon builds)

    /// Parses the links file's text; problems are logged as "<file>: <key>: <what>".
    static MenuLinks parse(std::string_view text, std::string_view file, Log& log);
    /// Reads the links file from the world's content; all links empty when it cannot be read.
    static MenuLinks load(const World& world, std::string_view file = kMenuLinksFile);
};

}  // namespace pavouk
