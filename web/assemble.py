#!/usr/bin/env python3
"""Makes the one self-contained page: the style, the module's glue with its
wasm inlined, the conversion wrapper and the page's scripts, each inline,
with a content security policy that lets in those inline parts alone; and
the window's design (DESIGN.json) as the page's markup and texts.

    assemble.py GLUE.js MODULE.wasm DESIGN.json OUTPUT.html
"""
import base64
import hashlib
import json
import pathlib
import re
import sys

import design_markup

here = pathlib.Path(__file__).resolve().parent


def read(name):
    return (here / name).read_text(encoding="utf-8").strip()


def source_hash(text):
    digest = hashlib.sha256(text.encode("utf-8")).digest()
    return "'sha256-" + base64.b64encode(digest).decode("ascii") + "'"


def main(glue_path, wasm_path, design_path, output_path):
    wasm = base64.b64encode(pathlib.Path(wasm_path).read_bytes()).decode("ascii")
    design = json.loads(pathlib.Path(design_path).read_text(encoding="utf-8"))
    parts = {
        "STYLE": read("page.css"),
        "SCRIPT": "\n".join([
            pathlib.Path(glue_path).read_text(encoding="utf-8").strip(),
            f'const BRINDEX_PROTOCOL_WASM = "{wasm}";',
            f"const BRINDEX_DESIGN = {json.dumps(design, ensure_ascii=False)};",
            read("conversion.js"),
            read("page.js"),
        ]),
    }
    markup = design_markup.parts(design)
    for name, text in parts.items():
        # An inline part ends its element only where the page says so.
        if re.search(r"</(script|style)", text, re.IGNORECASE):
            sys.exit(f"assemble.py: {name} contains the end of its element")
    page = read("page.html") + "\n"
    # One pass over the markers, so that nothing inside a part is taken for one.
    def fill(match):
        name = match.group(1)
        if name.endswith("_HASH"):
            return source_hash(parts[name[:-len("_HASH")]])
        return parts[name] if name in parts else markup[name]
    page = re.sub(r"@([A-Z_]+)@", fill, page)
    pathlib.Path(output_path).write_text(page, encoding="utf-8")


if __name__ == "__main__":
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    main(*sys.argv[1:])
