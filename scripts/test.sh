#!/usr/bin/env bash
# The README's test command. Installs what is missing, checks the C++ layout
# against .clang-format, then runs the workflow presets of CMakePresets.json
# in turn, each configuring, building and running its tests with ctest:
#   release     every test in Release: window tests offscreen and under
#               openbox on Xvfb, the installed copy, the Debian package
#   sanitizers  the same under AddressSanitizer, UndefinedBehaviorSanitizer
#               and leak detection, with a long monkey run
#   fuzz        each libFuzzer target for SPORENI_FUZZ_SECONDS (default 60)
# and last the arm64 program: cross-built in a sysroot of Debian's arm64
# packages kept in build-arm64/, its core and window tests under qemu, and
# its Debian package (scripts/build-arm64.sh).
# Any one of them runs alone with: cmake --workflow --preset NAME
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$(nproc)}

echo "== Source layout (clang-format)"
# clang-format 19 leaves the rows of a test table on one line; older versions
# break between any two string literals streamed into one.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -d '' sources < <(git ls-files -z '*.cpp' '*.h')
else
  mapfile -d '' sources < <(find bench fuzz lib src tests \( -name '*.cpp' -o -name '*.h' \) -print0)
fi
clang-format-19 --dry-run --Werror "${sources[@]}"
echo "layout: every C++ file matches .clang-format"

for preset in release sanitizers fuzz; do
  echo "== $preset"
  cmake --workflow --preset "$preset"
done

echo "== arm64: cross build, core and window tests under qemu, Debian package"
scripts/build-arm64.sh
