#!/usr/bin/env python3
"""Checks a udev rules file where `udevadm verify` is not available.

The file must parse the way udev parses it (every key known, every operator
allowed for its key, values quoted), and its rules, run against the attribute
sets of simulated devices with udev's matching semantics, must tag exactly
the controller's hidraw node with "uaccess". Of the imports only the usb_id
builtin is simulated, and as udev runs it: after the other matches of its
line, so that a match on what it imports belongs on a later line.
"""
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
        tokens.append((key, attribute, operator, value.replace('\\"', '"')))  # udev unescapes only \"
        position = found.end()
        if not separator and position < len(line):
            raise RuleError(f"line {number}: keys must be separated by commas")
    return tokens


def parse(text):
    return [parse_rule(number, line) for number, line in logical_lines(text)]


def glob_regex(pattern):
    """fnmatch(3) without flags, as udev calls it: unlike Python's fnmatch, a
    backslash makes the next character literal."""
    out, i = [], 0
    while i < len(pattern):
        c = pattern[i]
        if c == "\\" and i + 1 < len(pattern):
            out.append(re.escape(pattern[i + 1]))
            i += 2
            continue
        if c == "[":
            end = pattern.find("]", i + 2)
            if end > 0:
                body = pattern[i + 1:end]
                out.append("[" + ("^" + body[1:] if body.startswith("!") else body).replace("\\", "\\\\") + "]")
                i = end + 1
                continue
        out.append({"*": ".*", "?": "."}.get(c, re.escape(c)))
        i += 1
    return re.compile("".join(out), re.DOTALL)


def pattern_matches(pattern, value, is_attribute=False):
    if value is None:
        return False
    if is_attribute and not pattern.endswith(" "):
        value = value.rstrip()  # udev ignores an attribute's trailing blanks
    return any(glob_regex(alternative).fullmatch(value) for alternative in pattern.split("|"))


def token_matches(key, attribute, operator, value, device, env=None):
    field = {"KERNEL": "kernel", "SUBSYSTEM": "subsystem", "DRIVER": "driver", "ACTION": "action",
             "KERNELS": "kernel", "SUBSYSTEMS": "subsystem", "DRIVERS": "driver"}
    if key in ("ATTR", "ATTRS"):
        found = pattern_matches(value, device.get("attrs", {}).get(attribute), True)
    elif key == "ENV":
        found = pattern_matches(value, (env or {}).get(attribute, ""))
    elif key in field:
        found = pattern_matches(value, device.get(field[key]))
    else:
        raise RuleError(f"the simulation does not evaluate {key}")
    return found == (operator == "==")


def rule_matches(rule, device, env):
    checks = [t for t in rule if t[2] in MATCH]
    own = [t for t in checks if t[0] not in PARENT_KEYS]
    if not all(token_matches(*t, device, env) for t in own):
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


def nearest(device, subsystem, devtype):
    node = device.get("parent")
    while node is not None and (node.get("subsystem"), node.get("devtype")) != (subsystem, devtype):
        node = node.get("parent")
    return node


def encoded(text):
    """udev's encoding of a string for a property: UTF-8 beyond ASCII, letters,
    digits and #+-.:=@_ stay; every other byte is written as \\xNN."""
    return "".join(c if ord(c) > 127 or (c.isascii() and c.isalnum()) or c in "#+-.:=@_"
                   else "".join(f"\\x{byte:02x}" for byte in c.encode()) for c in text)


def usb_id(device):
    """The properties the usb_id builtin imports, from the USB device above the
    nearest USB interface; None where there is none."""
    interface = nearest(device, "usb", "usb_interface")
    usb = interface and nearest(interface, "usb", "usb_device")
    if usb is None:
        return None
    attrs = usb.get("attrs", {})
    return {"ID_BUS": "usb", "ID_MODEL_ENC": encoded(attrs.get("product", attrs.get("idProduct", "")))}


def run_import(attribute, value, device):
    if (attribute, value) != ("builtin", "usb_id"):
        raise RuleError(f"the simulation does not evaluate IMPORT{{{attribute}}}=\"{value}\"")
    return usb_id(device)


def tags_of(rules, device):
    tags, env = set(), {}
    for rule in rules:
        if not rule_matches(rule, device, env):
            continue
        # udev runs a line's imports after its other matches; one that fails ends the line.
        imported = [run_import(attribute, value, device) for key, attribute, _, value in rule if key == "IMPORT"]
        if None in imported:
            continue
        for properties in imported:
            env.update(properties)
        for key, attribute, operator, value in rule:
            if key == "TAG" and operator in ("+=", "=", ":="):
                tags = {value} if operator != "+=" else tags | {value}
            elif key == "ENV" and operator == "=":
                env[attribute] = value
    return tags


def usb_hid_device(product, node_subsystem="hidraw", node_kernel="hidraw0", hub=None):
    """A node under a USB device with the given product string, plugged into
    the root hub or, given a hub's product string, into that hub."""
    root_hub = {"kernel": "usb1", "subsystem": "usb", "devtype": "usb_device",
                "attrs": {"product": "xHCI Host Controller", "bDeviceClass": "09"}}
    port = root_hub
    if hub is not None:
        port = {"kernel": "1-1", "subsystem": "usb", "devtype": "usb_device", "driver": "usb", "parent": root_hub,
                "attrs": {"idVendor": "05e3", "idProduct": "0610", "bDeviceClass": "09", "product": hub}}
    name = "1-1.2" if hub is not None else "1-1"
    usb = {"kernel": name, "subsystem": "usb", "devtype": "usb_device", "driver": "usb", "parent": port,
           "attrs": {"idVendor": "1234", "idProduct": "5678"}}
    if product is not None:
        usb["attrs"]["product"] = product
    interface = {"kernel": name + ":1.0", "subsystem": "usb", "devtype": "usb_interface", "driver": "usbhid",
                 "parent": usb, "attrs": {"bInterfaceNumber": "00"}}
    hid = {"kernel": "0003:1234:5678.0001", "subsystem": "hid", "driver": "hid-generic",
           "parent": interface}
    return {"kernel": node_kernel, "subsystem": node_subsystem, "action": "add", "parent": hid}


CASES = [
    ("the controller with a photo sensor", usb_hid_device("Tamvero 3.1"), True),
    ("the controller without a photo sensor", usb_hid_device("Tamvero 3"), True),
    ("the controller's name after other text", usb_hid_device("ACME Tamvero 3 Pro"), True),
    ("the controller's name after Cyrillic text", usb_hid_device("Лестница Tamvero 3.1"), True),
    ("the controller's string with trailing blanks", usb_hid_device("Tamvero 3.1  "), True),
    ("the controller behind a hub", usb_hid_device("Tamvero 3.1", hub="USB2.0 Hub"), True),
    ("a mouse", usb_hid_device("USB Optical Mouse"), False),
    ("the name in other case", usb_hid_device("tamvero 3.1"), False),
    ("the name without its blank", usb_hid_device("Tamvero3.1"), False),
    ("the name with two blanks", usb_hid_device("Tamvero  3.1"), False),
    ("the name with its blank spelt as udev encodes it", usb_hid_device("Tamvero\\x203.1"), False),
    ("an older model", usb_hid_device("Tamvero 2"), False),
    ("a HID device without a product string", usb_hid_device(None), False),
    ("a keyboard behind a hub named like the controller", usb_hid_device("USB Keyboard", hub="Tamvero 3 Hub"), False),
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
