#!/usr/bin/env bash
# The test command against a scratch project that carries copies of the
# project's build, run and test scripts: it must fail when a test fails,
# even right after the run command configured and built the project
# without tests, and it must fail when no test ran at all.
# Usage: testcommand.sh <project root>
set -uo pipefail
root=$1
scratch=$(mktemp -d "${TMPDIR:-/tmp}/qb-testcommand.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
unset QB_BUILD_DIR QB_RUN_BUILD_DIR
export QB_JOBS=1

fail() { echo "FAIL: $*" >&2; exit 1; }

# A project with one test program whose result comes from its source and a
# stand-in for the driver that the run command starts and that ends at once.
make_project() {
  local dir=$1 with_tests=$2
  mkdir -p "$dir/scripts"
  cp "$root/scripts/build" "$root/scripts/run" "$root/scripts/test" "$dir/scripts/"
  printf '#!/bin/sh\nexit 0\n' > "$dir/scripts/install-deps"
  chmod +x "$dir/scripts/"*
  echo 'int main(void) { return 0; }' > "$dir/driver.c"
  echo 'int main(void) { return 0; }' > "$dir/probe.c"
  cat > "$dir/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.16)
project(scratch LANGUAGES C)
option(QB_BUILD_TESTS "tests" ON)
add_executable(tacvane driver.c)
set_target_properties(tacvane PROPERTIES RUNTIME_OUTPUT_DIRECTORY \${CMAKE_BINARY_DIR}/driver)
if(QB_BUILD_TESTS AND $with_tests)
  enable_testing()
  add_executable(probe probe.c)
  add_test(NAME probe COMMAND probe)
endif()
CMAKE
}

project=$scratch/project
make_project "$project" TRUE
"$project/scripts/test" > "$scratch/first.log" 2>&1 || { cat "$scratch/first.log"; fail "a passing suite failed"; }

# The run command, then a test that now fails: the test command must build
# the changed test and report it.
QT_QPA_PLATFORM=offscreen "$project/scripts/run" > "$scratch/run.log" 2>&1 \
  || { cat "$scratch/run.log"; fail "the run command failed"; }
echo 'int main(void) { return 1; }' > "$project/probe.c"
if "$project/scripts/test" > "$scratch/second.log" 2>&1; then
  cat "$scratch/second.log"; fail "a failing test was reported as passing after the run command"
fi
grep -q "probe.*Failed" "$scratch/second.log" || { cat "$scratch/second.log"; fail "the failing test did not run"; }

# The same folder configured without tests by hand: the test command turns
# them back on.
cmake -S "$project" -B "$project/build" -DQB_BUILD_TESTS=OFF > /dev/null || fail "configure"
if "$project/scripts/test" > "$scratch/third.log" 2>&1; then
  cat "$scratch/third.log"; fail "a failing test was reported as passing after a build without tests"
fi

# No test at all is a failure, not a pass.
empty=$scratch/empty
make_project "$empty" FALSE
if "$empty/scripts/test" > "$scratch/empty.log" 2>&1; then
  cat "$scratch/empty.log"; fail "a run without tests was reported as passing"
fi
echo "PASS"
