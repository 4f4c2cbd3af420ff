#pragma once
// Making settings files in the states the store must cope with: values left in the write-ahead log
// by a process that ended without closing the store, and a body run as an unprivileged user (root
// ignores the folder permissions that the read-only cases depend on).

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "store/settings.h"

namespace pavouk::store_test {

/// Runs `write` on the store at `file` in a child process that then ends without closing the store,
/// as a killed game would: what it wrote is committed but still in the -wal file.
inline bool writeAndVanish(const std::filesystem::path& file, const std::function<void(Settings&)>& write) {
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        Log log;
        std::unique_ptr<Settings> s = Settings::open(file, log);
        write(*s);
        _exit(s->persistent() && s->startupProblem().empty() ? 0 : 1);
    }
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

/// Runs `body` in a child process under the user "nobody" when this one is root, else as this user;
/// returns what `body` returned (empty when all was well), or why it could not run.
inline std::string asUnprivileged(const std::function<std::string()>& body) {
    int fds[2];
    if (pipe(fds) != 0) return "no pipe";
    const pid_t pid = fork();
    if (pid < 0) return "no fork";
    if (pid == 0) {
        close(fds[0]);
        std::string result;
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
            result = "cannot drop root privileges";
        else
            result = body();
        const ssize_t written = write(fds[1], result.data(), result.size());
        _exit(written == static_cast<ssize_t>(result.size()) ? 0 : 1);
    }
    close(fds[1]);
    std::string result;
    char buffer[512];
    for (ssize_t got; (got = read(fds[0], buffer, sizeof buffer)) > 0;)
        result.append(buffer, static_cast<std::size_t>(got));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) result += " (the child process failed)";
    return result;
}

}  // namespace pavouk::store_test
