#!/usr/bin/env bash
# choose-accel.sh on the kinds of machine the stage meets, each made in a
# mount namespace of its own with the stage's kernel (from the cache that
# run-stage.sh fills) and a probe initrd of the real /init:
#   - no /dev/kvm;
#   - a /dev/kvm that qemu cannot use (it stops at once);
#   - a KVM that hangs: the guest's CPU never runs (qemu's -S), so the
#     console stays empty, as where KVM stops after the firmware;
#   - a KVM that works: the guest runs, under TCG in its stead, and reaches
#     /init.
# The last two need a /dev/kvm for the probe to start; a shim in front of
# qemu changes only its accelerator words. Exit 77 (skipped) without root's
# unshare, qemu or a cached kernel.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# On a machine where the stage has never run the folder is not there at all.
kernel=
if [[ -d /var/cache/brindex/kernel ]]; then
  kernel=$(find /var/cache/brindex/kernel -mindepth 2 -maxdepth 2 -name complete -printf '%h/vmlinuz\n' -quit)
fi
[[ -n $kernel && -f $kernel ]] || { echo "no kernel cached by the real-kernel stage: skipped"; exit 77; }
command -v qemu-system-x86_64 >/dev/null || { echo "no qemu: skipped"; exit 77; }
unshare -m true 2>/dev/null || { echo "no mount namespace for this user: skipped"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/initrd/bin" "$work/initrd/dev" "$work/initrd/proc" "$work/initrd/sys" "$work/shim"
cp /bin/busybox "$work/initrd/bin/busybox"
cp "$here/initrd-init.sh" "$work/initrd/init"
(cd "$work/initrd" && find . | busybox cpio -o -H newc 2>/dev/null | gzip -1) >"$work/initrd.gz"
real_qemu=$(command -v qemu-system-x86_64)
# shim WORDS...: a qemu that runs with WORDS in place of "-accel kvm -cpu host".
shim() {
  cat >"$work/shim/qemu-system-x86_64" <<EOF
#!/usr/bin/env bash
args=()
while ((\$#)); do
  if [[ \$1 == -accel && \${2:-} == kvm ]]; then shift 2; args+=($*); continue; fi
  if [[ \$1 == -cpu && \${2:-} == host ]]; then shift 2; continue; fi
  args+=("\$1"); shift
done
exec $real_qemu "\${args[@]}"
EOF
  chmod +x "$work/shim/qemu-system-x86_64"
}

# In a mount namespace: /dev/kvm as SETUP leaves it, then the chooser.
choose() {
  local setup=$1
  unshare -m bash -c "set -e; $setup; exec \"$here/choose-accel.sh\" \"$kernel\" \"$work/initrd.gz\""
}
kvm_node='[[ -e /dev/kvm ]] || { touch /dev/kvm; mount --bind /dev/zero /dev/kvm; }'
# A tmpfs over /dev with only what qemu and bash open.
no_kvm='mkdir -p '"$work"'/dev; mount --rbind /dev '"$work"'/dev; mount -t tmpfs none /dev
  for n in null zero full random urandom tty; do touch /dev/$n; mount --bind '"$work"'/dev/$n /dev/$n; done'

failures=0
# expect NAME PATTERN OUTPUT
expect() {
  if [[ $3 =~ $2 ]]; then echo "pass $1: $3"; else echo "FAIL $1: expected /$2/, got: $3"; failures=$((failures + 1)); fi
}
unset BRINDEX_KERNEL_ACCEL
expect "no /dev/kvm" '^tcg: this machine has no /dev/kvm$' "$(choose "$no_kvm")"
expect "/dev/kvm that qemu cannot use" '^tcg: .*qemu under KVM ended after .* without reaching /init \(.*kvm.*\)$' \
  "$(choose 'mount --bind /dev/null /dev/kvm')"
shim "-accel tcg -S"
expect "KVM that hangs" "^tcg: .*did not reach /init within 2 s" \
  "$(BRINDEX_KVM_PROBE_SECONDS=2 PATH=$work/shim:$PATH choose "$kvm_node")"
# Under TCG the probe guest needs about 4 s where KVM needs one.
shim "-accel tcg"
expect "KVM that works" '^kvm: a guest under KVM reached /init in [0-9]+\.[0-9] s$' \
  "$(BRINDEX_KVM_PROBE_SECONDS=120 PATH=$work/shim:$PATH choose "$kvm_node")"
expect "chosen by hand" '^tcg: chosen by BRINDEX_KERNEL_ACCEL$' "$(BRINDEX_KERNEL_ACCEL=tcg choose "$kvm_node")"
if BRINDEX_KERNEL_ACCEL=fast choose true >/dev/null 2>&1; then
  echo "FAIL an unknown accelerator was taken"; failures=$((failures + 1))
fi
# No probe guest outlives its chooser.
if pgrep -f "$work/initrd.gz" >/dev/null; then echo "FAIL a probe guest is still running"; failures=$((failures + 1)); fi
((failures == 0))
