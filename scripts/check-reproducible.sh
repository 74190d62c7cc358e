#!/usr/bin/env bash
# Builds the Debian packages twice from this checkout, in two different
# folders and with a different time zone, locale and umask, and checks that
# the .deb files are bit-identical. The timestamps in them come from
# SOURCE_DATE_EPOCH, which dpkg-buildpackage takes from debian/changelog.
# The tests are not built (nocheck profile): they are not in the packages.
# ccache is kept out, so that each build compiles everything itself.
#
#   scripts/check-reproducible.sh [WORK_DIR]    (default build-repro)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
work=$(realpath -m "${1:-build-repro}")
mkdir -p "$work"

build() {  # build <folder> <time zone> <locale> <umask>
  local folder=$1 zone=$2 locale=$3 mask=$4 start
  start=$(date +%s)
  if ! (umask "$mask" && CCACHE_DISABLE=1 TZ=$zone LC_ALL=$locale LANG=$locale \
        DEB_BUILD_OPTIONS="nocheck parallel=$(nproc)" DEB_BUILD_PROFILES=nocheck \
        scripts/build-packages.sh "$folder" >/dev/null); then
    tail -n 60 "$folder/build.log"
    exit 1
  fi
  echo "built in $folder ($zone, $locale, umask $mask) in $(( $(date +%s) - start )) s"
}
build "$work/first" UTC C.UTF-8 0022
build "$work/second/deeper" Asia/Vladivostok C 0002

status=0
for deb in "$work"/first/*.deb; do
  name=$(basename "$deb")
  other=$work/second/deeper/$name
  if [[ ! -f $other ]]; then
    echo "FAIL $name was made only by the first build"; status=1
  elif cmp -s "$deb" "$other"; then
    echo "identical  $name  $(sha256sum < "$deb" | cut -c1-16)"
  else
    echo "FAIL $name differs between the builds"; status=1
    # Where: the control fields and the file list with sizes and dates.
    diff <(dpkg-deb -I "$deb"; dpkg-deb -c "$deb") <(dpkg-deb -I "$other"; dpkg-deb -c "$other") || true
  fi
done
[[ $(ls "$work"/second/deeper/*.deb | wc -l) -eq $(ls "$work"/first/*.deb | wc -l) ]] ||
  { echo "FAIL the builds made different sets of packages"; status=1; }
[[ $status -eq 0 ]] && echo "reproducible: $(ls "$work"/first/*.deb | wc -l) packages bit-identical"
exit $status
