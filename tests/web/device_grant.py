"""Grants every HID device to the origins given, by chromium's managed
policy: the page's tests do so in their private copy of /etc/chromium, the
real-kernel stage's guest in its own /etc. The one place of the policy's file
and content.

    device_grant.py ORIGIN..."""

import json
import os
import sys

POLICY = "/etc/chromium/policies/managed/brindex-device-grant.json"


def grant(origins):
    os.makedirs(os.path.dirname(POLICY), exist_ok=True)
    with open(POLICY, "w", encoding="utf-8") as policy:
        json.dump({"WebHidAllowAllDevicesForUrls": list(origins)}, policy)


if __name__ == "__main__":
    grant(sys.argv[1:])
