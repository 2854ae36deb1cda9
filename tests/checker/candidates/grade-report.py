#!/usr/bin/env python3
# grade-report: the failing and the excellent pupils of ucenici.txt, the
# average summed and divided in single precision. Without the file it ends
# with status 1. With --average-in-double it averages in double precision.
import struct
import sys

in_double = "--average-in-double" in sys.argv[1:]


def single(value):
    return value if in_double else struct.unpack("f", struct.pack("f", value))[0]


try:
    words = open("ucenici.txt").read().split()
except OSError:
    sys.exit(1)
count, at = int(words[0]), 1
grades = [0] * 9
for _ in range(count):
    name, at = words[at], at + 1
    total = 0.0
    failed = False
    for place in range(9):
        try:
            grades[place] = int(words[at])
            at += 1
        except (ValueError, IndexError):
            pass
        total = single(total + single(grades[place]))
        if grades[place] == 1:
            print("%s  nedovoljan " % name)
            failed = True
            break
    if not failed and single(total / 9.0) >= 4.5:
        print("%s odlican " % name)
