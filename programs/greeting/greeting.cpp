#include "console.hpp"

int main() {
    console::out.text("cao cao");
    return console::finish(0);
}
