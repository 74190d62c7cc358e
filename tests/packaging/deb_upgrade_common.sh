# shellcheck shell=bash
# Shared by the upgrade tests, which install packages with apt inside a
# throwaway root (throwaway_root.sh). Sourced, not run; the caller sets
# packages=(...), the names it installs.

failures=0
check() {  # check <description> <command...>
  local description=$1; shift
  if "$@"; then echo "ok   $description"; else echo "FAIL $description"; failures=$((failures + 1)); fi
}
deb_upgrade_done() { [[ $failures -eq 0 ]]; }
skip() { echo "SKIP: $*"; exit 77; }

deb_upgrade_require_root_and_debs() {
  [[ -n ${BRINDEX_DEBS:-} ]] || skip "BRINDEX_DEBS names no folder of built packages"
  [[ $(id -u) -eq 0 ]] || skip "a throwaway root needs root"
  # The root is made of this machine's: packages of these names here would be there too.
  local package
  for package in "${packages[@]}"; do
    [[ $(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null) != installed ]] ||
      skip "$package is installed on this machine"
  done
}

# Copies the packages of the names in $packages (no debug symbols) from a
# build's folder into a folder of their own.
deb_upgrade_copy_debs() {
  local from=$1 to=$2 package found
  mkdir -p "$to"
  for package in "${packages[@]}"; do
    found=("$from/${package}_"*.deb)
    [[ ${#found[@]} -eq 1 && -f ${found[0]} ]] || { echo "FAIL expected one ${package}_*.deb in $from"; exit 1; }
    cp "${found[0]}" "$to/"
  done
}

apt() {  # apt-get, on what is installed and the files given (see deb_upgrade_require_dependencies)
  local output
  output=$(DEBIAN_FRONTEND=noninteractive apt-get -y -q --no-install-recommends "$@" 2>&1) ||
    { echo "$output"; return 1; }
}

# Inside the root: skips unless every dependency of the packages given is
# installed already.
deb_upgrade_require_dependencies() {
  local missing
  missing=$(apt-get -s -q --no-install-recommends install "$@" 2>&1 | sed -n 's/^Inst \([^ ]*\).*/\1/p' |
    grep -vxF -f <(printf '%s\n' "${packages[@]}") || true)
  [[ -z $missing ]] || skip "their dependencies are not installed on this machine: ${missing//$'\n'/ }"
}

# Inside the root: each package of the folder is installed at its version,
# dpkg finds nothing half-done, and each of its files is owned by it and
# holds its content.
deb_upgrade_check_installed() {
  local deb package version
  for deb in "$1"/*.deb; do
    package=$(dpkg-deb -f "$deb" Package)
    version=$(dpkg-deb -f "$deb" Version)
    check "$package is installed at $version" \
      test "$(dpkg-query -W -f='${db:Status-Abbrev}${Version}' "$package" 2>/dev/null)" = "ii $version"
    check "  each of its files is its own and holds this build's content" deb_upgrade_files_match "$deb" "$package"
  done
  check "dpkg finds no package half-installed (dpkg --audit)" test -z "$(dpkg --audit)"
}
deb_upgrade_files_match() {  # deb_upgrade_files_match <deb> <package>
  local file owner status=0
  while read -r file; do
    owner=$(dpkg -S "/$file" 2>/dev/null | cut -d: -f1)
    [[ $owner == "$2" ]] || { echo "  /$file belongs to '${owner:-no package}'"; status=1; }
  done < <(dpkg-deb --ctrl-tarfile "$1" | tar -xOf - ./md5sums | sed 's/^[0-9a-f]*  //')
  (cd / && dpkg-deb --ctrl-tarfile "$1" | tar -xOf - ./md5sums | md5sum -c --quiet) || status=1
  return $status
}
