#!/usr/bin/env bash
# Reads the packaged folder's PE files without running them:
# - every one, the compiler's runtime DLLs aside (Debian builds those), is
#   built with the stack protector (imports __stack_chk_fail), and has ASLR,
#   high-entropy ASLR, DEP and SOURCE_DATE_EPOCH as its time stamp;
# - Qt is built with FORTIFY (imports the checked __*_chk functions), and so
#   is every compile of the build folder's own code (with the protector);
# - brindex.exe and brindexctl.exe restrict the DLL search
#   (SetDefaultDllDirectories) and carry a manifest that names Windows 10/11
#   and asks for the invoker's rights;
# - qt.conf pins Qt's prefix to the program's folder.
#   SOURCE_DATE_EPOCH=<the packages' time> check-binaries.sh <the zip's folder> <build dir>
set -euo pipefail
: "${SOURCE_DATE_EPOCH:?SOURCE_DATE_EPOCH must give the time the packages were made with}"
export TZ=UTC
folder=$(realpath "$1")
build=$(realpath "$2")
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
headers() { x86_64-w64-mingw32-objdump -p "$1"; }
# Read whole: grep -q ending early would fail the pipe.
imports_function() { grep -qE "^\s+[0-9a-f]+\s+[0-9]+\s+$2$" <<<"$(headers "$1")"; }
stamp=$(date -d "@$SOURCE_DATE_EPOCH" '+%a %b %e %H:%M:%S %Y')

checked=0
while IFS= read -r file; do
  name=${file#"$folder"/}
  case $(basename "$file") in libstdc++-6.dll | libgcc_s_seh-1.dll | libwinpthread-1.dll | libssp-0.dll) continue ;; esac
  checked=$((checked + 1))
  imports_function "$file" __stack_chk_fail || fail "$name: not built with the stack protector"
  header=$(headers "$file") || { fail "$name: objdump cannot read it"; continue; }
  characteristics=$(sed -n '/^DllCharacteristics/,/^[A-Z]/p' <<<"$header")
  for flag in HIGH_ENTROPY_VA DYNAMIC_BASE NX_COMPAT; do
    grep -q "$flag" <<<"$characteristics" || fail "$name: no $flag"
  done
  grep -qx "Time/Date\s*$stamp" <<<"$header" || fail "$name: the PE time stamp is not $stamp"
done < <(find "$folder" -type f \( -name '*.exe' -o -name '*.dll' \) | sort)

grep -qE '\s__(memcpy|memset|strcpy|strcat)_chk$' <<<"$(headers "$folder/Qt6Core.dll")" ||
  fail "Qt6Core.dll: not built with FORTIFY (no __*_chk imports)"
compiles=$(grep -c '^  FLAGS = ' "$build/build.ninja" || true)
unhardened=$(grep '^  FLAGS = ' "$build/build.ninja" | grep -vc -e '-fstack-protector-strong.*-D_FORTIFY_SOURCE=2' || true)
[[ $compiles -gt 0 && $unhardened -eq 0 ]] ||
  fail "$unhardened of $compiles compiles in $build lack -fstack-protector-strong -D_FORTIFY_SOURCE=2"

for exe in brindex.exe brindexctl.exe; do
  imports_function "$folder/$exe" SetDefaultDllDirectories || fail "$exe: does not restrict the DLL search"
  # The manifest is stored as its UTF-8 text in the resource section.
  grep -aq '<supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"/>' "$folder/$exe" ||
    fail "$exe: its manifest does not name Windows 10 and 11"
  grep -aq '<requestedExecutionLevel level="asInvoker"' "$folder/$exe" ||
    fail "$exe: its manifest asks for no execution level (asInvoker)"
done
grep -aq '<activeCodePage xmlns="http://schemas.microsoft.com/SMI/2019/WindowsSettings">UTF-8</activeCodePage>' \
  "$folder/brindexctl.exe" || fail "brindexctl.exe: its manifest does not make the code page UTF-8"
grep -qx 'Prefix = \.' "$folder/qt.conf" 2>/dev/null || fail "no qt.conf pinning Qt's prefix to the program's folder"

[[ $failures -eq 0 ]] || exit 1
echo "$checked PE files with the stack protector, ASLR (high entropy), DEP and the time stamp $stamp; Qt and" \
  "$compiles compiles with FORTIFY; DLL search restricted and manifests in brindex.exe and brindexctl.exe; qt.conf"
