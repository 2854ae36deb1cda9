#!/bin/sh
# star-tree-c in the shell: its prompt, then the tree drawn by awk; it ends
# with status 3 whatever happens, a status nothing relies on.
echo "Unesi broj redova jelkice"
n=
while [ -z "$n" ] && { IFS= read -r line || [ -n "$line" ]; }; do
    n=$(printf '%s\n' "$line" | sed -n 's/^[[:space:]]*\([+-]\{0,1\}[0-9]\{1,\}\).*/\1/p')
    [ -z "$n" ] && [ -n "$(printf '%s' "$line" | tr -d ' \t\r\v\f')" ] && exit 3
done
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
