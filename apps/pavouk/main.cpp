// pavouk: the game's executable.

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "game_app.h"
#include "shared/stored_keys.h"
#include "options.h"

// The whole command line must parse before anything is acted on, so `--help --bogus` prints an
// error and exits with 2. With both --help and --version the help wins; otherwise runGame's result
// is the exit status.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    const std::optional<pavouk::Options> options = pavouk::parseOptions(args, error, pavouk::storedKeyKind);
    if (!options) {
        std::cerr << "pavouk: " << error << "\n";
        return 2;
    }
    if (options->help) {
        std::cout << pavouk::usageText();
        return 0;
    }
    if (options->version) {
        std::cout << "pavouk " << PAVOUK_VERSION << "\n";
        return 0;
    }
    return pavouk::runGame(*options);
}
