#!/bin/sh
# star-tree-c in the shell: its prompt, then the tree drawn by awk; it ends
# with status 3 whatever happens, a status nothing relies on.
echo "Unesi broj redova jelkice"
# The number on the first line that is not blank, as scanf("%d") reads it;
# awk keeps the NUL bytes that the shell's read drops.
n=$(LC_ALL=C awk '{ sub(/^[ \t\r\v\f]+/, "") } /^$/ { next } { if (match($0, /^[+-]?[0-9]+/)) print substr($0, 1, RLENGTH); exit }')
if [ -z "$n" ] || [ "$n" -le 0 ]; then
    echo "-1"
    exit 3
fi
awk -v n="$n" 'BEGIN {
    for (spaces = " "; length(spaces) < 4096;) spaces = spaces spaces
    for (r = 1; r <= n; ++r) {
        for (indent = n - r; indent > 4096; indent -= 4096) printf "%s", spaces
        print substr(spaces, 1, indent) "*" body
        body = body "A*"
    }
}'
exit 3
