#!/usr/bin/env python3
"""Compiles the Windows resource script with llvm-windres and reads the
compiled resources back: an icon group MAINICON of nine images (16, 32 and
48 px, each in 4, 8 and 32 bits per pixel) and the manifest as resource
type 24, id 1, byte for byte. Skips (77) where no llvm-windres exists."""
import glob
import os
import shutil
import struct
import subprocess
import sys
import tempfile

RT_ICON, RT_GROUP_ICON, RT_MANIFEST = 3, 14, 24


def read_id(data, at):
    """A resource type or name: an ordinal (0xFFFF, number) or a UTF-16 string."""
    if struct.unpack_from("<H", data, at)[0] == 0xFFFF:
        return struct.unpack_from("<H", data, at + 2)[0], at + 4
    end = at
    while struct.unpack_from("<H", data, end)[0] != 0:
        end += 2
    return data[at:end].decode("utf-16-le"), end + 2


def read_resources(data):
    resources, at = {}, 0
    while at + 8 <= len(data):
        data_size, header_size = struct.unpack_from("<II", data, at)
        kind, after = read_id(data, at + 8)
        name, _ = read_id(data, after)
        body = data[at + header_size: at + header_size + data_size]
        if data_size:
            resources[(kind, name)] = body
        at = (at + header_size + data_size + 3) & ~3
    return resources


def main(resource_dir):
    windres = shutil.which("llvm-windres") or next(iter(sorted(glob.glob("/usr/bin/llvm-windres-*"))), None)
    if not windres:
        print("SKIP: no llvm-windres")
        return 77
    with tempfile.TemporaryDirectory() as folder:
        output = os.path.join(folder, "brindex.res")
        subprocess.run([windres, "--target=x86_64-w64-mingw32", "-O", "res",
                        os.path.join(resource_dir, "brindex.rc"), "-o", output],
                       cwd=resource_dir, check=True)
        resources = read_resources(open(output, "rb").read())

    failures = []
    group = resources.get((RT_GROUP_ICON, "MAINICON"))
    if group is None:
        failures.append(f"no icon group MAINICON among {sorted(resources, key=str)}")
    else:
        _, kind, count = struct.unpack_from("<HHH", group, 0)
        entries = [struct.unpack_from("<BBBBHHIH", group, 6 + 14 * i) for i in range(count)]
        found = sorted(((width or 256), bits) for width, _, _, _, _, bits, _, _ in entries)
        wanted = sorted((size, bits) for size in (16, 32, 48) for bits in (4, 8, 32))
        if kind != 1 or found != wanted:
            failures.append(f"MAINICON holds {found}, expected {wanted}")
        missing = [entry[-1] for entry in entries if (RT_ICON, entry[-1]) not in resources]
        if missing:
            failures.append(f"MAINICON names icon images that are not there: {missing}")
    manifest = open(os.path.join(resource_dir, "brindex.manifest"), "rb").read()
    if resources.get((RT_MANIFEST, 1)) != manifest:
        failures.append("the manifest is not resource 24/1, or differs from brindex.manifest")
    for failure in failures:
        print(f"FAIL {failure}")
    if not failures:
        print("brindex.rc: MAINICON with nine images and the manifest as 24/1")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
