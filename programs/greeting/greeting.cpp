/*
 * Writes a fixed greeting with no newline after it and reads no input.
 */
#include "road.hpp"

int program_main() {
    console::out.text("cao cao");
    return road::exit_status(road::self.status);
}
