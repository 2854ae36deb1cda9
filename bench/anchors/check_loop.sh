#!/bin/sh
# The anchor of suite-check's benchmark: the same judging as a shell loop
# would do it. For each case file CASES/PROGRAM/CASE, the program in
# REFERENCE and the one in CANDIDATES run on it, each output cut at LIMIT
# bytes, and cmp and the statuses decide. Prints the runs made and the
# cases that differ.
# Usage: check_loop.sh CASES REFERENCE CANDIDATES LIMIT [CASES_PER_PROGRAM]
# WRAP, if set, is a command each run is started under (e.g. bwrap ...).
cases=$1 reference=$2 candidates=$3 limit=$4 per_program=${5:-1000000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
runs=0 failed=0
for folder in "$cases"/*/; do
    name=$(basename "$folder")
    count=0
    for input in "$folder"*; do
        [ "$count" -ge "$per_program" ] && break
        count=$((count + 1))
        for side in reference candidates; do
            eval "bin=\$$side/$name"
            if [ "$name" = grade-report ]; then
                # Reads ucenici.txt from its working directory.
                mkdir -p "$work/$side"
                cp "$input" "$work/$side/ucenici.txt"
                { (cd "$work/$side" && $WRAP "$bin" < /dev/null); echo $? > "$work/$side.status"; } |
                    head -c "$limit" > "$work/$side.out"
            else
                { $WRAP "$bin" < "$input"; echo $? > "$work/$side.status"; } | head -c "$limit" > "$work/$side.out"
            fi
            runs=$((runs + 1))
        done
        if ! cmp -s "$work/reference.out" "$work/candidates.out" ||
           ! cmp -s "$work/reference.status" "$work/candidates.status"; then
            failed=$((failed + 1))
        fi
    done
done
echo "$runs runs, $failed cases differ"
