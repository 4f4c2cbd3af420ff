// Stored settings: a committed single-key write (what a setter costs the frame) and a read from memory
// (what the per-frame readers cost).

#include <benchmark/benchmark.h>
#include <stdlib.h>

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

void BM_MemoryRead(benchmark::State& state) {
    BenchStore store;
    (*store).setFloat("Xosa", 60.0f);
    for (auto _ : state) benchmark::DoNotOptimize((*store).getFloat("Xosa"));
}
BENCHMARK(BM_MemoryRead);

}  // namespace
