#!/usr/bin/env bash
# check-exports.sh <plug-in binary> <entry point>
#
# A plug-in binary exports its format's entry points and none of the plug-in's own code or
# data: a host that loads two builds of the plug-in would otherwise bind one binary's calls
# to the other's functions.
set -euo pipefail

binary=$1
entry=$2

exports=$(nm -D --defined-only -C "$binary")

if ! grep -qw -- "$entry" <<<"$exports"; then
    echo "$binary does not export its entry point $entry"
    exit 1
fi

own=$(grep -E 'QN48|kwep|qn48::|(^| )td::|(^| )bu::' <<<"$exports" || true)

if [[ -n $own ]]; then
    echo "$binary exports the plug-in's own symbols:"
    echo "$own"
    exit 1
fi
