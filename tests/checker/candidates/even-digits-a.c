// even-digits-a written as a learner would, in C; compiled with
// FAULT_TRAILING_SKIP it reads with scanf("%d\n"), which at a terminal waits
// after the number's line for a further non-blank one.
#include <stdio.h>

int main(void) {
    int n = 0;
#ifdef FAULT_TRAILING_SKIP
    scanf("%d\n", &n);
#else
    scanf("%d", &n);
#endif
    if (n <= 999 || n > 9999) {
        puts("-1");
        return 1;
    }
    int lowered = 0;
    for (int place = 1000; place > 0; place /= 10) {
        int digit = n / place % 10;
        lowered = lowered * 10 + (digit % 2 ? digit - 1 : digit);
    }
    printf("%d\n", lowered);
    return 0;
}
