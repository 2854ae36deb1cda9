# even-digits-a: a four-digit number with each odd digit lowered by one.
import sys

words = []
while not words:
    line = sys.stdin.readline()
    if not line:
        break
    words = line.split()
n = int(words[0]) if words and words[0].lstrip("+-").isdigit() else 0
if n < 1000 or n > 9999:
    print("-1")
    sys.exit(1)
digits = "".join(str(int(d) - int(d) % 2) for d in str(n))
print(int(digits), end=" \n")
