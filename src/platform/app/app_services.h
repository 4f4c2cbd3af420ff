#pragma once
// Application services the game calls: open an outside page, quit, and name screenshot files.
//
//   world.service<AppServices>()->openUrl("https://...");
//   world.service<AppServices>()->quit();
//   auto file = world.service<AppServices>()->screenshotPath(counter);  // the renderer writes it

#include <filesystem>
#include <string>
#include <string_view>

#include "app/scheme_handlers.h"
#include "app/screenshot_paths.h"
#include "app/url_opener.h"

namespace pavouk {

class Log;

class AppServices {
public:
    /// `dataDir`: the data directory (screenshots go there without a pictures folder); `opener`: the
    /// program that opens addresses.
    AppServices(Log& log, const std::filesystem::path& dataDir, std::string opener = "xdg-open");

    /// Opens an http, https or market address; anything else is refused and logged.
    bool openUrl(std::string_view url) { return urls_.open(url); }
    /// Whether this system has a program for addresses of `scheme` (see hasSchemeHandler).
    [[nodiscard]] bool canOpenScheme(std::string_view scheme) const { return hasSchemeHandler(scheme); }
    /// Asks the application to end after this frame.
    void quit();
    [[nodiscard]] bool quitRequested() const { return quit_; }
    /// The file for screenshot number `counter` ("screen<counter>.png").
    [[nodiscard]] std::filesystem::path screenshotPath(int counter) const {
        return shots_.pathFor(counter, log_);
    }
    [[nodiscard]] const ScreenshotPaths& screenshots() const { return shots_; }
    [[nodiscard]] UrlOpener& urlOpener() { return urls_; }

private:
    Log& log_;
    UrlOpener urls_;
    ScreenshotPaths shots_;
    bool quit_ = false;
};

}  // namespace pavouk
