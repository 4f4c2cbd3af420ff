// Stored settings: a committed single-key write (what a setter costs the frame), a read from memory
// (what the per-frame readers cost), the checkpoint at the end of a burst of writes (what the frame
// after writes pause costs), and opening a store (every value checked against its checksum).

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "store/settings.h"

namespace {

namespace fs = std::filesystem;

// A store in a private temporary directory, removed afterwards.
class BenchStore {
public:
    BenchStore() {
        std::string pattern = (fs::temp_directory_path() / "pavouk-store-bench-XXXXXX").string();
        dir_ = mkdtemp(pattern.data());
        settings_ = pavouk::Settings::open(dir_ / "settings.db", log_);
        // About as many keys as the game keeps.
        for (int i = 0; i < 60; ++i) settings_->setInt("key" + std::to_string(i), i);
    }
    ~BenchStore() {
        settings_.reset();
        fs::remove_all(dir_);
    }
    pavouk::Settings& operator*() { return *settings_; }

private:
    fs::path dir_;
    pavouk::Log log_;
    std::unique_ptr<pavouk::Settings> settings_;
};

void BM_CommittedWrite(benchmark::State& state) {
    BenchStore store;
    int value = 0;
    for (auto _ : state) (*store).setInt("level", ++value);  // a new value each time: nothing is skipped
}
BENCHMARK(BM_CommittedWrite);

void BM_CheckpointAfterABurst(benchmark::State& state) {
    BenchStore store;
    auto later = std::chrono::steady_clock::now();
    int value = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The first run's burst: a few dozen keys, each committed.
        for (int i = 0; i < 37; ++i) (*store).setInt("burst" + std::to_string(i), ++value);
        later += std::chrono::hours(1);
        state.ResumeTiming();
        (*store).settle(later);
    }
}
BENCHMARK(BM_CheckpointAfterABurst);

void BM_OpenAStoreOfTheGamesSize(benchmark::State& state) {
    std::string pattern = (fs::temp_directory_path() / "pavouk-store-bench-XXXXXX").string();
    const fs::path dir = mkdtemp(pattern.data());
    pavouk::Log log;
    {
        auto s = pavouk::Settings::open(dir / "settings.db", log);
        for (int i = 0; i < 60; ++i) s->setInt("key" + std::to_string(i), i);
    }
    for (auto _ : state) benchmark::DoNotOptimize(pavouk::Settings::open(dir / "settings.db", log));
    fs::remove_all(dir);
}
BENCHMARK(BM_OpenAStoreOfTheGamesSize);

void BM_MemoryRead(benchmark::State& state) {
    BenchStore store;
    (*store).setFloat("Xosa", 60.0f);
    for (auto _ : state) benchmark::DoNotOptimize((*store).getFloat("Xosa"));
}
BENCHMARK(BM_MemoryRead);

}  // namespace
