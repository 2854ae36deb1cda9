#!/bin/sh
# Runs the program it is given, but always ends with status 0.
"$@"
exit 0
