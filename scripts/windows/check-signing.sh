#!/usr/bin/env bash
# Signing with a throwaway certificate: makes a certificate authority and a
# code-signing certificate with openssl, packages the build signed with it
# (package.sh through sign.sh), and checks with osslsigncode against that
# authority: brindex.exe and brindexctl.exe of the zip's folder, the
# installer, and the uninstaller that the installer writes (installed
# silently into a fresh wine prefix). A copy of brindex.exe with one byte
# changed after signing must fail the check.
#   check-signing.sh <build dir> <cross Qt prefix> <work dir>
set -euo pipefail
source "$(dirname "$0")/common.sh"
build=$(realpath "$1")
qt=$(realpath "$2")
work=$(realpath -m "$3")
# The vendor's time-stamping server, if named, is not asked about a throwaway.
unset BRINDEX_SIGN_TIMESTAMP_URL BRINDEX_SIGN_PASSWORD
rm -rf "$work"
mkdir -p "$work/keys"
keys=$work/keys
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

openssl rand -hex 16 >"$keys/password"
openssl req -x509 -newkey rsa:2048 -nodes -keyout "$keys/ca.key" -out "$keys/ca.pem" -days 2 \
  -subj "/CN=Brindex throwaway test authority" \
  -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign 2>/dev/null
openssl req -newkey rsa:2048 -nodes -keyout "$keys/signer.key" -out "$keys/signer.csr" \
  -subj "/CN=Brindex throwaway test signer" 2>/dev/null
printf 'basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=codeSigning\n' \
  >"$keys/signer.ext"
openssl x509 -req -in "$keys/signer.csr" -CA "$keys/ca.pem" -CAkey "$keys/ca.key" -CAcreateserial \
  -out "$keys/signer.pem" -days 2 -extfile "$keys/signer.ext" 2>/dev/null
openssl pkcs12 -export -out "$keys/signer.p12" -inkey "$keys/signer.key" -in "$keys/signer.pem" \
  -passout "file:$keys/password"

BRINDEX_SIGN_PKCS12=$keys/signer.p12 BRINDEX_SIGN_PASSWORD_FILE=$keys/password \
  "$brindex_windows_dir/package.sh" "$build" "$qt" "$work/dist" >"$work/package.log" ||
  { tail -n 30 "$work/package.log"; exit 1; }
version=$(brindex_built_version "$build")
version=${version%.*}
folder=$work/dist/brindex-$version-win64
setup=$work/dist/brindex-$version-setup.exe

verify() { osslsigncode verify -CAfile "$keys/ca.pem" -in "$1" >"$work/verify.log" 2>&1; }
for file in "$folder/brindex.exe" "$folder/brindexctl.exe" "$setup"; do
  verify "$file" || fail "${file#"$work/"}: signature not verified: $(tail -n 3 "$work/verify.log")"
done

brindex_wine_fresh_prefix "$work/wineprefix"
trap 'brindex_wine_stop' EXIT
"$brindex_windows_dir/wine-run.sh" "$setup" /S
wineserver -w
uninstaller=$(find "$WINEPREFIX/drive_c/users" -path '*/AppData/Local/Programs/Brindex/uninstall.exe' -print -quit \
  2>/dev/null || true)
if [[ -z $uninstaller ]]; then
  fail "the signed installer wrote no uninstaller"
else
  verify "$uninstaller" || fail "the uninstaller it writes: signature not verified: $(tail -n 3 "$work/verify.log")"
fi
brindex_wine_stop

tampered=$work/tampered.exe
cp "$folder/brindex.exe" "$tampered"
# One byte of the code (4 KiB in, the first section) changed.
printf '\xcc' | dd of="$tampered" bs=1 seek=4100 conv=notrunc status=none
cmp -s "$tampered" "$folder/brindex.exe" && printf '\x90' | dd of="$tampered" bs=1 seek=4100 conv=notrunc status=none
verify "$tampered" && fail "brindex.exe changed after signing passed the check"

[[ $failures -eq 0 ]] || exit 1
echo "signed and verified against the throwaway authority: brindex.exe, brindexctl.exe, the installer and" \
  "its uninstaller; a changed brindex.exe is refused"
