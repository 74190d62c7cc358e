#!/usr/bin/env bash
# Runs a validator and fails on any complaint, warnings included: the
# validators themselves fail only on errors.
set -uo pipefail
output=$("$@" 2>&1)
status=$?
printf '%s\n' "$output"
[[ $status -eq 0 ]] || exit 1
# appstreamcli marks errors, warnings and infos with E:, W: and I:;
# desktop-file-validate writes "file: error|warning|hint: ...".
if grep -Eq '^(E|W|I):|: (error|warning|hint):' <<<"$output"; then
  echo "FAIL the validator complained"
  exit 1
fi
