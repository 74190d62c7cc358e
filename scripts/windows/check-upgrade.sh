#!/usr/bin/env bash
# On an X display (xvfb-run): the installer over what a user already has,
# in a fresh wine prefix of its own.
# - A copy that an older installer put into a folder of the user's choice
#   (C:\Brindex; a stand-in of that installer is built here from
#   tests/windows_installer/older-installer.nsi with the same files): the
#   installer finds it from the uninstall entry and removes it, and installs
#   into the user's program folder.
# - The licence texts in the zip and in the installed folder
#   (check-licences.sh).
# - A silent reinstall while the installed brindex.exe runs, and one over a
#   file that cannot be written (immutable, chattr +i, which binds root too):
#   each must fail (exit code not 0) with the reason on its standard error,
#   and change no file. Interactively it asks to close the running program
#   and, once it is closed, replaces every file. With a DLL merely marked
#   read-only, it must replace every file.
# - The uninstaller then leaves the C: drive as it was and the registry
#   naming no Brindex.
#   check-upgrade.sh <prefix dir> <setup.exe> <the zip's folder> <build dir>
set -euo pipefail
source "$(dirname "$0")/common.sh"
setup=$(realpath "$2")
packaged=$(realpath "$3")
build=$(realpath "$4")
root=$(realpath "$brindex_windows_dir/../..")
brindex_wine_fresh_prefix "$1"
immutable=
trap '[[ -z $immutable ]] || chattr -i "$immutable"; brindex_wine_stop' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
# passed <text>: said when no check failed since the last time it was said.
reported=0
passed() { [[ $failures -ne $reported ]] || echo "$1"; reported=$failures; }

before=$(brindex_wine_drive_snapshot)
user_dir=$(find "$WINEPREFIX/drive_c/users" -mindepth 1 -maxdepth 1 -type d ! -name Public -print -quit 2>/dev/null || true)
[[ -n $user_dir ]] || { fail "the prefix has no user folder under drive_c/users"; exit 1; }
install_dir=$user_dir/AppData/Local/Programs/Brindex
chosen=$WINEPREFIX/drive_c/Brindex
# run <program> <argument...>: its exit code in $status, its standard error in $errors.
run() {
  status=0
  errors=$("$brindex_windows_dir/wine-run.sh" "$@" 2>&1 >/dev/null) || status=$?
}
# Whether every file of the zip's folder is in the installed one, as packaged.
all_replaced() {
  local file
  while IFS= read -r file; do
    cmp -s "$packaged/$file" "$install_dir/$file" || { echo "  not replaced: $file"; return 1; }
  done < <(cd "$packaged" && find . -type f | sed 's|^\./||')
}

older=$WINEPREFIX/older-setup.exe
makensis -V2 -WX -DFILES="$build/brindex-files.nsh" -DOUTFILE="$older" \
  "$root/tests/windows_installer/older-installer.nsi" >/dev/null
run "$older" /S '/D=C:\Brindex'
wineserver -w
[[ $status -eq 0 && -f $chosen/brindex.exe ]] || fail "the older installer did not install into C:\Brindex ($status)"
run "$setup" /S
wineserver -w
[[ $status -eq 0 ]] || fail "the installer failed over the older copy ($status): $errors"
[[ ! -e $chosen ]] || fail "the older copy in C:\Brindex is left: $(cd "$chosen" && find . -type f | wc -l) files"
all_replaced || fail "the installer did not install every file into ${install_dir#"$WINEPREFIX/"}"
grep -q '"InstallLocation"=".*Programs\\\\Brindex"' "$WINEPREFIX/user.reg" ||
  fail "the uninstall entry does not name the user's program folder"
passed "over an older copy in C:\\Brindex: removed, and installed into ${install_dir#"$WINEPREFIX/"}"

"$brindex_windows_dir/check-licences.sh" "$packaged.zip" "$install_dir" || fail "licence texts missing"

# reinstall_refused <what> <file named>: a silent reinstall fails naming the
# file, and replaces nothing (qtbase_ru.qm stays as changed).
reinstall_refused() {
  run "$setup" /S
  if [[ $status -eq 0 ]]; then
    fail "a silent reinstall over $1 exited 0"
  elif ! grep -qF "$2" <<<"$errors"; then
    fail "a silent reinstall over $1 failed ($status) without naming $2: $errors"
  else
    echo "a silent reinstall over $1 fails ($status): $(tr -d '\r' <<<"$errors" | head -n 2 | tr '\n' ' ')"
  fi
  ! cmp -s "$packaged/qtbase_ru.qm" "$install_dir/qtbase_ru.qm" ||
    fail "the failed reinstall over $1 replaced some files (qtbase_ru.qm) and not others"
}

# A running copy: the program and a file it does not hold open are changed,
# so that a replacement shows.
printf x >>"$install_dir/brindex.exe"
printf x >>"$install_dir/qtbase_ru.qm"
brindex_wine_warm_up
brindex_wine_start_program "$install_dir/brindex.exe"
reinstall_refused "the running brindex.exe" 'brindex.exe'

# Interactively, over the same running copy: past the licence page setup asks
# to close the program, replacing nothing meanwhile; the user closes it and
# chooses Retry (the default button), and every file is replaced.
title="Brindex $(basename "$setup" | sed 's/^brindex-\(.*\)-setup\.exe$/\1/') Setup"
window_named() {  # window_named <exact name>: prints the window's id once it is shown
  local id deadline=$((SECONDS + 120))
  until id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1) && [[ -n $id ]]; do
    (( SECONDS < deadline )) || { echo "FAIL: no window \"$1\"" >&2; xwininfo -root -tree >&2; return 1; }
    sleep 0.5
  done
  echo "$id"
}
press_return() { xdotool windowfocus --sync "$1" 2>/dev/null || true; xdotool key --clearmodifiers Return; }
"$brindex_windows_dir/wine-run.sh" "$setup" >/dev/null 2>&1 &
interactive=$!
if licence=$(window_named "$title: License Agreement") && press_return "$licence" &&
   question=$(window_named "$title"); then
  ! cmp -s "$packaged/qtbase_ru.qm" "$install_dir/qtbase_ru.qm" ||
    fail "setup replaced files while it asked to close the program"
  # The user closes the window, as its close button does (WM_CLOSE).
  WINEDEBUG=-all wine taskkill /IM brindex.exe >/dev/null 2>&1 || true
  deadline=$((SECONDS + 120))
  while xdotool search --onlyvisible --name '^Brindex v' >/dev/null 2>&1 && (( SECONDS < deadline )); do sleep 0.5; done
  press_return "$question"
  if completed=$(window_named "$title: Completed"); then press_return "$completed"; fi
else
  fail "interactively, setup did not ask to close the running program"
fi
# Only keeps a setup that waits for an answer no one gives from hanging the run.
deadline=$((SECONDS + 120))
while kill -0 "$interactive" 2>/dev/null && (( SECONDS < deadline )); do sleep 0.5; done
if kill -0 "$interactive" 2>/dev/null; then
  fail "the interactive setup did not end"
  kill "$interactive"
fi
status=0
wait "$interactive" || status=$?
[[ $status -eq 0 ]] || fail "the interactive install after closing the program exited $status"
all_replaced || fail "the interactive install after closing the program left files"
passed "interactively, setup asks to close the running program, and once it is closed replaces every file"
wineserver -k
wineserver -w
printf x >>"$install_dir/qtbase_ru.qm"

if chattr +i "$install_dir/brindexctl.exe" 2>/dev/null; then
  immutable=$install_dir/brindexctl.exe
  reinstall_refused "an immutable brindexctl.exe" 'brindexctl.exe'
  chattr -i "$immutable"
  immutable=
else
  echo "note: chattr +i does not work here; the unwritable file was not tried"
fi

printf x >>"$install_dir/Qt6Core.dll"
chmod a-w "$install_dir/Qt6Core.dll"
run "$setup" /S
wineserver -w
[[ $status -eq 0 ]] || fail "a silent reinstall over the closed program failed ($status): $errors"
all_replaced || fail "a silent reinstall over the closed program, with a read-only Qt6Core.dll, left files"
passed "once the program is closed, a silent reinstall replaces every file, a read-only one too"

brindex_wine_uninstall_leaves_nothing "$install_dir/uninstall.exe" "$before" || failures=$((failures + 1))
[[ $failures -eq 0 ]] || exit 1
echo "uninstalled: nothing of either install is left"
