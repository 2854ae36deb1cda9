/* Anchor for grid-b: the same table read with scanf and written with printf. */
#include <stdio.h>

static int table[100][100];

int main(void) {
    int columns = 0, rows = 0;
    if (scanf("%d %d", &columns, &rows) != 2 || columns < 0 || rows < 0 || columns > 99 || rows > 99) return 255;
    for (int i = 1; i <= rows; ++i) {
        for (int j = 1; j <= columns; ++j) scanf("%d", &table[i][j]);
        putchar('\n');
    }
    for (int i = 1; i <= rows; ++i) {
        for (int j = 1; j <= columns; ++j) printf("%d ", table[i][j]);
        putchar('\n');
    }
    return 0;
}
