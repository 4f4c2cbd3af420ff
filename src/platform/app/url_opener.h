#pragma once
// Opening outside pages (store pages, social pages) in the system's browser or store app.
// Only http, https and market addresses are opened, by starting the opener program (xdg-open) directly
// with the address as its one argument, never through a shell.

#include <sys/types.h>
#include <string>
#include <string_view>
#include <vector>

namespace pavouk {

class Log;

/// Whether an address may be opened; `reason` says why not.
struct UrlCheck {
    bool allowed = false;
    std::string reason;
};

/// Accepts "http://host...", "https://host..." and "market:..." addresses (scheme in any case) of at most
/// 2048 characters. Refuses other schemes (file:, javascript:, data:, ...), control characters, spaces,
/// and the characters a shell would act on: ` $ ; | & < > ( ) \ " ' * [ ] { } ! ^. (The opener never
/// goes through a shell; refusing them keeps a hostile address from reaching one further down.)
[[nodiscard]] UrlCheck checkUrl(std::string_view url);

class UrlOpener {
public:
    /// `program` is the opener started with the address; tests pass a harmless stand-in.
    explicit UrlOpener(Log& log, std::string program = "xdg-open");
    ~UrlOpener();
    UrlOpener(const UrlOpener&) = delete;
    UrlOpener& operator=(const UrlOpener&) = delete;

    /// Starts the opener for an allowed address and returns at once. A refused address or a failed start
    /// is logged ("APP: ...") and returns false.
    bool open(std::string_view url);
    /// Waits for every opener started so far to finish (tests; shutdown).
    void waitAll();

private:
    void reap();

    Log& log_;
    std::string program_;
    std::vector<pid_t> children_;
};

}  // namespace pavouk
