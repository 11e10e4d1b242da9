#!/usr/bin/env bash
# Installs what is missing, builds and runs every test: once in Release,
# once under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
jobs=$(nproc)

echo "== Release build and tests"
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Release
cmake --build build-test --parallel "$jobs"
ctest --test-dir build-test --output-on-failure --parallel "$jobs"

echo "== AddressSanitizer + UndefinedBehaviorSanitizer build and tests"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSPORENI_SANITIZE=ON
cmake --build build-asan --parallel "$jobs"
ctest --test-dir build-asan --output-on-failure --parallel "$jobs"

echo "== Fuzz targets (libFuzzer, clang), each for a bounded time"
fuzz_seconds=${SPORENI_FUZZ_SECONDS:-60}
CC=clang CXX=clang++ cmake -S fuzz -B build-fuzz
cmake --build build-fuzz --parallel "$jobs"
for fuzzer in build-fuzz/fuzz_*; do
  [ -x "$fuzzer" ] || continue
  name=$(basename "$fuzzer")
  corpus="build-fuzz/corpus/$name"
  mkdir -p "$corpus"
  seeds=()
  [ -d "fuzz/seeds/$name" ] && seeds=("fuzz/seeds/$name")
  echo "-- $name for ${fuzz_seconds}s"
  "$fuzzer" -max_total_time="$fuzz_seconds" -print_final_stats=1 "$corpus" "${seeds[@]}" 2>&1 | tail -n 15
  test "${PIPESTATUS[0]}" -eq 0
done
echo "fuzz: all targets ran without a finding"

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
