# Shared by the Windows scripts: the cache folder outside the clone, Debian
# packages and source packages. Sourced, not run.
brindex_windows_cache=${BRINDEX_WINDOWS_CACHE:-/var/cache/brindex}
brindex_windows_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

brindex_as_root() {
  if [[ $(id -u) -eq 0 ]]; then "$@"; else sudo "$@"; fi
}

# Installs those of the named Debian packages that are missing.
brindex_ensure_packages() {
  local missing=() package status
  for package in "$@"; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$package")
  done
  [[ ${#missing[@]} -eq 0 ]] && return 0
  echo "Installing: ${missing[*]}" >&2
  brindex_as_root apt-get update -qq
  DEBIAN_FRONTEND=noninteractive brindex_as_root apt-get install -y -qq --no-install-recommends \
    "${missing[@]}" >/dev/null
}

# Unpacks a Debian source package into the folder given; prints the source tree.
brindex_source_package() {
  local package=$1 work=$2
  if [[ ! -f /etc/apt/sources.list.d/brindex-deb-src.sources ]]; then
    brindex_as_root tee /etc/apt/sources.list.d/brindex-deb-src.sources >/dev/null <<'SRC'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
    brindex_as_root apt-get update -qq
  fi
  brindex_ensure_packages dpkg-dev
  mkdir -p "$work"
  (cd "$work" && apt-get source -qq "$package" >/dev/null 2>&1)
  find "$work" -mindepth 1 -maxdepth 1 -type d -name "$package-*" | head -n 1
}

# The toolchain file, copied beside the cache so that paths recorded by the
# cached builds stay valid when the clone moves.
brindex_toolchain() {
  mkdir -p "$brindex_windows_cache"
  cmp -s "$brindex_windows_dir/toolchain-mingw64.cmake" "$brindex_windows_cache/toolchain-mingw64.cmake" ||
    cp "$brindex_windows_dir/toolchain-mingw64.cmake" "$brindex_windows_cache/toolchain-mingw64.cmake"
  echo "$brindex_windows_cache/toolchain-mingw64.cmake"
}

brindex_cross_packages=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-tools
  cmake ninja-build qt6-base-dev qt6-base-dev-tools dpkg-dev)

# Makes a fresh wine prefix in the folder given and keeps its wineserver
# running, so that each later start costs a fraction of a second. The caller
# ends it with brindex_wine_stop.
brindex_wine_fresh_prefix() {
  export WINEPREFIX=$1
  rm -rf "$WINEPREFIX"
  mkdir -p "$WINEPREFIX"
  WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" wineboot --init >/dev/null 2>&1
  wineserver -w
  wineserver -p
}

brindex_wine_stop() {
  [[ -n ${WINEPREFIX:-} && -d $WINEPREFIX ]] || return 0
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
}
