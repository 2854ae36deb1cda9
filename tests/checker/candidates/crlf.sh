#!/bin/sh
# Runs the program it is given, ending its lines with CR LF.
out=$(mktemp)
"$@" > "$out"
status=$?
sed 's/$/\r/' "$out"
rm -f "$out"
exit $status
