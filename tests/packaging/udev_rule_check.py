#!/usr/bin/env python3
"""Checks a udev rules file where `udevadm verify` is not available.

The file must parse the way udev parses it (every key known, every operator
allowed for its key, values quoted), and its rules, run against the attribute
sets of simulated devices with udev's matching semantics, must tag exactly
the controller's hidraw node with "uaccess".
"""
import fnmatch
import os
import re
import sys

MATCH = {"==", "!="}
ASSIGN = {"=", "+=", "-=", ":="}
# key: (allowed operators, attribute in braces: "required", "optional" or "none")
KEYS = {
    "ACTION": (MATCH, "none"), "DEVPATH": (MATCH, "none"), "KERNEL": (MATCH, "none"),
    "SUBSYSTEM": (MATCH, "none"), "DRIVER": (MATCH, "none"), "KERNELS": (MATCH, "none"),
    "SUBSYSTEMS": (MATCH, "none"), "DRIVERS": (MATCH, "none"), "TAGS": (MATCH, "none"),
    "PROGRAM": (MATCH, "none"), "RESULT": (MATCH, "none"), "TEST": (MATCH, "optional"),
    "ATTRS": (MATCH, "required"), "CONST": (MATCH, "required"),
    "ATTR": (MATCH | {"="}, "required"), "SYSCTL": (MATCH | {"="}, "required"),
    "ENV": (MATCH | {"=", "+="}, "required"),
    "TAG": (MATCH | ASSIGN, "none"), "NAME": (MATCH | {"=", ":="}, "none"),
    "SYMLINK": (MATCH | ASSIGN, "none"),
    "OWNER": ({"=", ":="}, "none"), "GROUP": ({"=", ":="}, "none"), "MODE": ({"=", ":="}, "none"),
    "SECLABEL": ({"=", "+=", ":="}, "required"), "RUN": ({"=", "+=", ":="}, "optional"),
    "IMPORT": ({"="}, "required"), "OPTIONS": ({"=", "+="}, "none"),
    "LABEL": ({"="}, "none"), "GOTO": ({"="}, "none"),
}
TOKEN = re.compile(r'\s*([A-Z_]+)(?:\{([^}]*)\})?\s*(==|!=|\+=|-=|:=|=)\s*"((?:[^"\\]|\\.)*)"\s*(,?)\s*')
PARENT_KEYS = {"KERNELS", "SUBSYSTEMS", "DRIVERS", "ATTRS"}


class RuleError(Exception):
    pass


def logical_lines(text):
    """Joins backslash continuations; drops comments and blank lines."""
    pending, start = "", 0
    for number, line in enumerate(text.splitlines(), 1):
        if not pending:
            start = number
        if line.endswith("\\"):
            pending += line[:-1]
            continue
        line, pending = pending + line, ""
        if line.strip() and not line.lstrip().startswith("#"):
            yield start, line
    if pending:
        raise RuleError("the file ends inside a continued line")


def parse_rule(number, line):
    tokens, position = [], 0
    while position < len(line):
        found = TOKEN.match(line, position)
        if not found:
            raise RuleError(f"line {number}: cannot parse at column {position + 1}: {line[position:]!r}")
        key, attribute, operator, value, separator = found.groups()
        if key not in KEYS:
            raise RuleError(f"line {number}: unknown key {key}")
        operators, braces = KEYS[key]
        if operator not in operators:
            raise RuleError(f"line {number}: operator {operator} not allowed for {key}")
        if braces == "required" and not attribute:
            raise RuleError(f"line {number}: {key} needs an attribute in braces")
        if braces == "none" and attribute is not None:
            raise RuleError(f"line {number}: {key} takes no attribute")
        tokens.append((key, attribute, operator, value))
        position = found.end()
        if not separator and position < len(line):
            raise RuleError(f"line {number}: keys must be separated by commas")
    return tokens


def parse(text):
    return [parse_rule(number, line) for number, line in logical_lines(text)]


def pattern_matches(pattern, value, is_attribute=False):
    if value is None:
        return False
    if is_attribute and not pattern.endswith(" "):
        value = value.rstrip()  # udev ignores an attribute's trailing blanks
    return any(fnmatch.fnmatchcase(value, alternative) for alternative in pattern.split("|"))


def token_matches(key, attribute, operator, value, device):
    field = {"KERNEL": "kernel", "SUBSYSTEM": "subsystem", "DRIVER": "driver", "ACTION": "action",
             "KERNELS": "kernel", "SUBSYSTEMS": "subsystem", "DRIVERS": "driver"}
    if key in ("ATTR", "ATTRS"):
        found = pattern_matches(value, device.get("attrs", {}).get(attribute), True)
    elif key in field:
        found = pattern_matches(value, device.get(field[key]))
    else:
        raise RuleError(f"the simulation does not evaluate {key}")
    return found == (operator == "==")


def rule_matches(rule, device):
    checks = [t for t in rule if t[2] in MATCH]
    own = [t for t in checks if t[0] not in PARENT_KEYS]
    if not all(token_matches(*t, device) for t in own):
        return False
    up = [t for t in checks if t[0] in PARENT_KEYS]
    if not up:
        return True
    node = device  # every parent key must hold on one and the same device
    while node is not None:
        if all(token_matches(*t, node) for t in up):
            return True
        node = node.get("parent")
    return False


def tags_of(rules, device):
    tags = set()
    for rule in rules:
        if rule_matches(rule, device):
            for key, _, operator, value in rule:
                if key == "TAG" and operator in ("+=", "=", ":="):
                    tags = {value} if operator != "+=" else tags | {value}
    return tags


def usb_hid_device(product, node_subsystem="hidraw", node_kernel="hidraw0"):
    """A node under a USB device with the given product string."""
    root_hub = {"kernel": "usb1", "subsystem": "usb",
                "attrs": {"product": "xHCI Host Controller"}}
    usb = {"kernel": "1-1", "subsystem": "usb", "driver": "usb", "parent": root_hub,
           "attrs": {"idVendor": "1234", "idProduct": "5678"}}
    if product is not None:
        usb["attrs"]["product"] = product
    interface = {"kernel": "1-1:1.0", "subsystem": "usb", "driver": "usbhid", "parent": usb,
                 "attrs": {"bInterfaceNumber": "00"}}
    hid = {"kernel": "0003:1234:5678.0001", "subsystem": "hid", "driver": "hid-generic",
           "parent": interface}
    return {"kernel": node_kernel, "subsystem": node_subsystem, "action": "add", "parent": hid}


CASES = [
    ("the controller with a photo sensor", usb_hid_device("Tamvero 3.1"), True),
    ("the controller without a photo sensor", usb_hid_device("Tamvero 3"), True),
    ("the controller's name after other text", usb_hid_device("ACME Tamvero 3 Pro"), True),
    ("the controller's string with trailing blanks", usb_hid_device("Tamvero 3.1  "), True),
    ("a mouse", usb_hid_device("USB Optical Mouse"), False),
    ("the name in other case", usb_hid_device("tamvero 3.1"), False),
    ("the name without its blank", usb_hid_device("Tamvero3.1"), False),
    ("an older model", usb_hid_device("Tamvero 2"), False),
    ("a HID device without a product string", usb_hid_device(None), False),
    ("the controller's input node", usb_hid_device("Tamvero 3.1", "input", "event5"), False),
    ("the controller's USB device node", usb_hid_device("Tamvero 3.1", "usb", "1-1"), False),
]


def main(path):
    failures = []
    name = os.path.basename(path)
    number = re.match(r"(\d+)-", name)
    if not number or int(number.group(1)) >= 70:
        failures.append(f"{name}: must be numbered below 70 to run before 70-uaccess and 73-seat-late")
    try:
        rules = parse(open(path, encoding="utf-8").read())
        for description, device, expected in CASES:
            tagged = "uaccess" in tags_of(rules, device)
            if tagged != expected:
                failures.append(f"{description}: {'tagged' if tagged else 'not tagged'}, "
                                f"expected {'tagged' if expected else 'not tagged'}")
    except RuleError as error:
        failures.append(str(error))
    for failure in failures:
        print(f"FAIL {failure}")
    if not failures:
        print(f"{name}: parses; uaccess on the controller's hidraw node only ({len(CASES)} devices)")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
