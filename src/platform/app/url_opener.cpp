/*
 * Checks an address and starts the opener program for it as a child process. open() first collects
 * finished children, then runs checkUrl(), and only an accepted address reaches the spawn. Each
 * started process id stays in children_ until reap() or waitAll() has collected it, so the list
 * holds no id that was already waited for.
 */
#include "app/url_opener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#include "core/log.h"

extern char** environ;

namespace pavouk {
namespace {

constexpr std::size_t kMaxUrl = 2048;
constexpr std::string_view kShellCharacters = "`$;|&<>()\\\"'*[]{}!^";

std::string lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

/// The address for a log line: control characters shown as '?', long ones cut.
std::string printable(std::string_view url) {
    std::string out;
    // A newline in a refused address would otherwise split the log line.
    for (unsigned char c : url.substr(0, 200)) out += (c < 0x20 || c == 0x7f) ? '?' : static_cast<char>(c);
    if (url.size() > 200) out += "...";
    return out;
}

}  // namespace

UrlCheck checkUrl(std::string_view url) {
    if (url.empty()) return {false, "the address is empty"};
    if (url.size() > kMaxUrl) return {false, "the address is longer than 2048 characters"};
    // Reading as unsigned char makes bytes from 0x80 up compare as 128 to 255; as a signed char
    // they would be negative and be reported as control characters.
    for (unsigned char c : url) {
        if (c < 0x20 || c == 0x7f) return {false, "the address contains a control character"};
        if (c == ' ') return {false, "the address contains a space"};
        if (c >= 0x80) return {false, "the address contains a non-ASCII character (percent-encode it)"};
        if (kShellCharacters.find(static_cast<char>(c)) != std::string_view::npos)
            return {false, std::string("the address contains the character '") + static_cast<char>(c) + "'"};
    }
    const std::size_t colon = url.find(':');
    if (colon == std::string_view::npos) return {false, "the address has no scheme"};
    const std::string scheme = lower(url.substr(0, colon));
    const std::string_view rest = url.substr(colon + 1);
    if (scheme == "http" || scheme == "https") {
        if (!rest.starts_with("//") || rest.size() <= 2 || rest[2] == '/')
            return {false, "a web address needs a host after \"//\""};
        return {true, {}};
    }
    if (scheme == "market") {
        if (rest.empty()) return {false, "a store address needs something after \"market:\""};
        return {true, {}};
    }
    return {false, "only http, https and market addresses are opened, not \"" + scheme + ":\""};
}

UrlOpener::UrlOpener(Log& log, std::string program) : log_(log), program_(std::move(program)) {}

// Does not block: an opener that is still running is left to run on.
UrlOpener::~UrlOpener() {
    reap();
}

bool UrlOpener::open(std::string_view url) {
    reap();
    const UrlCheck check = checkUrl(url);
    if (!check.allowed) {
        log_.error("APP: refused to open \"", printable(url), "\": ", check.reason);
        return false;
    }
    // argv needs writable, null-terminated strings, and a string_view promises neither, hence the
    // copies.
    std::string address(url);
    std::string program = program_;
    char* argv[] = {program.data(), address.data(), nullptr};
    pid_t pid = 0;
    // posix_spawnp: the program by name on PATH, the address as a plain argument; no shell parses it.
    const int err = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    // posix_spawnp returns the error number itself, so strerror() gets err and not errno.
    if (err != 0) {
        log_.error("APP: cannot start ", program_, " to open \"", printable(url), "\": ", std::strerror(err));
        return false;
    }
    children_.push_back(pid);
    log_.info("APP: opening ", printable(url));
    return true;
}

void UrlOpener::reap() {
    // Finished openers are collected so they do not linger as zombies; running ones are left alone.
    std::erase_if(children_, [](pid_t pid) {
        int status = 0;
        const pid_t r = waitpid(pid, &status, WNOHANG);
        // waitpid gives 0 for a child still running, which keeps it listed. ECHILD means there is
        // no such child left to wait for, so the id is dropped too.
        return r == pid || (r < 0 && errno == ECHILD);
    });
}

void UrlOpener::waitAll() {
    for (pid_t pid : children_) {
        int status = 0;
        // A signal can interrupt the blocking wait, which is then repeated; any other error moves
        // on to the next child.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    children_.clear();
}

}  // namespace pavouk
