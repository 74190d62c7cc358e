#!/usr/bin/env bash
# Installs the built packages (folder in BRINDEX_DEBS) with apt and removes
# them again, as a user would: first the companion alone, as on a box
# without a desktop, which brings the udev rule and not the window; then the
# window beside it. Each time the files of the lists are in place and the
# programs find their libraries; after the purge none is left. Skips (77)
# without root, or where a package of these names is installed already (it is left alone).
#   deb_apt_test.sh LIST_DIR
set -euo pipefail
lists=$1
skip() { echo "SKIP: $*"; exit 77; }
[[ -n ${BRINDEX_DEBS:-} ]] || skip "BRINDEX_DEBS names no folder of built packages"
[[ $(id -u) -eq 0 ]] || skip "installing packages needs root"
packages=(brindex brindexctl brindex-udev)
installed() { [[ $(dpkg-query -W -f='${db:Status-Status}' "$1" 2>/dev/null) == installed ]]; }
for package in "${packages[@]}"; do
  ! installed "$package" || skip "$package is installed on this machine already"
done
deb() { local found=("$BRINDEX_DEBS/$1_"*.deb); echo "${found[0]}"; }

failures=0
check() {  # check <description> <command...>
  local description=$1; shift
  if "$@"; then echo "ok   $description"; else echo "FAIL $description"; failures=$((failures + 1)); fi
}
apt() {  # apt-get, waiting for another install's lock rather than failing on it
  DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 -y -q --no-install-recommends "$@" \
    > "$log" 2>&1 || { cat "$log"; return 1; }
}
files_present() { local file; while read -r file; do [[ -e /$file ]] || { echo "missing /$file"; return 1; }; done < "$lists/$1.files"; }
files_gone() {
  local file; while read -r file; do [[ ! -e /$file ]] || { echo "left behind: /$file"; return 1; }; done < "$lists/$1.files"
}
log=$(mktemp)
cleanup() { apt purge "${packages[@]}" >/dev/null 2>&1 || true; rm -f "$log"; }
trap cleanup EXIT

check "apt installs brindexctl from its .deb" apt install "$(deb brindexctl)" "$(deb brindex-udev)"
check "which brings the udev rule and not the window" eval 'installed brindex-udev && ! installed brindex'
check "the companion's files are in place" files_present brindexctl
check "the udev rule is in place" files_present brindex-udev
check "every library the installed brindexctl needs is found" eval '! ldd /usr/bin/brindexctl | grep "not found"'
check "the installed brindexctl runs (--version)" eval '/usr/bin/brindexctl --version | grep -q "3\."'
check "its manual page is found" eval 'man -w brindexctl >/dev/null 2>&1 || [[ ! -x /usr/bin/man ]]'

check "apt installs brindex beside it" apt install "$(deb brindex)"
check "the window's files are in place" files_present brindex
check "every library the installed brindex needs is found" eval '! ldd /usr/bin/brindex | grep "not found"'

check "apt purges all three" apt purge "${packages[@]}"
for package in "${packages[@]}"; do
  check "$package: nothing left after purge" eval "! installed $package && files_gone $package"
done
[[ $failures -eq 0 ]]
