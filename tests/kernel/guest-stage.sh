#!/bin/bash
# The guest's first process once the initrd has put a tmpfs over the
# machine's files: mounts what a system has, installs the project's .deb
# files (so that the packaged udev rule is the one that acts), starts udevd,
# runs the cases on a virtual X display in a D-Bus session of their own, and
# gives their outcome to qemu as the guest's exit status.
# Its share, /mnt/brindex-stage (run-stage.sh fills it): debs/ (the
# packages), gadget_host (the device side), the cases, and results/.
# brindex_only, from the kernel's command line, chooses cases
# (kernel_cases.py reads it).
set -u
export PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
export HOME=/root LANG=C.UTF-8
cd /

# The guest's status byte: qemu exits with (status << 1) | 1.
finish() {
  dmesg >"$results/dmesg" 2>/dev/null
  sync
  printf "\\$(printf %o "$1")" | dd of=/dev/port bs=1 seek=244 count=1 2>/dev/null
  echo o >/proc/sysrq-trigger
}
stage=/mnt/brindex-stage
results=$stage/results

mount -t proc proc /proc
mount -t sysfs sysfs /sys
mount -t tmpfs -o mode=0755 run /run
mount -t tmpfs -o mode=1777 tmp /tmp
mkdir -p /dev/pts /dev/shm
mount -t devpts -o mode=0620,ptmxmode=0666 devpts /dev/pts
mount -t tmpfs -o mode=1777 shm /dev/shm
mount -t configfs configfs /sys/kernel/config
uptime_s() { cut -d' ' -f1 /proc/uptime; }
echo "guest: up after $(uptime_s) s"

# The project's packages, unpacked over the machine's files: dpkg -i would
# first read the list of every installed package's files (over 9p, half a
# minute under emulation), and the packages have no maintainer scripts.
for package in "$stage"/debs/*.deb; do
  dpkg-deb -x "$package" / || finish 2
done
echo "guest: packages unpacked after $(uptime_s) s"

# udevd from the machine's files, with Debian's rules and the package's.
# The devices come later, so nothing needs a trigger now.
/lib/systemd/systemd-udevd --daemon 2>/dev/null || finish 2
echo "guest: udevd running after $(uptime_s) s"

# A virtual X display; the guest has no other.
Xvfb :1 -screen 0 1024x768x24 -nolisten tcp 2>"$results/xvfb.log" &
for _ in $(seq 100); do [[ -S /tmp/.X11-unix/X1 ]] && break; sleep 0.1; done
export DISPLAY=:1

status=0
XDG_RUNTIME_DIR=$(mktemp -d) dbus-run-session -- \
  /usr/bin/python3 "$stage/kernel_cases.py" "$stage/gadget_host" "$results" || status=$?
echo "guest: cases ended with $status after $(uptime_s) s"
finish "$status"
