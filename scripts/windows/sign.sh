#!/usr/bin/env bash
# Signs one Windows program or installer in place with the vendor's
# code-signing certificate (Authenticode, SHA-256), time-stamped when a
# time-stamping server is named. Nothing of the certificate lives in the
# repository; the environment names it:
#   BRINDEX_SIGN_PKCS12         the PKCS#12 file holding the certificate and its key
#   BRINDEX_SIGN_PASSWORD_FILE  a file holding the key's password, or
#   BRINDEX_SIGN_PASSWORD       the password itself
#   BRINDEX_SIGN_TIMESTAMP_URL  an RFC 3161 time-stamping server (optional)
# The password reaches osslsigncode through a pipe, never on a command line
# that other users of the machine could read.
#   sign.sh FILE
set -euo pipefail
file=$1
: "${BRINDEX_SIGN_PKCS12:?BRINDEX_SIGN_PKCS12 must name the PKCS#12 file}"
[[ -r $BRINDEX_SIGN_PKCS12 ]] || { echo "sign.sh: cannot read $BRINDEX_SIGN_PKCS12" >&2; exit 1; }
if [[ -n ${BRINDEX_SIGN_PASSWORD_FILE:-} ]]; then
  password() { cat "$BRINDEX_SIGN_PASSWORD_FILE"; }
elif [[ -n ${BRINDEX_SIGN_PASSWORD+set} ]]; then
  password() { printf '%s' "$BRINDEX_SIGN_PASSWORD"; }
else
  echo "sign.sh: give the key's password in BRINDEX_SIGN_PASSWORD_FILE or BRINDEX_SIGN_PASSWORD" >&2
  exit 1
fi
timestamp=()
[[ -n ${BRINDEX_SIGN_TIMESTAMP_URL:-} ]] && timestamp=(-ts "$BRINDEX_SIGN_TIMESTAMP_URL")

signed=$(mktemp "$file.signed.XXXXXX")
trap 'rm -f "$signed"' EXIT
rm -f "$signed"
osslsigncode sign -pkcs12 "$BRINDEX_SIGN_PKCS12" -readpass <(password) -h sha256 "${timestamp[@]}" \
  -in "$file" -out "$signed" >/dev/null
chmod --reference="$file" "$signed"
mv "$signed" "$file"
