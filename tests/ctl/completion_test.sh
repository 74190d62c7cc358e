#!/usr/bin/env bash
# The bash completion of brindexctl, run in bash with bash-completion's
# helpers: commands, options per command, the settings of `set`, which
# must be those that `brindexctl --help` lists, and the device paths of
# `list`. Skips (77) without bash-completion.
set -uo pipefail
completion=$1 program=$2
helpers=/usr/share/bash-completion/bash_completion
[[ -r $helpers ]] || { echo "SKIP: bash-completion is not installed"; exit 77; }

# The completion asks the program on the PATH for its words.
PATH=$(dirname "$program"):$PATH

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

expect "diff list read set write " brindexctl ""
expect "read " brindexctl re

expect "--device --help --json --timeout --version " brindexctl read -
expect "--device --help --no-verify --timeout --version " brindexctl write -
expect "--help --json --version " brindexctl list -
expect "--device --help --timeout --version " brindexctl diff -
# Options before the command: those of every command.
expect "--accept-limited --device --help --json --no-verify --timeout --version " brindexctl -
expect "--device " brindexctl --dev
expect "read " brindexctl --device /dev/hidraw0 re
expect "main_colour= " brindexctl set main
expect "photo_min_signal_s= photo_sensitivity= " brindexctl --device /dev/hidraw0 set photo

# Device paths come from `brindexctl list`, here a stand-in whose listing
# holds what a product string could put there: its first column is offered
# as it stands, and nothing in it is run, expanded or globbed. The stand-in
# leaves the completion's own question to the program.
stand_in=$(mktemp -d)
trap 'rm -rf "$stand_in"' EXIT
cat > "$stand_in/brindexctl" <<LISTING
#!/bin/sh
[ "\$1" = --completion-words ] && exec '$program' "\$@"
printf '%s\n' \
  '/dev/hidraw0	Tamvero 3.1	photo sensor: yes	access: ok' \
  '\$(touch $stand_in/ran-dollar)	photo sensor: no	access: ok' \
  '\`touch $stand_in/ran-backquote\`	x' \
  '/dev/hidraw*	x' \
  '/dev/hidraw1	Tamvero 3	photo sensor: no	access: denied (Permission denied)'
LISTING
chmod +x "$stand_in/brindexctl"
PATH=$stand_in:$PATH expect "/dev/hidraw* /dev/hidraw0 /dev/hidraw1 " brindexctl read --device /dev/h
PATH=$stand_in:$PATH expect "/dev/hidraw1 " brindexctl set -d /dev/hidraw1
PATH=$stand_in:$PATH complete_line brindexctl write --device "" > /dev/null
for marker in ran-dollar ran-backquote; do
  if [[ -e $stand_in/$marker ]]; then echo "FAIL completing --device ran the listing ($marker)"; failures=$((failures + 1)); fi
done

# Every setting that the program knows, and no other.
settings=$("$program" --help | awk '/^Settings:/ {on = 1; next} on && /^$/ {exit} on {print $1 "="}' | sort | tr '\n' ' ')
expect "$settings" brindexctl set ""
[[ $failures -eq 0 ]]
