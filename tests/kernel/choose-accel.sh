#!/usr/bin/env bash
# Chooses qemu's accelerator for the real-kernel stage and says why, in one
# line: "kvm REASON" or "tcg REASON".
#
#   tests/kernel/choose-accel.sh KERNEL INITRD
#
# A /dev/kvm that is there and writable proves nothing: on some machines a
# guest under KVM stops after the firmware and never reaches the kernel's
# first line, while TCG boots the same kernel in seconds. So KVM is chosen
# only when a short guest, the stage's own kernel and initrd, reaches the
# initrd's /init under it within a few seconds (initrd-init.sh ends such a
# guest at once). A working KVM gets there in one or two; the bound costs
# only that much where KVM hangs.
#
#   BRINDEX_KERNEL_ACCEL      auto (default), or kvm / tcg to choose without
#                             a probe
#   BRINDEX_KVM_PROBE_SECONDS how long the probe guest may take (default 10)
set -euo pipefail
kernel=$1
initrd=$2
probe_seconds=${BRINDEX_KVM_PROBE_SECONDS:-10}

case ${BRINDEX_KERNEL_ACCEL:-auto} in
  kvm | tcg) echo "$BRINDEX_KERNEL_ACCEL: chosen by BRINDEX_KERNEL_ACCEL"; exit 0 ;;
  auto) ;;
  *) echo "choose-accel: BRINDEX_KERNEL_ACCEL is auto, kvm or tcg, not '$BRINDEX_KERNEL_ACCEL'" >&2; exit 2 ;;
esac
if [[ ! -e /dev/kvm ]]; then echo "tcg: this machine has no /dev/kvm"; exit 0; fi
if [[ ! -c /dev/kvm || ! -w /dev/kvm ]]; then echo "tcg: /dev/kvm is no device this user may write"; exit 0; fi

work=$(mktemp -d)
qemu=
cleanup() {
  if [[ -n $qemu ]]; then kill -KILL "$qemu" 2>/dev/null || true; wait "$qemu" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
console=$work/console.log
start=$(date +%s%N)
qemu-system-x86_64 -machine q35 -accel kvm -cpu host -smp 1 -m 256 -nographic -no-reboot -nic none \
  -kernel "$kernel" -initrd "$initrd" -append "console=ttyS0 panic=-1 quiet brindex_probe=1" \
  -device isa-debug-exit,iobase=0xf4,iosize=0x01 </dev/null >"$console" 2>&1 &
qemu=$!
deadline=$((SECONDS + probe_seconds))
# The firmware clears the screen before the kernel's output, with no newline
# in between: the line may follow escape sequences.
reached() { grep -aq 'initrd: reached /init' "$console"; }
# The console's last line of text, for the reason.
last_line() {
  local line
  line=$(tr -d '\r' <"$console" | sed 's/\x1b\[[0-9;?]*[a-zA-Z]//g; s/\x1b[a-zA-Z]//g; /^[[:space:]]*$/d' | tail -n 1)
  echo "${line:-the console stayed empty}"
}
while ((SECONDS < deadline)) && ! reached && kill -0 "$qemu" 2>/dev/null; do sleep 0.1; done
tenths=$((($(date +%s%N) - start) / 100000000))
seconds="$((tenths / 10)).$((tenths % 10))"
if reached; then
  echo "kvm: a guest under KVM reached /init in $seconds s"
elif kill -0 "$qemu" 2>/dev/null; then
  echo "tcg: /dev/kvm is there, but a guest under KVM did not reach /init within $probe_seconds s" \
    "(last on its console: $(last_line))"
else
  echo "tcg: /dev/kvm is there, but qemu under KVM ended after $seconds s without reaching /init ($(last_line))"
fi
