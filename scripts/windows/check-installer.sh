#!/usr/bin/env bash
# On an X display (xvfb-run): installs Brindex silently into a fresh wine
# prefix, asked for C:\Brindex (which it must ignore: the user's own program
# folder is the only one), checks what the installer put there, starts the
# installed program, uninstalls silently and checks that nothing of it is
# left.
#   check-installer.sh <prefix dir> <setup.exe> <the zip's folder>
set -euo pipefail
source "$(dirname "$0")/common.sh"
setup=$(realpath "$2")
packaged=$(realpath "$3")
brindex_wine_fresh_prefix "$1"
trap 'brindex_wine_stop' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

before=$(brindex_wine_drive_snapshot)

"$brindex_windows_dir/wine-run.sh" "$setup" /S '/D=C:\Brindex'
wineserver -w
[[ ! -e $WINEPREFIX/drive_c/Brindex ]] || fail "the installer installed into C:\Brindex, a folder other users may change"
user_dir=$(find "$WINEPREFIX/drive_c/users" -mindepth 1 -maxdepth 1 -type d ! -name Public -print -quit 2>/dev/null || true)
[[ -n $user_dir ]] || { fail "the prefix has no user folder under drive_c/users"; exit 1; }
install_dir=$user_dir/AppData/Local/Programs/Brindex
shortcut="$user_dir/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Brindex.lnk"

installed=
if [[ -d $install_dir ]]; then
  installed=$(cd "$install_dir" && find . -type f | sort)
else
  fail "the installer made no ${install_dir#"$WINEPREFIX/"}"
fi
expected=$( (cd "$packaged" && find . -type f; echo ./uninstall.exe) | sort)
[[ $installed == "$expected" ]] || fail "installed files differ from the zip's:
$(diff <(echo "$expected") <(echo "$installed") || true)"
cmp -s "$packaged/brindex.exe" "$install_dir/brindex.exe" || fail "the installed brindex.exe differs from the packaged one"
[[ -f $shortcut ]] || fail "no Start-menu shortcut at $shortcut"
grep -q 'Uninstall\\\\Brindex\]' "$WINEPREFIX/user.reg" || fail "no uninstaller registered under HKCU"
grep -q '"QuietUninstallString"=.*uninstall.exe' "$WINEPREFIX/user.reg" || fail "no quiet uninstall command registered"
echo "installed into ${install_dir#"$WINEPREFIX/"}: $(echo "$installed" | wc -l) files, shortcut and uninstaller registered"

brindex_wine_warm_up
brindex_wine_start_program "$install_dir/brindex.exe"
brindex_wine_stop

brindex_wine_uninstall_leaves_nothing "$install_dir/uninstall.exe" "$before" || failures=$((failures + 1))
[[ $failures -eq 0 ]] || exit 1
echo "uninstalled: the C: drive holds the same files as before the install, the registry names no Brindex"
