# star-tree-c: a fir tree of n rows of * and A, after a prompt.
import re
import sys

print("Unesi broj redova jelkice", flush=True)
# n is read as scanf("%d") reads it: blank lines and blanks skipped, an
# optional sign, digits; 0 when there is no number. Leading zeros go first:
# Python's int() refuses more than 4300 digits.
line = sys.stdin.buffer.readline()
while line.isspace():
    line = sys.stdin.buffer.readline()
number = re.match(rb"\s*([+-]?)0*(\d+)", line)
n = int(number.group(1) + number.group(2)) if number else 0
if n < 1:
    print("-1")
else:
    for row in range(1, n + 1):
        print(" " * (n - row) + "*A" * (row - 1) + "*")
