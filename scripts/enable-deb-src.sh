#!/usr/bin/env bash
# Lets `apt-get source` fetch Debian source packages from wherever this
# machine already takes its Debian binary packages: every enabled `deb` entry
# of the running release (its suite is the release's code name or starts
# with it) is mirrored as a `deb-src` entry with the same URIs, suites,
# components and options (signed-by among them). Both source formats are
# read: one-line `.list` files and deb822 `.sources` files. Entries of other
# archives are left out, since they need not carry sources.
#
#   enable-deb-src.sh            write the entries (once) and update apt
#   enable-deb-src.sh --print    print the deb822 text it would write
set -euo pipefail

target=/etc/apt/sources.list.d/brindex-deb-src.sources
apt_etc=${BRINDEX_APT_ETC:-/etc/apt}

codename=${BRINDEX_CODENAME:-}
if [[ -z $codename ]]; then
  codename=$(. /etc/os-release 2>/dev/null && echo "${VERSION_CODENAME:-}") || true
fi
[[ -n $codename ]] || { echo "enable-deb-src: the release's code name is unknown" >&2; exit 1; }

derive() {
  local files=()
  [[ -f $apt_etc/sources.list ]] && files+=("$apt_etc/sources.list")
  local f
  for f in "$apt_etc"/sources.list.d/*.list "$apt_etc"/sources.list.d/*.sources; do
    [[ -f $f && $f != "$target" ]] && files+=("$f")
  done
  [[ ${#files[@]} -gt 0 ]] || return 0
  awk -v codename="$codename" '
    function release_suite(suites,   n, i, s) {
      n = split(suites, s, /[ \t]+/)
      for (i = 1; i <= n; i++)
        if (s[i] == codename || index(s[i], codename "-") == 1) return 1
      return 0
    }
    function emit(types, uris, suites, comps, options) {
      if (types !~ /(^|[ \t])deb([ \t]|$)/ || !release_suite(suites)) return
      key = uris "|" suites "|" comps
      if (key in seen) return
      seen[key] = 1
      if (printed++) print ""
      print "Types: deb-src"
      print "URIs: " uris
      print "Suites: " suites
      if (comps != "") print "Components: " comps
      if (options != "") printf "%s", options
    }
    function flush() {
      if (in_par && enabled != "no") emit(p_types, p_uris, p_suites, p_comps, p_opts)
      in_par = 0; p_types = p_uris = p_suites = p_comps = p_opts = ""; enabled = ""
    }
    FNR == 1 { flush(); deb822 = (FILENAME ~ /\.sources$/) }
    # deb822: paragraphs of "Field: value" lines (with continuation lines).
    deb822 {
      if ($0 ~ /^[ \t]*#/) next
      if ($0 ~ /^[ \t]*$/) { flush(); next }
      in_par = 1
      if ($0 ~ /^[ \t]/) { if (last == "opt") p_opts = p_opts $0 "\n"; next }
      field = tolower($0); sub(/:.*/, "", field)
      value = $0; sub(/^[^:]*:[ \t]*/, "", value); sub(/[ \t]+$/, "", value)
      last = ""
      if (field == "types") p_types = value
      else if (field == "uris") p_uris = value
      else if (field == "suites") p_suites = value
      else if (field == "components") p_comps = value
      else if (field == "enabled") enabled = tolower(value)
      else { p_opts = p_opts $0 "\n"; last = "opt" }
      next
    }
    # One-line format: deb [ options ] uri suite [component...]
    {
      line = $0; sub(/#.*/, "", line)
      if (line !~ /^[ \t]*deb[ \t]/) next
      sub(/^[ \t]*deb[ \t]+/, "", line)
      opts = ""
      if (line ~ /^\[/) {
        opts = substr(line, 2, index(line, "]") - 2)
        line = substr(line, index(line, "]") + 1)
        sub(/^[ \t]+/, "", line)
      }
      n = split(line, w, /[ \t]+/)
      comps = ""
      for (i = 3; i <= n; i++) comps = comps (comps == "" ? "" : " ") w[i]
      options = ""
      m = split(opts, o, /[ \t]+/)
      for (i = 1; i <= m; i++) {
        if (o[i] !~ /=/) continue
        k = substr(o[i], 1, index(o[i], "=") - 1); v = substr(o[i], index(o[i], "=") + 1)
        if (k == "signed-by") options = options "Signed-By: " v "\n"
        else if (k == "arch") options = options "Architectures: " v "\n"
        else if (k == "trusted") options = options "Trusted: " v "\n"
      }
      emit("deb", w[1], w[2], comps, options)
    }
    END { flush() }
  ' "${files[@]}"
}

entries=$(derive)
if [[ ${1:-} == --print ]]; then
  printf '%s\n' "$entries"
  exit 0
fi
[[ -n $entries ]] || { echo "enable-deb-src: no deb entry for $codename in $apt_etc" >&2; exit 1; }

if [[ -f $target ]] && [[ $(cat "$target") == "$entries" ]]; then
  exit 0
fi
as_root=()
[[ $(id -u) -eq 0 ]] || as_root=(sudo)
printf '%s\n' "$entries" | "${as_root[@]}" tee "$target" >/dev/null
"${as_root[@]}" apt-get update -qq
