// fuzz_replay: runs harnesses over saved inputs without libFuzzer (the normal builds' tests).
//
//   fuzz_replay HARNESS FILE_OR_FOLDER...     every file (folders: every file inside, sorted)
//   fuzz_replay --list                        the harnesses built in
//
// An input passes when its harness returns; a crash, a sanitizer report or an uncaught exception
// fails the run, as it would fail the fuzzer.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "fuzz_target.h"

namespace pavouk::fuzz {

namespace {
std::map<std::string, TargetFunction, std::less<>>& targets() {
    static std::map<std::string, TargetFunction, std::less<>> table;
    return table;
}
}  // namespace

bool registerTarget(std::string_view name, TargetFunction run) {
    targets().emplace(std::string(name), run);
    return true;
}

}  // namespace pavouk::fuzz

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    auto& table = pavouk::fuzz::targets();
    if (argc == 2 && std::string_view(argv[1]) == "--list") {
        for (const auto& [name, run] : table) std::printf("%s\n", name.c_str());
        return 0;
    }
    if (argc < 3) {
        std::fprintf(stderr, "usage: fuzz_replay HARNESS FILE_OR_FOLDER... | --list\n");
        return 2;
    }
    const auto target = table.find(std::string_view(argv[1]));
    if (target == table.end()) {
        std::fprintf(stderr, "fuzz_replay: no harness \"%s\" (see --list)\n", argv[1]);
        return 2;
    }
    std::vector<fs::path> files;
    for (int i = 2; i < argc; ++i) {
        const fs::path path = argv[i];
        if (fs::is_directory(path)) {
            std::vector<fs::path> inside;
            for (const auto& entry : fs::directory_iterator(path))
                if (entry.is_regular_file()) inside.push_back(entry.path());
            std::sort(inside.begin(), inside.end());
            files.insert(files.end(), inside.begin(), inside.end());
        } else if (fs::is_regular_file(path)) {
            files.push_back(path);
        } else {
            std::fprintf(stderr, "fuzz_replay: no such file or folder: %s\n", path.c_str());
            return 2;
        }
    }
    for (const fs::path& file : files) {
        std::ifstream in(file, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        std::printf("%s: %s\n", argv[1], file.c_str());
        std::fflush(stdout);
        target->second(bytes);
    }
    std::printf("%s: %zu inputs ran clean\n", argv[1], files.size());
    return 0;
}
