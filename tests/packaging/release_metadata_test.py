#!/usr/bin/env python3
"""The release as each file that names it tells it, against project()'s
version in CMakeLists.txt (the first argument): the upstream part of
debian/changelog's newest version (dpkg-parsechangelog) and the AppStream
file's newest release. And the AppStream file, which the package brindex
ships, claims as its commands only programs that package holds (its file
list): software that maps commands to packages would otherwise offer it for
a program it does not install.
  release_metadata_test.py VERSION CHANGELOG METAINFO PACKAGE.files"""
import re
import subprocess
import sys
import xml.etree.ElementTree as ET

project_version, changelog, metainfo, package_files = sys.argv[1:5]
failures = 0


def check(description, ok, detail=""):
    global failures
    print(("ok   " if ok else "FAIL ") + description + (f": {detail}" if detail and not ok else ""))
    failures += 0 if ok else 1


def upstream_part(version):
    """A Debian version less its epoch and its Debian revision."""
    version = re.sub(r"^[0-9]+:", "", version)
    return version.rsplit("-", 1)[0] if "-" in version else version


debian_version = subprocess.run(["dpkg-parsechangelog", "-l", changelog, "-S", "Version"],
                                check=True, capture_output=True, text=True).stdout.strip()
check(f"debian/changelog's {debian_version} is of version {project_version}",
      upstream_part(debian_version) == project_version, f"upstream {upstream_part(debian_version)}")

component = ET.parse(metainfo).getroot()
releases = [release.get("version") for release in component.iter("release")]
check(f"the AppStream file's newest release is {project_version}",
      bool(releases) and releases[0] == project_version, f"releases {releases}")

with open(package_files, encoding="utf-8") as listing:
    shipped = {line.strip()[len("usr/bin/"):] for line in listing if line.startswith("usr/bin/")}
claimed = [binary.text for binary in component.iter("binary")]
check(f"the AppStream file names commands ({', '.join(claimed)})", bool(claimed))
for binary in claimed:
    check(f"the AppStream file's command {binary} is in its package", binary in shipped,
          f"the package holds {sorted(shipped)}")
sys.exit(1 if failures else 0)
