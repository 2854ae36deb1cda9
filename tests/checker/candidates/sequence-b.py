#!/usr/bin/env python3
# sequence-b with Python's integers, written in blocks: its outputs run to
# megabytes, the size at which a slow interpreter meets the time limit.
import os
import sys

after = b""  # the byte that ended the last number, unread to scanf


# A "%d" read a byte at a time, as scanf makes it; None where it finds no
# number.
def number():
    global after
    byte = after or os.read(0, 1)
    while byte and byte in b" \t\n\v\f\r":
        byte = os.read(0, 1)
    sign = byte if byte and byte in b"+-" else b""
    if sign:
        byte = os.read(0, 1)
    digits = b""
    while byte and byte.isdigit():
        digits, byte = digits + byte, os.read(0, 1)
    after = byte
    # Without its leading zeros: Python's int() refuses thousands of digits.
    magnitude = int(digits.lstrip(b"0") or b"0") if digits else None
    return -magnitude if sign == b"-" and digits else magnitude


a = number()
b = number() if a is not None else None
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
