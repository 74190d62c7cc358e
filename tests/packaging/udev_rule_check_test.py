#!/usr/bin/env python3
"""Shows that udev_rule_check.py rejects faulty rules: each broken variant
of the controller's rule must fail with the stated reason."""
import contextlib
import io
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import udev_rule_check  # noqa: E402

GOOD = 'SUBSYSTEM=="hidraw", KERNEL=="hidraw*", ATTRS{product}=="*Tamvero 3*", TAG+="uaccess"\n'
BROKEN = [
    ("every hidraw node", "60-x.rules", 'SUBSYSTEM=="hidraw", TAG+="uaccess"\n', "a mouse: tagged"),
    ("no subsystem match", "60-x.rules", 'ATTRS{product}=="*Tamvero 3*", TAG+="uaccess"\n',
     "the controller's input node: tagged"),
    ("case-blind pattern", "60-x.rules",
     'SUBSYSTEM=="hidraw", ATTRS{product}=="*[Tt]amvero 3*", TAG+="uaccess"\n', "other case: tagged"),
    ("numbered after 73-seat-late", "75-x.rules", GOOD, "numbered below 70"),
    ("unknown key", "60-x.rules", GOOD.replace("ATTRS{", "ATTRZ{"), "unknown key ATTRZ"),
    ("assignment to a match key", "60-x.rules", GOOD.replace('ATTRS{product}==', 'ATTRS{product}='),
     "operator = not allowed for ATTRS"),
    ("missing comma", "60-x.rules", GOOD.replace('"hidraw", KERNEL', '"hidraw" KERNEL'),
     "separated by commas"),
    ("unquoted value", "60-x.rules", GOOD.replace('"uaccess"', "uaccess"), "cannot parse"),
    ("the tag dropped", "60-x.rules", GOOD.replace('TAG+="uaccess"', 'TAG+="seat"'),
     "photo sensor: not tagged"),
]


def run(name, text):
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, name)
        with open(path, "w", encoding="utf-8") as rules:
            rules.write(text)
        output = io.StringIO()
        with contextlib.redirect_stdout(output):
            status = udev_rule_check.main(path)
        return status, output.getvalue()


failures = 0
status, output = run("60-x.rules", "# a comment\n" + GOOD.replace(", KERNEL", ", \\\n  KERNEL"))
if status != 0:
    print(f"FAIL the good rule with a comment and a continued line was rejected:\n{output}")
    failures += 1
for description, name, text, reason in BROKEN:
    status, output = run(name, text)
    if status == 0 or reason not in output:
        print(f"FAIL {description}: status {status}, expected a failure naming '{reason}':\n{output}")
        failures += 1
    else:
        print(f"ok   {description}")
sys.exit(1 if failures else 0)
