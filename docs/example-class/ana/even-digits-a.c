/* even-digits-a: a four-digit number with each odd digit lowered by one. */
#include <stdio.h>

int main(void) {
    int n = 0;
    scanf("%d", &n);
    if (n < 1000 || n > 9999) {
        printf("-1\n");
        return 1;
    }
    int answer = 0;
    for (int place = 1000; place > 0; place /= 10) {
        int digit = n / place % 10;
        if (digit % 2 == 1) digit -= 1;
        answer = answer * 10 + digit;
    }
    printf("%d\n", answer);
    return 0;
}
