#pragma once
// Runs a program the way a player's shell would, for the tests that start the real executable: an
// argument vector (never a shell), optional changes to the environment and the working directory,
// its output collected from files so a chatty child can never block on a full pipe.
//
// Each run has its own scratch cache, state and data folders ($XDG_CACHE_HOME, $XDG_STATE_HOME,
// $XDG_DATA_HOME), so a game started without --cache-dir, --log or --data-dir never reads or writes
// the real ones in the home folder; a test that names one of these variables keeps its own.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "scratch_dir.h"

extern char** environ;

namespace pavouk::testing {

/// How a run ended and what it printed.
struct ProcessResult {
    int status = -1;  ///< exit status; 128 + signal when killed; -1 when it could not start
    std::string out, err;
};

struct RunOptions {
    /// NAME and a value to set it to, or nothing to unset it.
    std::vector<std::pair<std::string, std::optional<std::string>>> env;
    std::filesystem::path workingDir;  ///< empty: this process's
};

/// Runs `args` (args[0] is the program's path) and waits for it.
inline ProcessResult runProgram(std::vector<std::string> args, const RunOptions& options = {}) {
    ProcessResult r;
    if (args.empty()) return r;
    TempDir scratch{"pavouk-run-output"};
    const std::string out = (scratch / "stdout").string(), err = (scratch / "stderr").string();

    std::vector<std::pair<std::string, std::optional<std::string>>> changes = options.env;
    for (const char* name : {"XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_DATA_HOME"}) {
        bool named = false;
        for (const auto& change : options.env) named = named || change.first == name;
        if (!named) changes.emplace_back(name, (scratch / name).string());
    }

    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        const std::string name = entry.substr(0, entry.find('='));
        bool replaced = false;
        for (const auto& change : changes) replaced = replaced || change.first == name;
        if (!replaced) env.push_back(entry);
    }
    for (const auto& [name, value] : changes)
        if (value) env.push_back(name + "=" + *value);

    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (!options.workingDir.empty())
        posix_spawn_file_actions_addchdir_np(&actions, options.workingDir.c_str());
    pid_t pid;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return r;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.out = readText(out);
    r.err = readText(err);
    return r;
}

}  // namespace pavouk::testing
