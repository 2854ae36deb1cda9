#!/usr/bin/env python3
# sequence-a with Python's integers: beyond 32 bits its numbers and sums
# are whole, where the suite's wrap.
import sys

# Line by line, so that at a terminal the answer follows the Enter key.
words = []
while len(words) < 2:
    line = sys.stdin.readline()
    if not line:
        break
    words += line.split()
n, k = int(words[0]), int(words[1])
if n <= 0 or k <= 0 or n < k:
    sys.stdout.write("-1\n")
first = k * (k + 1) // 2
count = n - k + 1
for start in range(0, max(count, 0), 4096):
    sys.stdout.write("".join("%d " % (first + i * k) for i in range(start, min(count, start + 4096))))
