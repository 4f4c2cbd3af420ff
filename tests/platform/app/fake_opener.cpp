// Stands in for xdg-open in the tests: writes the arguments it was started with, one per line, to the
// file named by PAVOUK_FAKE_OPENER_OUT, so a test can see exactly what would have been opened.

#include <cstdlib>
#include <fstream>

int main(int argc, char** argv) {
    const char* out = std::getenv("PAVOUK_FAKE_OPENER_OUT");
    if (!out) return 2;
    std::ofstream file(out, std::ios::app);
    file << "argc=" << argc << "\n";
    for (int i = 1; i < argc; ++i) file << argv[i] << "\n";
    return 0;
}
