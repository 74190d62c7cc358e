#!/usr/bin/env bash
# The real-kernel stage: boots Debian's own kernel under qemu, with this
# machine's files shared read-only into the guest (9p, a tmpfs over them),
# installs the project's .deb files there, and runs brindexctl and the window
# against a controller and a neighbouring device that are USB HID gadgets on
# dummy_hcd: real usbhid, hidraw and udevd, judged by the bytes that reach
# the devices (tests/kernel/kernel_cases.py, run by guest-stage.sh).
#
#   tests/kernel/run-stage.sh [DEB_DIR [BUILD_DIR]]
#
# DEB_DIR (default build-deb) holds the .deb files of scripts/build-packages.sh,
# which it runs when there are none; BUILD_DIR (default the package build's
# own tree in DEB_DIR) holds the device side, tests/kernel/gadget_host, and
# tests/kernel/libpause_at_open.so. The
# stage's files (initrd, console log, the guest's share with the results)
# go to build-kernel/. It ends
# with the line "kernel: N passed, N failed, N skipped" and fails when a
# case failed.
#
# The kernel is never installed on this machine: the package that
# linux-image-amd64 depends on is downloaded (apt-get download) and only its
# image and the modules below are unpacked, into
# /var/cache/brindex/kernel/<package>_<version>/, so that a later run with
# the same version downloads nothing.
set -euo pipefail
cd "$(dirname "$0")/../.."
repo=$PWD
deb_dir=$(realpath -m "${1:-build-deb}")
build_dir=$(realpath -m "${2:-$deb_dir/source/obj-$(dpkg-architecture -qDEB_HOST_GNU_TYPE)}")
stage_dir=$repo/build-kernel
stage_start=$(date +%s)

scripts/install-deps.sh --test
if ! compgen -G "$deb_dir/*.deb" >/dev/null; then
  echo "== no packages in $deb_dir: building them"
  DEB_BUILD_OPTIONS="nocheck werror parallel=$(nproc)" scripts/build-packages.sh "$deb_dir" >/dev/null
fi
gadget_host=$build_dir/tests/kernel/gadget_host
pause_at_open=$build_dir/tests/kernel/libpause_at_open.so
[[ -x $gadget_host && -f $pause_at_open ]] || cmake --build "$build_dir" --target gadget_host pause_at_open >/dev/null

# The modules, in the order they need each other (the package has no
# modules.dep and this machine no depmod), with their parameters: HID, the
# machine's files over virtio 9p under an overlay, USB with two gadget ports.
modules=(hid hid-generic
  virtio_ring virtio virtio_pci_legacy_dev virtio_pci_modern_dev virtio_pci 9pnet 9pnet_virtio netfs fscache 9p overlay
  usb-common usbcore udc-core configfs libcomposite usb_f_hid "dummy_hcd num=2" usbhid)

# --- The kernel: derived each time, since security updates change its ABI name ---
sudo_cmd=()
[[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
# Checked below, with a message, where apt knows no such package. sed reads
# all of apt-cache's output (head would end it early: a failed pipe); the
# first line is taken here.
package=$(apt-cache depends linux-image-amd64 2>/dev/null | sed -n 's/^ *Depends: \(linux-image-[0-9].*\)$/\1/p') || true
package=${package%%$'\n'*}
version=
if [[ -n $package ]]; then
  version=$(apt-cache show --no-all-versions "$package" 2>/dev/null | sed -n 's/^Version: //p') || true
  version=${version%%$'\n'*}
fi
[[ -n $package && -n $version ]] || { echo "kernel: linux-image-amd64 names no kernel package"; exit 1; }
cache_root=/var/cache/brindex/kernel
kernel_dir=$cache_root/${package}_$version
if [[ ! -f $kernel_dir/complete ]]; then
  echo "== downloading $package $version (unpacked, not installed)"
  "${sudo_cmd[@]}" mkdir -p "$cache_root"
  "${sudo_cmd[@]}" chown "$(id -u):$(id -g)" "$cache_root"
  download=$(mktemp -d "$cache_root/download.XXXXXX")
  trap 'rm -rf "$download"' EXIT
  (cd "$download" && { apt-get download "$package=$version" 2>/dev/null ||
    { "${sudo_cmd[@]}" apt-get update -qq && apt-get download "$package=$version"; }; })
  patterns=('./boot/vmlinuz-*')
  for module in "${modules[@]}"; do patterns+=("*/${module%% *}.ko"); done
  mkdir "$download/unpacked"
  dpkg-deb --fsys-tarfile "$download"/*.deb | tar -x -C "$download/unpacked" --wildcards "${patterns[@]}"
  mkdir -p "$download/kernel/modules"
  mv "$download"/unpacked/boot/vmlinuz-* "$download/kernel/vmlinuz"
  find "$download/unpacked" -name '*.ko' -exec mv -t "$download/kernel/modules" {} +
  [[ $(find "$download/kernel/modules" -name '*.ko' | wc -l) -eq ${#modules[@]} ]] ||
    { echo "kernel: $package lacks some of the modules: ${modules[*]}"; exit 1; }
  # Older versions are of no further use.
  rm -rf "${cache_root:?}"/linux-image-*
  mv "$download/kernel" "$kernel_dir"
  touch "$kernel_dir/complete"
  echo "== downloaded $(du -k "$download"/*.deb | cut -f1) KiB"
  rm -rf "$download"
  trap - EXIT
fi

# --- The initrd: busybox (which finds its applets by that name), /init and the modules ---
rm -rf "$stage_dir"
mkdir -p "$stage_dir/initrd/bin" "$stage_dir/initrd/modules"
(cd "$stage_dir/initrd" && mkdir -p dev proc sys)
cp /bin/busybox "$stage_dir/initrd/bin/busybox"
cp tests/kernel/initrd-init.sh "$stage_dir/initrd/init"
for module in "${modules[@]}"; do
  cp "$kernel_dir/modules/${module%% *}.ko" "$stage_dir/initrd/modules/"
  echo "$module" >>"$stage_dir/initrd/modules/order"
done
(cd "$stage_dir/initrd" && find . | busybox cpio -o -H newc 2>/dev/null | gzip -1) >"$stage_dir/initrd.gz"

# --- The guest's own share: what it runs, wherever this tree and the
# packages lie (the guest's /tmp, for one, is a tmpfs of its own), and its results ---
share=$stage_dir/share
mkdir -p "$share/debs" "$share/results"
cp "$deb_dir"/brindex_*.deb "$deb_dir"/brindexctl_*.deb "$deb_dir"/brindex-udev_*.deb "$share/debs/"
cp "$gadget_host" "$pause_at_open" tests/kernel/guest-stage.sh tests/kernel/kernel_cases.py \
  tests/accessibility/atspi_window.py tests/web/page_cdp.py tests/web/device_grant.py tests/web/chromium-child.sh "$share/"
# The web page, when scripts/build-web.sh has made it; its case is skipped otherwise.
[[ -f build-web/brindex.html ]] && cp build-web/brindex.html "$share/"

# --- The guest ---
# KVM only where a short guest proved that it works (choose-accel.sh);
# every bound below is sized for TCG either way.
choice=$(tests/kernel/choose-accel.sh "$kernel_dir/vmlinuz" "$stage_dir/initrd.gz")
accel_name=${choice%%:*}
echo "== accelerator: $choice"
case $accel_name in
  kvm) accel=(-accel kvm -cpu host) ;;
  *) accel=(-accel tcg) ;;
esac
echo "== booting $package $version under qemu ($accel_name), load average $(cut -d' ' -f1-3 /proc/loadavg)"
# The console shows only what the guest prints and the kernel's emergencies;
# the whole kernel log lands in results/dmesg. BRINDEX_KERNEL_CASES=WORD,...
# runs only the cases whose names hold one of the words: the kernel hands
# unknown NAME=VALUE words of its command line to init as environment.
append="console=ttyS0 panic=-1 quiet loglevel=1 log_buf_len=4M brindex_only=${BRINDEX_KERNEL_CASES:-}"
console=$stage_dir/console.log
boot_start=$(date +%s)
status=0
# 900 s only bounds a guest that hangs midway; the stage takes about 3
# minutes under TCG.
timeout --kill-after=10 900 qemu-system-x86_64 -machine q35 "${accel[@]}" -smp 2 -m 1536 \
  -nographic -no-reboot -nic none -kernel "$kernel_dir/vmlinuz" -initrd "$stage_dir/initrd.gz" -append "$append" \
  -device isa-debug-exit,iobase=0xf4,iosize=0x01 \
  -virtfs local,path=/,mount_tag=host,security_model=none,readonly=on,multidevs=remap \
  -virtfs "local,path=$share,mount_tag=stage,security_model=none" \
  </dev/null >"$console" 2>&1 &
guest=$!
trap 'kill "$guest" 2>/dev/null || true' EXIT
# A guest that cannot boot fails the stage within BRINDEX_KERNEL_BOOT_SECONDS
# (default 120; under TCG its first line comes after about 10 s), not after
# the 900. The firmware's screen clearing may stand before the line.
boot_limit=${BRINDEX_KERNEL_BOOT_SECONDS:-120}
booted() { grep -aq 'guest: up after' "$console"; }
# The console's end without the firmware's terminal controls (one resets the terminal).
console_end() { tr -d '\r' <"$console" | sed 's/\x1b\[[0-9;?]*[a-zA-Z]//g; s/\x1b[a-zA-Z]//g' | tail -n 40; }
while (($(date +%s) - boot_start < boot_limit)) && ! booted && kill -0 "$guest" 2>/dev/null; do sleep 0.5; done
if ! booted && kill -0 "$guest" 2>/dev/null; then
  kill "$guest" 2>/dev/null || true
  wait "$guest" || true
  echo "kernel: the guest printed nothing of its own within $boot_limit s under $accel_name; its console's end:"
  console_end
  echo "kernel: 0 passed, 1 failed, 0 skipped"
  exit 1
fi
wait "$guest" || status=$?
trap - EXIT
boot_seconds=$(($(date +%s) - boot_start))

# The guest writes one line per case to results/cases: "pass NAME SECONDS",
# "fail NAME SECONDS", "skip NAME SECONDS"; the details, figures and what the
# devices received lie beside it.
results=$share/results
cases=$results/cases
touch "$cases"
tr -d '\r' <"$console" | grep -ao 'guest: .*' || true
[[ -f $results/details ]] && cat "$results/details"
while read -r verdict name seconds; do
  printf '  %-4s %-62s %6s s\n' "$verdict" "$name" "$seconds"
done <"$cases"
passed=$(grep -c '^pass ' "$cases" || true)
failed=$(grep -c '^fail ' "$cases" || true)
skipped=$(grep -c '^skip ' "$cases" || true)
planned=$(cat "$results/planned" 2>/dev/null || echo 0)
# qemu's isa-debug-exit gives (status << 1) | 1; 0 is a guest that never
# got to give one (a panic), 124 and up the time bound.
guest_status=
if ((status % 2 == 1)); then guest_status=$((status >> 1)); fi
# The guest gives 0 when every case passed, 1 when some failed.
if [[ $guest_status != [01] ]] || ((passed + failed + skipped < planned || planned == 0)); then
  echo "kernel: the guest ended early (qemu exit $status); its console's end:"
  console_end
  missing=$((planned - passed - failed - skipped))
  failed=$((failed + (missing > 0 ? missing : 1)))
fi
echo "== the guest ran $boot_seconds s; the stage took $(($(date +%s) - stage_start)) s"
echo "kernel: $passed passed, $failed failed, $skipped skipped"
((failed == 0))
