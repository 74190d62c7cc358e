#!/usr/bin/env bash
# The two hardening flags that Debian 12's hardening=+all leaves out and
# debian/rules adds, seen in the package build (folder in BRINDEX_DEBS):
# - its log (build.log): every compile has -fstack-clash-protection, and on
#   x86 -fcf-protection;
# - the programs of the brindex and brindexctl packages: hardening-check
#   finds no feature missing (its report is printed); on x86 their code
#   carries the indirect-branch landing pads (endbr64) of -fcf-protection.
#   Stack clash probes appear only in functions whose frame exceeds a page,
#   so hardening-check may say "unknown" for them, never "no". Its Fortify
#   verdict is a guess from the names of the C library's functions called
#   ("only unprotected functions" when every call's size is unknown), and is
#   left to blhc (deb_lintian), which sees -D_FORTIFY_SOURCE=2 in every
#   compile.
# Their ELF property note (printed) cannot name IBT and SHSTK: the linker
# sets those only when every object has them, and Debian 12's C library
# start files (Scrt1.o, crti.o, crtn.o) have neither. So hardening-check's
# "Control flow integrity" stays "no" there and is left out of its verdict.
# Skips (77) when no package folder is named.
set -euo pipefail
[[ -n ${BRINDEX_DEBS:-} ]] || { echo "SKIP: BRINDEX_DEBS names no folder of built packages"; exit 77; }
arch=$(dpkg --print-architecture)
x86=no
[[ $arch == amd64 || $arch == i386 ]] && x86=yes
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

log=$BRINDEX_DEBS/build.log
wanted=(-fstack-clash-protection)
[[ $x86 == yes ]] && wanted+=(-fcf-protection)
# The compiler calls of the build: the lines that compile (-c) a source.
grep -E '(^|/| )(c\+\+|g\+\+|gcc|cc)( .*)? -c ' "$log" >"$work/compiles" || true
compiles=$(wc -l <"$work/compiles")
[[ $compiles -gt 0 ]] || fail "no compile in $log"
for flag in "${wanted[@]}"; do
  missing=$(grep -c -v -e " $flag\( \|$\)" "$work/compiles" || true)
  if [[ $missing -eq 0 ]]; then echo "ok   all $compiles compiles have $flag"
  else fail "$missing of $compiles compiles lack $flag"; fi
done

for package in brindex brindexctl; do
  dpkg-deb -x "$BRINDEX_DEBS/${package}_"*"_$arch.deb" "$work/$package"
  program=$work/$package/usr/bin/$package
  if report=$(hardening-check --nocfprotection --nofortify "$program"); then
    echo "ok   hardening-check on $package:"; sed 1d <<<"$report"
  else
    fail "hardening-check on $package: $report"
  fi
  echo "     $package's ELF property note: $(readelf -n "$program" | sed -n 's/^ *Properties: //p' | paste -sd ';')"
  if [[ $x86 == yes ]]; then
    pads=$(objdump -d --no-show-raw-insn "$program" | grep -c 'endbr64' || true)
    # Without -fcf-protection none of the program's own functions has one.
    if [[ $pads -ge 100 ]]; then echo "ok   $package: $pads endbr64 landing pads (-fcf-protection)"
    else fail "$package: $pads endbr64 landing pads, not built with -fcf-protection"; fi
  fi
done
exit $((failures > 0))
