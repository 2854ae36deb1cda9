#!/bin/sh
# Runs the program it is given, and where it ends with status 1 (a
# rejection) also writes "STOP 1" to standard error, as a Fortran STOP with
# that code does.
"$@"
status=$?
[ $status -eq 1 ] && echo "STOP 1" >&2
exit $status
