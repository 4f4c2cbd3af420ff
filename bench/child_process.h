#pragma once
// The benchmarks that measure each level scene in a process of its own (so that its time, memory and
// caches are that level's alone): this executable run again as a child, and the level scenes the
// build list holds now.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/content.h"
#include "core/layers.h"
#include "core/log.h"
#include "player/level_scenes.h"
#include "scene/build_list.h"

extern char** environ;

namespace pavouk::bench {

/// This executable's own path, to run it again as a child.
inline std::string selfPath() {
    return std::filesystem::read_symlink("/proc/self/exe").string();
}

/// How a child ended and, when asked for, what it printed on stdout.
struct ChildResult {
    int status = -1;  ///< exit status; 128 + signal when killed; -1 when it could not start
    std::string out;
};

/// Runs `args` (args[0] is the program) with this environment and waits for it. Its stdout is the
/// parent's, or read back into the result with `captureOut`; stderr is always the parent's.
inline ChildResult runChild(std::vector<std::string> args, bool captureOut = false) {
    ChildResult r;
    if (args.empty()) return r;
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int pipeFds[2] = {-1, -1};
    if (captureOut && pipe(pipeFds) != 0) return r;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (captureOut) {
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    }
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (captureOut) {
        close(pipeFds[1]);
        char buf[512];
        for (ssize_t n; spawned == 0 && (n = read(pipeFds[0], buf, sizeof buf)) > 0;)
            r.out.append(buf, static_cast<std::size_t>(n));
        close(pipeFds[0]);
    }
    if (spawned != 0) return r;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return r;
}

/// The level scenes the build list has now (levels are added as they are authored).
inline std::vector<std::string> levelScenesInBuild() {
    Log log;
    Content content(PAVOUK_CONTENT_DIR);
    LayerTable layers;
    std::vector<std::string> out;
    const std::optional<BuildList> build = BuildList::load(content, log, layers);
    if (!build) return out;
    for (std::string_view name : kLevelScenes)
        if (build->find(name) >= 0) out.emplace_back(name);
    return out;
}

}  // namespace pavouk::bench
