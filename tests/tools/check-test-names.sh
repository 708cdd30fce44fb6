#!/usr/bin/env bash
# check-test-names.sh <test executable>...
#
# Every test's name, as CTest lists it, is the same in every build. A parameter that GoogleTest
# can only print as its raw bytes, or as a pointer's address, makes the name change from build
# to build, and --rerun-failed and CTest's timing history lose track of the case. An empty
# argument stands for a test executable this build leaves out.
set -euo pipefail

status=0

for binary in "$@"; do
    [[ -n $binary ]] || continue
    listing=$("$binary" --gtest_list_tests)

    # The listing names a suite on a line of its own, then its tests indented below it.
    unstable=$(awk '/^[^ ]/ { suite = $1 }
                    /byte object|0x[0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f]/ { name = $0; if (sub (/^ +/, "", name)) name = suite name; print name }' <<<"$listing")

    if [[ -n $unstable ]]; then
        echo "$(basename "$binary"): a parameter without a printer of its own names these tests by its bytes or address:"
        echo "$unstable"
        status=1
    fi
done

exit $status
