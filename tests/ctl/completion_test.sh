#!/usr/bin/env bash
# The bash completion of brindexctl, run in bash with bash-completion's
# helpers: commands, options per command, and the settings of `set`, which
# must be those that `brindexctl --help` lists. Skips (77) without
# bash-completion.
set -uo pipefail
completion=$1 program=$2
helpers=/usr/share/bash-completion/bash_completion
[[ -r $helpers ]] || { echo "SKIP: bash-completion is not installed"; exit 77; }

complete_line() {  # prints the candidates for the words given, the last one being completed
  bash --norc --noprofile -c '
    source "$1" && source "$2" || exit 1
    shift 2
    COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1))
    COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
    _brindexctl brindexctl "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}" 2>/dev/null
    printf "%s\n" "${COMPREPLY[@]}" | sort | tr "\n" " "' _ "$helpers" "$completion" "$@"
}

failures=0
expect() {  # expect <expected> <words...>
  local expected=$1; shift
  local got
  got=$(complete_line "$@")
  if [[ $got == "$expected" ]]; then echo "ok   $* -> $got"; else echo "FAIL $* -> '$got', expected '$expected'"; failures=$((failures + 1)); fi
}

expect "list read set write " brindexctl ""
expect "read " brindexctl re

expect "--device --help --json --timeout --version " brindexctl read -
expect "--device --help --no-verify --timeout --version " brindexctl write -
expect "--help --json --version " brindexctl list -
expect "main_colour= " brindexctl set main
expect "photo_min_signal_s= photo_sensitivity= " brindexctl --device /dev/hidraw0 set photo

# Every setting that the program knows, and no other.
settings=$("$program" --help | awk '/^Settings:/ {on = 1; next} on && /^$/ {exit} on {print $1 "="}' | sort | tr '\n' ' ')
expect "$settings" brindexctl set ""
[[ $failures -eq 0 ]]
