#!/usr/bin/env bash
# A build folder configured again without the tests holds no test to run:
# ctest must not find the old list and run the old programs.
# Usage: testsoff.sh <project root>
set -uo pipefail
root=$1
scratch=$(mktemp -d "${TMPDIR:-/tmp}/qb-testsoff.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }
count() { (cd "$scratch" && ctest -N) | sed -n 's/^Total Tests: //p'; }

# The driver alone configures in a few seconds.
cmake -S "$root" -B "$scratch" -G Ninja -DQB_BUILD_CORE=OFF -DQB_BUILD_TESTS=ON > "$scratch.log" 2>&1 \
  || { cat "$scratch.log"; fail "configure with the tests"; }
with=$(count)
[ "${with:-0}" -gt 0 ] || fail "no test listed with the tests on"
cmake -S "$root" -B "$scratch" -DQB_BUILD_TESTS=OFF > "$scratch.log" 2>&1 \
  || { cat "$scratch.log"; fail "configure without the tests"; }
without=$(count)
rm -f "$scratch.log"
[ "$without" = 0 ] || fail "$without tests still listed after turning them off (were $with)"
echo "PASS"
