# even-digits-a in Python, reading its number as a C program's scanf("%d")
# does: white space skipped, an optional sign, digits; beyond 32 bits the
# value wraps. It reads only as far as the first line that is not blank.
import re, sys

data = b''
for line in sys.stdin.buffer:
    data += line
    if data.strip():
        break
read = re.match(rb'[ \t\n\x0b\x0c\r]*([-+]?[0-9]+)', data)
n = 0
if read:
    # Without its leading zeros: Python's int() refuses thousands of digits.
    sign, digits = read.group(1)[:1], read.group(1).lstrip(b'+-')
    value = int(digits.lstrip(b'0') or b'0') * (-1 if sign == b'-' else 1)
    value = max(min(value, 2**63 - 1), -2**63)
    n = (value + 2**31) % 2**32 - 2**31
if n <= 999 or n > 9999:
    print(-1)
    sys.exit(1)
print(int(''.join(str(int(d) - int(d) % 2) for d in str(n))))
