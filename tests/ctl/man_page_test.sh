#!/usr/bin/env bash
# The manual page that help2man makes from --help, as man shows it: each
# example on a line of its own with its description below it, and no
# pointer to a README that the package does not hold. Skips (77) without man.
set -uo pipefail
page=$1
command -v man > /dev/null || { echo "SKIP: man is not installed"; exit 77; }
shown=$(MANWIDTH=100 man -l "$page" 2> /dev/null | sed 's/^ *//')
failures=0
for line in 'brindexctl read --json > stairs.json' \
            'brindexctl write --device /dev/hidraw3 stairs.json' \
            'brindexctl set led_count=300 main_colour=#ff8000' \
            'brindexctl diff stairs.json'; do
  if grep -qxF -- "$line" <<<"$shown"; then echo "ok   $line"; else echo "FAIL no line '$line'"; failures=$((failures + 1)); fi
done
if grep -q README <<<"$shown"; then echo "FAIL the page points to a README"; failures=$((failures + 1)); fi
[[ $failures -eq 0 ]]
