#!/usr/bin/env python3
"""Compiles the configured Windows resource script (first argument) with each resource compiler present
(llvm-windres, mingw-w64's windres) and reads the compiled resources back: an
icon group MAINICON of nine images (16, 32 and 48 px, each in 4, 8 and 32 bits
per pixel), the manifest as resource type 24, id 1, byte for byte, and a
version resource whose file and product versions are the project's version
(the third argument); the second names the manifest. Skips (77) where no resource compiler exists."""
import glob
import os
import shutil
import struct
import subprocess
import sys
import tempfile

RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 14, 16, 24
FIXED_FILE_INFO_SIGNATURE = b"\xbd\x04\xef\xfe"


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


def compilers():
    llvm = shutil.which("llvm-windres") or next(iter(sorted(glob.glob("/usr/bin/llvm-windres-*"))), None)
    if llvm:
        yield llvm, [llvm, "--target=x86_64-w64-mingw32"]
    mingw = shutil.which("x86_64-w64-mingw32-windres")
    if mingw:
        yield mingw, [mingw]


def compile_resources(command, script):
    with tempfile.TemporaryDirectory() as folder:
        output = os.path.join(folder, "brindex.res")
        subprocess.run(command + ["-O", "res", script, "-o", output], cwd=folder, check=True)
        return read_resources(open(output, "rb").read())


def version_failures(resources, version):
    body = resources.get((RT_VERSION, 1))
    if body is None:
        return ["no version resource 16/1"]
    at = body.find(FIXED_FILE_INFO_SIGNATURE)
    if at < 0:
        return ["the version resource has no fixed file information"]
    file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<IIII", body, at + 8)
    wanted = [int(part) for part in version.split(".")] + [0]
    found = {"file": [file_ms >> 16, file_ms & 0xFFFF, file_ls >> 16, file_ls & 0xFFFF],
             "product": [product_ms >> 16, product_ms & 0xFFFF, product_ls >> 16, product_ls & 0xFFFF]}
    failures = [f"{kind} version {numbers}, expected {wanted[:4]}"
                for kind, numbers in found.items() if numbers != wanted[:4]]
    text = f"{version}".encode("utf-16-le")
    if body.count(text) < 2:
        failures.append(f"FileVersion and ProductVersion strings are not {version}")
    return failures


def check(resources, manifest_file, version):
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
    manifest = open(manifest_file, "rb").read()
    if resources.get((RT_MANIFEST, 1)) != manifest:
        failures.append("the manifest is not resource 24/1, or differs from brindex.manifest")
    return failures + version_failures(resources, version)


def main(script, manifest_file, version):
    failed = ran = 0
    for name, command in compilers():
        ran += 1
        failures = check(compile_resources(command, script), manifest_file, version)
        for failure in failures:
            print(f"FAIL ({name}) {failure}")
        if not failures:
            print(f"brindex.rc ({name}): MAINICON with nine images, the manifest as 24/1, version {version}")
        failed += bool(failures)
    if not ran:
        print("SKIP: no resource compiler (llvm-windres, x86_64-w64-mingw32-windres)")
        return 77
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2], sys.argv[3]))
