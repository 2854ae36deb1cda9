#include "console.hpp"

int program_main() {
    console::out.text("cao cao");
    return 0;
}
