// A writer process is killed with SIGKILL at random moments; every write it acknowledged must be in
// the store afterwards, and the store must open cleanly.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <thread>

#include "crash_plan.h"
#include "store/settings.h"
#include "temp_dir.h"

namespace pavouk {
namespace {

namespace fs = std::filesystem;
using store_test::PlannedWrite;
using store_test::plannedWrite;
using store_test::TempDir;

struct Expected {
    SettingKind kind;
    std::uint32_t bits;  // the int's value or the float's pattern
};

Expected expectedOf(const PlannedWrite& w) {
    return {w.kind, w.kind == SettingKind::Int ? static_cast<std::uint32_t>(w.intValue)
                                               : std::bit_cast<std::uint32_t>(w.floatValue)};
}

bool holds(const Settings& s, const std::string& key, const Expected& e) {
    if (!s.hasKey(key)) return false;
    if (e.kind == SettingKind::Int)
        return s.getInt(key, -1) == static_cast<int>(e.bits) && s.getFloat(key, -1) == -1;
    return std::bit_cast<std::uint32_t>(s.getFloat(key)) == e.bits && s.getInt(key, -1) == -1;
}

// Starts the writer with its stdout on a pipe; returns its pid and the pipe's reading end.
pid_t startWriter(const fs::path& file, int round, int& output) {
    const std::string program = STORE_CRASH_WRITER;
    const std::string path = file.string();
    const std::string roundText = std::to_string(round);
    char* const argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(path.c_str()),
                          const_cast<char*>(roundText.c_str()), nullptr};
    int fds[2];
    if (pipe(fds) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        execv(argv[0], argv);
        _exit(127);
    }
    close(fds[1]);
    output = fds[0];
    return pid;
}

// Kills and reaps a writer that a failed assertion left running.
struct WriterGuard {
    pid_t pid;
    ~WriterGuard() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
};

TEST(CrashTest, EveryAcknowledgedWriteSurvivesSigkill) {
    TempDir dir;
    const fs::path file = dir / "settings.db";
    std::mt19937 random(20261223);
    std::map<std::string, Expected> expected;

    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int output = -1;
        const pid_t pid = startWriter(file, round, output);
        ASSERT_GT(pid, 0);
        WriterGuard guard{pid};

        // Read a random number of acknowledgements, maybe let the writer run on a little, then kill it.
        const int killAfter = std::uniform_int_distribution<int>(1, 300)(random);
        const int extraMicros = std::uniform_int_distribution<int>(0, 3)(random) * 400;
        int lastAck = -1;
        bool killed = false;
        std::string pending;
        char buffer[4096];
        ssize_t got;
        while ((got = read(output, buffer, sizeof buffer)) > 0) {
            pending.append(buffer, static_cast<std::size_t>(got));
            for (std::size_t end; (end = pending.find('\n')) != std::string::npos;
                 pending.erase(0, end + 1)) {
                const int ack = std::stoi(pending.substr(0, end));
                ASSERT_EQ(ack, lastAck + 1);
                lastAck = ack;
            }
            if (!killed && lastAck + 1 >= killAfter) {
                std::this_thread::sleep_for(std::chrono::microseconds(extraMicros));
                kill(pid, SIGKILL);
                killed = true;  // keep reading: acknowledgements already in the pipe still count
            }
        }
        close(output);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        guard.pid = 0;
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "writer ended with status " << status;
        ASSERT_GE(lastAck, 0);

        for (int i = 0; i <= lastAck; ++i) {
            const PlannedWrite w = plannedWrite(round, i);
            expected[w.key] = expectedOf(w);
        }
        // The write after the last acknowledgement may have been committed or not.
        const PlannedWrite inFlight = plannedWrite(round, lastAck + 1);

        Log log;
        LogCapture capture(log);
        auto s = Settings::open(file, log);
        ASSERT_EQ(s->startupProblem(), "");
        EXPECT_EQ(capture.count(LogLevel::Error), 0u);
        for (const auto& [key, value] : expected) {
            const bool ok =
                holds(*s, key, value) || (key == inFlight.key && holds(*s, key, expectedOf(inFlight)));
            EXPECT_TRUE(ok) << "lost acknowledged write of " << key;
        }
        const bool inFlightIsNewKey = !expected.contains(inFlight.key);
        EXPECT_EQ(s->entries().size(),
                  expected.size() + (inFlightIsNewKey && s->hasKey(inFlight.key) ? 1 : 0));
        if (holds(*s, inFlight.key, expectedOf(inFlight))) expected[inFlight.key] = expectedOf(inFlight);
    }
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        EXPECT_EQ(entry.path().filename().string().find("corrupt"), std::string::npos) << entry.path();
    }
}

}  // namespace
}  // namespace pavouk
