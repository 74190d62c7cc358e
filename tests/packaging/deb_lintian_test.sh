#!/usr/bin/env bash
# lintian on the built packages (folder in BRINDEX_DEBS): no error and no
# warning; its informational and pedantic notes are printed. blhc reads the
# package build's log (BRINDEX_DEBS/build.log) and finds every compile and
# link with Debian's hardening flags. Skips (77) when no package folder is
# named.
#
# One tag is left out here rather than overridden in the packages:
# initial-upload-closes-no-bugs judges an upload to Debian (a first version
# should close its ITP bug), and these packages are built from the project's
# own tree, never uploaded. It says nothing about what the packages hold, so
# they carry no override (their file lists in tests/packaging/*.files hold
# none).
set -euo pipefail
[[ -n ${BRINDEX_DEBS:-} ]] || { echo "SKIP: BRINDEX_DEBS names no folder of built packages"; exit 77; }
debs=("$BRINDEX_DEBS"/*.deb)
[[ -f ${debs[0]} ]] || { echo "FAIL no .deb in $BRINDEX_DEBS"; exit 1; }

status=0
lintian --no-cfg --fail-on error,warning --display-info --pedantic \
    --suppress-tags initial-upload-closes-no-bugs "${debs[@]}" || {
  echo "FAIL lintian reports an error or a warning"; status=1; }

log=$BRINDEX_DEBS/build.log
if [[ -f $log ]]; then
  # --bindnow: also -z now, which hardening=+all asks for; the build must
  # pass every compiler and linker call through dpkg-buildflags.
  if blhc --bindnow "$log"; then echo "ok   blhc: every compile and link has the hardening flags"
  else echo "FAIL blhc finds compiles or links without the hardening flags"; status=1; fi
else
  echo "FAIL no build log at $log"; status=1
fi
exit $status
