# The fonts that wine offers a program in the checks that look at its
# window: DejaVu alone, the same on every machine. Wine offers every font
# the machine's fontconfig knows, and its stand-in for the Windows dialog
# font follows them: with the URW fonts that some of our test tools bring,
# the window came out in a serif face, larger. Sourced, not run.
#   brindex_program_fonts DIR   writes DIR/fonts.conf and exports FONTCONFIG_FILE
brindex_program_fonts() {
  local dir=$1
  mkdir -p "$dir"
  cat >"$dir/fonts.conf" <<END
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <dir>/usr/share/fonts/truetype/dejavu</dir>
  <cachedir>$dir/cache</cachedir>
</fontconfig>
END
  export FONTCONFIG_FILE=$dir/fonts.conf
}
