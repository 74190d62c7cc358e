# The fonts that wine offers a program in the checks that look at its
# window: DejaVu alone, the same on every machine. Wine offers every font
# the machine's fontconfig knows, and its stand-in for the Windows dialog
# font follows them: with the URW fonts that some of our test tools bring,
# the window came out in a serif face, larger. With DejaVu alone, the
# stand-in for the dialog font (Tahoma, which wine does not bring here) is
# DejaVu Math TeX Gyre: serif digits and no Cyrillic letters (the program
# then takes the face its letters fall back to), and a line so tall that
# wine's own caption is 49 px high at 96 dpi. The X window manager draws its
# own title (20 px under openbox) in that caption's place, so the frame that
# Windows reports above a window is taller than the one shown, by 44 px at
# 120 dpi: a window fitted to the screen's height leaves that band above it.
# Sourced, not run.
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
