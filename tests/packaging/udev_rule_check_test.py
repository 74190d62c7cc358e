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

GOOD = ('SUBSYSTEM=="hidraw", KERNEL=="hidraw*", IMPORT{builtin}="usb_id"\n'
        'SUBSYSTEM=="hidraw", KERNEL=="hidraw*", ENV{ID_MODEL_ENC}=="*Tamvero\\\\x203*", TAG+="uaccess"\n')
ANCESTOR = 'SUBSYSTEM=="hidraw", KERNEL=="hidraw*", ATTRS{product}=="*Tamvero 3*", TAG+="uaccess"\n'
BROKEN = [
    ("every hidraw node", "60-x.rules", 'SUBSYSTEM=="hidraw", TAG+="uaccess"\n', "a mouse: tagged"),
    ("no subsystem match", "60-x.rules", GOOD.replace('SUBSYSTEM=="hidraw", KERNEL=="hidraw*", ', ""),
     "the controller's input node: tagged"),
    ("the product of any ancestor", "60-x.rules", ANCESTOR, "a keyboard behind a hub named like the controller: tagged"),
    ("case-blind pattern", "60-x.rules", GOOD.replace("*Tamvero", "*[Tt]amvero"), "other case: tagged"),
    ("any run of text for the blank", "60-x.rules", GOOD.replace("Tamvero\\\\x203", "Tamvero*3"),
     "two blanks: tagged"),
    ("the pattern's backslash not doubled", "60-x.rules", GOOD.replace("\\\\x20", "\\x20"),
     "photo sensor: not tagged"),
    ("the import and the match on one line", "60-x.rules",
     GOOD.replace('"usb_id"\nSUBSYSTEM=="hidraw", KERNEL=="hidraw*",', '"usb_id",'), "photo sensor: not tagged"),
    ("numbered after 73-seat-late", "75-x.rules", GOOD, "numbered below 70"),
    ("unknown key", "60-x.rules", GOOD.replace("ENV{", "ENVZ{"), "unknown key ENVZ"),
    ("assignment to a match key", "60-x.rules", GOOD.replace('SUBSYSTEM==', 'SUBSYSTEM=', 1),
     "operator = not allowed for SUBSYSTEM"),
    ("missing comma", "60-x.rules", GOOD.replace('"hidraw", KERNEL', '"hidraw" KERNEL', 1),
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
