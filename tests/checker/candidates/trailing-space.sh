#!/bin/sh
# Runs the program it is given, with one space too many at the end of each line.
out=$(mktemp)
"$@" > "$out"
status=$?
sed 's/$/ /' "$out"
rm -f "$out"
exit $status
