#!/usr/bin/env bash
# The README's test command: every test, in the stages below, each printing
# its time at its end and all of them in a table at the end. A stage that
# fails ends the run. Each preset's stage runs alone with
#   cmake --workflow --preset NAME
# and any part of a built suite by label, e.g. ctest --test-dir build-test -L unit.
set -euo pipefail
cd "$(dirname "$0")/.."

export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$(nproc)}
# Repetition, not coverage, is what is cut to fit the run into its time: each
# fuzz target, and the sanitizers' two long monkey runs unless
# SPORENI_MONKEY_SECONDS says otherwise, go on for 30 s here (60 when their
# presets run alone). Set it higher for a longer hunt.
export SPORENI_FUZZ_SECONDS=${SPORENI_FUZZ_SECONDS:-30}

started=$SECONDS
timings=()
print_times() {
  local total=$((SECONDS - started))
  echo "== stage times"
  printf '%s\n' "${timings[@]}"
  printf '%-14s %3dm%02ds\n' total $((total / 60)) $((total % 60))
}
# stage NAME COMMAND [ARGS...]
stage() {
  local name=$1 start=$SECONDS status=0
  shift
  echo "== $name"
  "$@" || status=$?
  local took=$((SECONDS - start))
  timings+=("$(printf '%-14s %3dm%02ds' "$name" $((took / 60)) $((took % 60)))")
  if [ "$status" -ne 0 ]; then
    print_times
    echo "== $name FAILED after $((took / 60))m$((took % 60))s" >&2
    exit "$status"
  fi
  echo "== $name done in $((took / 60))m$((took % 60))s"
}

# Every tracked C++ file against .clang-format; clang-format 19 leaves the
# rows of a test table on one line, where older versions break between any
# two string literals streamed into one.
check_layout() {
  local sources
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -d '' sources < <(git ls-files -z '*.cpp' '*.h')
  else
    mapfile -d '' sources < <(find bench fuzz lib src tests \( -name '*.cpp' -o -name '*.h' \) -print0)
  fi
  clang-format-19 --dry-run --Werror "${sources[@]}"
  echo "layout: every C++ file matches .clang-format"
}

# What the tests need besides what running needs.
stage dependencies scripts/install-deps.sh --tests
stage layout check_layout
# Every test in Release: core and window tests offscreen, under openbox on
# Xvfb, under mutter, weston and kwin (Wayland and Xwayland), the screen reader,
# the installed copy and the Debian package, the benchmarks for a moment.
stage release cmake --workflow --preset release
# The same under AddressSanitizer, UndefinedBehaviorSanitizer and leak
# detection, with the long monkey runs.
stage sanitizers cmake --workflow --preset sanitizers
# Each libFuzzer target of the pure C++ layer.
stage fuzz cmake --workflow --preset fuzz
# Debian's arm64 packages unpacked into build-arm64/sysroot (kept for later
# runs), then the arm64 workflow preset and the arm64 package.
stage arm64-sysroot scripts/arm64-sysroot.sh
stage arm64 scripts/build-arm64.sh
# The program and its tests built for 64-bit Windows and run under Wine, then
# the zip and the installer used there (Qt for MinGW is built once into a
# cache outside the clone where the machine lacks it).
stage windows scripts/test-windows.sh
# The same bytes from the same commit: the packages built once more, in a
# new folder whose name has a space and a Czech letter, under another umask,
# locale and time zone and without the compiler cache, and compared byte for
# byte with those the release, arm64 and windows stages' trees give
# (scripts/build-twice.sh --reuse); a difference is shown and fails.
stage reproducible scripts/build-twice.sh --reuse
# A further stage is one more line here: stage NAME COMMAND [ARGS...]

print_times
