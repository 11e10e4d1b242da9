#!/usr/bin/env bash
# Builds the packages of this working tree again and compares them bit for
# bit with another build of it: sporeni.exe, the zip and the installer for
# Windows, and the Debian packages for amd64 and arm64. A new build copies
# the tree into a new folder and runs there what a packager runs
# (scripts/package.sh, scripts/build-windows.sh, and the arm64 preset's
# configuration without its tests), with no compiler cache. Both builds take
# SOURCE_DATE_EPOCH from the commit, or from the caller. Where two packages
# differ, it says how and fails.
#
#   scripts/build-twice.sh [TARGET...]          two new builds
#   scripts/build-twice.sh --reuse [TARGET...]  one new build, compared with
#                                               what the test command's
#                                               earlier stages built here
#   scripts/build-twice.sh --once [TARGET...]   one new build; prints the
#                                               packages' sha256sums
# TARGET: amd64, arm64, windows (all three when none is named).
#
# Two new builds run one after the other: the first with umask 022, C.UTF-8
# and UTC in a folder "one", the second with umask 077, Czech collation and
# number formats and Central European time in a folder "second build, ř".
# --reuse, the test command's stage, takes the release, arm64 and windows
# stages' trees (build-test, build-arm64, build-windows) as the first build:
# the same commit built minutes earlier in the clone's folder, under the
# caller's umask, locale and time zone; their configurations differ from a
# packager's only in the tests they add, which do not touch the program's own
# flags. The Debian packages are packed from those trees again here, and the
# Windows files are taken as that stage left them. Two new builds of all
# three would not fit the test command's time.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

mode=twice
case ${1:-} in
  --reuse | --once) mode=${1#--}; shift ;;
  -*) sed -n '/^#   scripts/,/^# TARGET/s/^# \{0,1\}//p' "$0" >&2; exit 2 ;;
esac
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(amd64 arm64 windows)
for target in "${targets[@]}"; do
  case $target in
    amd64 | arm64 | windows) ;;
    *) echo "unknown target: $target (amd64, arm64 or windows)" >&2; exit 2 ;;
  esac
done

in_git=false
git rev-parse --is-inside-work-tree >/dev/null 2>&1 && in_git=true
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  $in_git || {
    echo "outside a git clone, SOURCE_DATE_EPOCH must name the commit's time (for every stage that packs)" >&2
    exit 2
  }
  SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
fi
export SOURCE_DATE_EPOCH
export CCACHE_DISABLE=1
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
work=$(mktemp -d "${TMPDIR:-/tmp}/sporeni-twice.XXXXXX")
trap 'rm -rf "$work"' EXIT

# localedef makes the Czech locale from the locales package's sources into
# the work folder, so that nothing of the host's locales changes.
needs=(locales)
for target in "${targets[@]}"; do
  [ "$target" = arm64 ] && needs+=(g++-aarch64-linux-gnu binutils-aarch64-linux-gnu dpkg-dev)
done
scripts/install-deps.sh "${needs[@]}"
for target in "${targets[@]}"; do
  [ "$target" = arm64 ] && scripts/arm64-sysroot.sh
done
sysroot=$root/build-arm64/sysroot

# The files of the working tree that git keeps or would keep; outside a
# clone, all but the build trees.
copy_sources() {
  mkdir -p "$1"
  if $in_git; then
    git ls-files -z --cached --others --exclude-standard
  else
    find . -path './build*' -prune -o -type f -printf '%P\0'
  fi | tar --null -T - -cf - | tar -xf - -C "$1"
}

timings=()
# run LOG COMMAND...: the command's output into LOG, shown only if it fails.
run() {
  local log=$1
  shift
  if ! "$@" >"$log" 2>&1; then
    tail -n 40 "$log" >&2
    echo "FAIL: $* (in $PWD) failed; the end of its output is above" >&2
    exit 1
  fi
}

# new_build DIR LABEL: this tree's packages, built in DIR/src, into DIR/out.
new_build() {
  local dir=$1 label=$2 start
  copy_sources "$dir/src"
  mkdir -p "$dir/out"
  cd "$dir/src"
  for target in "${targets[@]}"; do
    start=$SECONDS
    case $target in
      amd64)
        run "$dir/amd64.log" scripts/package.sh
        cp build-release/sporeni_*_amd64.deb "$dir/out/"
        ;;
      arm64)
        run "$dir/arm64.log" cmake -S . -B build-arm64 --toolchain "$PWD/cmake/aarch64-linux-gnu.cmake" \
          -DCMAKE_BUILD_TYPE=Release -DSPORENI_SYSROOT="$sysroot" \
          -DSPORENI_BUILD_TESTS=OFF -DSPORENI_BUILD_BENCHMARKS=OFF
        run "$dir/arm64.log" cmake --build build-arm64 --parallel "$jobs"
        (cd build-arm64 && run "$dir/arm64.log" env DPKG_ADMINDIR="$root/build-arm64/dpkg" DEB_HOST_ARCH=arm64 cpack)
        cp build-arm64/sporeni_*_arm64.deb "$dir/out/"
        ;;
      windows)
        CMAKE_BUILD_PARALLEL_LEVEL=$jobs run "$dir/windows.log" scripts/build-windows.sh
        cp build-windows/sporeni.exe build-windows/sporeni-*-win64.zip build-windows/sporeni-*-win64-setup.exe "$dir/out/"
        ;;
    esac
    timings+=("$(printf '%-8s %-7s %3dm%02ds' "$label" "$target" $(((SECONDS - start) / 60)) $(((SECONDS - start) % 60)))")
  done
  cd "$root"
}

# The settings of a build tree that change what the compiler and linker
# write.
settings() {
  sed -n -E 's/^(CMAKE_BUILD_TYPE|CMAKE_CXX_COMPILER|CMAKE_CXX_FLAGS(_RELEASE)?|CMAKE_(EXE|SHARED)_LINKER_FLAGS(_RELEASE)?|CMAKE_AUTORCC_OPTIONS|SPORENI_SANITIZE|SPORENI_PORTABLE_EXTENDED|SPORENI_FUZZ):[A-Z]+=/\1=/p' \
    "$1/CMakeCache.txt" | LC_ALL=C sort
}

# clone_build DIR: the packages of the trees the earlier stages built in this
# clone, into DIR/out.
clone_build() {
  local dir=$1 tree start
  mkdir -p "$dir/out"
  for target in "${targets[@]}"; do
    start=$SECONDS
    case $target in
      amd64 | arm64)
        tree=$root/build-test
        [ "$target" = arm64 ] && tree=$root/build-arm64
        [ -x "$tree/sporeni" ] || {
          echo "FAIL: no $target program in $tree: the test command's earlier stages (release, arm64) build it" >&2
          exit 1
        }
        # The program as the stage left it, but packed now: the package of
        # an earlier run may lie there too.
        if [ "$target" = arm64 ]; then
          run "$dir/$target.log" env DPKG_ADMINDIR="$tree/dpkg" DEB_HOST_ARCH=arm64 \
            cpack --config "$tree/CPackConfig.cmake" -B "$dir/cpack-$target"
        else
          run "$dir/$target.log" cpack --config "$tree/CPackConfig.cmake" -B "$dir/cpack-$target"
        fi
        cp "$dir/cpack-$target"/sporeni_*_"$target".deb "$dir/out/"
        ;;
      windows)
        tree=$root/build-windows
        local version
        version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$tree/CMakeCache.txt" 2>/dev/null || true)
        local files=("$tree/sporeni.exe" "$tree/sporeni-$version-win64.zip" "$tree/sporeni-$version-win64-setup.exe")
        for file in "${files[@]}"; do
          [ -f "$file" ] || {
            echo "FAIL: no $file: the test command's windows stage builds it" >&2
            exit 1
          }
        done
        cp "${files[@]}" "$dir/out/"
        ;;
    esac
    timings+=("$(printf '%-8s %-7s %3dm%02ds' earlier "$target" $(((SECONDS - start) / 60)) $(((SECONDS - start) % 60)))")
  done
}

# What differs between two files of the same name, in a few lines.
explain() {
  local one=$1 two=$2
  echo "-- $(basename "$one"): $(cmp -l "$one" "$two" 2>/dev/null | wc -l) bytes differ, sizes $(stat -c %s "$one") and $(stat -c %s "$two")"
  rm -rf "$work/x1" "$work/x2"
  mkdir -p "$work/x1" "$work/x2"
  case $one in
    *.deb)
      diff <(dpkg-deb -c "$one") <(dpkg-deb -c "$two") | head -n 20 || true
      dpkg-deb -R "$one" "$work/x1"
      dpkg-deb -R "$two" "$work/x2"
      diff -r "$work/x1" "$work/x2" | sed "s#$work/x1#first#g; s#$work/x2#second#g" | head -n 20 || true
      ;;
    *.zip)
      diff <(zipinfo -l "$one" | tail -n +2) <(zipinfo -l "$two" | tail -n +2) | head -n 20 || true
      unzip -q "$one" -d "$work/x1"
      unzip -q "$two" -d "$work/x2"
      diff -r "$work/x1" "$work/x2" | sed "s#$work/x1#first#g; s#$work/x2#second#g" | head -n 20 || true
      ;;
    *.exe)
      diff <(x86_64-w64-mingw32-objdump -x "$one" 2>/dev/null | sed -n '4,40p') \
        <(x86_64-w64-mingw32-objdump -x "$two" 2>/dev/null | sed -n '4,40p') || true
      echo "first differing bytes (offset, octal values):"
      cmp -l "$one" "$two" | head -n 10 || true
      ;;
  esac
  rm -rf "$work/x1" "$work/x2"
}

started=$SECONDS
echo "== SOURCE_DATE_EPOCH=$SOURCE_DATE_EPOCH ($(date -u -d "@$SOURCE_DATE_EPOCH" '+%F %T UTC')), targets: ${targets[*]}"
case $mode in
  once)
    echo "== one build in $work/one"
    new_build "$work/one" build
    (cd "$work/one/out" && sha256sum -- *)
    printf '%s\n' "${timings[@]}"
    exit 0
    ;;
  twice)
    echo "== first build: umask 022, C.UTF-8, UTC, in a folder \"one\""
    (
      umask 022
      export LC_ALL=C.UTF-8 TZ=UTC
      new_build "$work/one" first
      printf '%s\n' "${timings[@]}" >"$work/one/times"
    )
    first_env="umask 022, C.UTF-8, UTC"
    ;;
  reuse)
    first_env="umask $(umask), ${LC_ALL:-${LANG:-C}}, $(date +%Z%z), built by the earlier stages"
    echo "== first build: the earlier stages' in $root ($first_env)"
    (
      clone_build "$work/one"
      printf '%s\n' "${timings[@]}" >"$work/one/times"
    )
    ;;
esac

# The second build differs from the first in all it can: another umask, the
# Czech locale (its collation puts "ch" after "h", its decimal point is a
# comma) and another time zone, which the rule string names without the
# zone database.
second_umask=077
[ "$(umask)" = 0077 ] && [ "$mode" = reuse ] && second_umask=022
second_locale=cs_CZ.UTF-8
second_tz=CET-1CEST,M3.5.0,M10.5.0/3
[ "$(date +%z)" = "$(TZ=$second_tz date +%z)" ] && second_tz=JST-9
mkdir -p "$work/locale"
localedef -i cs_CZ -f UTF-8 "$work/locale/$second_locale"
second="$work/second build, ř"
echo "== second build: umask $second_umask, $second_locale, $second_tz, in a folder \"$(basename "$second")\""
(
  umask "$second_umask"
  # bash itself would look for the locale before LOCPATH reaches its
  # environment; the build's programs find it.
  export LOCPATH=$work/locale
  export LC_ALL=$second_locale TZ=$second_tz 2>/dev/null
  new_build "$second" second
  printf '%s\n' "${timings[@]}" >"$second/times"
)
echo "== times"
cat "$work/one/times" "$second/times"
total=$((SECONDS - started))
printf 'total            %3dm%02ds\n' $((total / 60)) $((total % 60))

echo "== comparison (sha256 of the first build's file and of the second's)"
different=0
for one in "$work"/one/out/*; do
  name=$(basename "$one")
  two=$second/out/$name
  if [ ! -f "$two" ]; then
    echo "-- $name: only the first build made it"
    different=1
  elif cmp -s "$one" "$two"; then
    printf 'same       %-32s %s %s\n' "$name" "$(sha256sum <"$one" | cut -c1-16)" "$(sha256sum <"$two" | cut -c1-16)"
  else
    printf 'DIFFERENT  %-32s %s %s\n' "$name" "$(sha256sum <"$one" | cut -c1-16)" "$(sha256sum <"$two" | cut -c1-16)"
    explain "$one" "$two"
    different=1
  fi
done
for two in "$second"/out/*; do
  [ -f "$work/one/out/$(basename "$two")" ] || { echo "-- $(basename "$two"): only the second build made it"; different=1; }
done
if [ "$different" != 0 ]; then
  if [ "$mode" = reuse ]; then
    for target in "${targets[@]}"; do
      case $target in
        amd64) pair=("$root/build-test" "$second/src/build-release") ;;
        arm64) pair=("$root/build-arm64" "$second/src/build-arm64") ;;
        windows) pair=("$root/build-windows" "$second/src/build-windows") ;;
      esac
      if ! diff <(settings "${pair[0]}") <(settings "${pair[1]}") >"$work/settings.diff"; then
        echo "-- ${pair[0]} is not configured as a package build (< earlier stage, > package build):"
        cat "$work/settings.diff"
      fi
    done
  fi
  echo "FAIL: two builds of this commit ($first_env; umask $second_umask, $second_locale, $second_tz) made different packages" >&2
  exit 1
fi
echo "the same bytes from two builds of this commit"
