/* diamond-c in plain 32-bit arithmetic, as a learner writes it: for n of
   2^30 and more its widths overflow and it draws something else. */
#include <stdio.h>

int main(void) {
    int n = 0;
    scanf("%d", &n);
    if (n <= 0) {
        printf("-1");
        return 0;
    }
    for (int r = 1; r < 2 * n; ++r) {
        int k = r <= n ? r : 2 * n - r;
        for (int c = 1; c < 2 * n; ++c) putchar(c == n || c == n - k + 1 || c == n + k - 1 ? '*' : ' ');
        putchar('\n');
    }
    return 0;
}
