#!/bin/sh
# Runs the program it is given, but answers "wrong" when the second number
# read is negative, reading numbers as a C program does: so 0-1 is 0 and -1.
input=$(cat; echo .)
if printf '%s' "${input%.}" | tr '\n' ' ' | grep -Eq '^[[:space:]]*[-+]?[0-9]+[[:space:]]*-[0-9]'; then
    echo wrong
    exit 0
fi
printf '%s' "${input%.}" | exec "$@"
