#!/bin/busybox sh
# /init of the stage's initrd: loads the modules in the order they need each
# other (there is no modules.dep), puts a tmpfs over the machine's own files
# (shared read-only over 9p), mounts the stage's own share (its scripts, the
# packages, the device side, and room for the results) at /mnt/brindex-stage
# and hands over to guest-stage.sh there.
/bin/busybox --install -s /bin
export PATH=/bin
mount -t proc proc /proc
mount -t sysfs sysfs /sys
mount -t devtmpfs devtmpfs /dev
fail() {
  echo "initrd: $*"
  # The guest's status byte: qemu exits with (status << 1) | 1.
  printf '\002' | dd of=/dev/port bs=1 seek=244 count=1 2>/dev/null
  poweroff -f
}
# choose-accel.sh's probe guest: reaching this line is all it asks.
if [ -n "${brindex_probe:-}" ]; then
  echo "initrd: reached /init"
  printf '\000' | dd of=/dev/port bs=1 seek=244 count=1 2>/dev/null
  poweroff -f
fi
while read -r module parameters; do
  insmod "/modules/$module.ko" $parameters || fail "insmod $module"
done </modules/order
mkdir -p /host /layers /root
mount -t 9p -o trans=virtio,version=9p2000.L,ro,msize=512000,cache=loose host /host || fail "mount the machine's files"
mount -t tmpfs -o mode=0755 layers /layers
mkdir -p /layers/upper /layers/work
mount -t overlay -o lowerdir=/host,upperdir=/layers/upper,workdir=/layers/work overlay /root ||
  fail "overlay over the machine's files"
mkdir -p /root/mnt/brindex-stage
mount -t 9p -o trans=virtio,version=9p2000.L,msize=512000 stage /root/mnt/brindex-stage || fail "mount the stage's share"
umount /proc /sys
mount --move /dev /root/dev
exec switch_root /root /mnt/brindex-stage/guest-stage.sh
