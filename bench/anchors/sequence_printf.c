/* Throughput anchor for sequence-b: the same loop, one printf per value. */
#include <stdio.h>

int main(void) {
    int a = 0, b = 0;
    if (scanf("%d%d", &a, &b) != 2) return 1;
    long long count = (long long)a - b + 1, total = 0, partial = 0;
    for (long long i = 0; i < count; ++i) {
        for (long long j = 1; j <= b; ++j) {
            partial += j;
            for (long long k = 0; k < count; ++k) {
                total += partial + b;
                printf("%lld ", total);
            }
        }
    }
    return 0;
}
