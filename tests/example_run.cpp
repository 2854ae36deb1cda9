/*
 * Turns a catalog row into a run: the example goes to standard input or, for a data-file program,
 * into a file that must exist before the program starts.
 */
#include "example_run.hpp"

#include <string>

#include "data_directory.hpp"

namespace testing_support {

RunResult run_example(const catalog::Program& program) {
    DataDirectory directory;
    RunOptions options;
    options.working_directory = directory.path();
    std::string_view input = program.example_input;
    if (program.input == catalog::Input::data_file) {
        if (!directory.write_data(std::string(program.example_input))) {
            RunResult failed;
            failed.error = "cannot write " + directory.data_file();
            return failed;
        }
        // The example is already in the file, so standard input stays empty.
        input = "";
    }
    return run_program(program.name, input, options);
}

}  // namespace testing_support
