#!/usr/bin/env bash
# compare-vector-builds.sh <kwep_write_reference> <cpu model>
#
# The engines' vector loops are built for the baseline x86-64, for AVX2 and for AVX-512, and
# the loader picks the widest build the processor has. Every build must give the same output
# to the bit. This writes the reference output of both modes natively, then again under the
# user-mode emulator showing the program the given processor model (qemu64: the baseline;
# Haswell: AVX2 without AVX-512), and compares the files byte for byte.
set -euo pipefail

writer=$1
cpu=$2

# Exit code 77: CTest counts the case as skipped.
if [[ $(uname -m) != x86_64 ]] || ! command -v qemu-x86_64 >/dev/null; then
    echo "needs an x86-64 machine and qemu-x86_64 (Debian package qemu-user)"
    exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/native" "$work/$cpu"

"$writer" "$work/native" >/dev/null

# The emulator warns about processor features it does not emulate; its messages are shown
# only when the run fails.
if ! qemu-x86_64 -cpu "$cpu" "$writer" "$work/$cpu" >"$work/emulator.log" 2>&1; then
    cat "$work/emulator.log"
    exit 1
fi

status=0

for file in "$work/native"/*.f32; do
    if ! cmp "$file" "$work/$cpu/$(basename "$file")"; then
        status=1
    fi
done

[[ $status == 0 ]] && echo "the $cpu build writes the native build's output to the bit"
exit $status
