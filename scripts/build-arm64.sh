#!/usr/bin/env bash
# Cross-builds the program and its tests for arm64, runs the core and window
# tests under qemu (offscreen) and packs build-arm64/sporeni_<version>_arm64.deb.
# Leaves build-arm64/sporeni and build-arm64/run-under-qemu, which starts it
# under qemu from the current working directory.
#
# The arm64 libraries come from Debian's own arm64 packages, unpacked into a
# sysroot of ours (build-arm64/sysroot) by an apt with a configuration of its
# own that reads the host's Debian sources: the host's dpkg never hears of
# arm64, so nothing of the amd64 system is upgraded, removed or replaced.
# The packages are kept, and the sysroot is unpacked again only when its
# package list changes.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

scripts/install-deps.sh g++-aarch64-linux-gnu binutils-aarch64-linux-gnu qemu-user-static
jobs=$(nproc)

out=$root/build-arm64
sysroot=$out/sysroot
apt_dir=$out/apt
admindir=$out/dpkg
# What the program, its tests and its package link and load on arm64; apt
# adds what these depend on.
packages=(
  libc6-dev libstdc++-12-dev
  qt6-base-dev qt6-qpa-plugins libqt6test6 libgl-dev libxkbcommon-dev libxcb1-dev
  fonts-liberation fonts-dejavu-core
)

echo "== arm64 sysroot from Debian's arm64 packages"
mkdir -p "$apt_dir"/{etc/sources.list.d,etc/preferences.d,state/lists/partial,cache/archives/partial,log,debs}
: >"$apt_dir/state/status"
rm -f "$apt_dir"/etc/sources.list "$apt_dir"/etc/sources.list.d/*
[ -f /etc/apt/sources.list ] && cp /etc/apt/sources.list "$apt_dir/etc/sources.list"
for source in /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
  [ -f "$source" ] && cp "$source" "$apt_dir/etc/sources.list.d/"
done
cat >"$apt_dir/apt.conf" <<EOF
APT::Architecture "arm64";
APT::Architectures { "arm64"; };
APT::Install-Recommends "false";
Dir::State "$apt_dir/state";
Dir::State::status "$apt_dir/state/status";
Dir::Cache "$apt_dir/cache";
Dir::Etc::SourceList "$apt_dir/etc/sources.list";
Dir::Etc::SourceParts "$apt_dir/etc/sources.list.d";
Dir::Etc::Preferences "$apt_dir/etc/preferences";
Dir::Etc::PreferencesParts "$apt_dir/etc/preferences.d";
Dir::Log "$apt_dir/log";
Debug::NoLocking "true";
APT::Sandbox::User "root";
EOF
export APT_CONFIG=$apt_dir/apt.conf
wanted="${packages[*]}"
if [ ! -f "$sysroot/.packages" ] || [ "$(head -n 1 "$sysroot/.packages")" != "$wanted" ]; then
  apt-get update -qq
  # With an empty status every dependency is missing, so the simulated install
  # lists the whole closure.
  mapfile -t closure < <(apt-get install -s -qq "${packages[@]}" | awk '/^Inst /{print $2}')
  echo "${#closure[@]} arm64 packages"
  (cd "$apt_dir/debs" && apt-get download -qq "${closure[@]}")
  rm -rf "$sysroot" "$admindir"
  mkdir -p "$sysroot" "$admindir/info" "$admindir/updates"
  printf 'amd64\narm64\n' >"$admindir/arch"
  # Info files named with the architecture, as dpkg names them today.
  echo 1 >"$admindir/info/format"
  : >"$admindir/status"
  for package in "${closure[@]}"; do
    deb=$(ls "$apt_dir/debs/${package}"_*.deb | head -n 1)
    dpkg-deb -x "$deb" "$sysroot"
    # A database of our own for what dpkg-shlibdeps asks: which package holds
    # a library (paths as they lie in the sysroot) and its symbols or shlibs.
    name=$(dpkg-deb -f "$deb" Package)
    info=$name
    [ "$(dpkg-deb -f "$deb" Multi-Arch)" = same ] && info=$name:$(dpkg-deb -f "$deb" Architecture)
    dpkg-deb -c "$deb" | awk '{print $6}' | sed "s|^\./|$sysroot/|; s|/$||" | grep -v "^$sysroot$" \
      >"$admindir/info/$info.list"
    control=$(mktemp -d)
    dpkg-deb -e "$deb" "$control"
    for file in symbols shlibs; do
      [ -f "$control/$file" ] && cp "$control/$file" "$admindir/info/$info.$file"
    done
    rm -rf "$control"
    { dpkg-deb -f "$deb" | grep -v '^Status:' | sed '/^Package:/a Status: install ok installed'; echo; } \
      >>"$admindir/status"
  done
  { echo "$wanted"; printf '%s\n' "${closure[@]}"; } >"$sysroot/.packages"
fi
# Unpacking runs no maintainer script. fontconfig-config's would enable the
# hinting style and the bitmap rule Debian chooses by default; without them
# glyphs are hinted in full, wider than on any installed system, and the
# captions no longer fit their controls.
for rule in 10-hinting-slight.conf 70-no-bitmaps.conf; do
  ln -sfn "../../../usr/share/fontconfig/conf.avail/$rule" "$sysroot/etc/fonts/conf.d/$rule"
done

echo "== arm64 cross build"
cmake -S . -B "$out" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/aarch64-linux-gnu.cmake" -DSPORENI_SYSROOT="$sysroot" \
  -DSPORENI_BUILD_BENCHMARKS=OFF
cmake --build "$out" --parallel "$jobs"

cat >"$out/run-under-qemu" <<EOF
#!/bin/sh
# Starts the arm64 program under qemu in the current working directory, with
# the loader, libraries and Qt plugins of the arm64 sysroot beside it.
here=\$(cd "\$(dirname "\$0")" && pwd)
exec qemu-aarch64-static -L "\$here/sysroot" \\
  -E LD_LIBRARY_PATH=/lib/aarch64-linux-gnu:/usr/lib/aarch64-linux-gnu \\
  -E QT_PLUGIN_PATH="\$here/sysroot/usr/lib/aarch64-linux-gnu/qt6/plugins" "\$here/sporeni" "\$@"
EOF
chmod +x "$out/run-under-qemu"
file "$out/sporeni" | grep -q 'ARM aarch64' || { echo "FAIL: build-arm64/sporeni is not an arm64 program" >&2; exit 1; }

echo "== Core and window tests under qemu-aarch64 (offscreen)"
# Those that need an X server, a window manager, a compositor, a screen
# reader or apt are the amd64 run's,
# and so are those that bound the window's response in time
# (tst_long_calculation: a stopped run ends within 250 ms;
# tst_calculation_progress: the progress window opens within 700 ms of
# processor time; tst_input_routes: an edit of the text panel within 1 s of
# processor time), which emulation is too slow for.
ctest --test-dir "$out" --output-on-failure --parallel "$jobs" \
  -E '^(tst_window_manager|installed_from_menu|tst_input_routes_x11|debian_package|tst_monkey|tst_credit_marquee_openbox|tst_compositor_.*|screen_reader|tst_calculation_progress_reader|tst_long_calculation|tst_calculation_progress|tst_input_routes)$'

echo "== arm64 Debian package"
# dpkg-shlibdeps asks our database, and the cross tools, about the sysroot's
# libraries.
DPKG_ADMINDIR=$admindir DEB_HOST_ARCH=arm64 SPORENI_DEB_ARCHITECTURE=arm64 \
  tests/desktop/debian-package.sh "$out"
(cd "$out" && DPKG_ADMINDIR=$admindir DEB_HOST_ARCH=arm64 cpack >/dev/null && ls -l sporeni_*_arm64.deb)
