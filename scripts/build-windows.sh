#!/usr/bin/env bash
# Cross-builds the program for 64-bit Windows with Debian's MinGW-w64
# compilers and packs build-windows/sporeni-<version>-win64.zip (unzip into
# any folder and start sporeni.exe) and build-windows/sporeni-<version>-win64-
# setup.exe (an installer into Program Files). With --tests the window and
# core tests are built too (scripts/test-windows.sh runs them under Wine);
# with --qt-only only Qt is made ready.
#
# Debian has no Qt for Windows, so Qt is built once from Debian's own qtbase
# source, of the version the host's Qt tools have, with the recipe in
# cmake/windows/ (options, patch, toolchain). It goes into a cache outside the
# clone, ${SPORENI_CACHE:-~/.cache/sporeni}/qt-mingw/<version>-<recipe hash>,
# which every later run on the machine reuses. The source comes through an apt
# of our own that reads the host's Debian sources as deb-src: nothing of the
# host changes beyond the packages installed.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

tests=OFF
qt_only=0
for arg in "$@"; do
  case $arg in
    --tests) tests=ON ;;
    --qt-only) qt_only=1 ;;
    *) echo "usage: $0 [--tests] [--qt-only]" >&2; exit 2 ;;
  esac
done

scripts/install-deps.sh g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix \
  binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev ninja-build dpkg-dev patch nsis zip unzip

# The commit's time stands for the build's wherever a tool records one.
if [ -z "${SOURCE_DATE_EPOCH:-}" ] && epoch=$(git log -1 --format=%ct 2>/dev/null); then
  export SOURCE_DATE_EPOCH=$epoch
fi

recipe=$root/cmake/windows
qt_version=$(dpkg-query -W -f='${Version}' qt6-base-dev-tools)
recipe_hash=$(cat "$recipe/qt-mingw-options.cmake" "$recipe"/qt-mingw-*.patch \
  "$recipe/x86_64-w64-mingw32.cmake" | sha256sum | cut -c1-12)
cache=${SPORENI_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/sporeni}/qt-mingw
qt=$cache/$qt_version-$recipe_hash
mkdir -p "$cache"

build_qt() {
  local work=$cache/build-$qt_version-$recipe_hash
  local apt_dir=$cache/apt
  echo "== Qt $qt_version for MinGW into $qt (recipe $recipe_hash)"
  mkdir -p "$apt_dir"/{etc/sources.list.d,state/lists/partial,cache/archives/partial} "$work"
  : >"$apt_dir/state/status"
  : >"$apt_dir/etc/sources.list"
  rm -f "$apt_dir"/etc/sources.list.d/*
  # The host's own archives, as source archives.
  if [ -f /etc/apt/sources.list ]; then
    sed -n 's/^deb \(.*\)/deb-src \1/p' /etc/apt/sources.list >"$apt_dir/etc/sources.list"
  fi
  for source in /etc/apt/sources.list.d/*.list; do
    [ -f "$source" ] && sed -n 's/^deb \(.*\)/deb-src \1/p' "$source" \
      >"$apt_dir/etc/sources.list.d/$(basename "$source")"
  done
  for source in /etc/apt/sources.list.d/*.sources; do
    [ -f "$source" ] && sed 's/^Types:.*/Types: deb-src/' "$source" \
      >"$apt_dir/etc/sources.list.d/$(basename "$source")"
  done
  cat >"$apt_dir/apt.conf" <<EOF
Dir::State "$apt_dir/state";
Dir::State::status "$apt_dir/state/status";
Dir::Cache "$apt_dir/cache";
Dir::Etc::SourceList "$apt_dir/etc/sources.list";
Dir::Etc::SourceParts "$apt_dir/etc/sources.list.d";
Debug::NoLocking "true";
APT::Sandbox::User "root";
EOF
  if [ ! -f "$work/src/.patched" ]; then
    rm -rf "$work/src" "$work/download"
    mkdir -p "$work/download"
    APT_CONFIG=$apt_dir/apt.conf apt-get update -qq
    (cd "$work/download" &&
      APT_CONFIG=$apt_dir/apt.conf apt-get source -qq --download-only "qt6-base=$qt_version")
    dpkg-source -x --no-check "$work"/download/qt6-base_*.dsc "$work/src" >/dev/null
    for p in "$recipe"/qt-mingw-*.patch; do
      patch -d "$work/src" -p1 <"$p"
    done
    touch "$work/src/.patched"
  fi
  # Qt's installed qt.toolchain.cmake names the toolchain file by its path:
  # a copy inside the cache keeps it valid wherever the clone lies.
  mkdir -p "$qt"
  cp "$recipe/x86_64-w64-mingw32.cmake" "$qt/x86_64-w64-mingw32.cmake"
  local jobs=${SPORENI_QT_JOBS:-2}
  /usr/bin/time -f '%e s wall, %U s user, %S s system' -o "$work/time-configure" \
    nice -n 10 cmake -G Ninja -S "$work/src" -B "$work/build" \
    -C "$recipe/qt-mingw-options.cmake" \
    -DCMAKE_TOOLCHAIN_FILE="$qt/x86_64-w64-mingw32.cmake" \
    -DCMAKE_INSTALL_PREFIX="$qt" -DQT_HOST_PATH=/usr
  /usr/bin/time -f '%e s wall, %U s user, %S s system' -o "$work/time-build" \
    nice -n 10 cmake --build "$work/build" --parallel "$jobs"
  cmake --install "$work/build" >/dev/null
  {
    echo "configure: $(cat "$work/time-configure")"
    echo "build (-j$jobs): $(cat "$work/time-build")"
  } >"$qt/build-time.txt"
  cat "$qt/build-time.txt"
  touch "$qt/.complete"
  rm -rf "$work"
}

# One build of Qt at a time; a second run waits for the first and reuses it.
exec 9>"$cache/.lock"
flock 9
if [ -f "$qt/.complete" ]; then
  echo "== Qt $qt_version for MinGW from the cache: $qt"
else
  build_qt
fi
flock -u 9
[ "$qt_only" = 1 ] && exit 0

echo "== The program for Windows into build-windows/"
out=$root/build-windows
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-2}
# Qt's own toolchain file chains ours (its copy in the cache) and lets CMake
# find the cached Qt; tests run as Windows programs under Wine.
cmake -S . -B "$out" -DCMAKE_TOOLCHAIN_FILE="$qt/lib/cmake/Qt6/qt.toolchain.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DSPORENI_BUILD_TESTS="$tests" -DSPORENI_BUILD_BENCHMARKS=OFF \
  -DCMAKE_CROSSCOMPILING_EMULATOR="env;SPORENI_QT_WINDOWS=$qt;$root/scripts/windows/wine-run.sh" >/dev/null
cmake --build "$out" --parallel "$jobs"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$out/CMakeCache.txt")
name=sporeni-$version-win64
stage=$out/package/$name
echo "== $name.zip and $name-setup.exe"
rm -rf "$out/package"
mkdir -p "$stage"/{platforms,styles,imageformats}
strip=x86_64-w64-mingw32-strip
# sporeni.com answers the options in a console (src/ConsoleMain.cpp).
cp "$out/sporeni.exe" "$out/sporeni.com" "$out/uvod.txt" "$out/M5.txt" "$stage/"
cp "$qt/plugins/platforms/qwindows.dll" "$stage/platforms/"
cp "$qt/plugins/styles/qwindowsvistastyle.dll" "$stage/styles/"
# The window's icon is an .ico in the program's resources.
cp "$qt/plugins/imageformats/qico.dll" "$stage/imageformats/"
# Every DLL these load that Windows does not have itself, found by walking
# their import tables: Qt's, and MinGW's C++ and thread run-times.
runtime_dirs=("$qt/bin" "$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")"
  /usr/x86_64-w64-mingw32/lib)
pending=("$stage/sporeni.exe" "$stage/sporeni.com" "$stage"/platforms/*.dll "$stage"/styles/*.dll "$stage"/imageformats/*.dll)
while [ ${#pending[@]} -gt 0 ]; do
  binary=${pending[0]}
  pending=("${pending[@]:1}")
  while read -r dll; do
    [ -e "$stage/$dll" ] && continue
    for dir in "${runtime_dirs[@]}"; do
      if [ -f "$dir/$dll" ]; then
        cp "$dir/$dll" "$stage/$dll"
        pending+=("$stage/$dll")
        break
      fi
    done
  done < <(x86_64-w64-mingw32-objdump -p "$binary" | sed -n 's/^\s*DLL Name: //p')
done
find "$stage" -name '*.exe' -o -name '*.com' -o -name '*.dll' | while read -r binary; do
  "$strip" --strip-unneeded "$binary"
done
# The same zip and installer from the same files: every entry with one time
# (the commit's, where SOURCE_DATE_EPOCH names it), modes that do not follow
# the umask, names in one order, and no extra fields of the builder's. Zip
# keeps local times, so they are taken in UTC.
if [ -n "${SOURCE_DATE_EPOCH:-}" ]; then
  find "$out/package" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
fi
chmod -R u=rwX,go=rX "$out/package"
rm -f "$out/$name.zip"
(cd "$out/package" && find "$name" -print | LC_ALL=C sort | TZ=UTC zip -q -X -9 "$out/$name.zip" -@)

# The installer's file lists, one line per staged file.
(
  cd "$stage"
  find . -type d -printf '%P\n' | LC_ALL=C sort | while read -r dir; do
    echo "SetOutPath \"\$INSTDIR${dir:+\\${dir//\//\\}}\""
    find "./$dir" -mindepth 1 -maxdepth 1 -type f -printf '%P\n' | LC_ALL=C sort | while read -r file; do
      echo "File \"$stage/${dir:+$dir/}$file\""
    done
  done >"$out/package/install-files.nsh"
  find . -type f -printf '%P\n' | LC_ALL=C sort | while read -r file; do
    echo "Delete \"\$INSTDIR\\${file//\//\\}\""
  done >"$out/package/uninstall-files.nsh"
)
# makensis reads its arguments in the locale's encoding: paths with Czech
# letters need UTF-8.
LC_ALL=C.UTF-8 makensis -V2 -DVERSION="$version" -DICON="$root/res/icons/app.ico" \
  -DINSTALL_FILES="$out/package/install-files.nsh" -DUNINSTALL_FILES="$out/package/uninstall-files.nsh" \
  -DOUTFILE="$out/$name-setup.exe" "$recipe/sporeni.nsi"
ls -l "$out/sporeni.exe" "$out/$name.zip" "$out/$name-setup.exe"
