#!/usr/bin/env bash
# On an X display (xvfb-run): starts brindex.exe under wine in a fresh prefix
# with only the DLLs beside it, waits for its window, saves a picture of it
# and ends it. The program's folder lies in a folder that also holds what
# makes Qt take the folder above as its prefix (an empty lib\libQt6Core.a)
# and a platform plug-in planted there (plugins\platforms\planted.dll): the
# window must come up with the program's own plug-in, the planted one never
# loaded. A copy of the folder without qt.conf shows that the plant works.
# Then brindexctl.exe reads a settings document from a folder with a Russian
# name and reports the document's Russian key unchanged, to a pipe and on a
# console.
#   check-program.sh <prefix dir> <brindex.exe> <picture.png> <planted plug-in .dll>
set -euo pipefail
source "$(dirname "$0")/common.sh"
packaged=$(dirname "$(realpath "$2")")
picture=$(realpath -m "$3")
plant=$(realpath "$4")
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
source "$(dirname "$0")/program-fonts.sh"
fonts=$(mktemp -d)
brindex_program_fonts "$fonts"
brindex_wine_fresh_prefix "$1"
work=$(mktemp -d)
trap 'brindex_wine_stop; rm -rf "$fonts" "$work"' EXIT

# Folder: <work>/<layout>/{program,lib/libQt6Core.a,plugins/platforms/planted.dll}
plant_beside() {
  mkdir -p "$work/$1/lib" "$work/$1/plugins/platforms"
  cp -r "$packaged" "$work/$1/program"
  : >"$work/$1/lib/libQt6Core.a"
  cp "$plant" "$work/$1/plugins/platforms/planted.dll"
}
plant_beside pinned
brindex_wine_start_program "$work/pinned/program/brindex.exe"
# Lets the first paint finish.
sleep 2
mkdir -p "$(dirname "$picture")"
import -window "$BRINDEX_WINDOW_TITLE" "$picture"
echo "Saved $picture"
[[ ! -e $work/pinned/plugins/platforms/planted.dll.loaded ]] ||
  fail "Qt loaded the platform plug-in planted one folder above the program's"
brindex_wine_stop
brindex_wine_warm_up

plant_beside unpinned
rm "$work/unpinned/program/qt.conf"
# Qt then finds no platform it can start and reports so in a message box
# that nobody closes: the program is ended once the plant has been loaded.
"$brindex_windows_dir/wine-run.sh" "$work/unpinned/program/brindex.exe" >/dev/null 2>&1 &
unpinned=$!
deadline=$((SECONDS + 120))
until [[ -e $work/unpinned/plugins/platforms/planted.dll.loaded ]] || ! kill -0 "$unpinned" 2>/dev/null ||
  (( SECONDS > deadline )); do
  sleep 0.5
done
# The program may have ended, and its wineserver with it.
wineserver -k 2>/dev/null || true
wait "$unpinned" || true
[[ -e $work/unpinned/plugins/platforms/planted.dll.loaded ]] ||
  fail "without qt.conf the planted plug-in was not loaded either: the check shows nothing"
[[ $failures -eq 0 ]] && echo "the program loads its own platform plug-in; the one planted above its folder is loaded only without qt.conf"

# The document names a key in Russian, which brindexctl rejects by name: a
# data error (65), not an unreadable file (66), with the key as written.
folder="$work/Лестница"
mkdir -p "$folder"
printf '{"format": "brindex-settings", "version": 1, "яркость": 1}\n' >"$folder/настройки.json"
status=0
"$brindex_windows_dir/wine-run.sh" "$packaged/brindexctl.exe" write "Z:${folder//\//\\}\\настройки.json" \
  >"$work/ctl.out" 2>"$work/ctl.err" || status=$?
if [[ $status -ne 65 ]] || ! grep -q '"яркость"' "$work/ctl.err"; then
  fail "brindexctl write from a Russian folder: exit $status, expected 65 naming \"яркость\": $(cat "$work/ctl.err")"
else
  echo "brindexctl reads a document in a Russian folder and names its Russian key intact"
fi

# The same on a console, which shows the bytes a program writes in its own
# 8-bit code page (866 on a Russian Windows) whatever the program's: in
# a terminal, wine gives the program a console and shows on the terminal
# what that console holds. The terminal itself is UTF-8.
socket=brindex-check-$$
console_done=$work/console.done
tmux -u -L "$socket" new-session -d -x 250 -y 50 \
  "export LC_ALL=C.UTF-8 WINEPREFIX='$WINEPREFIX'; '$brindex_windows_dir/wine-run.sh' '$packaged/brindexctl.exe' \
    write 'Z:${folder//\//\\}\\настройки.json'; echo \"exit \$?\" >'$console_done'; exec sleep 600"
deadline=$((SECONDS + 120))
until [[ -s $console_done ]] || (( SECONDS > deadline )); do sleep 0.2; done
shown=$(tmux -u -L "$socket" capture-pane -p -J 2>&1) || true
tmux -L "$socket" kill-server 2>/dev/null || true
if ! grep -q '"яркость"' <<<"$shown"; then
  fail "brindexctl on a console: $(cat "$console_done" 2>/dev/null), the Russian key not shown as written:
$shown"
else
  echo "brindexctl shows the Russian key as written on a console"
fi
[[ $failures -eq 0 ]]
