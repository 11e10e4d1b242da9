#!/usr/bin/env bash
# Installs what is missing, builds and runs every test: once in Release,
# once under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
jobs=$(nproc)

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

echo "== Monkey test (random input on the window) on the sanitizer build"
monkey_seconds=${SPORENI_MONKEY_SECONDS:-${SPORENI_FUZZ_SECONDS:-60}}
echo "-- tst_monkey for ${monkey_seconds}s, seed ${SPORENI_MONKEY_SEED:-20261215}"
(cd build-asan/tests \
  && QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 ASAN_OPTIONS=detect_leaks=1 \
     LSAN_OPTIONS="suppressions=$PWD/../../tests/lsan.supp:print_suppressions=0" \
     SPORENI_MONKEY_SECONDS="$monkey_seconds" ./tst_monkey)
# Again on an X server: its clipboard and selection can be owned by nobody,
# which the offscreen platform never shows.
echo "-- tst_monkey under Xvfb for ${monkey_seconds}s"
(cd build-asan/tests \
  && SPORENI_MONKEY_SECONDS="$monkey_seconds" xvfb-run -a -s "-screen 0 1280x1024x24" \
     env QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8 ASAN_OPTIONS=detect_leaks=1 \
     LSAN_OPTIONS="suppressions=$PWD/../../tests/lsan.supp:print_suppressions=0" ./tst_monkey)
echo "monkey: no crash, no sanitizer report, no silence over 2 s, every result as the core's"

echo "== arm64: cross build, core and window tests under qemu, Debian package"
# A stage of its own, last: the sysroot of Debian's arm64 packages is kept in
# build-arm64/ between runs.
scripts/build-arm64.sh
echo "arm64: program, tests under qemu and package done"
