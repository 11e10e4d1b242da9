#!/usr/bin/env bash
# Makes the arm64 sysroot that the arm64 preset builds against:
# build-arm64/sysroot, with build-arm64/dpkg, a dpkg database of its packages
# for dpkg-shlibdeps.
#
# The arm64 libraries come from Debian's own arm64 packages, unpacked by an
# apt with a configuration of its own (build-arm64/apt) that reads the host's
# Debian sources: the host's dpkg never hears of arm64, so nothing of the
# amd64 system is upgraded, removed or replaced. Each package is unpacked in
# exactly the version the resolver chose. The downloaded packages are kept,
# and the sysroot is unpacked again only when its package list changes.
set -euo pipefail
cd "$(dirname "$0")/.."
out=$PWD/build-arm64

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
wanted="${packages[*]}"

if [ -f "$sysroot/.packages" ] && [ "$(head -n 1 "$sysroot/.packages")" = "$wanted" ]; then
  echo "arm64 sysroot: $(($(wc -l <"$sysroot/.packages") - 1)) packages, unpacked earlier"
  exit 0
fi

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
apt-get update -qq

# With an empty status every dependency is missing, so the simulated install
# lists the whole closure, each package as
#   Inst NAME (VERSION ARCHIVES [ARCHITECTURE]) [...]
mapfile -t closure < <(apt-get install -s -qq "${packages[@]}" | awk '/^Inst / {
  version = $3; sub(/^\(/, "", version)
  match($0, /\[[a-z0-9]+\]/); print $2, version, substr($0, RSTART + 1, RLENGTH - 2) }')
[ ${#closure[@]} -gt 0 ] || { echo "apt chose no arm64 packages" >&2; exit 1; }
echo "${#closure[@]} arm64 packages"
# Fetched by name and version, so that a newer or older copy lying beside it
# is never the one unpacked.
mapfile -t requests < <(printf '%s\n' "${closure[@]}" | awk '{print $1 "=" $2}')
(cd "$apt_dir/debs" && apt-get download -qq "${requests[@]}")

rm -rf "$sysroot" "$admindir"
mkdir -p "$sysroot" "$admindir/info" "$admindir/updates"
printf 'amd64\narm64\n' >"$admindir/arch"
# Info files named with the architecture, as dpkg names them today.
echo 1 >"$admindir/info/format"
: >"$admindir/status"
control=$(mktemp -d)
trap 'rm -rf "$control"' EXIT
for entry in "${closure[@]}"; do
  read -r name version arch <<<"$entry"
  # apt names a downloaded file after the package, its version with the
  # epoch's colon escaped, and its architecture.
  deb=$apt_dir/debs/${name}_${version//:/%3a}_${arch}.deb
  [ -f "$deb" ] || { echo "apt-get download left no $deb" >&2; exit 1; }
  rm -rf "${control:?}"/*
  dpkg-deb -e "$deb" "$control"
  field() { sed -n "s/^$1: //p" "$control/control" | head -n 1; }
  [ "$(field Package)" = "$name" ] && [ "$(field Version)" = "$version" ] \
    || { echo "$deb is not $name $version" >&2; exit 1; }
  # A database of our own for what dpkg-shlibdeps asks: which package holds
  # a library (paths as they lie in the sysroot) and its symbols or shlibs.
  info=$name
  [ "$(field Multi-Arch)" = same ] && info=$name:$arch
  dpkg-deb --fsys-tarfile "$deb" | tar -C "$sysroot" -xvf - \
    | sed "s|^\./|$sysroot/|; s|/$||" | grep -v "^$sysroot$" >"$admindir/info/$info.list"
  for file in symbols shlibs; do
    [ -f "$control/$file" ] && cp "$control/$file" "$admindir/info/$info.$file"
  done
  { grep -v '^Status:' "$control/control" | sed '/^Package:/a Status: install ok installed'; echo; } \
    >>"$admindir/status"
done

# Unpacking runs no maintainer script. fontconfig-config's would enable the
# hinting style and the bitmap rule Debian chooses by default; without them
# glyphs are hinted in full, wider than on any installed system, and the
# captions no longer fit their controls.
for rule in 10-hinting-slight.conf 70-no-bitmaps.conf; do
  ln -sfn "../../../usr/share/fontconfig/conf.avail/$rule" "$sysroot/etc/fonts/conf.d/$rule"
done
{ echo "$wanted"; printf '%s\n' "${closure[@]}"; } >"$sysroot/.packages"
