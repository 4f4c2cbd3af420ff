// pavouk_options_doc: writes the option documentation from the one table the parser accepts.
//   pavouk_options_doc --markdown           the README's option table
//   pavouk_options_doc --man TEMPLATE       the man page: TEMPLATE with its marker line replaced by the
//                                           option list

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "options_help.h"

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "--markdown" && argc == 2) {
        std::cout << pavouk::optionsMarkdown();
        return 0;
    }
    if (mode == "--man" && argc == 3) {
        std::ifstream in(argv[2]);
        if (!in) {
            std::cerr << "pavouk_options_doc: cannot read " << argv[2] << "\n";
            return 1;
        }
        const std::string marker = ".\\\" The option list is written here from the table --help uses.";
        std::string line;
        bool filled = false;
        while (std::getline(in, line)) {
            if (line == marker) {
                std::cout << pavouk::optionsRoff();
                filled = true;
            } else {
                std::cout << line << "\n";
            }
        }
        if (!filled) {
            std::cerr << "pavouk_options_doc: " << argv[2] << " has no line \"" << marker << "\"\n";
            return 1;
        }
        return 0;
    }
    std::cerr << "usage: pavouk_options_doc --markdown | --man TEMPLATE\n";
    return 2;
}
