#!/usr/bin/env bash
# Runs the installed system's own udev rule engine (udevadm test) on simulated
# devices from umockdev, with our rule added, and checks which hidraw nodes
# get the "uaccess" tag. Everything happens in a private mount namespace with
# its own /run, /dev overlay and /etc/udev/rules.d, so the machine's udev
# state is never touched. Skips (77) where that namespace cannot be made.
set -euo pipefail
rule=$1
skip() { echo "SKIP: $*"; exit 77; }

command -v umockdev-run >/dev/null || skip "umockdev-run is missing"
command -v udevadm >/dev/null || skip "udevadm is missing"
[[ $(id -u) -eq 0 ]] || skip "needs root for the private mount namespace"
unshare --mount true 2>/dev/null || skip "cannot create a mount namespace"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A USB HID device with one hidraw node, plugged into the root hub or, when a
# hub's product string is given, into port 2 of that hub.
#   describe_device <product> [<hub product>]; prints the node's sysfs path first
describe_device() {
  local product=$1 root=/devices/pci0000:00/usb1 usb
  if [[ $# -gt 1 ]]; then
    usb=$root/1-1/1-1.2
  else
    usb=$root/1-1
  fi
  local name=${usb##*/}
  local hidraw=$usb/$name:1.0/0003:1234:5678.0001/hidraw/hidraw0
  echo "/sys$hidraw"
  cat <<DEVICE
P: $hidraw
N: hidraw0
E: DEVNAME=/dev/hidraw0
E: MAJOR=240
E: MINOR=0
E: SUBSYSTEM=hidraw
A: dev=240:0

P: $usb/$name:1.0/0003:1234:5678.0001
E: DRIVER=hid-generic
E: HID_ID=0003:00001234:00005678
E: HID_NAME=$product
E: HID_UNIQ=
E: SUBSYSTEM=hid

P: $usb/$name:1.0
E: DEVTYPE=usb_interface
E: DRIVER=usbhid
E: SUBSYSTEM=usb
A: bInterfaceClass=03
A: bInterfaceNumber=00
A: bInterfaceSubClass=01
A: bInterfaceProtocol=01

P: $usb
E: DEVTYPE=usb_device
E: DRIVER=usb
E: SUBSYSTEM=usb
A: idVendor=1234
A: idProduct=5678
A: product=$product
DEVICE
  if [[ $# -gt 1 ]]; then
    cat <<HUB

P: $root/1-1
E: DEVTYPE=usb_device
E: DRIVER=usb
E: SUBSYSTEM=usb
A: idVendor=05e3
A: idProduct=0610
A: bDeviceClass=09
A: product=$2
HUB
  fi
  cat <<ROOT

P: $root
E: DEVTYPE=usb_device
E: DRIVER=usb
E: SUBSYSTEM=usb
A: idVendor=1d6b
A: idProduct=0002
A: bDeviceClass=09
A: product=xHCI Host Controller
ROOT
}

# Prints the TAGS line udev computes for the node, with the given rule file
# or none.
udev_tags() {
  local description=$1 node=$2; shift 2
  unshare --mount bash -s "$description" "$node" "$(basename "$rule")" "$@" <<'NAMESPACE'
set -euo pipefail
description=$1 node=$2 name=$3; shift 3
mount --make-rprivate /
mount -t tmpfs none /run
mkdir -p /run/overlay/upper /run/overlay/work /run/udev/rules.d /run/host-dev
mount --rbind /dev /run/host-dev
mount -t overlay overlay -o lowerdir=/dev,upperdir=/run/overlay/upper,workdir=/run/overlay/work /dev
mount --rbind /run/host-dev/pts /dev/pts
mount -t tmpfs none /etc/udev/rules.d
# /etc comes before the other rules folders, and a file there hides any of
# its name in them: the rule under test, or, without it, nothing of that
# name, even where the package has installed its own copy.
if [[ $# -gt 0 ]]; then cp "$1" "/etc/udev/rules.d/$name"; else ln -s /dev/null "/etc/udev/rules.d/$name"; fi
result=$(umockdev-run --device="$description" -- udevadm test "$node" 2>/dev/null || true)
# No DEVPATH line means udev did not get to the device at all.
grep -q '^DEVPATH=' <<<"$result" || { echo "no result from udevadm test"; exit 0; }
grep '^TAGS=' <<<"$result" || echo "TAGS="
NAMESPACE
}

failures=0
expect() {  # expect <with rule: yes/no> <uaccess: yes/no> <product> [<hub product>]
  local with_rule=$1 wanted=$2 rules=() tags got=no node
  shift 2
  describe_device "$@" > "$work/listing"
  node=$(head -n 1 "$work/listing")
  tail -n +2 "$work/listing" > "$work/device.umockdev"
  [[ $with_rule == yes ]] && rules=("$rule")
  tags=$(udev_tags "$work/device.umockdev" "$node" "${rules[@]}")
  [[ $tags == *:uaccess:* ]] && got=yes
  [[ $tags == TAGS=* ]] || got="no result"
  local what="product '$1'"
  [[ $# -gt 1 ]] && what+=" behind hub '$2'"
  if [[ $got == "$wanted" ]]; then
    echo "ok   $what, rule $with_rule: uaccess $got ($tags)"
  else
    echo "FAIL $what, rule $with_rule: uaccess $got, expected $wanted ($tags)"
    failures=$((failures + 1))
  fi
}

# Without our rule the system's rules leave the controller alone, so a tag
# seen with it comes from our rule.
expect no no "Tamvero 3.1"
expect yes yes "Tamvero 3.1"
expect yes yes "Tamvero 3"
expect yes yes "ACME Tamvero 3 Pro"
expect yes yes "Лестница Tamvero 3.1"
expect yes no "USB Optical Mouse"
expect yes no "tamvero 3.1"
expect yes no "Tamvero  3"
expect yes no 'Tamvero\x203'
# Only the device that the node belongs to speaks for it, as in brindexctl
# list: not a hub it is plugged into.
expect yes no "USB Keyboard" "Tamvero 3 Hub"
expect yes yes "Tamvero 3.1" "USB2.0 Hub"
[[ $failures -eq 0 ]]
