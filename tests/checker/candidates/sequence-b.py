#!/usr/bin/env python3
# sequence-b with Python's integers, written in blocks: its outputs run to
# megabytes, the size at which a slow interpreter meets the time limit.
import sys

words = []
while len(words) < 2:
    line = sys.stdin.readline()
    if not line:
        break
    words += line.split()
a, b = int(words[0]), int(words[1])
count = a - b + 1
total = partial = 0
pieces = []
# Nothing is written without a positive b, however large the count.
for _ in range(max(count, 0) if b > 0 else 0):
    for j in range(1, b + 1):
        partial += j
        for _ in range(count):
            total += partial + b
            pieces.append("%d " % total)
            if len(pieces) >= 65536:
                sys.stdout.write("".join(pieces))
                pieces = []
sys.stdout.write("".join(pieces))
