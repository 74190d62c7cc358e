#!/usr/bin/env bash
# Runs a Windows program under wine for the build and its tests; the
# emulator that CMake and ctest use for the cross build.
#   WINEPREFIX            the prefix to run in (prepared by the caller)
#   BRINDEX_WINE_DLL_DIRS folders holding the DLLs the program loads (Qt, the
#                         mingw runtime), ':'-separated Linux paths
# wine hands the program no QT_* variable of the host; it strips the WINE
# prefix from WINEQT_* ones instead, so each QT_* variable is passed so.
set -euo pipefail
: "${WINEPREFIX:?WINEPREFIX must name a prepared wine prefix}"
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko prompts, and no menu entries on the host for shortcuts.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=;winemenubuilder.exe=d}
if [[ -n ${BRINDEX_WINE_DLL_DIRS:-} ]]; then
  winepath=
  IFS=: read -r -a dirs <<<"$BRINDEX_WINE_DLL_DIRS"
  for dir in "${dirs[@]}"; do winepath+="Z:${dir//\//\\};"; done
  export WINEPATH="$winepath${WINEPATH:-}"
fi
# Qt's offscreen platform on Windows finds no system fonts; it reads these.
if [[ -z ${QT_QPA_FONTDIR:-} && -d /usr/share/fonts/truetype/dejavu ]]; then
  export QT_QPA_FONTDIR='Z:\usr\share\fonts\truetype\dejavu'
fi
while IFS= read -r name; do
  export "WINE$name=${!name}"
done < <(compgen -e | grep '^QT_' || true)
# With address-space randomisation, about one start in 7,000 fails inside
# wine's own start-up ("failed to map the shared user data", c0000018) when
# something already lies where wine needs its fixed page; without it, 26,000
# starts at 15 in parallel never did.
exec setarch "$(uname -m)" -R wine "$@"
