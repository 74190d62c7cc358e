#!/usr/bin/env bash
# Renders the program's icon from its SVG sources into app/resources/:
# PNGs at 16, 32, 48 and 256 px, the window icon's unencoded pixels at 16, 32
# and 48 px (RGBA bytes, compiled into the program), and a Windows .ico
# holding 48, 32 and 16 px, each in 16 colours, 256 colours and 32-bit with
# alpha. The outputs are committed; run this again after editing brindex.svg
# or brindex-16.svg.
set -euo pipefail
cd "$(dirname "$0")/../app/resources"

# Debian package that brings each tool.
declare -A tool_package=([rsvg-convert]=librsvg2-bin [convert]=imagemagick [icotool]=icoutils)
missing=()
for tool in "${!tool_package[@]}"; do
  command -v "$tool" >/dev/null || missing+=("${tool_package[$tool]}")
done
if [[ ${#missing[@]} -gt 0 ]]; then
  sudo_cmd=()
  [[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
  echo "Installing: ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# 16 px has its own source, drawn on whole pixels; the others scale the main one.
rsvg-convert --width 16 --height 16 brindex-16.svg --output brindex-16.png
for size in 32 48 256; do
  rsvg-convert --width "$size" --height "$size" brindex.svg --output "brindex-$size.png"
done

for size in 16 32 48; do
  convert "brindex-$size.png" -depth 8 "rgba:brindex-$size.rgba"
done

# The palette images of an .ico carry transparency only as a 1-bit mask, so the
# alpha is cut at half before the colours are reduced; no dithering, which
# speckles at these sizes. -strip keeps the files free of time stamps.
ico_parts=()
for size in 48 32 16; do
  for colours in 16 256; do
    convert "brindex-$size.png" -channel A -threshold 50% +channel -dither None \
      -colors "$colours" -strip "$work/brindex-$size-$colours.png"
  done
  ico_parts+=(--bit-depth=4 "$work/brindex-$size-16.png"
              --bit-depth=8 "$work/brindex-$size-256.png"
              --bit-depth=32 "brindex-$size.png")
done
icotool --create --output=brindex.ico "${ico_parts[@]}"
icotool --list brindex.ico
