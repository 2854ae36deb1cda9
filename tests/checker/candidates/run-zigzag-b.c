/* run-zigzag-b: the digit sum for a run, the product for a zigzag. With
   FAULT_LEVEL_RISING_END its rising-run test lets the last two digits be
   equal; with FAULT_WRONG_MIDDLE_STEP its down-up zigzag test lets the third
   step go up as well as down. */
#include <stdio.h>

int main(void) {
    int n = 0;
    scanf("%d", &n);
    if (n <= 9999 || n > 99999) {
        puts("-1");
        return 0;
    }
    int d1 = n / 10000, d2 = n / 1000 % 10, d3 = n / 100 % 10, d4 = n / 10 % 10, d5 = n % 10;
#ifdef FAULT_LEVEL_RISING_END
    int rising = d1 < d2 && d2 < d3 && d3 < d4 && d4 <= d5;
#else
    int rising = d1 < d2 && d2 < d3 && d3 < d4 && d4 < d5;
#endif
    int falling = d1 > d2 && d2 > d3 && d3 > d4 && d4 > d5;
#ifdef FAULT_WRONG_MIDDLE_STEP
    int zigzag = (d1 < d2 && d2 > d3 && d3 < d4 && d4 > d5) || (d1 > d2 && d2 < d3 && d3 != d4 && d4 < d5);
#else
    int zigzag = (d1 < d2 && d2 > d3 && d3 < d4 && d4 > d5) || (d1 > d2 && d2 < d3 && d3 > d4 && d4 < d5);
#endif
    if (rising || falling)
        printf("%d\n", d1 + d2 + d3 + d4 + d5);
    else if (zigzag)
        printf("%d\n", d1 * d2 * d3 * d4 * d5);
    else
        printf("%d\n", n);
    return 0;
}
