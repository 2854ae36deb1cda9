#!/bin/sh
# Runs the program it is given, but loses the newline at the end of its output.
out=$("$@")
status=$?
printf '%s' "$out"
exit $status
