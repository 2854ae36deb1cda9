#!/bin/sh
# Runs the program it is given, then crashes.
"$@"
kill -s SEGV $$
