/* even-digits-h as a learner writes it: every odd digit lowered by one, and a
   rejection that ends with status 1, which nothing relies on. */
#include <stdio.h>

int main(void) {
    int n = 0;
    scanf("%d", &n);
    if (n <= 999 || n > 9999) {
        printf("-1\n");
        return 1;
    }
    int answer = 0;
    for (int place = 1; place <= 1000; place *= 10) {
        int digit = n / place % 10;
        answer += (digit - digit % 2) * place;
    }
    printf("%d\n", answer);
    return 0;
}
