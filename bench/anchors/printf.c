/* Start-up anchor: writes its argument with printf, as a C program would. */
#include <stdio.h>
int main(int argc, char** argv) {
    return argc > 1 && printf("%s", argv[1]) < 0;
}
