#!/bin/sh
# Runs the program it is given, itself where standard input is not a
# terminal. At a terminal it differs in the way its first argument names:
#   hold   the output held back until the program ends;
#   early  the input ended at the first line that is not blank, so a read
#          that waits there for more is answered at that line's Enter;
#   late   the input read whole, to its end (Ctrl-D), before the program runs.
mode=$1
shift
[ -t 0 ] || exec "$@"
case $mode in
    hold)
        output=$("$@"; echo .)
        printf '%s' "${output%.}" ;;
    early)
        input=
        while IFS= read -r line; do
            input="$input$line
"
            case $line in *[![:space:]]*) break ;; esac
        done
        printf '%s' "$input" | "$@" ;;
    late)
        input=$(cat; echo .)
        printf '%s' "${input%.}" | "$@" ;;
esac
