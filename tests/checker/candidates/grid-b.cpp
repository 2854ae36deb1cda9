// grid-b with a table as large as it is given: beyond 99 rows or columns it
// writes the whole table, where the fixed table holds no more.
#include <cstdio>
#include <vector>

int main() {
    int columns = 0, rows = 0;
    if (std::scanf("%d %d", &columns, &rows) != 2) return 0;
    if (columns < 0 || rows < 0) return -1;
    std::vector<std::vector<int>> table(static_cast<std::size_t>(rows),
                                        std::vector<int>(static_cast<std::size_t>(columns)));
    for (auto& row : table) {
        for (int& value : row) std::scanf("%d", &value);
        std::putchar('\n');
    }
    for (const auto& row : table) {
        for (int value : row) std::printf("%d ", value);
        std::putchar('\n');
    }
    return 0;
}
