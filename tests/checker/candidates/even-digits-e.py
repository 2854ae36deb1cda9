# even-digits-e in Python, reading its number with float(): where scanf("%d")
# stops at the first character that is no digit, float() takes an exponent,
# a decimal point and digits past an underscore, or fails on what follows.
# It reads only as far as the first line that is not blank.
import sys

data = b''
for line in sys.stdin.buffer:
    data += line
    if data.strip():
        break
try:
    n = int(float(data.split()[0]))
except (IndexError, ValueError, OverflowError):
    n = 0
if n <= 999 or n > 9999:
    print('-1 ')
else:
    print(str(int(''.join(str(int(d) - int(d) % 2) for d in str(n)))) + ' ')
