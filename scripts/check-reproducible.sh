#!/usr/bin/env bash
# Checks that the Debian packages are reproducible, with reprotest: it builds
# them twice from a copy of this checkout and compares the .deb files. The
# second build varies all that reprotest can vary here: the build path, the
# user and group, the time (faketime) and the time zone, the locale, the
# umask, the environment, PATH and HOME, the host and domain names, the
# kernel version reported, address-space randomisation, the order in which
# folders list their files (disorderfs) and, on more than two cores, the
# number of CPUs. diffoscope shows any difference.
# The dates in the packages come from SOURCE_DATE_EPOCH, which
# dpkg-buildpackage takes from debian/changelog. The tests are not built
# (nocheck profile): they are not in the packages.
#
# It runs as root (or through sudo): the second build's user is a system
# user, brindex-repro, made here once, and the host name is changed in a
# namespace of its own.
#
#   scripts/check-reproducible.sh [WORK_DIR]    (default build-repro)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh reprotest faketime disorderfs locales-all sudo diffoscope-minimal
work=$(realpath -m "${1:-build-repro}")
rm -rf "$work"
scripts/copy-tree.sh "$work/source"

sudo_cmd=()
[[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
builder=brindex-repro
id "$builder" >/dev/null 2>&1 ||
  "${sudo_cmd[@]}" useradd --system --user-group --no-create-home --shell /usr/sbin/nologin "$builder"

# reprotest 0.7.23 runs "sudo -h localhost ..." for the user and host name
# variations, which Debian 12's sudo refuses ("a remote host may only be
# specified when listing privileges"): this sudo, first on the PATH that
# reprotest hands its builds, drops that option and runs the system's.
mkdir -p "$work/bin"
cat > "$work/bin/sudo" <<'SHIM'
#!/bin/sh
if [ "$1" = -h ] && [ "$2" = localhost ]; then shift 2; fi
exec /usr/bin/sudo "$@"
SHIM
chmod 755 "$work/bin/sudo"

jobs=$(nproc)
# Each build names its .buildinfo and .changes files after its user:
# reprotest moves only the .deb files out of the folder above the tree, and
# the first build's, owned by root, would stay there, where the second
# build's user cannot replace them. They record the build's date and
# environment, which differ by design, so they are not compared.
build="dpkg-buildpackage --no-sign -b --buildinfo-file=../brindex-by-\$(id -u).buildinfo --changes-file=../brindex-by-\$(id -u).changes"
start=$(date +%s)
status=0
"${sudo_cmd[@]}" env PATH="$work/bin:$PATH" reprotest --verbosity 1 --store-dir "$work/artifacts" --min-cpus "$jobs" \
  --vary "user_group.available+=$builder:$builder,domain_host.use_sudo=1" \
  --build-command "DEB_BUILD_OPTIONS='nocheck parallel=$jobs' DEB_BUILD_PROFILES=nocheck CCACHE_DISABLE=1 $build" \
  "$work/source" '../*.deb' -- null 2>&1 | tee "$work/reprotest.log" || status=$?
echo "reprotest took $(( $(date +%s) - start )) s"
if [[ $status -eq 0 ]]; then
  echo "reproducible: $(ls "$work"/artifacts/control/*.deb | wc -l) packages bit-identical"
else
  echo "FAIL the packages are not reproducible (or reprotest failed); see $work/reprotest.log"
fi
exit $status
