#!/usr/bin/env python3
# sequence-a with Python's integers: beyond 32 bits its numbers and sums
# are whole, where the suite's wrap.
import re
import sys

# Two "%d" reads, as scanf("%d%d") makes them: C white space, a sign and
# digits, the first character that is no digit left unread.
TWO = re.compile(rb"[ \t\n\v\f\r]*(?:([-+]?[0-9]+)[ \t\n\v\f\r]*([-+]?[0-9]+)?)?")


def whole(text):
    # Without its leading zeros: Python's int() refuses thousands of digits.
    magnitude = int(text.lstrip(b"+-").lstrip(b"0") or b"0")
    return -magnitude if text.startswith(b"-") else magnitude


# Line by line, so that at a terminal the answer follows the Enter key;
# until the reads stop before the end of what came.
data = b""
while True:
    line = sys.stdin.buffer.readline()
    data += line
    read = TWO.match(data)
    if not line or read.end() < len(data):
        break
n, k = whole(read.group(1)), whole(read.group(2))
if n <= 0 or k <= 0 or n < k:
    sys.stdout.write("-1\n")
first = k * (k + 1) // 2
count = n - k + 1
for start in range(0, max(count, 0), 4096):
    sys.stdout.write("".join("%d " % (first + i * k) for i in range(start, min(count, start + 4096))))
