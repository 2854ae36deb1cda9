// The entry of every program: --help and --version, else the program's own
// run. Whatever path that run takes, its output is written before the
// process ends and the input it did not read is left for whoever reads next.

#include <string_view>

#include "console.hpp"
#include "describe.hpp"
#include "road.hpp"

// Each program's own run; it returns the exit status.
int program_main();

int main(int argc, char** argv) {
    // Any other arguments are ignored, as they always were.
    if (argc == 2) {
        auto write = [](std::string_view text) { console::out.text(text); };
        const std::string_view option = argv[1];
        if (option == "--help") {
            describe::help(road::self, write);
            return console::finish(0);
        }
        if (option == "--version") {
            write(road::self.name);
            write(" (console suite) ");
            write(catalog::suite_version);
            write("\n");
            return console::finish(0);
        }
    }
    return console::finish(program_main());
}
