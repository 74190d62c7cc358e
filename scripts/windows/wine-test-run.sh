#!/usr/bin/env bash
# ctest's emulator for the Windows test executables: wine-run.sh, with one
# more start for a run that ended in failure before the program printed a
# single line. Every test executable prints its first line as it starts, so
# such a run never reached the test: now and then, on a loaded machine,
# wine itself fails while it starts or tears down a process (measured: about
# one run in 2,000). A test that ran and failed prints, and fails as before.
set -uo pipefail
here=$(dirname "$0")
out=$(mktemp)
err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
for attempt in 1 2; do
  "$here/wine-run.sh" "$@" >"$out" 2>"$err"
  status=$?
  [[ $status -eq 0 || -s $out || -s $err || $attempt -eq 2 ]] && break
  echo "wine-test-run: ended with $status before printing anything; started once more" >"$err.note"
done
cat "$out"
[[ -f $err.note ]] && cat "$err.note" >&2 && rm -f "$err.note"
cat "$err" >&2
exit "$status"
