#!/usr/bin/env python3
"""Makes the one self-contained page: the style, the module's glue with its
wasm inlined, the conversion wrapper and the page's script, each inline, with
a content security policy that lets in those two inline parts alone.

    assemble.py GLUE.js MODULE.wasm OUTPUT.html
"""
import base64
import hashlib
import pathlib
import sys

here = pathlib.Path(__file__).resolve().parent


def source_hash(text):
    digest = hashlib.sha256(text.encode("utf-8")).digest()
    return "'sha256-" + base64.b64encode(digest).decode("ascii") + "'"


def main(glue_path, wasm_path, output_path):
    wasm = base64.b64encode(pathlib.Path(wasm_path).read_bytes()).decode("ascii")
    script = "\n".join([
        pathlib.Path(glue_path).read_text(encoding="utf-8").strip(),
        f'const BRINDEX_PROTOCOL_WASM = "{wasm}";',
        (here / "conversion.js").read_text(encoding="utf-8").strip(),
        (here / "page.js").read_text(encoding="utf-8").strip(),
    ])
    # The script ends its element only where the page says so.
    if "</script" in script.lower():
        sys.exit("assemble.py: the script contains </script")
    style = (here / "page.css").read_text(encoding="utf-8").strip()
    page = (here / "page.html").read_text(encoding="utf-8")
    for marker, text in (("@SCRIPT_HASH@", source_hash(script)), ("@STYLE_HASH@", source_hash(style))):
        page = page.replace(marker, text)
    # The inline parts last, so that nothing in them is taken for a marker.
    before_style, after_style = page.split("@STYLE@")
    before_script, after_script = after_style.split("@SCRIPT@")
    page = before_style + style + before_script + script + after_script
    pathlib.Path(output_path).write_text(page, encoding="utf-8")


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    main(*sys.argv[1:])
