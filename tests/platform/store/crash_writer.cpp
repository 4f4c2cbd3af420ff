// Writes settings as fast as it can and acknowledges each write on stdout once its setter has
// returned, until killed. Usage: store_crash_writer <settings file> <round>

#include <cstdio>
#include <cstdlib>

#include "crash_plan.h"
#include "store/settings.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <settings file> <round>\n", argv[0]);
        return 2;
    }
    pavouk::Log log;
    log.addSink([](pavouk::LogLevel level, std::string_view text) {
        const std::string_view name = pavouk::logLevelName(level);
        std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(name.size()), name.data(),
                     static_cast<int>(text.size()), text.data());
    });
    auto settings = pavouk::Settings::open(argv[1], log);
    if (!settings->startupProblem().empty()) return 3;
    const int round = std::atoi(argv[2]);
    // Bounded, so a writer whose test has gone away cannot run forever.
    for (int index = 0; index < 1'000'000; ++index) {
        pavouk::store_test::applyPlannedWrite(*settings, pavouk::store_test::plannedWrite(round, index));
        std::printf("%d\n", index);
        std::fflush(stdout);
    }
    return 0;
}
