/* Throughput anchor for grade-report: the same report, one fscanf per item. */
#include <stdio.h>

int main(void) {
    FILE* file = fopen("ucenici.txt", "r");
    if (file == NULL) return 66;
    int count = 0, grades[9] = {0};
    /* Room for the 63 characters that %63s lets through, plus the terminating null. */
    char name[64];
    if (fscanf(file, "%d", &count) != 1) return 1;
    for (int i = 0; i < count; ++i) {
        float sum = 0;
        int failed = 0;
        if (fscanf(file, "%63s", name) != 1) break;
        for (int j = 0; j < 9 && !failed; ++j) {
            if (fscanf(file, "%d", &grades[j]) != 1) break;
            sum += grades[j];
            if (grades[j] == 1) {
                printf("%s  nedovoljan \n", name);
                failed = 1;
            }
        }
        /* The quotient is rounded to float before the comparison, and 4.5 is exact there: a sum of
           41 gives about 4.56 and passes, 40 gives about 4.44. */
        if (!failed && (float)(sum / 9.0) >= 4.5) printf("%s odlican \n", name);
    }
    fclose(file);
    return 0;
}
