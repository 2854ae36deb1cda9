#!/usr/bin/env python3
# grade-report: the failing and the excellent pupils of ucenici.txt, the
# average summed and divided in single precision. Without the file it ends
# with status 1. With --average-in-double it averages in double precision.
# It reads the file as fscanf does: "%d" a sign and the digits after C white
# space, stopping at the first character that is no digit; "%s" a word.
import re
import struct
import sys

in_double = "--average-in-double" in sys.argv[1:]


def single(value):
    return value if in_double else struct.unpack("f", struct.pack("f", value))[0]


try:
    data = open("ucenici.txt", "rb").read()
except OSError:
    sys.exit(1)
at = 0


def skip_white():
    global at
    at = re.compile(rb"[ \t\n\v\f\r]*").match(data, at).end()


def integer():
    """The number read, or None where none follows."""
    global at
    skip_white()
    read = re.compile(rb"[-+]?[0-9]+").match(data, at)
    if not read:
        return None
    at = read.end()
    # Without its leading zeros: Python's int() refuses thousands of digits.
    digits = read.group().lstrip(b"+-")
    magnitude = int(digits.lstrip(b"0") or b"0")
    return -magnitude if read.group().startswith(b"-") else magnitude


def word():
    global at
    skip_white()
    start = at
    at = re.compile(rb"[^ \t\n\v\f\r]*").match(data, at).end()
    return data[start:at]


count = integer() or 0
grades = [0] * 9
for _ in range(count):
    name = word()
    total = 0.0
    failed = False
    for place in range(9):
        grade = integer()
        if grade is not None:
            grades[place] = grade
        total = single(total + single(grades[place]))
        if grades[place] == 1:
            sys.stdout.buffer.write(name + b"  nedovoljan \n")
            failed = True
            break
    if not failed and single(total / 9.0) >= 4.5:
        sys.stdout.buffer.write(name + b" odlican \n")
