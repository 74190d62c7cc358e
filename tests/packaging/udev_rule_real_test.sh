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

hidraw=/sys/devices/pci0000:00/usb1/1-1/1-1:1.0/0003:1234:5678.0001/hidraw/hidraw0
# A USB HID device with one hidraw node; $1 is its USB product string.
describe_device() {
  cat <<DEVICE
P: /devices/pci0000:00/usb1/1-1/1-1:1.0/0003:1234:5678.0001/hidraw/hidraw0
N: hidraw0
E: DEVNAME=/dev/hidraw0
E: MAJOR=240
E: MINOR=0
E: SUBSYSTEM=hidraw
A: dev=240:0

P: /devices/pci0000:00/usb1/1-1/1-1:1.0/0003:1234:5678.0001
E: DRIVER=hid-generic
E: HID_ID=0003:00001234:00005678
E: HID_NAME=$1
E: HID_UNIQ=
E: SUBSYSTEM=hid

P: /devices/pci0000:00/usb1/1-1/1-1:1.0
E: DEVTYPE=usb_interface
E: DRIVER=usbhid
E: SUBSYSTEM=usb
A: bInterfaceNumber=00

P: /devices/pci0000:00/usb1/1-1
E: DEVTYPE=usb_device
E: DRIVER=usb
E: SUBSYSTEM=usb
A: idVendor=1234
A: idProduct=5678
A: product=$1
DEVICE
}

# Prints the TAGS line udev computes for the device, with the given rule files.
udev_tags() {
  local description=$1; shift
  unshare --mount bash -s "$description" "$hidraw" "$@" <<'NAMESPACE'
set -euo pipefail
description=$1 node=$2; shift 2
mount --make-rprivate /
mount -t tmpfs none /run
mkdir -p /run/overlay/upper /run/overlay/work /run/udev/rules.d /run/host-dev
mount --rbind /dev /run/host-dev
mount -t overlay overlay -o lowerdir=/dev,upperdir=/run/overlay/upper,workdir=/run/overlay/work /dev
mount --rbind /run/host-dev/pts /dev/pts
mount -t tmpfs none /etc/udev/rules.d
[[ $# -gt 0 ]] && cp "$@" /run/udev/rules.d/
result=$(umockdev-run --device="$description" -- udevadm test "$node" 2>/dev/null || true)
# No DEVPATH line means udev did not get to the device at all.
grep -q '^DEVPATH=' <<<"$result" || { echo "no result from udevadm test"; exit 0; }
grep '^TAGS=' <<<"$result" || echo "TAGS="
NAMESPACE
}

failures=0
expect() {  # expect <product> <with rule: yes/no> <uaccess: yes/no>
  local product=$1 with_rule=$2 wanted=$3 rules=() tags got=no
  describe_device "$product" > "$work/device.umockdev"
  [[ $with_rule == yes ]] && rules=("$rule")
  tags=$(udev_tags "$work/device.umockdev" "${rules[@]}")
  [[ $tags == *:uaccess:* ]] && got=yes
  [[ $tags == TAGS=* ]] || got="no result"
  if [[ $got == "$wanted" ]]; then
    echo "ok   product '$product', rule $with_rule: uaccess $got ($tags)"
  else
    echo "FAIL product '$product', rule $with_rule: uaccess $got, expected $wanted ($tags)"
    failures=$((failures + 1))
  fi
}

# Without our rule the system's rules leave the controller alone, so a tag
# seen with it comes from our rule.
expect "Tamvero 3.1" no no
expect "Tamvero 3.1" yes yes
expect "Tamvero 3" yes yes
expect "USB Optical Mouse" yes no
expect "tamvero 3.1" yes no
[[ $failures -eq 0 ]]
