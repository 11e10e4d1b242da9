#!/usr/bin/env bash
# The reproducibility stage of the test command: builds the packages of this
# commit twice, in two folders of different names, with different umasks,
# locales and time zones and at different times, and compares them bit for
# bit: sporeni.exe, the zip and the installer for Windows, and the Debian
# packages for amd64 and arm64. Both builds take SOURCE_DATE_EPOCH from the
# commit (or from the caller) and no compiler cache. Where two differ, it
# says how. Needs the arm64 sysroot (scripts/arm64-sysroot.sh) and builds Qt
# for MinGW first where the cache lacks it (scripts/build-windows.sh).
#   scripts/build-twice.sh [TARGET...]    TARGET: amd64, arm64, windows (all)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(amd64 arm64 windows)

export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}
export CCACHE_DISABLE=1
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-2}
work=$(mktemp -d "${TMPDIR:-/tmp}/sporeni-twice.XXXXXX")
trap 'rm -rf "$work"' EXIT

# The files of the working tree that git keeps or would keep.
copy_sources() {
  mkdir -p "$1"
  git ls-files -z --cached --others --exclude-standard | tar --null -T - -cf - | tar -xf - -C "$1"
}

# build DIR: the packages of every target into DIR/out.
build() {
  local dir=$1
  mkdir -p "$dir/out"
  cd "$dir/src"
  for target in "${targets[@]}"; do
    case $target in
      amd64)
        cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DSPORENI_BUILD_TESTS=OFF -DSPORENI_BUILD_BENCHMARKS=OFF >/dev/null
        nice cmake --build build --parallel "$jobs" >/dev/null
        (cd build && cpack >/dev/null)
        cp build/sporeni_*_amd64.deb "$dir/out/"
        ;;
      arm64)
        cmake -S . -B build-arm64 --toolchain "$PWD/cmake/aarch64-linux-gnu.cmake" -DCMAKE_BUILD_TYPE=Release \
          -DSPORENI_SYSROOT="$root/build-arm64/sysroot" -DSPORENI_DEB_ARCHITECTURE=arm64 \
          -DSPORENI_BUILD_TESTS=OFF -DSPORENI_BUILD_BENCHMARKS=OFF >/dev/null
        nice cmake --build build-arm64 --parallel "$jobs" >/dev/null
        (cd build-arm64 && DPKG_ADMINDIR=$root/build-arm64/dpkg DEB_HOST_ARCH=arm64 cpack >/dev/null)
        cp build-arm64/sporeni_*_arm64.deb "$dir/out/"
        ;;
      windows)
        CMAKE_BUILD_PARALLEL_LEVEL=$jobs nice scripts/build-windows.sh >/dev/null
        cp build-windows/sporeni.exe build-windows/sporeni-*-win64.zip build-windows/sporeni-*-win64-setup.exe "$dir/out/"
        ;;
      *) echo "unknown target: $target" >&2; exit 2 ;;
    esac
  done
}

# What differs between two files of the same name, in a few lines.
explain() {
  local one=$1 two=$2
  echo "-- $(basename "$one"): $(cmp -l "$one" "$two" 2>/dev/null | wc -l) bytes differ, sizes $(stat -c %s "$one") and $(stat -c %s "$two")"
  case $one in
    *.deb)
      diff <(dpkg-deb -c "$one") <(dpkg-deb -c "$two") | head -n 20 || true
      mkdir -p "$work/x1" "$work/x2"
      dpkg-deb -R "$one" "$work/x1"
      dpkg-deb -R "$two" "$work/x2"
      diff -r "$work/x1" "$work/x2" | head -n 20 || true
      rm -rf "$work/x1" "$work/x2"
      ;;
    *.zip)
      diff <(zipinfo -l "$one") <(zipinfo -l "$two") | head -n 20 || true
      ;;
    *.exe)
      diff <(x86_64-w64-mingw32-objdump -x "$one" 2>/dev/null | head -n 40) \
        <(x86_64-w64-mingw32-objdump -x "$two" 2>/dev/null | head -n 40) || true
      cmp -l "$one" "$two" | head -n 10
      ;;
  esac
}

copy_sources "$work/one/src"
copy_sources "$work/second build, ř/src"
echo "== first build (umask 022, C.UTF-8, UTC) from SOURCE_DATE_EPOCH=$SOURCE_DATE_EPOCH"
(
  umask 022
  export LC_ALL=C.UTF-8 TZ=UTC
  build "$work/one"
)
echo "== second build (umask 077, C, UTC+9) in a folder with a space and a Czech letter"
(
  umask 077
  export LC_ALL=C TZ=Asia/Tokyo
  build "$work/second build, ř"
)

[ -n "$(ls "$work/one/out")" ] || { echo "nothing was built" >&2; exit 1; }
different=0
for one in "$work"/one/out/*; do
  two="$work/second build, ř/out/$(basename "$one")"
  if cmp -s "$one" "$two"; then
    echo "same: $(basename "$one") $(sha256sum <"$one" | cut -c1-16)"
  else
    explain "$one" "$two"
    different=1
  fi
done
[ "$different" = 0 ] || { echo "FAIL: the two builds differ" >&2; exit 1; }
echo "the same bytes from two builds of this commit"
